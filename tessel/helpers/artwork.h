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
// The Enable and Uninstall boxes: a dark square framed in lime, ticked in lime when set.
QPixmap checkIndicator(const QSize& size, bool checked);
// The status window's: the plain pitch in a lime frame, no word mark or lines behind its text.
QPixmap statusBackground(const QSize& size);

}  // namespace Artwork
}  // namespace tessel
