#pragma once
// "Emboss": light angle, elevation and depth sliders with a scaled live preview.
// The caller reads the positions after OK (azimuth div 60, elevation as it stands).

#include <QDialog>

#include "ostra/editing/core/image_ed.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace ostra::edit {

class TSlideBar;

class TfrmEmboss : public QDialog {
    Q_OBJECT
public:
    TfrmEmboss(TImageEd& target, bool tahomaInstalled, QWidget* parent = nullptr);

    TSlideBar* AzimuthBar;
    TSlideBar* ElevationBar;
    TSlideBar* DepthBar;
    QLineEdit* EdtAzimuth;
    QLineEdit* EdtElevation;
    QLineEdit* edtDepth;
    QCheckBox* chkBumpMap;
    QLabel* PreviewImage;

    // What the caller passes to ApplyEmboss.
    int azimuthForEmboss() const;
    int elevationForEmboss() const;
    int depth() const;
    bool useImageColors() const;
    const Bitmap& embossSource() const { return embossSource_; }
    const Bitmap& preview() const { return preview_; }

public slots:
    void prepareShow();
    void AzimuthChange();
    void ElevationChange();
    void DepthChange();
    void embossPreview();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TImageEd& target_;
    Bitmap embossSource_;
    Bitmap preview_;
};

}  // namespace ostra::edit
