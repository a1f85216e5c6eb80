/*
 * Shows one box per extension and turns the chosen states into registry changes through
 * TAssociate. The constructor builds the boxes, fills in the TAssociate fields and registers the
 * application at once. The first show loads the stored states and then corrects them from the
 * registry. OK stores the states in the settings file before it applies them one by one; Cancel
 * does neither. The extension name is the link between the tables, the boxes, the settings keys
 * and the registry keys.
 */
#include "ostra/shell/options/associate_dialog.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ostra/editing/core/busy_scope.h"
#include "ostra/formats/qt/dialog_size.h"
#include "ostra/shell/editor_settings.h"
#include "ostra/shell/options/association_box.h"
#include "ostra/shell/run_guarded.h"
#include "ostra/shell/shell_constants.h"
#include "platform/prompter.h"
#include "platform/registry.h"

namespace ostra::shell {

namespace {

struct Extension {
    // Lower case without a dot; box() finds it in any case, and upper() makes the settings key
    // from it.
    const char* name;
    const char* caption;
};

// Screen order.
constexpr std::array<Extension, TfrmAssociate::kExtensionCount> kExtensions{{
    {"bmp", "Bitmap (*.bmp)"}, {"emf", "Ext Metafile (*.emf)"}, {"fsh", "SHPI (*.fsh)"},
    {"gif", "GIF (*.gif)"},    {"jpg", "JPEG (*.jpg)"},         {"pcx", "PCX (*.pcx)"},
    {"png", "PNG (*.png)"},    {"tga", "Targa (*.tga)"},        {"tif", "TIFF (*.tif)"},
    {"wmf", "Metafile (*.wmf)"}, {"viv", "VIV (*.viv)"},        {"qfs", "QFS (*.qfs)"},
    {"pak", "PAK (*.pak)"},    {"big", "BIG (*.big)"},          {"all", "ALL (*.all)"},
}};

// The order of the settings file's keys and the order of the registry changes.
constexpr std::array<const char*, TfrmAssociate::kExtensionCount> kIniOrder{
    "bmp", "emf", "fsh", "jpg", "pcx", "png", "tga", "tif", "wmf", "viv", "qfs", "pak", "big", "all", "gif"};
// All three tables must hold the same names: the callers use the result of box() without a null
// check, and a list that is too short would end in null pointers.
constexpr std::array<const char*, TfrmAssociate::kExtensionCount> kRegistryOrder{
    "bmp", "emf", "fsh", "gif", "jpg", "pcx", "png", "tga", "tif", "wmf", "viv", "qfs", "pak", "big", "all"};

const QString kSection = QStringLiteral("File Associations");

// "bmp" gives the settings key "BMP" and, with a dot put in front, the registry key ".BMP".
QString upper(const char* extension) { return QString::fromLatin1(extension).toUpper(); }

}  // namespace

TfrmAssociate::TfrmAssociate(platform::Registry& registry, const OstraIni& ini, platform::Prompter& prompter,
                             QWidget* parent)
    : QDialog(parent, Qt::Tool), registry_(registry), ini_(ini), prompter_(prompter), associate_(registry)
{
    setWindowTitle(QStringLiteral("Associate"));
    QFont dialogFont = font();
    dialogFont.setFamily(QStringLiteral("Tahoma"));
    dialogFont.setPixelSize(14);
    setFont(dialogFont);

    auto* layout = new QVBoxLayout(this);
    for (std::size_t i = 0; i < kExtensions.size(); ++i) {
        boxes_[i] = new AssociationBox(QString::fromLatin1(kExtensions[i].caption), this);
        boxes_[i]->setObjectName(QString::fromLatin1(kExtensions[i].name));
        layout->addWidget(boxes_[i]);
    }
    auto* buttons = new QHBoxLayout;
    auto* btnAssociate = new QPushButton(QStringLiteral("OK"), this);
    auto* btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(btnAssociate);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    fixDialogSize(*this, {kClientWidth, kClientHeight});
    connect(btnAssociate, &QPushButton::clicked, this, &TfrmAssociate::btnAssociateClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    const QString title = QCoreApplication::applicationName();
    const QString program = QCoreApplication::applicationFilePath();
    associate_.KeyName = title;
    associate_.PathToApp = program;
    // The icon comes from the program file itself; with index 0 the icon text is the program path
    // followed by ",0".
    associate_.IconPath = program;
    associate_.Icon = 0;
    associate_.ShellCmd = QStringLiteral("Open");
    associate_.Shell = TAssociate::shellCommandFor(program);
    associate_.TypeName = title + QStringLiteral(" document");
    associate_.ShowInNew = false;
    associate_.QuickView = true;
    // Must follow the assignments above, whose values it writes. It runs as soon as the dialog is
    // constructed, so this key is written even when the user cancels, and an error leaves through
    // the constructor.
    associate_.RegisterApplication();
}

// Compares without regard to case, so "BMP" and "bmp" find the same box; the name must come
// without its dot.
AssociationBox* TfrmAssociate::box(const QString& extension) const
{
    for (std::size_t i = 0; i < kExtensions.size(); ++i)
        if (extension.compare(QLatin1String(kExtensions[i].name), Qt::CaseInsensitive) == 0) return boxes_[i];
    return nullptr;
}

void TfrmAssociate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first time: a later activation (after a message box) must keep the clicks.
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

void TfrmAssociate::FormActivate()
{
    edit::BusyScope busy;
    const platform::IniFile ini = ini_.read();
    // A key missing from the settings file reads as 0.
    for (const Extension& extension : kExtensions)
        box(QLatin1String(extension.name))
            ->setAssociationState(ini.readInteger(kSection, upper(extension.name), 0));
    runGuarded(prompter_, [&] {
        // Runs after the settings so that it wins: an extension stored as 1 whose key exists shows
        // 2, and OK then leaves it alone unless the user changes the box.
        for (const Extension& extension : kExtensions)
            if (registry_.keyExists(QLatin1Char('.') + upper(extension.name)))
                box(QLatin1String(extension.name))->setAssociationState(2);
    });
}

void TfrmAssociate::btnAssociateClick()
{
    // A single box at 1 or 2 is enough to go on. With all at 0 the user gets the message and the
    // dialog closes with neither the settings nor the registry changed.
    if (std::all_of(boxes_.begin(), boxes_.end(), [](const AssociationBox* b) { return b->associationState() == 0; })) {
        prompter_.message(QString::fromLatin1(kCannotDisassociateAll), {}, platform::MessageIcon::None,
                          platform::MessageButtons::Ok);
        accept();
        return;
    }
    edit::BusyScope busy;
    // Written before the registry is touched, so the order of the two steps decides what remains
    // when a registry change fails.
    ini_.write([&](platform::IniFile& ini) {
        for (const char* extension : kIniOrder)
            ini.writeInteger(kSection, upper(extension), box(QLatin1String(extension))->associationState());
    });
    runGuarded(prompter_, [&] {
        // One guard spans the whole loop: an error at one extension skips those after it, while
        // the changes made before it stay.
        for (const char* extension : kRegistryOrder)
            SetRegistryItem(QLatin1Char('.') + upper(extension), box(QLatin1String(extension))->associationState());
    });
    accept();
}

// State 2 matches neither branch and changes nothing. The extension arrives with its dot in upper
// case, so for ".BMP" without a type Associate() creates "BMPfile".
void TfrmAssociate::SetRegistryItem(const QString& extension, int state)
{
    if (state == 0) {
        if (registry_.keyExists(extension)) associate_.Disassociate(extension);
    } else if (state == 1) {
        associate_.Associate(extension);
    }
}

}  // namespace ostra::shell
