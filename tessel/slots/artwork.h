#pragma once
// tessel's pictures, drawn at start: the window background, the slot panels, the
// image buttons with their hover pictures, the icon and the placeholder avatar.

#include <QIcon>
#include <QPixmap>

namespace tessel {

enum class ButtonGlyph { Switch, Create, MakeZip, Refresh, Folder, Help, CheckInstall, Minimise, Close };

namespace Artwork {

QPixmap background(const QSize& size);
QPixmap panel(const QSize& size);
QPixmap button(ButtonGlyph glyph, const QSize& size, bool hover);
QIcon icon();
QPixmap placeholderAvatar(const QSize& size);

}  // namespace Artwork
}  // namespace tessel
