#pragma once
// "Palette Workbench v3.0": the swatch grid, the opacity view and the colour controls
// over PaletteWorkbenchModel.

#include <QDialog>
#include <QLabel>
#include <array>
#include <functional>

#include "ostra/formats/core/message_sink.h"
#include "ostra/shell/shell_state.h"
#include "ostra/shell/tools/palette_workbench_model.h"
#include "platform/prompter.h"

class QAction;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QStatusBar;
class QToolButton;

namespace ostra::shell {

// The 256 swatches, 16 to a row, 15 x 15 at a 16-pixel pitch.
class PaletteSwatchGrid : public QWidget {
    Q_OBJECT
public:
    explicit PaletteSwatchGrid(const Palette256& palette, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {256, 256}; }
    // Index under a point: (x div 16) + 16 * (y div 16).
    static int indexAt(const QPoint& point) { return point.x() / 16 + 16 * (point.y() / 16); }

signals:
    void hovered(int index);
    // A button released over a swatch.
    void released(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const Palette256& palette_;
};

// Image2: the opacity view of the entry, which takes the pointer for the active tool.
class PaletteOpacityView : public QLabel {
    Q_OBJECT
public:
    explicit PaletteOpacityView(QWidget* parent = nullptr);

signals:
    void hovered(const QPoint& pixel);
    void pressed(const QPoint& pixel);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class TfrmPalEd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPalEd(platform::Prompter& prompter, QWidget* parent = nullptr);

    // FormShow: the entry's 8-bit picture and palette; every control reset.
    void showEntry(const Bitmap& picture, const Palette256& palette);
    // The write-back into the FSH file (SavePalette); set by the opener. False when the
    // write failed (its error was shown); a refusal the user was told about is true.
    std::function<bool(const PaletteWorkbenchModel&)> onSavePalette;
    // What the palette file buttons need: the readers' messages, the header copy that
    // an SHPI palette file is built from, and whether the entry keeps 4-bit indices.
    void setFileContext(MessageSink& sink, ShpiHeaderCopy& header, bool fourBitEntry);
    // The "SHPI Properties" dialog over the preset header copy of a palette file; false on
    // Cancel, which writes nothing.
    std::function<bool(ShpiHeaderCopy&)> askPaletteFileHeader;
    void importPaletteClick();
    void savePaletteToFileClick();

    PaletteWorkbenchModel& model() { return model_; }
    PaletteSwatchGrid* grid() const { return grid_; }
    QPushButton* updateButton() const { return update_; }
    QPushButton* undoButton() const { return undo_; }
    QPushButton* saveToImageButton() const { return saveToImage_; }
    QSpinBox* spin(int index) const { return spins_[std::size_t(index)]; }
    QScrollBar* scrollBar(int index) const { return scrolls_[std::size_t(index)]; }
    QLabel* statusText() const { return status_; }
    PaletteOpacityView* preview() const { return image2_; }
    QLabel* colorPreview() const { return colorPreview_; }
    bool alphaFillTool() const { return alphaFill_; }
    // The preview's tool and cursor: the dropper (slot 4) picks, the paint can (slot 5) fills.
    void setAlphaFillTool(bool on);

    void gridReleased(int index);
    // A press on the preview: picks the colour under it, or with Alpha Fill gives it the fill opacity.
    void previewPressed(const QPoint& pixel);
    void updateClick();
    void undoClick();
    void opacityResetClick();
    void chooseFill(int which);  // 0: 255, 1: 0, 2: custom
    // False when the write failed: the edits, Save Palette and the closing question stay.
    bool saveToImageClick();
    // Also the frame's close: asks to save a changed palette; stays open when that save failed.
    void reject() override;

protected:
    // The pointer off the swatches and the preview (the controls' panel, the form
    // beside the grid) clears the status text.
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The controls show the current entry and Update is enabled; callers that must not
    // enable it set it afterwards.
    void showCurrentColor();
    // ColorChange: a spin or a bar moved; the other control follows and Update is enabled.
    void colorChange(int index, int value);
    // ColorPreview: the colour of the controls, its caption in the inverted colour.
    void showPreviewColor();
    void refresh();
    // The palette index of the picture's pixel, or -1 outside the picture.
    int pictureIndexAt(const QPoint& pixel) const;

    platform::Prompter& prompter_;
    PaletteWorkbenchModel model_;
    PaletteSwatchGrid* grid_ = nullptr;
    PaletteOpacityView* image2_ = nullptr;
    QLabel* colorPreview_ = nullptr;
    QToolButton* pick_ = nullptr;
    QLabel* status_ = nullptr;
    std::array<QSpinBox*, 4> spins_{};  // red, green, blue, opacity
    std::array<QScrollBar*, 4> scrolls_{};
    std::array<QAction*, 3> fillItems_{};
    QPushButton* update_ = nullptr;
    QPushButton* undo_ = nullptr;
    QPushButton* saveToImage_ = nullptr;
    bool alphaFill_ = false;
    MessageSink* sink_ = nullptr;
    ShpiHeaderCopy* header_ = nullptr;
    bool fourBitEntry_ = false;
};

}  // namespace ostra::shell
