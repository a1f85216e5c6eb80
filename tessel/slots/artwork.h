#pragma once
// tessel's pictures, drawn at start: the window and dialog backgrounds, the slot
// panels, the image buttons with their hover pictures, the icon and the placeholder avatar.

#include <QIcon>
#include <QPixmap>

namespace tessel {

enum class ButtonGlyph {
    Switch, Create, MakeZip, Refresh, Folder, Help, CheckInstall, Minimise, Close,
    // The create dialogs' own.
    Delete, Clear, Save, Browse, View, Open,
};

namespace Artwork {

QPixmap background(const QSize& size);
QPixmap panel(const QSize& size);
// The create dialogs' background: the main window's pitch without its word mark.
QPixmap dialogBackground(const QSize& size);
QPixmap button(ButtonGlyph glyph, const QSize& size, bool hover);
QIcon icon();
QPixmap placeholderAvatar(const QSize& size);

}  // namespace Artwork
}  // namespace tessel
