#pragma once
// The toolbox: a stay-on-top tool window with one page per tool (pen size,
// shapes, wand tolerance, text). Its controls write into the active editing
// surface and the editor settings; with no image window only the settings change.

#include <QFont>
#include <QWidget>

#include "ostra/shell/toolbox/shape_choice.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace ostra::shell {

class TOstraParent;

class TfrmToolbox : public QWidget {
    Q_OBJECT
public:
    enum Page { Blank = 0, Pen = 1, Shapes = 2, Wand = 3, Text = 4 };

    explicit TfrmToolbox(TOstraParent& owner);

    QStackedWidget* Notebook = nullptr;
    QSpinBox* edtPenSize = nullptr;
    QComboBox* cmbShapes = nullptr;
    QCheckBox* chkShapeFill = nullptr;
    QSpinBox* edtBorderSize = nullptr;
    QCheckBox* chkDotBorder = nullptr;
    QSpinBox* edtWandTolerance = nullptr;
    QPushButton* btnSelectFont = nullptr;
    QPushButton* btnPlaceText = nullptr;
    QLabel* lblExample = nullptr;

    void setPage(Page page);
    void edtPenSizeChange();
    void cmbShapesChange();
    void edtWandToleranceChange();
    void btnSelectFontClick();
    void NotebookPageChanged();
    void btnPlaceTextClick();
    const QFont& dialogFont() const { return dialogFont_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makePage(const QString& caption);

    TOstraParent& owner_;
    QFont dialogFont_;
};

}  // namespace ostra::shell
