#pragma once
// "Color Depth": image and palette bits with their colour counts, and the
// reduction method. The start values follow the picture's depth.

#include <QDialog>

#include "ostra/formats/core/bitmap.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;

namespace platform {
class Prompter;
}

namespace ostra::edit {

// What the dialog knows of a picture's depth; device-dependent and custom
// pictures come from outside the editor's own bitmaps.
enum class DepthKind { DeviceDependent, Bits1, Bits4, Bits8, Bits15, Bits16, Bits24, Bits32, Custom, Invalid };

DepthKind depthKindOf(const Bitmap& picture);

class TfrmColorDepth : public QDialog {
    Q_OBJECT
public:
    TfrmColorDepth(DepthKind depth, platform::Prompter& prompter, bool tahomaInstalled, int screenBitsPerPixel,
                   QWidget* parent = nullptr);

    QComboBox* ImageDepth;
    QLabel* ImageColors;
    QComboBox* PaletteDepth;
    QLabel* PaletteColors;
    QGroupBox* ReductionMethod;
    QButtonGroup* reductionChoice;

    int reductionMethodIndex() const;

public slots:
    void prepareShow();
    void imageDepthChange();
    void paletteDepthChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setPaletteControlsEnabled(bool enabled);

    DepthKind depth_;
    platform::Prompter& prompter_;
    int screenBitsPerPixel_;
    QList<QWidget*> paletteWidgets_;
};

}  // namespace ostra::edit
