#pragma once
// "Palette Workbench" for true-colour pictures: the entry workbench (PalWiz2) and the
// transparency workbench (PalWiz3), one form driven by the recolour model.

#include <QDialog>
#include <array>
#include <functional>

#include "ostra/shell/tools/recolor_model.h"
#include "platform/prompter.h"

class QLabel;
class QPushButton;
class QScrollBar;
class QStatusBar;

namespace ostra::shell {

class TfrmPalWiz : public QDialog {
    Q_OBJECT
public:
    TfrmPalWiz(platform::Prompter& prompter, Workbench workbench, TrueColorLayout layout, QWidget* parent = nullptr);

    // The picture to work on, in the layout's format from here on.
    void load(const Bitmap& picture);
    // Runs the variant's save; true when it saved.
    std::function<bool(const RecolorModel&)> onSave;

    RecolorModel& model() { return model_; }
    QPushButton* updateButton() const { return update_; }
    QPushButton* saveButton() const { return save_; }
    QScrollBar* bar(int index) const { return bars_[std::size_t(index)]; }
    QLabel* valueLabel(int index) const { return values_[std::size_t(index)]; }

    void pick(int x, int y);
    void updateClick();
    void resetClick();
    void saveClick();
    void cancelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LayoutColor barColor() const;
    void setBars(const LayoutColor& color);
    void renderView();
    void drawPreview();

    platform::Prompter& prompter_;
    Workbench workbench_;
    RecolorModel model_;
    QLabel* view_ = nullptr;
    QLabel* preview_ = nullptr;
    std::array<QScrollBar*, 4> bars_{};
    std::array<QLabel*, 4> values_{};
    QPushButton* cancel_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* update_ = nullptr;
    QPushButton* save_ = nullptr;
    QStatusBar* status_ = nullptr;
    bool settingBars_ = false;
};

}  // namespace ostra::shell
