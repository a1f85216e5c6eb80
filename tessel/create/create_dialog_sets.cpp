// The set list (REF), picking a set, CLEAR, and the pictures they show.
#include "tessel/create/create_dialog.h"

#include "platform/game_paths.h"
#include "tessel/create/jpeg_picture.h"
#include "tessel/create/main_window_services.h"
#include "tessel/helpers/draw_preview.h"
#include "tessel/helpers/present_file.h"
#include "tessel/helpers/mstring.h"
#include "tessel/helpers/picture_box.h"
#include "tessel/helpers/skip_on_error.h"
#include "tessel/helpers/sorted_list.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace tessel {

void CreateDialog::F_RE()
{
    // Refilling selects nothing, so it picks nothing.
    const QSignalBlocker blocker(F_L_);
    F_L_->clear();
    reclicked_ = nullptr;
    const QString folder = kindFolderPath();
    QStringList names;
    if (kind_.isFlat()) {
        for (const QString& file : FindFiles(folder + u'/' + kind_.listPattern(), 0))
            names << file.chopped(kind_.strippedChars());
    } else {
        names = ListSubFolders(folder, 0, false);
    }
    for (const QString& name : names) insertSorted(F_L_, name);
}

void CreateDialog::onSetListPress(QEvent* event)
{
    // A press on the item already selected changes no selection; its click picks again
    // (the user picks the same set after CLEAR). Other clicks pick through the selection.
    const auto* press = static_cast<QMouseEvent*>(event);
    QListWidgetItem* item = F_L_->itemAt(press->position().toPoint());
    reclicked_ = item && item->isSelected() ? item : nullptr;
}

void CreateDialog::pickSet(const QString& name)
{
    skipOnError([&] { F_T1()->setText(name); });
    for (const SourceSpec& source : kind_.sources) {
        if (source.setFile)
            skipOnError([&] { setSourcePath(source, setFilePath(name, QString::fromLatin1(source.setFile))); });
    }
    for (const SourceSpec& source : kind_.sources) {
        if (source.setFile && source.drawnIn)
            skipOnError([&] { drawPicture(source.drawnIn, setFilePath(name, QString::fromLatin1(source.setFile))); });
    }
    if (kind_.preview != PreviewKind::NoPreview) {
        skipOnError([&] {
            const QString path = setFilePath(name, kind_.previewFile());
            if (P1_) showPreview(path);
            F_T3_ = path;
        });
    }
    skipOnError([&] {
        const QString path = setFilePath(name, kind_.avatarFile());
        showSetAvatar(path);
        F_T4_ = path;
    });
}

void CreateDialog::F_C()
{
    skipOnError([this] { F_T1()->clear(); });
    if (kind_.clear.sources) {
        for (const SourceSpec& source : kind_.sources) skipOnError([&] { setSourcePath(source, QString()); });
    }
    if (kind_.clear.previewPath) F_T3_.clear();
    if (kind_.clear.avatarPath) F_T4_.clear();
    if (kind_.clear.previewBox && P1_) P1_->clear();
    if (kind_.clear.drawnBoxes) {
        for (PictureBox* box : pictures_) {
            if (box) box->clear();
        }
    }
}

void CreateDialog::drawPicture(int box, const QString& path)
{
    PictureBox* target = pictures_.at(box);
    if (!surface_ || !target) return;
    // A file that does not load leaves the box clear, never the picture loaded before.
    drawPreview(*surface_, *target, path, target->width(), target->height());
}

void CreateDialog::showPreview(const QString& path)
{
    const std::optional<QPixmap> picture = isPresentFile(path) ? loadJpegPicture(path) : std::nullopt;
    if (picture) P1_->setPixmap(*picture);
    else P1_->clear();
}

void CreateDialog::showSetAvatar(const QString& path)
{
    if (!isPresentFile(path)) {
        P2_->clear();
        return;
    }
    // An avatar that does not decode leaves the box as it was.
    if (const std::optional<QPixmap> picture = loadJpegPicture(path)) showInAvatarBox(*picture);
}

}  // namespace tessel
