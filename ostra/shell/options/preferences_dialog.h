#pragma once
// The Options dialog: the general editor settings. Its controls take their values
// when the dialog is shown; two clicks act at once (tool tips, AutoColorDepth), the
// rest is copied back by the Options command on OK (readBack).

#include <QDialog>

#include "ostra/shell/editor_settings.h"

class QCheckBox;
class QSpinBox;

namespace ostra::shell {

class ToolTipFilter;

class TfrmPreferences : public QDialog {
    Q_OBJECT
public:
    TfrmPreferences(EditorSettings& settings, ToolTipFilter& toolTips, bool tahomaInstalled, QWidget* parent = nullptr);

    // Copies every control into the settings and the SHPI display flags of the file layer.
    void readBack(EditorSettings& settings) const;

    QCheckBox* SaveWindowPos;
    QCheckBox* ShowToolTips;
    QCheckBox* AutoColorDepth;
    QCheckBox* AutoPNGCvrt;
    QCheckBox* ShowMipMaps;
    QCheckBox* ShowTransparency;
    QSpinBox* MRUFiles;
    QSpinBox* defHeight;
    QSpinBox* defWidth;
    QCheckBox* DuplicateActive;

    static constexpr int kClientWidth = 376;
    static constexpr int kClientHeight = 280;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();

    EditorSettings& settings_;
    ToolTipFilter& toolTips_;
    bool activated_ = false;
};

}  // namespace ostra::shell
