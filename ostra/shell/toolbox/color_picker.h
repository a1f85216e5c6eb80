#pragma once
// The colour picker: the palette of an indexed picture as a grid of 16 swatches
// a row; a press picks an entry, a double-click changes its colour in place.

#include <QDialog>
#include <functional>
#include <optional>

#include "ostra/editing/core/color_helpers.h"
#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/log_palette.h"
#include "ostra/formats/core/message_sink.h"
#include "ostra/shell/toolbox/palette_grid.h"

class QLabel;

namespace ostra::shell {

class TPaletteForm : public QDialog {
    Q_OBJECT
public:
    // The picture whose palette is edited (the active window's), or null.
    using PictureAccess = std::function<Bitmap*()>;
    // Starts the colour dialog from a colour; nothing on Cancel.
    using ColorChooser = std::function<std::optional<QColor>(const QColor&)>;

    TPaletteForm(QWidget* parent, PictureAccess picture, ColorChooser chooseColor, MessageSink& sink,
                 bool tahomaInstalled);

    int PalIndex = 300;
    edit::TColor PalColor = 0;
    LogPalette Palette;
    int NumColors = 256;

    QWidget* colorPanel() const { return colorPanel_; }
    PaletteGrid grid() const;
    void SetLabels();
    // A press on the grid at panel coordinates.
    void pressAt(const QPoint& position);
    // A double-click: edits entry PalIndex through the colour dialog.
    void editEntry();
    void okClick();
    void cancelClick();
    // Closing by the frame is Cancel without restoring (QDialog's reject).
    // Whether the picture's palette differs from when the picker was shown.
    bool pictureChanged() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void paintPanel(QPainter& painter);
    void applyToPicture(const LogPalette& palette);
    friend class ColorPanel;

    PictureAccess picture_;
    ColorChooser chooseColor_;
    MessageSink& sink_;
    std::optional<ColorTable> tableAtShow_;
    QPoint lastClickPoint_;
    QWidget* colorPanel_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
};

}  // namespace ostra::shell
