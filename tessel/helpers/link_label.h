#pragma once
// A text link: link colour, hover colour while the pointer moves over it until its
// window restores it, and clicked(index) on a left click.

#include "tessel/helpers/clickable_label.h"

namespace tessel {

class LinkLabel : public ClickableLabel {
    Q_OBJECT
public:
    static const QColor LinkColour;
    static const QColor HoverColour;

    LinkLabel(int index, const QString& caption, QWidget* parent = nullptr);

    void restoreColour();
    QColor colour() const;

protected:
    void hover() override;

private:
    void setColour(const QColor& colour);
};

}  // namespace tessel
