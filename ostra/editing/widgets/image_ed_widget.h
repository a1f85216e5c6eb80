#pragma once
// The editing surface on screen: the picture 1:1 with the selection overlay on
// top; mouse input goes to the model as plain calls.

#include <QWidget>

#include "ostra/editing/core/image_ed.h"

namespace ostra::edit {

class TImageEdWidget : public QWidget {
    Q_OBJECT
public:
    TImageEdWidget(platform::Prompter& prompter, platform::ClipboardPort& clipboard, QWidget* parent = nullptr);

    TImageEd& model() { return model_; }
    const TImageEd& model() const { return model_; }
    // After an operation on the model: size, cursor and pixels shown anew.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TImageEd model_;
};

}  // namespace ostra::edit
