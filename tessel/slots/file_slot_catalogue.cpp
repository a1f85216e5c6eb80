/*
 * Fills the slots' lists from their folders and shows previews and an avatar for the chosen item.
 * SlotInfo drives it: its pattern says whether items are files or folders, and its preview rule
 * says which pictures to look for. RE lists the names without their endings, and setPath later
 * puts folder, name and a suffix together again. Drawing goes through the one surface owned by the
 * form, and a picture that is not present leaves its box cleared.
 */
#include "tessel/slots/file_slot_catalogue.h"

#include "platform/shell_opener.h"
#include "tessel/create/jpeg_picture.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/helpers/draw_preview.h"
#include "tessel/slots/form1.h"
#include "tessel/helpers/mstring.h"
#include "tessel/helpers/picture_box.h"
#include "tessel/helpers/present_file.h"
#include "tessel/helpers/sorted_list.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>

namespace tessel {
namespace {

// A slot without a file pattern lists subfolders, and its pictures lie inside the chosen folder
// instead of beside a file.
bool isFolderKind(const SlotInfo& slot)
{
    return slot.listPattern == nullptr;
}

// "*.png" gives ".png".
QString ownExtension(const SlotInfo& slot)
{
    return QString::fromLatin1(slot.listPattern).mid(1);
}

}  // namespace

void FileSlotCatalogue::RE(int n)
{
    const SlotInfo& slot = slotInfo(n);
    QComboBox* list = form_.CB(n);
    // Clearing and refilling the list would otherwise send selection signals for items nobody
    // chose.
    const QSignalBlocker blocker(list);
    list->clear();
    const QString folder = form_.gamePaths().inProgramFolder(QString::fromLatin1(slot.kindFolder));
    if (isFolderKind(slot)) {
        for (const QString& name : ListSubFolders(folder, 0, false)) insertSorted(list, name);
    } else {
        // The ending is cut by length: with strippedChars at 4, "home.png" is listed as "home".
        for (const QString& name : FindFiles(folder + u'/' + QString::fromLatin1(slot.listPattern), 0))
            insertSorted(list, name.left(name.size() - slot.strippedChars));
    }
    // A combo box selects the first item added to an empty list, so the selection is taken away
    // again.
    list->setCurrentIndex(-1);
}

void FileSlotCatalogue::FO(int n)
{
    form_.shellOpener().openFolder(form_.gamePaths().inProgramFolder(QString::fromLatin1(slotInfo(n).kindFolder)));
}

void FileSlotCatalogue::choose(int n)
{
    const QString item = form_.CB(n)->currentText();
    drawPreviews(n, item);
    showAvatar(n, item);
}

QString FileSlotCatalogue::setPath(int n, const QString& item, const QString& suffix) const
{
    // The suffix decides where the file lies: one that starts with a backslash points into the
    // item's folder, while "~p.jpg" or an extension continues the item's own name.
    return form_.gamePaths().inProgramFolder(QString::fromLatin1(slotInfo(n).kindFolder) + u'\\' + item + suffix);
}

bool FileSlotCatalogue::draw(PictureBox& box, const QString& path, int W, int H)
{
    imaging::c32bppDIB* surface = form_.surface();
    // Without a surface nothing can be drawn, so the box is emptied instead of keeping the
    // previous item's picture.
    if (!surface) {
        box.clear();
        return false;
    }
    return drawPreview(*surface, box, path, W, H);
}

void FileSlotCatalogue::drawPreviews(int n, const QString& item)
{
    const SlotInfo& slot = slotInfo(n);
    const std::vector<PictureBox*>& boxes = form_.previewBoxes(n);
    // Taken before the rule is looked at, so each slot must have at least one preview box.
    PictureBox& box = *boxes.front();
    const int W = box.width();
    const int H = box.height();

    switch (slot.preview) {
    case PreviewRule::Adboard: {
        QStringList paths;
        for (int i = 1; i <= 3; ++i) paths << setPath(n, item, QStringLiteral("\\%1.png").arg(i));
        // All three pictures or none: if one is missing, every box is cleared, so no mixture with
        // the previous item remains.
        if (!std::all_of(paths.begin(), paths.end(), isPresentFile)) {
            for (PictureBox* each : boxes) each->clear();
            return;
        }
        for (std::size_t i = 0; i < boxes.size() && i < 3; ++i)
            draw(*boxes[i], paths[static_cast<qsizetype>(i)], boxes[i]->width(), boxes[i]->height());
        return;
    }
    case PreviewRule::OwnPictureNatural: {
        const QString own = setPath(n, item, ownExtension(slot));
        // Passes 0 for both sizes, where the other rules pass the size of the box.
        if (isPresentFile(own)) draw(box, own, 0, 0);
        else box.clear();
        return;
    }
    case PreviewRule::OwnPicture: {
        const QString own = setPath(n, item, ownExtension(slot));
        if (isPresentFile(own)) draw(box, own, W, H);
        else box.clear();
        return;
    }
    case PreviewRule::FolderPreview:
    case PreviewRule::Preview:
    case PreviewRule::PreviewOrOwn: {
        const QString preview =
            setPath(n, item, slot.preview == PreviewRule::FolderPreview ? QStringLiteral("\\p.jpg") : QStringLiteral("~p.jpg"));
        // Presence alone decides: a preview that exists but can't be drawn does not lead on to the
        // item's own picture.
        if (isPresentFile(preview)) {
            draw(box, preview, W, H);
            return;
        }
        // The path stays empty for rules without this fallback, which leads to clearing the box.
        const QString own = slot.preview == PreviewRule::PreviewOrOwn ? setPath(n, item, ownExtension(slot)) : QString();
        if (!own.isEmpty() && isPresentFile(own)) draw(box, own, W, H);
        else box.clear();
        return;
    }
    }
}

void FileSlotCatalogue::showAvatar(int n, const QString& item)
{
    const QString path = setPath(n, item, isFolderKind(slotInfo(n)) ? QStringLiteral("\\a.jpg") : QStringLiteral("~a.jpg"));
    QLabel* avatar = form_.avatarBox(n);
    // A missing file and one that yields no picture end the same way, with the placeholder.
    const std::optional<QPixmap> picture = isPresentFile(path) ? loadJpegPicture(path) : std::nullopt;
    avatar->setPixmap(picture ? *picture : form_.placeholderAvatar());
}

}  // namespace tessel
