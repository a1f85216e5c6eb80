/*
 * Draws a bevelled percent gauge and puts it, a text panel or both into a small progress window
 * for long operations. The file layer asks qtProgressFactory's function for a window and gets a
 * StatusWindow, which passes the calls on to the dialogue and its gauge. The gauge keeps range and
 * progress as numbers and works out percentage and bar length at each painting. The range should
 * be set before the progress, because a progress outside the current range is dropped. Progress
 * steps repaint at once rather than wait for the event loop.
 */
#include "ostra/formats/qt/status_dialogue.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace ostra {
namespace {

// A line from one point towards another, leaving out the end point as the
// gauge's drawing rules want (all lines here run along an axis).
void lineTowards(QPainter& painter, QPoint from, QPoint to)
{
    // One unit along the axis of travel, with its sign. From (4, 21) to (96, 21) the step is (1,
    // 0) and the line covers x 4 to 95. Equal points draw nothing; drawLine would leave a dot.
    const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
    if (from == to) return;
    painter.drawLine(from, to - step);
}

// A rectangle covering left..right-1 and top..bottom-1, framed with the pen.
QRect frameRect(int left, int top, int right, int bottom) { return QRect(left, top, right - left - 1, bottom - top - 1); }

// Both the first bounds of a gauge and the starting values that SetHeightValue and SetWidthValue
// compare with.
constexpr int kCreatedWidth = 100;
constexpr int kCreatedHeight = 25;

}  // namespace

TPercnt3D::TPercnt3D(QWidget* parent)
    : QWidget(parent), color_(palette().color(QPalette::Button)), heightValue_(kCreatedHeight), widthValue_(kCreatedWidth)
{
    QPalette blueText = palette();
    blueText.setColor(QPalette::WindowText, Qt::blue);
    setPalette(blueText);
    SetBounds(0, 0, kCreatedWidth, kCreatedHeight);
}

// The progress is left as it is; update() queues the painting, so several changes in a row can end
// in one redraw.
void TPercnt3D::SetMaxValue(int value)
{
    if (value == maxValue_) return;
    maxValue_ = value;
    update();
}

void TPercnt3D::SetMinValue(int value)
{
    if (value == minValue_) return;
    minValue_ = value;
    update();
}

void TPercnt3D::SetProgress(int value)
{
    // A value out of range is dropped, not clamped: with 0 to 100 and progress 90, setting 120
    // leaves 90.
    if (value == progress_ || value < minValue_ || value > maxValue_) return;
    progress_ = value;
    update();
}

void TPercnt3D::AddProgress(int delta)
{
    SetProgress(progress_ + delta);
    // Paints at once, because the caller may be busy in a long loop and not return to the event
    // loop.
    repaint();
}

void TPercnt3D::SetShowText(bool show)
{
    if (show == showText_) return;
    showText_ = show;
    repaint();
}

void TPercnt3D::SetOrientation(Orientation orientation)
{
    if (orientation == orientation_) return;
    orientation_ = orientation;
    // Runs the current size through the new orientation's rules: a horizontal gauge of 100 x 25
    // turns into a vertical one of 25 x 100.
    SetBounds(x(), y(), width(), height());
    update();
}

// The sides are swapped before the minimums apply. A horizontal request of 10 x 60 becomes 60 x 10
// and then 60 x 20; with the minimums first it would end as 60 x 50.
void TPercnt3D::SetBounds(int left, int top, int width, int height)
{
    if (orientation_ == Orientation::BarHorizontal) {
        if (width < height) std::swap(width, height);
        width = std::max(width, 50);
        height = std::max(height, 20);
    } else {
        if (height < width) std::swap(width, height);
        width = std::max(width, 20);
        height = std::max(height, 50);
    }
    setGeometry(left, top, width, height);
}

void TPercnt3D::SetHeightValue(int value)
{
    // Compared with the value last given here, not with the real height, which SetBounds may have
    // raised or swapped. On a horizontal gauge 100 wide, a height of 120 gives 120 x 100.
    if (value == heightValue_) return;
    heightValue_ = value;
    SetBounds(x(), y(), width(), value);
    repaint();
}

void TPercnt3D::SetWidthValue(int value)
{
    if (value == widthValue_) return;
    widthValue_ = value;
    SetBounds(x(), y(), value, height());
    repaint();
}

int TPercnt3D::PercentValue() const
{
    if (maxValue_ == minValue_) return 0;
    // Progress 30 in a range of 20 to 60 gives 10 * 100 / 40 = 25. The 64-bit steps keep the
    // difference and the product from overflowing with large ranges.
    return static_cast<int>((std::int64_t(progress_) - minValue_) * 100 / (std::int64_t(maxValue_) - minValue_));
}

int TPercnt3D::BarLength() const
{
    const int extent = orientation_ == Orientation::BarHorizontal ? width() : height();
    // Built on the whole percentage, so the bar moves in steps of one percent: 25 percent of a 208
    // pixel gauge is 52 pixels.
    return static_cast<int>(std::int64_t(PercentValue()) * extent / 100);
}

void TPercnt3D::paintEvent(QPaintEvent*)
{
    // Everything is drawn off screen first and shown in one go, which avoids flicker. The inner
    // block ends the buffer's painter before the buffer is drawn; its undefined first contents are
    // covered by paintGauge's fill.
    QPixmap buffer(size());
    {
        QPainter painter(&buffer);
        paintGauge(painter);
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}

void TPercnt3D::paintGauge(QPainter& painter) const
{
    const int l = 0;
    const int t = 0;
    const int r = width();
    const int b = height();
    // This brush stays set for the later drawRect calls, so the bar's rectangle is filled and
    // covers the sunken frame beneath it. That makes the order frame, bar, text necessary.
    painter.setBrush(color_);
    painter.setPen(Qt::black);
    painter.fillRect(rect(), color_);
    painter.drawRect(frameRect(l, t, r, b));
    painter.setPen(Qt::gray);
    painter.drawRect(frameRect(l + 3, t + 3, r - 3, b - 3));
    painter.setPen(Qt::white);
    lineTowards(painter, {l + 4, b - 4}, {r - 4, b - 4});
    lineTowards(painter, {r - 4, b - 4}, {r - 4, t + 2});

    const int length = BarLength();
    // At 0 percent no bar is drawn; its frame would otherwise get a negative width.
    if (length > 0) {
        const QPen grey(Qt::gray, 2);
        if (orientation_ == Orientation::BarHorizontal) {
            painter.setPen(Qt::black);
            painter.drawRect(frameRect(l, t, length, b));
            painter.setPen(grey);
            lineTowards(painter, {length - 2, t + 2}, {length - 2, b - 2});
            lineTowards(painter, {length - 2, b - 2}, {l + 2, b - 2});
            painter.setPen(Qt::white);
            lineTowards(painter, {l + 1, b - 3}, {l + 1, t + 1});
            lineTowards(painter, {l + 1, t + 1}, {length - 2, t + 1});
        } else {
            // A vertical bar grows from the bottom: height 100 and length 25 put its upper edge at
            // 75.
            const int top = height() - length;
            painter.setPen(Qt::black);
            painter.drawRect(frameRect(l, top, r, b));
            painter.setPen(grey);
            lineTowards(painter, {l + 2, top + 2}, {r - 2, top + 2});
            lineTowards(painter, {r - 2, top + 2}, {r - 2, b - 2});
            painter.setPen(Qt::white);
            lineTowards(painter, {l + 1, top + 2}, {l + 1, b - 2});
            lineTowards(painter, {l + 1, b - 2}, {r - 2, b - 2});
        }
    }

    if (showText_) {
        const QString text = QString::number(PercentValue()) + "%";
        const QFontMetrics metrics(font());
        // Centres the text, rounding an odd remainder up: 7 spare pixels give an offset of 4. The
        // y value is the top of the text, and the ascent is added below because drawText expects
        // the baseline.
        const int x = (r - l - metrics.horizontalAdvance(text) + 1) / 2;
        const int y = (b - t - metrics.height() + 1) / 2;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.setClipRect(rect());
        painter.drawText(x, y + metrics.ascent(), text);
    }
}

TStatusDialogue::TStatusDialogue()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
}

std::unique_ptr<TStatusDialogue> TStatusDialogue::CreateStatus(int mode, const std::string& caption)
{
    // Making a widget without an application object aborts the program.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
    try {
        // Created with plain new because the constructor is private and make_unique cannot reach
        // it. If a later step throws, the pointer deletes the dialogue together with the children
        // made so far.
        std::unique_ptr<TStatusDialogue> dialogue(new TStatusDialogue);
        constexpr int kClientWidth = 225;
        int clientHeight = 50;
        dialogue->setWindowTitle(QString::fromStdString(caption));
        dialogue->move(233, 132);
        if (mode == 0 || mode == 2) {
            dialogue->StatusPanel = new QFrame(dialogue.get());
            dialogue->StatusPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            dialogue->StatusPanel->setGeometry(8, 12, 208, 18);
        }
        if (mode == 1 || mode == 2) {
            dialogue->StatusGauge = new TPercnt3D(dialogue.get());
            int top = 12;
            if (mode == 2) {
                const int panelHeight = dialogue->StatusPanel->height();
                // The panel is 18 high, so 27 is added: the window becomes 77 high and the gauge
                // starts at 39, below the panel's end at 30.
                clientHeight += panelHeight * 3 / 2;
                top = panelHeight * 3 / 2 + 12;
            }
            // SetBounds raises the height of 15 to its horizontal minimum of 20.
            dialogue->StatusGauge->SetBounds(8, top, 208, 15);
            dialogue->StatusGauge->SetProgress(0);
        }
        dialogue->setFixedSize(kClientWidth, clientHeight);
        return dialogue;
    } catch (...) {
        return nullptr;
    }
}

namespace {

// Owns one dialogue and translates the progress interface to it. In mode 0 there is no gauge, so
// the range and progress calls do nothing while caption, show and hide still work.
class StatusWindow : public ProgressUi {
public:
    explicit StatusWindow(std::unique_ptr<TStatusDialogue> dialogue) : dialogue_(std::move(dialogue)) {}

    void setCaption(const std::string& caption) override { dialogue_->setWindowTitle(QString::fromStdString(caption)); }
    void setRange(int minimum, int maximum) override
    {
        if (!gauge()) return;
        gauge()->SetMinValue(minimum);
        gauge()->SetMaxValue(maximum);
    }
    void setProgress(int value) override
    {
        if (!gauge()) return;
        gauge()->SetProgress(value);
        // Painted now: a step may run long without letting the window's events through.
        gauge()->repaint();
    }
    void addProgress(int delta) override
    {
        if (gauge()) gauge()->AddProgress(delta);
    }
    void show() override { dialogue_->show(); }
    void hide() override { dialogue_->hide(); }

private:
    TPercnt3D* gauge() const { return dialogue_->StatusGauge; }

    std::unique_ptr<TStatusDialogue> dialogue_;
};

}  // namespace

ProgressFactory qtProgressFactory()
{
    return [](int mode, const std::string& caption) -> std::unique_ptr<ProgressUi> {
        auto dialogue = TStatusDialogue::CreateStatus(mode, caption);
        // A failed creation is passed on as null, so callers of the factory have to check for it
        // before use.
        if (!dialogue) return nullptr;
        return std::make_unique<StatusWindow>(std::move(dialogue));
    };
}

}  // namespace ostra
