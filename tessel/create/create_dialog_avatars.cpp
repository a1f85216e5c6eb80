// The avatar panel: the avatar list, choosing, adding and deleting avatar pictures.
#include "tessel/create/create_dialog.h"

#include "platform/file_steps.h"
#include "platform/game_paths.h"
#include "platform/prompter.h"
#include "platform/shell_opener.h"
#include "tessel/helpers/message_texts.h"
#include "tessel/create/jpeg_picture.h"
#include "tessel/create/main_window_services.h"
#include "tessel/helpers/present_file.h"
#include "tessel/helpers/mstring.h"
#include "tessel/helpers/skip_on_error.h"
#include "tessel/helpers/sorted_list.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalBlocker>

namespace tessel {

void CreateDialog::SG_RE()
{
    const QSignalBlocker blocker(SG_L_);
    SG_L_->clear();
    for (const QString& file : FindFiles(avatarFolderPath() + QStringLiteral("/*.jpg"), 0))
        insertSorted(SG_L_, file.chopped(4));
    SG_L_->setCurrentIndex(-1);
}

void CreateDialog::chooseAvatar()
{
    if (SG_L_->currentIndex() < 0) return;
    const QString path = platform::resolveName(avatarFolderPath(), SG_L_->currentText() + QStringLiteral(".jpg"));
    if (!isPresentFile(path)) {
        SG_P_->clear();
        F_T4_ = path;
        return;
    }
    // A file that does not decode ends the choice with every box as it was.
    const std::optional<QPixmap> picture = loadJpegPicture(path);
    if (!picture) return;
    SG_P_->setPixmap(*picture);
    showInAvatarBox(*picture);
    F_T4_ = path;
}

void CreateDialog::showInAvatarBox(const QPixmap& picture)
{
    P2_->setPixmap(picture);
    const int frame = 2 * P2_->frameWidth();
    P2_->resize(picture.deviceIndependentSize().toSize() + QSize(frame, frame));
}

void CreateDialog::SG_AD()
{
    skipOnError([this] {
        platform::FileDialogRequest request;
        request.filter = QStringLiteral("JPG (*.jpg)|*.jpg");
        const platform::FileDialogResult chosen = services().prompter().openFile(request);
        if (!chosen.accepted || chosen.files.isEmpty() || chosen.files.front().isEmpty()) return;
        const QString source = chosen.files.front();
        // The folder is never created here: without it the copy fails, silently.
        platform::copyFileUnlessSame(source, platform::resolveName(avatarFolderPath(), QFileInfo(source).fileName()));
    });
    skipOnError([this] { SG_RE(); });
}

void CreateDialog::SG_DE()
{
    if (!services().prompter().askYesNo(texts::deleteAvatar)) return;
    skipOnError([this] {
        // With no avatar chosen there is nothing to delete (the name "" would be ".jpg").
        if (SG_L_->currentIndex() < 0) return;
        const QString path = platform::resolveName(avatarFolderPath(), SG_L_->currentText() + QStringLiteral(".jpg"));
        if (isPresentFile(path)) QFile::remove(path);
    });
    skipOnError([this] { SG_RE(); });
    skipOnError([this] {
        if (SG_L_->count() == 0) return;
        SG_L_->setCurrentIndex(0);
        chooseAvatar();
    });
}

void CreateDialog::SG_F()
{
    services().shellOpener().openFolder(avatarFolderPath());
}

}  // namespace tessel
