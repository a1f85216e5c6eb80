/*
 * Puts a magnified picture view, two scroll bars and a small zoom button around one TZoomEd model.
 * Mouse events go from the child widgets to the model and then to afterEvent, which either closes
 * the editor or brings the widgets in line through refresh. The scroll bars report to the model
 * directly, and syncing_ keeps refresh's own changes to them from coming back as user input. The
 * owner calls Loaded once the widget has its size, so that the model can lay out its parts.
 */
#include "ostra/editing/widgets/zoom_ed_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "ostra/editing/widgets/cursor_table.h"
#include "ostra/formats/qt/qimage_view.h"

namespace ostra::edit {

// Paints the visible part of the picture enlarged by the zoom factor, with the overlay on top, and
// hands the mouse to the model in view pixels, leaving the conversion to it.
class ZoomView : public QWidget {
public:
    explicit ZoomView(TZoomEdWidget& owner) : QWidget(&owner), owner_(owner) { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        TZoomEd& m = owner_.model_;
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);  // beyond the picture's edge
        const int z = std::max(1, m.ZoomFactor);
        const QRect source = m.SourceRect();
        // The source rectangle may reach past the picture; only the overlap is drawn and the rest
        // stays white.
        const QRect shown = source & QRect(0, 0, m.Picture.width(), m.Picture.height());
        if (!shown.isEmpty()) {
            // Offsets count from the source rectangle's corner, so the overlap lands in the right
            // place. At zoom 4, an overlap starting 2 pixels to the right of that corner is drawn
            // from x = 8.
            const QRect target((shown.left() - source.left()) * z, (shown.top() - source.top()) * z, shown.width() * z,
                               shown.height() * z);
            painter.drawImage(target, qimageView(m.Picture), shown);
        }
        // Turns a picture point into the top left corner of its enlarged pixel: with SelLeft 10
        // and zoom 4, x = 12 becomes 8.
        auto toView = [&](QPoint p) { return QPoint((p.x() - m.SelLeft) * z, (p.y() - m.SelTop) * z); };
        const TZoomEd::Overlay overlay = m.overlay();
        QPen under(Qt::white, 0);
        QPen over(Qt::black, 0, Qt::DotLine);
        // White solid lines first, then black dotted ones over them, so the overlay stands out on
        // light and dark pixels alike.
        for (const QPen& pen : {under, over}) {
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            if (overlay.marker) painter.drawRect(QRect(toView(overlay.marker->first), toView(overlay.marker->second)).normalized());
            // Half a zoom step moves the line from the corner to the middle of the enlarged
            // pixels, 4 view pixels at zoom 8.
            if (overlay.linePreview)
                painter.drawLine(toView(overlay.linePreview->first) + QPoint(z / 2, z / 2),
                                 toView(overlay.linePreview->second) + QPoint(z / 2, z / 2));
            if (overlay.shapePreview) {
                // Normalized because a shape dragged upwards or to the left has its second point
                // before the first.
                const QRect box = QRect(toView(overlay.shapePreview->first), toView(overlay.shapePreview->second)).normalized();
                if (overlay.ellipse) painter.drawEllipse(box);
                else painter.drawRect(box);
            }
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        owner_.model_.ImageMouseDown(e->button(), e->buttons(), e->modifiers(), p.x(), p.y());
        owner_.afterEvent();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        owner_.model_.ImageMouseMove(e->buttons(), e->modifiers(), p.x(), p.y());
        owner_.afterEvent();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        owner_.model_.ImageMouseUp(e->button(), e->buttons(), e->modifiers(), p.x(), p.y());
        owner_.afterEvent();
    }

private:
    TZoomEdWidget& owner_;
};

class ZoomButton : public QWidget {
public:
    // As wide and high as the scroll bars are thick, so it fits the corner between them.
    explicit ZoomButton(TZoomEdWidget& owner) : QWidget(&owner), owner_(owner) { setFixedSize(9, 9); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
        painter.setPen(Qt::black);
        // drawRect with a one-pixel pen reaches one pixel further right and down than its
        // rectangle, hence the smaller one.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.drawLine(2, 4, 6, 4);
        painter.drawLine(4, 2, 4, 6);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        owner_.model_.ZoomButtonMouseDown(e->button());
        owner_.afterEvent();
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        owner_.model_.ZoomButtonMouseUp();
        owner_.afterEvent();
    }

private:
    TZoomEdWidget& owner_;
};

TZoomEdWidget::TZoomEdWidget(platform::Prompter& prompter, platform::ClipboardPort& clipboard, QWidget* parent)
    : QWidget(parent), model_(prompter, clipboard)
{
    loadSurfaceCursors(false);
    view_ = new ZoomView(*this);
    zoomButton_ = new ZoomButton(*this);
    hBar_ = new QScrollBar(Qt::Horizontal, this);
    vBar_ = new QScrollBar(Qt::Vertical, this);
    hBar_->setFixedHeight(9);
    vBar_->setFixedWidth(9);
    // Only noted here, since the request comes while the model is still running; afterEvent acts
    // on it once the call has returned.
    model_.onCloseRequest = [this] { closeRequested_ = true; };
    connect(hBar_, &QScrollBar::valueChanged, this, [this](int value) {
        if (syncing_) return;
        model_.HScrollBarChange(value);
        refresh();
    });
    connect(vBar_, &QScrollBar::valueChanged, this, [this](int value) {
        if (syncing_) return;
        model_.VScrollBarChange(value);
        refresh();
    });
    resize(model_.Width, model_.Height);
}

void TZoomEdWidget::Loaded()
{
    // The model gets the widget's size before its own Loaded and may change it there, so the size
    // is read back before the parts are placed.
    model_.Width = width();
    model_.Height = height();
    model_.Loaded();
    resize(model_.Width, model_.Height);
    layoutParts();
    refresh();
}

void TZoomEdWidget::layoutParts()
{
    const QSize viewSize = model_.viewSize();
    view_->setGeometry(0, 0, viewSize.width(), viewSize.height());
    vBar_->setGeometry(viewSize.width(), 0, 9, viewSize.height());
    hBar_->setGeometry(0, viewSize.height(), viewSize.width(), 9);
    zoomButton_->move(viewSize.width(), viewSize.height());
}

void TZoomEdWidget::refresh()
{
    // setRange and setValue can emit valueChanged, which would otherwise scroll the model and call
    // refresh again from within.
    syncing_ = true;
    for (auto [bar, state] : {std::pair{hBar_, model_.hScroll()}, std::pair{vBar_, model_.vScroll()}}) {
        // The range goes first, because setValue limits the position to the range in force.
        bar->setRange(state.minimum, state.maximum);
        bar->setPageStep(std::max(1, state.pageStep));
        bar->setValue(state.position);
    }
    syncing_ = false;
    zoomButton_->setToolTip(model_.zoomHint());
    view_->setCursor(CursorTable::application().cursor(model_.cursorSlot()));
    view_->update();
}

void TZoomEdWidget::afterEvent()
{
    if (closeRequested_) {
        closeEditor();
        return;
    }
    refresh();
}

void TZoomEdWidget::closeEditor()
{
    // Later events may arrive before the deletion; this keeps closing from being emitted twice.
    if (closed_) return;
    closed_ = true;
    model_.IsAssigned = false;
    emit closing();
    // Deletion waits for the event loop, because the mouse handler of a child widget may still be
    // running and an immediate delete would destroy that child under it.
    deleteLater();
}

}  // namespace ostra::edit
