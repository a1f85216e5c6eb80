#pragma once
// The zoom editor on screen: the enlarged view, two 9-pixel scroll bars and the
// 9 x 9 zoom button. When the model asks to close, the widget clears
// IsAssigned, emits closing() once the event is handled, and deletes itself later.

#include <QWidget>

#include "ostra/editing/core/zoom_ed.h"

class QScrollBar;

namespace ostra::edit {

class TZoomEdWidget : public QWidget {
    Q_OBJECT
public:
    TZoomEdWidget(platform::Prompter& prompter, platform::ClipboardPort& clipboard, QWidget* parent = nullptr);

    TZoomEd& model() { return model_; }
    // After the owner set size, origin, colours and Picture.
    void Loaded();
    // Shows the model's state anew (after Undo, a tool change, a zoom).
    void refresh();
    // Closes now: the owner takes the picture back in its closing() handler.
    void closeEditor();

    QWidget* view() const { return view_; }
    QWidget* zoomButton() const { return zoomButton_; }
    QScrollBar* horizontalBar() const { return hBar_; }
    QScrollBar* verticalBar() const { return vBar_; }

signals:
    void closing();

private:
    friend class ZoomView;
    friend class ZoomButton;
    void afterEvent();
    void layoutParts();

    TZoomEd model_;
    QWidget* view_;
    QWidget* zoomButton_;
    QScrollBar* hBar_;
    QScrollBar* vBar_;
    bool closeRequested_ = false;
    bool closed_ = false;
    bool syncing_ = false;
};

}  // namespace ostra::edit
