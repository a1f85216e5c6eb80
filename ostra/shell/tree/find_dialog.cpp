/*
 * Builds the Find window and sends each search request out as a signal; it does no searching
 * itself. The text, the case box and the direction are read at the moment of the click, so the
 * receiver gets the current settings. The window stays open afterwards, and another click repeats
 * the request.
 */
#include "ostra/shell/tree/find_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace ostra::shell {

FindDialog::FindDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Fi&nd what:"), this), 0, 0);
    text_ = new QLineEdit(this);
    layout->addWidget(text_, 0, 1);
    auto* findButton = new QPushButton(QStringLiteral("&Find Next"), this);
    findButton->setDefault(true);
    layout->addWidget(findButton, 0, 2);
    matchCase_ = new QCheckBox(QStringLiteral("Match &case"), this);
    layout->addWidget(matchCase_, 1, 0);
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    auto* directionLayout = new QHBoxLayout(direction);
    up_ = new QRadioButton(QStringLiteral("&Up"), direction);
    down_ = new QRadioButton(QStringLiteral("&Down"), direction);
    // Radio buttons with the same parent exclude each other, so down_ alone tells the direction in
    // the signal below.
    down_->setChecked(true);
    directionLayout->addWidget(up_);
    directionLayout->addWidget(down_);
    layout->addWidget(direction, 1, 1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    layout->addWidget(cancel, 1, 2);
    // close() only hides the window unless its owner sets delete-on-close, so the text and options
    // are still there when it is shown again.
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(findButton, &QPushButton::clicked, this,
            [this] { emit findNext(text_->text(), matchCase_->isChecked(), down_->isChecked()); });
}

}  // namespace ostra::shell
