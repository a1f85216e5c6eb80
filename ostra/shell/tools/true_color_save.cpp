/*
 * Writes the edited picture to a temporary BMP and walks a hidden import wizard through its pages
 * to bring that file into the entry. Two refusals come first, so an entry that cannot be saved
 * costs neither a folder nor a wizard. The wizard's own outcome becomes the return value.
 */
#include "ostra/shell/tools/true_color_save.h"

#include "ostra/formats/core/bmp.h"
#include "ostra/formats/core/replace_file.h"
#include "ostra/shell/native_path.h"
#include "ostra/shell/shell_constants.h"
#include "ostra/shell/tools/work_folder.h"

namespace ostra::shell {

bool saveThroughImportWizard(const ImportWizardController::Environment& environment, const RecolorModel& model,
                             int workType)
{
    // The wizard's import road is closed for a PAK file (its tree shows the unpacked copy).
    if (environment.state.currentFileKind == 11) {
        environment.prompter.error(QString::fromLatin1(kFileTypeNotSupported).arg(11));
        return false;
    }
    if (workType == kUnsavableEntryType) {
        environment.prompter.error(QString::fromLatin1(kEntryTypeNotSavable));
        return false;
    }
    // Declared before the wizard, so it is destroyed after it and the BMP exists for as long as
    // the wizard does.
    const std::unique_ptr<QTemporaryDir> folder = makeWorkFolder();
    const QString bmp = folder->filePath(QStringLiteral("TmpBmp.bmp"));
    replaceFileContent(nativePath(bmp), saveBmp(model.importBitmap()));

    ImportWizardController wizard(environment);
    wizard.visible = false;
    wizard.show();
    wizard.choose(ImportWizardController::Choice::Import);
    wizard.next();
    // The path goes in only on the import page; a wizard that stopped elsewhere or was cancelled
    // counts as not saved.
    if (wizard.page != ImportWizardController::Page::Import || wizard.cancelled) return false;
    wizard.importPath = bmp;
    wizard.next();
    return wizard.lastImportWritten;
}

}  // namespace ostra::shell
