/*
 * Builds the about box in code and shows it modally. The constructor creates the widgets, which
 * the dialog owns as their parent, and stacks them in one centred column of fixed size. The
 * version label starts empty; showAbout() fills it in before running the dialog, so a box made
 * directly shows no version until its caller sets one. The opener is held by reference and must
 * outlive both the factory and the box.
 */
#include "ostra/shell/options/about_box.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ostra/editing/widgets/dialog_common.h"

#include "ostra/shell/shell_constants.h"
#include "platform/platform_profile.h"
#include "platform/shell_opener.h"

namespace ostra::shell {

namespace {

// Shared by labels and rules so that they line up; in a client width of 458 it leaves 46 pixels,
// 23 on each side.
constexpr int kLabelWidth = 412;

// The program's icon, drawn here: a framed tile with a diagonal band.
QPixmap programIcon()
{
    QPixmap pixmap(32, 32);
    // A new pixmap has undefined content, so the corners outside the rounded tile must be cleared
    // first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 128), 2));
    painter.setBrush(QColor(0, 128, 128));
    // The pen is 2 wide and straddles the edge, so the frame covers 1 to 31 and is not clipped by
    // the 32-pixel pixmap.
    painter.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
    painter.setPen(QPen(QColor(255, 255, 0), 5));
    painter.drawLine(QPointF(8, 24), QPointF(24, 8));
    return pixmap;
}

QLabel* centredLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    // Long texts break within the fixed width below instead of widening the column.
    label->setWordWrap(true);
    label->setFixedWidth(kLabelWidth);
    return label;
}

QFrame* bevel(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(kLabelWidth);
    return line;
}

}  // namespace

TAboutBox::TAboutBox(platform::ShellOpener& opener, bool tahomaInstalled, QWidget* parent)
    : QDialog(parent), opener_(opener)
{
    setWindowTitle(QStringLiteral("About"));
    edit::applyDialogFont(*this, tahomaInstalled);

    auto* icon = new QLabel(this);
    icon->setPixmap(programIcon());
    icon->setAlignment(Qt::AlignCenter);

    ProductName = centredLabel(QString::fromLatin1(kApplicationName), this);
    QFont productFont(QStringLiteral("Arial"));
    // Sized in pixels, like the dialog itself, so the text does not grow with the font resolution
    // while the box stays fixed.
    productFont.setPixelSize(28);
    productFont.setBold(true);
    ProductName->setFont(productFont);

    Version = centredLabel(QString(), this);
    Version->setObjectName(QStringLiteral("Version"));
    QFont versionFont(QStringLiteral("MS Sans Serif"));
    versionFont.setPixelSize(22);
    Version->setFont(versionFont);

    Button_VisitVesk = new QPushButton(QString::fromLatin1(kHomePageAddress), this);
    // Takes focus by mouse only, which keeps the link out of the Tab order and leaves the keyboard
    // to OK.
    Button_VisitVesk->setFocusPolicy(Qt::ClickFocus);
    Button_VisitVesk->setToolTip(QString::fromLatin1(kVisitHomePageHint));
    Button_VisitVesk->setFlat(true);
    Button_VisitVesk->setCursor(Qt::PointingHandCursor);
    connect(Button_VisitVesk, &QPushButton::clicked, this, &TAboutBox::Button_VisitVeskClick);

    Button_CloseInfo = new QPushButton(QStringLiteral("OK"), this);
    // Enter closes the box through this button.
    Button_CloseInfo->setDefault(true);
    connect(Button_CloseInfo, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignHCenter);
    layout->addWidget(icon);
    layout->addWidget(ProductName);
    layout->addWidget(Version);
    layout->addWidget(bevel(this));
    layout->addWidget(centredLabel(QString::fromLatin1(kAboutLatestVersion), this));
    layout->addWidget(Button_VisitVesk, 0, Qt::AlignHCenter);
    layout->addWidget(bevel(this));
    layout->addWidget(centredLabel(QString::fromLatin1(kAboutDedication), this));
    layout->addWidget(centredLabel(QStringLiteral("This program is free of charge and comes without any warranty."), this));
    layout->addWidget(centredLabel(QStringLiteral("Made by the editor's developers for the modding community."), this));
    layout->addWidget(centredLabel(QStringLiteral("Thanks to everyone who tested it and reported problems."), this));
    layout->addWidget(centredLabel(QStringLiteral("Questions and reports are welcome on the home page."), this));
    // Takes up the spare height, which pushes OK to the bottom edge.
    layout->addStretch();
    layout->addWidget(Button_CloseInfo, 0, Qt::AlignHCenter);
    setFixedSize(kClientWidth, kClientHeight);
}

void TAboutBox::Button_VisitVeskClick()
{
    // The result is ignored, as Help > Homepage ignores it.
    opener_.openUrl(QString::fromLatin1(kHomePageAddress));
}

void AboutDialogFactory::showAbout(QWidget* parent, const QString& versionText)
{
    // Lives on the stack: exec() blocks until the box is closed, and the box is destroyed on
    // return, so the parent collects no old dialogs.
    TAboutBox box(opener_, platform::currentPlatformProfile().tahomaInstalled, parent);
    box.Version->setText(versionText);
    box.exec();
}

}  // namespace ostra::shell
