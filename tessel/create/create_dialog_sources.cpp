// The file choosers, VIEW in the editor and the lightning patch's text openers.
#include "tessel/create/create_dialog.h"

#include "platform/game_paths.h"
#include "platform/program_launcher.h"
#include "platform/prompter.h"
#include "platform/shell_opener.h"
#include "tessel/create/main_window_services.h"
#include "tessel/helpers/editor_program.h"
#include "tessel/helpers/mstring.h"

#include <QFileInfo>

namespace tessel {

std::optional<QString> CreateDialog::chooseFile(const QString& filter)
{
    // No title and no folder: the platform's defaults.
    platform::FileDialogRequest request;
    request.filter = filter;
    const platform::FileDialogResult chosen = services().prompter().openFile(request);
    if (!chosen.accepted || chosen.files.isEmpty() || chosen.files.front().isEmpty()) return std::nullopt;
    return chosen.files.front();
}

void CreateDialog::P_BR()
{
    const std::optional<QString> path = chooseFile(QStringLiteral("JPG (*.jpg)|*.jpg"));
    if (!path) return;
    F_T3_ = *path;
    showPreview(*path);
}

void CreateDialog::choose(const SourceSpec& source)
{
    const std::optional<QString> path = chooseFile(QString::fromLatin1(source.filter));
    if (!path) return;
    setSourcePath(source, *path);
    // No size or format check: a file that does not load is still taken.
    if (source.drawnIn) drawPicture(source.drawnIn, *path);
}

void CreateDialog::view(const QString& path)
{
    // The path goes as one argument; the editor opens it at its first activation.
    const QString file = GetShortPath(path);
    const QString programFolder = services().gamePaths().programFolder();
    const QStringList arguments = file.isEmpty() ? QStringList() : QStringList{file};
    const QString workingFolder = file.isEmpty() ? programFolder : QFileInfo(file).path();
    services().launcher().start(programFolder + u'/' + editorExecutableName(), arguments, workingFolder);
}

void CreateDialog::openText(const SourceSpec& source)
{
    const QString path = sourcePath(source);
    if (!path.isEmpty()) services().shellOpener().openFile(path, firstTextFolder());
}

QString CreateDialog::firstTextFolder() const
{
    // Every text of the patch opens in the folder of text 1; none while it is not chosen.
    const QString first = sourceFiles_.at(1);
    if (first.isEmpty()) return {};
    const QFileInfo info(first);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

}  // namespace tessel
