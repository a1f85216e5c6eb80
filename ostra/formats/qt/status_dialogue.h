#pragma once
// The small stay-on-top progress window of long operations, with its 3D percent
// gauge, and the ProgressFactory that gives the file layer such windows.

#include <QDialog>
#include <QFrame>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "ostra/formats/core/progress_ui.h"

namespace ostra {

// A bar that fills with the percentage of Progress between MinValue and
// MaxValue, drawn with bevels, and the percentage as text.
class TPercnt3D : public QWidget {
    Q_OBJECT
public:
    enum class Orientation { BarHorizontal, BarVertical };

    explicit TPercnt3D(QWidget* parent = nullptr);

    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int value);
    int MinValue() const { return minValue_; }
    void SetMinValue(int value);
    int Progress() const { return progress_; }
    // Values outside MinValue..MaxValue are ignored.
    void SetProgress(int value);
    // SetProgress(Progress + delta), then an immediate repaint.
    void AddProgress(int delta);
    bool ShowText() const { return showText_; }
    void SetShowText(bool show);
    Orientation orientation() const { return orientation_; }
    void SetOrientation(Orientation orientation);
    const QColor& Color() const { return color_; }

    // Stored only; nothing calls it.
    std::function<void()> OnValueChange;

    // Swaps the sides to suit the orientation, then keeps at least 50 x 20
    // (20 x 50 when vertical).
    void SetBounds(int left, int top, int width, int height);
    // Each keeps its own value, starting at the created size; a changed value goes
    // through SetBounds as the height or width, then the gauge repaints.
    void SetHeightValue(int value);
    void SetWidthValue(int value);

    // (Progress - MinValue) * 100 / (MaxValue - MinValue), truncated; 0 when they are equal.
    int PercentValue() const;
    // Pixels of the bar along the gauge's length.
    int BarLength() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintGauge(QPainter& painter) const;

    int maxValue_ = 100;
    int minValue_ = 0;
    int progress_ = 0;
    bool showText_ = true;
    Orientation orientation_ = Orientation::BarHorizontal;
    QColor color_;
    int heightValue_;
    int widthValue_;
};

class TStatusDialogue : public QDialog {
    Q_OBJECT
public:
    // Mode 0: a sunken text panel; 1: the gauge; 2: both, the gauge below the
    // panel. Not shown. Null, without a message, when there is no QApplication
    // or building fails.
    static std::unique_ptr<TStatusDialogue> CreateStatus(int mode, const std::string& caption);

    QFrame* StatusPanel = nullptr;
    TPercnt3D* StatusGauge = nullptr;

private:
    TStatusDialogue();
};

// Maps ProgressUi onto TStatusDialogue: caption -> title, range -> MinValue and
// MaxValue, set -> Progress, add -> AddProgress. Gives no window without a
// QApplication.
ProgressFactory qtProgressFactory();

}  // namespace ostra
