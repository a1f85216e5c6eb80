/*
 * Holds the slider readings as plain numbers, which both the preview and the final operation use,
 * next to the source picture that each preview starts from.
 */
#pragma once
// "Contrast / Brightness": two sliders with a live preview; OK applies the
// values to the target surface.

#include <QDialog>

#include "ostra/editing/core/image_ed.h"

class QLabel;

namespace platform {
class Prompter;
}

namespace ostra::edit {

class TSlideBar;

class TfrmSlider : public QDialog {
    Q_OBJECT
public:
    TfrmSlider(TImageEd& target, platform::Prompter& prompter, bool tahomaInstalled, QWidget* parent = nullptr);

    TSlideBar* brightnessBar;
    TSlideBar* contrastBar;
    QLabel* brightnessLabel;
    QLabel* contrastLabel;
    QLabel* PreviewImage;

    // Both values follow the sliders' range of -100..100, and 0 is the starting position.
    int BrightnessValue = 0;
    int ContrastValue = 0;
    const Bitmap& sliderSource() const { return sliderSource_; }
    const Bitmap& preview() const { return preview_; }

public slots:
    void prepareShow();
    void BrightnessChange();
    void ContrastChange();
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildPreview();

    // Held by reference, as is the prompter, so both must outlive the dialog.
    TImageEd& target_;
    platform::Prompter& prompter_;
    Bitmap sliderSource_;
    Bitmap preview_;
};

}  // namespace ostra::edit
