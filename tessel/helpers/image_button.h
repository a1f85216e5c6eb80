#pragma once
// A picture that acts as a button: it shows its hover picture while the pointer
// moves over it and keeps it until its window restores the normal picture.

#include "tessel/helpers/clickable_label.h"

#include <QPixmap>

namespace tessel {

class ImageButton : public ClickableLabel {
    Q_OBJECT
public:
    ImageButton(int index, const QPixmap& normal, const QPixmap& hover, const QString& toolTip,
                QWidget* parent = nullptr);

    void restoreNormal();
    bool showsHover() const { return showsHover_; }

protected:
    void hover() override;

private:
    QPixmap normal_;
    QPixmap hover_;
    bool showsHover_ = false;
};

}  // namespace tessel
