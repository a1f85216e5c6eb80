/*
 * Builds the option dialogs for saving ICO, JPEG and SHPI files and runs them modally, together
 * with the PNG dialog, behind one prompter. The ICO and JPEG dialogs keep their choices in the
 * widgets until options() collects them after acceptance. The SHPI dialog instead forwards user
 * input to FshSaveDialogModel and redraws from its state, because one choice there can change
 * several other controls. Its model is loaded at the first show event and saved by the Save button
 * before the dialog closes.
 */
#include "ostra/shell/save/save_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ostra/formats/qt/dialog_size.h"
#include "ostra/formats/qt/png_dialog.h"

namespace ostra::shell {

namespace {

// CustomizeWindowHint switches off the default title bar hints, so these windows ask for a title
// but no system menu or close button.
constexpr Qt::WindowFlags kToolWindow = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// Returns the pointer with its own type, so a widget can be created, named and assigned in one
// expression. The widget gets its parent later, from the layout it is added to.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The size has to be settled first, because the position is the difference of two centres. On an
// area of 1920 x 1040 at the origin, a 454 x 254 dialog goes to (959 - 226, 519 - 126) = (733,
// 393). Without a window to centre on, the screen's available area is used.
void centreOn(QWidget& dialog, const QWidget* over)
{
    dialog.adjustSize();
    const QRect area = over ? over->frameGeometry() : dialog.screen()->availableGeometry();
    dialog.move(area.center() - dialog.rect().center());
}

// OK / Cancel buttons in a row; OK is the default.
QHBoxLayout* buttonRow(QDialog& dialog, QPushButton* ok, QPushButton* cancel)
{
    // The default button also answers Enter. accept and reject end exec() with the result the
    // prompter checks, and the returned row belongs to nobody until the caller adds it to a
    // layout.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QFont groupFont()
{
    QFont font(QStringLiteral("Courier New"));
    // Qt quietly substitutes another family when one is not installed, and that could be
    // proportional; the system's fixed font keeps the columns of the captions aligned. The point
    // size is set afterwards so that it applies to either font.
    if (!QFontInfo(font).exactMatch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(8);
    return font;
}

// The dialog keeps its fixed client size: the groups' rows sit close together.
void tighten(QLayout* layout)
{
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(1);
}

}  // namespace

// The radio buttons exclude each other through their common parent. Each group box becomes the
// parent of its own buttons, so size and depth are chosen independently without a button group.
TICODialog::TICODialog(QWidget* parent) : QDialog(parent, kToolWindow)
{
    setObjectName(QStringLiteral("ICODialog"));
    setWindowTitle(QStringLiteral("ICON Properties"));
    auto* sizes = new QGroupBox(QStringLiteral("  Icon Size: "), this);
    auto* sizeColumn = new QVBoxLayout(sizes);
    btn16x16 = named(new QRadioButton(QStringLiteral("Small Icon (16 x 16)")), "btn16x16");
    btn32x32 = named(new QRadioButton(QStringLiteral("Standard Icon (32 x 32)")), "btn32x32");
    btn64x64 = named(new QRadioButton(QStringLiteral("Large Icon (64 x 64)")), "btn64x64");
    for (QRadioButton* b : {btn16x16, btn32x32, btn64x64}) sizeColumn->addWidget(b);
    btn32x32->setChecked(true);
    auto* depths = new QGroupBox(QStringLiteral("  Image Depth:  "), this);
    auto* depthColumn = new QVBoxLayout(depths);
    btn16Colors = named(new QRadioButton(QStringLiteral("16 Colors (4 bit)")), "btn16Colors");
    btn256Colors = named(new QRadioButton(QStringLiteral("256 Colors (8 bit)")), "btn256Colors");
    depthColumn->addWidget(btn16Colors);
    depthColumn->addWidget(btn256Colors);
    btn16Colors->setChecked(true);
    BitBtn1 = named(new QPushButton(QStringLiteral("OK")), "BitBtn1");
    BitBtn2 = named(new QPushButton(QStringLiteral("Cancel")), "BitBtn2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sizes);
    layout->addWidget(depths);
    layout->addLayout(buttonRow(*this, BitBtn1, BitBtn2));
    // Centred on the screen, unlike the other two dialogs here, which centre on the main window.
    centreOn(*this, nullptr);
}

IcoOptions TICODialog::options() const
{
    IcoOptions options;
    // Standard is the fallback when neither of the other two is checked, which matches the initial
    // selection.
    options.size = btn16x16->isChecked() ? TIconSize::is16x16 : btn64x64->isChecked() ? TIconSize::is64x64 : TIconSize::is32x32;
    options.colors256 = btn256Colors->isChecked();
    return options;
}

TfrmJPEGDialog::TfrmJPEGDialog(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowContextHelpButtonHint)
{
    setObjectName(QStringLiteral("frmJPEGDialog"));
    setWindowTitle(QStringLiteral("JPEG Properties"));
    edtQuality = named(new QSpinBox, "edtQuality");
    // The range goes before the value: a new spin box ends at 99 and would cut 100 down to that.
    edtQuality->setRange(1, 100);
    edtQuality->setValue(100);
    auto* label = new QLabel(QStringLiteral("Compression &Quality"));
    // The buddy lets the label's Alt+Q shortcut move the focus to the spin box.
    label->setBuddy(edtQuality);
    chkProgress = named(new QCheckBox(QStringLiteral("Progressive Encoding")), "chkProgress");
    btnOK = named(new QPushButton(QStringLiteral("&OK")), "btnOK");
    btnCancel = named(new QPushButton(QStringLiteral("&Cancel")), "btnCancel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edtQuality);
    layout->addWidget(chkProgress);
    layout->addLayout(buttonRow(*this, btnOK, btnCancel));
    centreOn(*this, mainWindow);
}

// The values follow the member order of JpegOptions, quality then progressive.
JpegOptions TfrmJPEGDialog::options() const { return {edtQuality->value(), chkProgress->isChecked()}; }

// Creates and fills the widgets first and connects them last, so that setting up the controls
// cannot write into the model. The model is held by reference and must outlive the dialog.
TfrmFSHDialog::TfrmFSHDialog(FshSaveDialogModel& model, QWidget* mainWindow)
    : QDialog(mainWindow, kToolWindow), model_(model)
{
    setObjectName(QStringLiteral("frmFSHDialog"));
    setWindowTitle(QStringLiteral("SHPI Properties"));
    const QFont fixed = groupFont();

    auto* header = new QGroupBox(QStringLiteral("Header "), this);
    header->setObjectName(QStringLiteral("GroupBox1"));
    header->setFont(fixed);
    auto* headerGrid = new QGridLayout(header);
    tighten(headerGrid);
    // Must follow tighten(), whose setSpacing sets both directions of a grid.
    headerGrid->setVerticalSpacing(0);
    ed_ID = named(new QComboBox, "ed_ID");
    // A combo box has a line edit only while it is editable, so this comes before the length
    // limit. The limit matches the four characters setId keeps.
    ed_ID->setEditable(true);
    ed_ID->addItems({QStringLiteral("SHPI"), QStringLiteral("SHPP")});
    ed_ID->lineEdit()->setMaxLength(4);
    ed_Size = named(new QLineEdit, "ed_Size");
    ed_Size->setReadOnly(true);
    ed_Objects = named(new QLineEdit, "ed_Objects");
    ed_Objects->setReadOnly(true);
    ed_Label = named(new QLineEdit, "ed_Label");
    ed_Label->setMaxLength(4);
    cbo_Type = named(new QComboBox, "cbo_Type");
    cbo_Type->setEditable(true);
    cbo_Type->addItems({QStringLiteral("GIMX"), QStringLiteral("SPIT")});
    cbo_Type->lineEdit()->setMaxLength(4);
    ed_XCoord = named(new QLineEdit(QStringLiteral("0")), "ed_XCoord");
    ed_YCoord = named(new QLineEdit(QStringLiteral("0")), "ed_YCoord");
    ed_Mipmaps = named(new QLineEdit(QStringLiteral("0")), "ed_Mipmaps");
    // A label and its field share a row, so the counter moves on with the second call: the five
    // pairs take rows 0 to 4, the coordinates row 5 and the mipmaps row 6.
    int row = 0;
    for (const auto& [text, widget] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"ID:", ed_ID}, {"Size:", ed_Size}, {"Num:", ed_Objects}, {"Type:", cbo_Type}, {"Label:", ed_Label}}) {
        headerGrid->addWidget(new QLabel(QString::fromLatin1(text)), row, 0);
        headerGrid->addWidget(widget, row++, 1);
    }
    auto* xy = new QHBoxLayout;
    xy->addWidget(ed_XCoord);
    xy->addWidget(ed_YCoord);
    headerGrid->addWidget(new QLabel(QStringLiteral("X,Y:")), row, 0);
    headerGrid->addLayout(xy, row++, 1);
    headerGrid->addWidget(new QLabel(QStringLiteral("Mipmaps:")), row, 0);
    headerGrid->addWidget(ed_Mipmaps, row, 1);

    auto* formats = new QGroupBox(QStringLiteral("Image Format"), this);
    formats->setObjectName(QStringLiteral("grpImageFormat"));
    formats->setFont(fixed);
    auto* formatColumn = new QVBoxLayout(formats);
    tighten(formatColumn);
    formatButtons = new QButtonGroup(this);
    for (const FshFormatRow& f : kFshFormats) {
        auto* button = named(new QRadioButton(QString::fromLatin1(f.caption)), f.objectName);
        // The enumerator serves as button id. The click handler casts it back, and refresh() uses
        // it as index into formatEnabled, so 24 Bpp has id 5 in all three places.
        formatButtons->addButton(button, static_cast<int>(f.format));
        formatColumn->addWidget(button);
    }
    // Shares the box with the formats but stays out of their button group, so it can be ticked
    // beside any of them.
    chk_Packed = named(new QCheckBox(QStringLiteral("Pack Data")), "chk_Packed");
    formatColumn->addWidget(chk_Packed);

    auto* palettes = new QGroupBox(QStringLiteral("Palette "), this);
    palettes->setObjectName(QStringLiteral("grpPalette"));
    palettes->setFont(fixed);
    auto* paletteColumn = new QVBoxLayout(palettes);
    tighten(paletteColumn);
    paletteButtons = new QButtonGroup(this);
    for (const FshPaletteRow& p : kFshPalettes) {
        auto* button = named(new QRadioButton(QString::fromLatin1(p.caption)), p.objectName);
        paletteButtons->addButton(button, static_cast<int>(p.palette));
        paletteColumn->addWidget(button);
    }

    auto* compression = new QGroupBox(QStringLiteral("Compression "), this);
    compression->setObjectName(QStringLiteral("rgpCompress"));
    compression->setFont(fixed);
    auto* compressionGrid = new QGridLayout(compression);
    tighten(compressionGrid);
    rgpCompress = new QButtonGroup(this);
    // The order must follow FshCompression, since the index becomes the button id and is cast back
    // on a click. The grid fills by column: None and LZSS on the left, DXT1 and DXT3 on the right.
    const char* items[] = {"None", "LZSS", "DXT1", "DXT3"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(items[i]));
        rgpCompress->addButton(button, i);
        compressionGrid->addWidget(button, i % 2, i / 2);
    }
    auto* transparency = new QGroupBox(QStringLiteral("Transparency "), this);
    transparency->setObjectName(QStringLiteral("grpTransp"));
    transparency->setFont(fixed);
    auto* transparencyColumn = new QVBoxLayout(transparency);
    tighten(transparencyColumn);
    transparencyButtons = new QButtonGroup(this);
    auto* none = named(new QRadioButton(QStringLiteral("None")), "TransNone");
    auto* source = named(new QRadioButton(QStringLiteral("Use Source")), "TransSource");
    // Id 1 stands for the source choice; the click handler and refresh() both rely on it.
    transparencyButtons->addButton(none, 0);
    transparencyButtons->addButton(source, 1);
    transparencyColumn->addWidget(none);
    transparencyColumn->addWidget(source);

    btn_Save = named(new QPushButton(QStringLiteral("&Save")), "btn_Save");
    btn_Cancel = named(new QPushButton(QStringLiteral("&Cancel")), "btn_Cancel");
    connect(btn_Save, &QPushButton::clicked, this, [this] {
        // Saving comes before done(), so the header copy is already written when exec() returns.
        // Cancel closes without calling save().
        model_.save();
        done(QDialog::Accepted);
    });
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setSpacing(2);
    // The header and format boxes span two rows, beside palette above transparency; compression
    // spans the first two columns of the last row, and the buttons take its third.
    grid->addWidget(header, 0, 0, 2, 1);
    grid->addWidget(formats, 0, 1, 2, 1);
    grid->addWidget(palettes, 0, 2);
    grid->addWidget(transparency, 1, 2);
    grid->addWidget(compression, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btn_Save);
    buttons->addWidget(btn_Cancel);
    grid->addLayout(buttons, 2, 2);

    // User changes go to the model; the model runs the handlers.
    connect(formatButtons, &QButtonGroup::idClicked, this, [this](int id) {
        model_.selectFormat(static_cast<FshFormat>(id));
        refresh();
    });
    connect(paletteButtons, &QButtonGroup::idClicked, this, [this](int id) {
        model_.selectPalette(static_cast<FshPalette>(id));
        refresh();
    });
    connect(transparencyButtons, &QButtonGroup::idClicked, this, [this](int id) {
        model_.setUseSourceTransparency(id == 1);
        refresh();
    });
    connect(rgpCompress, &QButtonGroup::idClicked, this, [this](int id) {
        model_.setCompression(static_cast<FshCompression>(id));
        refresh();
    });
    // clicked is used instead of toggled for the same reason: a tick set by the program must not
    // come back as user input.
    connect(chk_Packed, &QCheckBox::clicked, this, [this](bool checked) {
        model_.setPacked(checked);
        refresh();
    });
    // currentTextChanged also fires when the program sets the text, so the two combo boxes depend
    // on the blockers in refresh(); textEdited of the line edits fires for typing alone. No redraw
    // follows, because these setters change nothing but their own text.
    connect(ed_ID, &QComboBox::currentTextChanged, this, [this](const QString& text) { model_.setId(text); });
    connect(ed_Label, &QLineEdit::textEdited, this, [this](const QString& text) { model_.setLabel(text); });
    connect(cbo_Type, &QComboBox::currentTextChanged, this, [this](const QString& text) { model_.setType(text); });
    connect(ed_XCoord, &QLineEdit::textEdited, this, [this](const QString& text) { model_.setX(text); });
    connect(ed_YCoord, &QLineEdit::textEdited, this, [this](const QString& text) { model_.setY(text); });
    connect(ed_Mipmaps, &QLineEdit::textEdited, this, [this](const QString& text) { model_.setMipmaps(text); });
    // Shows the state the model has at construction; the header copy is loaded later, in
    // showEvent. The size is fixed before centring, which works from it.
    refresh();
    fixDialogSize(*this, {454, 254});
    centreOn(*this, mainWindow);
}

void TfrmFSHDialog::showEvent(QShowEvent* event)
{
    // A dialog can get further show events, and loading the model again would overwrite what the
    // user has entered. The first load happens before the base class call, so the dialog appears
    // with its values in place.
    if (!shown_) {
        shown_ = true;
        model_.show();
        refresh();
    }
    QDialog::showEvent(event);
}

// Copies the whole model state into the widgets and never writes to the model. It can be called
// after any change.
void TfrmFSHDialog::refresh()
{
    const FshSaveDialogModel::State& s = model_.state();
    const QList<QObject*> quiet{ed_ID, ed_Label, cbo_Type, ed_XCoord, ed_YCoord, ed_Mipmaps, chk_Packed};
    // The blockers must live until the end of the function, where their destructors restore the
    // signals. Without them the setEditText calls would reach setId and setType while s still
    // refers to the state being shown.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QObject* object : quiet) blockers.push_back(std::make_unique<QSignalBlocker>(object));
    // The palette group must be able to show no selection.
    auto showExclusive = [](QButtonGroup* group, std::optional<int> checked, auto enabledOf) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is off during
        // the update. With checked empty the comparison fails for each id, and no button stays
        // selected.
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons()) {
            const int id = group->id(button);
            button->setChecked(checked == id);
            button->setEnabled(enabledOf(id));
        }
        group->setExclusive(true);
    };
    showExclusive(formatButtons, s.format ? std::optional<int>(static_cast<int>(*s.format)) : std::nullopt,
                  [&](int id) { return s.formatGroupEnabled && s.formatEnabled[std::size_t(id)]; });
    showExclusive(paletteButtons, s.palette ? std::optional<int>(static_cast<int>(*s.palette)) : std::nullopt,
                  [&](int id) { return s.paletteEnabled[std::size_t(id)]; });
    showExclusive(transparencyButtons, s.useSourceTransparency ? 1 : 0, [&](int) { return s.transparencyEnabled; });
    showExclusive(rgpCompress, static_cast<int>(s.compression), [&](int) { return s.compressionEnabled; });
    chk_Packed->setChecked(s.packed);
    // Equal text is left alone, because setting it would move the cursor to the end and clear the
    // undo history of the field.
    if (ed_ID->currentText() != s.id) ed_ID->setEditText(s.id);
    ed_Size->setText(s.size);
    ed_Objects->setText(s.objects);
    if (ed_Label->text() != s.label) ed_Label->setText(s.label);
    if (cbo_Type->currentText() != s.type) cbo_Type->setEditText(s.type);
    if (ed_XCoord->text() != s.x) ed_XCoord->setText(s.x);
    if (ed_YCoord->text() != s.y) ed_YCoord->setText(s.y);
    if (ed_Mipmaps->text() != s.mipmaps) ed_Mipmaps->setText(s.mipmaps);
}

std::optional<IcoOptions> QtSaveOptionsPrompter::askIco()
{
    TICODialog dialog(mainWindow_);
    // A cancelled dialog gives nullopt, which tells the caller not to use default options instead.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.options();
}

std::optional<JpegOptions> QtSaveOptionsPrompter::askJpeg()
{
    TfrmJPEGDialog dialog(mainWindow_);
    // Same contract as askIco; the options are read while the dialog still exists.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.options();
}

bool QtSaveOptionsPrompter::askPng(TPNG& png)
{
    TfrmPNGDialog dialog(mainWindow_, tahomaInstalled_, homePage_, prompter_);
    // Cancel returns before png is touched, so the writer keeps its earlier options.
    if (dialog.exec() != QDialog::Accepted) return false;
    applyPngDialog(dialog, png);
    // The resolution comes from the screen showing the main window; without a window or screen the
    // writer's dpi stays as it is.
    if (const QScreen* screen = mainWindow_ ? mainWindow_->screen() : nullptr) png.Env.dpi = screen->logicalDotsPerInchX();
    return true;
}

// exec() shows the dialog, which loads the model, and an accepted result means that model.save()
// has already run. The caller must not expect the model to be unchanged after Cancel, since
// choices go into it as they are made.
bool QtSaveOptionsPrompter::askFsh(FshSaveDialogModel& model)
{
    TfrmFSHDialog dialog(model, mainWindow_);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace ostra::shell
