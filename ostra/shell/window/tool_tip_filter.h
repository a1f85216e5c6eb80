#pragma once
// While tool tips are switched off, this application-wide filter swallows them.

#include <QObject>

namespace ostra::shell {

class ToolTipFilter : public QObject {
public:
    explicit ToolTipFilter(QObject* parent = nullptr) : QObject(parent) {}
    void setShowToolTips(bool show) { show_ = show; }
    bool showToolTips() const { return show_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool show_ = true;
};

}  // namespace ostra::shell
