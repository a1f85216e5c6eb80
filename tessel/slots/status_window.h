#pragma once
// The small status window that stands in for the hidden main window while the
// archive set-up's tools run: one line, shown and hidden in turn every 300 ms.

#include <QWidget>

class QLabel;
class QTimer;

namespace tessel {

class StatusWindow : public QWidget {
    Q_OBJECT
public:
    StatusWindow();

    QLabel* Label1() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label_;
    QTimer* blink_;
};

}  // namespace tessel
