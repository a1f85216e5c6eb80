/*
 * Builds and paints a frameless, fixed-size window with a centred line of text that a timer
 * blinks. The label and timer are children of the window and are destroyed with it.
 */
#include "tessel/slots/status_window.h"

#include "tessel/helpers/artwork.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace tessel {
namespace {

const QSize windowSize(201, 60);
const QSize labelSize(185, 17);
constexpr int blinkMs = 300;

}  // namespace

StatusWindow::StatusWindow() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SST"));
    // Closing deletes the object, so it must be created with new and its pointer not used after
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(windowSize);

    label_ = new QLabel(QStringLiteral("LOADING DATA..."), this);
    label_->setObjectName(QStringLiteral("Label1"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    label_->setFont(font);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label_->setPalette(palette);
    label_->setAlignment(Qt::AlignCenter);
    // The margins come to (201 - 185) / 2 = 8 and (60 - 17) / 2 = 21.
    label_->setGeometry(QRect(QPoint((windowSize.width() - labelSize.width()) / 2,
                                     (windowSize.height() - labelSize.height()) / 2),
                              labelSize));

    blink_ = new QTimer(this);
    blink_->setInterval(blinkMs);
    // isHidden() reads the label's own flag, so the turn is right even while the window isn't
    // shown.
    connect(blink_, &QTimer::timeout, this, [this] { label_->setVisible(label_->isHidden()); });
    blink_->start();

    // Centring relies on the fixed size set above; without a screen the window keeps its default
    // place.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void StatusWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, Artwork::statusBackground(size()));
}

}  // namespace tessel
