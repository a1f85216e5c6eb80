/*
 * Shows a block of bytes as a scrollable hex listing. Setters that affect geometry go through
 * relayout, which computes the bytes per line and the line count, hands them to the navigator and
 * adjusts the scroll bar. Keys, clicks and scroll-bar moves go to the navigator instead, and apply
 * turns the plan it returns into scrolling and repaints. The navigator holds the authoritative top
 * line; the scroll bar only mirrors it, with syncing_ marking the updates made from here. Painting
 * asks HexLayout for the items of each exposed row, so no text is cached.
 */
#include "ostra/shell/hex/hex_dump.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/limit_texts.h"
#include "ostra/shell/hex/hex_layout.h"
#include "ostra/shell/native_path.h"

namespace ostra::shell {

namespace {

[[noreturn]] void refuseSize() { throw OstraLimitError(limit_texts::kHexViewerTooLarge); }

// Stores the value and reports whether it differed, so the setters skip a repaint or relayout when
// nothing changed.
template <typename T>
bool change(T& member, const T& value)
{
    if (member == value) return false;
    member = value;
    return true;
}

}  // namespace

HexDump::HexDump(QWidget* parent) : QAbstractScrollArea(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::Box);
    setFocusPolicy(Qt::ClickFocus);
    // Qt no longer erases the viewport before painting, so paintEvent has to fill the exposed area
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    fontMetricsChanged();
}

void HexDump::setData(Block&& data)
{
    // The size is taken before the block is moved. For oversized data the view is emptied and laid
    // out first and the error thrown last, so the widget is consistent when the exception leaves.
    const bool tooLarge = static_cast<std::int64_t>(data.size()) > kHexViewerMaxBytes;
    data_ = tooLarge ? Block() : std::move(data);
    relayout(true);
    if (tooLarge) refuseSize();
}

void HexDump::setFileName(const QString& path)
{
    if (path == fileName_ || !QFileInfo::exists(path)) return;
    fileName_ = path;
    try {
        const InFile file(nativePath(path));
        if (file.size() > kHexViewerMaxBytes) refuseSize();
        setData(file.readExact(0, file.size()));
    } catch (...) {
        // Drops the bytes of the previous file, which would otherwise stay visible under the new
        // name, then passes the error on.
        setData(Block());
        throw;
    }
}

void HexDump::setBorder(bool on)
{
    if (change(border_, on)) setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
}

void HexDump::setColor(const QColor& color)
{
    if (change(color_, color)) viewport()->update();
}

void HexDump::setShowAddress(bool on)
{
    // Hiding a column frees room for more bytes per line, so the line count and scroll range
    // change too; a plain repaint would not be enough.
    if (change(showAddress_, on)) relayout(false);
}

void HexDump::setShowCharacters(bool on)
{
    if (change(showCharacters_, on)) relayout(false);
}

void HexDump::setAddressColor(const QColor& color)
{
    if (change(addressColor_, color)) viewport()->update();
}

void HexDump::setHexDataColor(const QColor& color)
{
    if (change(hexDataColor_, color)) viewport()->update();
}

void HexDump::setAnsiCharColor(const QColor& color)
{
    if (change(ansiCharColor_, color)) viewport()->update();
}

void HexDump::setTopLine(int line) { apply(navigator_.setTopLine(line)); }

void HexDump::setCurrentLine(int line) { apply(navigator_.setCurrentLine(line)); }

void HexDump::fontMetricsChanged()
{
    const QFontMetrics metrics(font());
    lineHeight_ = metrics.height() + 2;
    charWidth_ = metrics.horizontalAdvance(QLatin1Char('D')) + 1;
    relayout(false);
}

void HexDump::relayout(bool resetLines)
{
    // Nothing can be divided into rows or columns until fontMetricsChanged has set both sizes.
    if (lineHeight_ <= 0 || charWidth_ <= 0) return;
    const int visible = HexLayout::visibleLines(viewport()->height(), lineHeight_);
    bytesPerLine_ = HexLayout::bytesPerLine(viewport()->width() / charWidth_, showAddress_, showCharacters_);
    const int lines = HexLayout::lineCount(static_cast<std::int64_t>(data_.size()), bytesPerLine_);
    if (resetLines)
        navigator_.reset(visible, lines);
    else
        navigator_.setMetrics(visible, lines);
    // Changing the range or value can make the scroll area call scrollContentsBy. The flag stops
    // that call from feeding a half-updated bar position back into the navigator.
    syncing_ = true;
    QScrollBar* bar = verticalScrollBar();
    // The range ends at the last line, not at the last full page, so the last line can be scrolled
    // to the top.
    bar->setRange(0, std::max(lines - 1, 0));
    bar->setSingleStep(1);
    bar->setPageStep(std::max(visible - 1, 1));
    bar->setValue(navigator_.topLine());
    syncing_ = false;
    viewport()->update();
}

void HexDump::apply(const HexRepaintPlan& plan)
{
    // A one-line move shifts the existing pixels and exposes just one strip. With scrollLines +1
    // and a line height of 16 the content moves by -16, that is, upwards.
    if (plan.all)
        viewport()->update();
    else if (plan.scrollLines != 0)
        viewport()->scroll(0, -plan.scrollLines * lineHeight_);
    // This must follow the scroll: repaintLine works out rows from the new top line, which the
    // navigator has already stored.
    repaintLine(plan.firstLine);
    repaintLine(plan.secondLine);
    syncScrollBar();
}

void HexDump::syncScrollBar()
{
    syncing_ = true;
    verticalScrollBar()->setValue(navigator_.topLine());
    syncing_ = false;
}

void HexDump::repaintLine(int line)
{
    const int row = line - navigator_.topLine();
    // Rejects -1, the plan's mark for no line, as well as lines scrolled out of view.
    if (line < 0 || row < 0 || row >= navigator_.visibleLines()) return;
    viewport()->update(0, row * lineHeight_, viewport()->width(), lineHeight_);
}

void HexDump::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), color_);
    if (lineHeight_ <= 0) return;
    const int addressWidth = HexLayout::addressWidth(charWidth_, showAddress_);
    for (int row = 0; row < navigator_.visibleLines(); ++row) {
        const int y = row * lineHeight_;
        // Rows outside the exposed area are skipped, which keeps a one-line scroll cheap.
        if (!event->rect().intersects(QRect(0, y, viewport()->width(), lineHeight_))) continue;
        const auto items = HexLayout::lineItems(data_, navigator_.topLine() + row, bytesPerLine_, charWidth_,
                                                showAddress_, showCharacters_);
        for (const HexItem& item : items) {
            switch (item.kind) {
            case HexItem::Kind::Address: {
                const QRect column(item.x, y, addressWidth, lineHeight_);
                painter.fillRect(column, color_);
                // The clip confines the address to its own column; the restore after the text is
                // drawn removes it, since the hex bytes lie outside that rectangle.
                painter.save();
                painter.setClipRect(column);
                painter.setPen(addressColor_);
                break;
            }
            case HexItem::Kind::HexByte: painter.setPen(hexDataColor_); break;
            case HexItem::Kind::Character: painter.setPen(ansiCharColor_); break;
            }
            // One cell per character, so that a fallback font cannot shift the columns.
            for (qsizetype c = 0; c < item.text.size(); ++c)
                painter.drawText(QRect(item.x + static_cast<int>(c) * charWidth_, y, charWidth_, lineHeight_),
                                 Qt::AlignLeft | Qt::AlignVCenter, QString(item.text[c]));
            if (item.kind == HexItem::Kind::Address) painter.restore();
        }
    }
}

void HexDump::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout(false);
}

void HexDump::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) fontMetricsChanged();
}

void HexDump::keyPressEvent(QKeyEvent* event)
{
    using Key = HexNavigator::Key;
    Key key;
    switch (event->key()) {
    case Qt::Key_PageUp: key = Key::PageUp; break;
    case Qt::Key_PageDown: key = Key::PageDown; break;
    case Qt::Key_Home: key = Key::Home; break;
    case Qt::Key_End: key = Key::End; break;
    case Qt::Key_Up: key = Key::Up; break;
    case Qt::Key_Down: key = Key::Down; break;
    // An ignored key event is passed on to the parent widget.
    default: event->ignore(); return;
    }
    apply(navigator_.key(key));
}

void HexDump::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) apply(navigator_.click(event->position().toPoint().y(), lineHeight_));
}

void HexDump::scrollContentsBy(int, int)
{
    // Only moves of the bar that did not start in relayout or syncScrollBar reach the navigator.
    if (syncing_) return;
    apply(navigator_.setTopLine(verticalScrollBar()->value()));
}

}  // namespace ostra::shell
