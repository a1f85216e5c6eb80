// The window, its load, the image-button dispatch, hovers, the drag, the links and
// the name box's key filter.
#include "tessel/create/create_dialog.h"

#include "platform/game_paths.h"
#include "platform/prompter.h"
#include "platform/settings_store.h"
#include "platform/shell_opener.h"
#include "tessel/helpers/message_texts.h"
#include "tessel/create/main_window_services.h"
#include "tessel/create/set_name.h"
#include "tessel/imaging/c32bppdib.h"
#include "tessel/helpers/image_button.h"
#include "tessel/helpers/link_label.h"
#include "tessel/helpers/picture_box.h"
#include "tessel/helpers/skip_on_error.h"
#include "tessel/helpers/stored_number.h"
#include "tessel/helpers/web_links.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace tessel {
namespace {

constexpr int clientWidth = 625;
constexpr QSize buttonSize(25, 24);
// Left edges of the three columns. The widest source row ends with a 25 pixel button at 370 + 212,
// so at 607, inside the 625 of clientWidth.
constexpr int setColumn = 16;
constexpr int nameColumn = 200;
constexpr int sourceColumn = 370;
const QColor captionRed(255, 64, 64);

QFont dialogFont(bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    // 9.75 points are 13 pixels at 96 dpi; setPointSize() takes whole points only.
    font.setPointSizeF(9.75);
    font.setBold(bold);
    return font;
}

const char* const dialogStyleSheet =
    "QListWidget, QLineEdit, QComboBox { background: rgb(192,255,192); color: black;"
    " border: 1px solid rgb(60,90,40); }"
    "QLineEdit[readOnly=\"true\"] { background: rgb(220,235,220); }"
    "QCheckBox { color: rgb(200,255,0); }";

}  // namespace

CreateDialog::CreateDialog(const KindSpec& kind, SourceCells& sourceFiles, MainWindowServices& services)
    : CreateDialogBase(kind.slot, services), kind_(kind), sourceFiles_(sourceFiles)
{
    setObjectName(QString::fromLatin1(kind.dialogName));
    setWindowTitle(QString::fromLatin1(kind.caption));
    // CustomizeWindowHint drops the default title bar controls, so the title and the close button
    // have to be named.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The size must be fixed before buildWindow(), which fits the background to size() and places
    // the links from height().
    setFixedSize(clientWidth, kind.clientHeight);
    setFont(dialogFont());
    setStyleSheet(QString::fromLatin1(dialogStyleSheet));
    buildWindow();
    // Moves the top left corner so that both centres meet. On an available area 1920 wide starting
    // at 0, the centre is 959 and the window's own is 312, so the left edge lands at 647.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Comes after buildWindow(), because it fills and reads controls that are made there.
    load();
}

CreateDialog::~CreateDialog() = default;

// Answers null for an index that has no button in this kind of dialog; FBU_Click() relies on that.
ImageButton* CreateDialog::imageButton(int index) const
{
    const auto found = FBU_.find(index);
    return found == FBU_.end() ? nullptr : found->second;
}

QString CreateDialog::avatarChoice() const
{
    // Reads "-1" when no entry is chosen.
    return QString::number(SG_L_->currentIndex());
}

// Window --------------------------------------------------------------------------

void CreateDialog::buildWindow()
{
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, Artwork::dialogBackground(size()));
    setPalette(palette);
    setAutoFillBackground(true);
    // Without tracking, Qt sends moves only while a button is held, and mouseMoveEvent() could not
    // reset the hovers.
    setMouseTracking(true);

    // The set list is built before the name box, because eventFilter() also reads F_L_ while it
    // handles the name box's events.
    buildSetColumn();
    buildNameAndPreview();
    buildSourceRows();
    buildAvatarPanel();
    buildLinks();
    if (kind_.refButton) {
        auto* ref = new QPushButton(QStringLiteral("REF"), this);
        ref->setObjectName(QStringLiteral("F_RE"));
        ref->setEnabled(false);
        ref->setGeometry(nameColumn + 90, 0, 41, 17);
    }
}

// The index is the button's identity: it names the object, keys FBU_ and selects the action in
// FBU_Click(). It must be unique within a dialog, since a second button with the same index would
// replace the first in FBU_. The dialog owns the button as its parent.
ImageButton* CreateDialog::addImageButton(int index, ButtonGlyph glyph, QPoint at)
{
    auto* button = new ImageButton(index, Artwork::button(glyph, buttonSize, false),
                                   Artwork::button(glyph, buttonSize, true), QString(), this);
    button->setObjectName(QStringLiteral("FBU%1").arg(index));
    button->move(at);
    connect(button, &ImageButton::clicked, this, &CreateDialog::FBU_Click);
    FBU_[index] = button;
    return button;
}

QLabel* CreateDialog::addCaption(const QString& text, QPoint at)
{
    auto* caption = new QLabel(text, this);
    caption->setFont(dialogFont(true));
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, captionRed);
    caption->setPalette(palette);
    // Measured after the bold font is set, as the width depends on it.
    caption->adjustSize();
    caption->move(at);
    return caption;
}

// The number n is the one a source's slot.box refers to, and 1 is taken by the name box. A box
// that is not shown still stores its path for sourcePath().
QLineEdit* CreateDialog::addPathBox(int n, QPoint at, bool shown)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("F_T%1").arg(n));
    // Set right after construction, before the style is applied: the style sheet's readOnly
    // selector is not evaluated again by itself when the property changes later.
    box->setReadOnly(true);
    box->setGeometry(QRect(at, QSize(180, 20)));
    box->setVisible(shown);
    textBoxes_[n] = box;
    return box;
}

void CreateDialog::buildSetColumn()
{
    addCaption(QStringLiteral("> Database"), {setColumn, 8});
    F_L_ = new QListWidget(this);
    F_L_->setObjectName(QStringLiteral("F_L"));
    F_L_->setGeometry(setColumn, 24, 169, 176);
    // Mouse presses on a list reach its viewport, not the list widget, so the filter has to sit
    // there.
    F_L_->viewport()->installEventFilter(this);
    connect(F_L_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = F_L_->selectedItems();
        // Clearing the selection, as load() does, also arrives here and must not pick anything.
        if (!selected.isEmpty()) pickSet(selected.front()->text());
    });
    // Clicking a row that is already selected changes no selection, so the handler above stays
    // quiet. This one picks the set again when the clicked row is the one noted in reclicked_.
    connect(F_L_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item != reclicked_) return;
        // Reset before pickSet(), so that one noted press leads to at most one pick.
        reclicked_ = nullptr;
        pickSet(item->text());
    });
    addImageButton(1, ButtonGlyph::Delete, {setColumn, 206})->setToolTip(QStringLiteral("DEL"));
    addImageButton(2, ButtonGlyph::Refresh, {setColumn + 32, 206})->setToolTip(QStringLiteral("REF"));
    addImageButton(3, ButtonGlyph::Folder, {setColumn + 64, 206})->setToolTip(QStringLiteral("FOLDER"));
}

void CreateDialog::buildNameAndPreview()
{
    addCaption(QStringLiteral("> Name"), {nameColumn, 8});
    auto* name = new QLineEdit(this);
    name->setObjectName(QStringLiteral("F_T1"));
    name->setGeometry(nameColumn, 24, 161, 22);
    name->installEventFilter(this);
    // Registered under 1 like the path boxes, but editable and with its keys filtered.
    textBoxes_[1] = name;

    if (kind_.preview == PreviewKind::Box || kind_.preview == PreviewKind::BoxAndChooser) {
        addCaption(QStringLiteral("> Preview Picture"), {nameColumn, 54});
        P1_ = new QLabel(this);
        P1_->setObjectName(QStringLiteral("P1"));
        P1_->setFrameShape(QFrame::Box);
        P1_->setScaledContents(true);
        P1_->setGeometry(QRect(QPoint(nameColumn, 70), kind_.previewSize));
        // Button 10 exists only for this preview kind, and FBU_Click() tests the same condition
        // before it acts on it.
        if (kind_.preview == PreviewKind::BoxAndChooser)
            addImageButton(10, ButtonGlyph::Browse, {nameColumn, 70 + kind_.previewSize.height() + 5})
                ->setToolTip(QStringLiteral("Preview picture"));
    }
    addImageButton(8, ButtonGlyph::Clear, {nameColumn, 250})->setToolTip(QStringLiteral("CLEAR"));
    addImageButton(9, ButtonGlyph::Save, {nameColumn + 32, 250})->setToolTip(QStringLiteral("SAVE"));
}

void CreateDialog::buildSourceRows()
{
    // A caption's descenders need the full line above the box under it.
    constexpr int captionHeight = 19;
    // With several pictures the choose button goes to the right of each one, which saves height; a
    // single picture has it underneath.
    const bool severalBoards = kind_.drawnBoxCount() > 1;
    int y = 8;
    for (const SourceSpec& source : kind_.sources) {
        // Collects the widgets of one source so that showTextureRow() can show or hide them
        // together.
        std::vector<QWidget*> row;
        if (source.shown == RowShown::WithTexture) {
            Check1_ = new QCheckBox(QStringLiteral("FROM TEXTURE (PNG 256x256)"), this);
            Check1_->setObjectName(QStringLiteral("Check1"));
            Check1_->setFont(dialogFont(true));
            Check1_->adjustSize();
            Check1_->move(sourceColumn, y);
            connect(Check1_, &QCheckBox::toggled, this, &CreateDialog::showTextureRow);
            y += 24;
        }
        const QString label = QString::fromLatin1(source.label);
        // A source takes one of three forms: a drawn picture, a file kept in a cell with buttons
        // only, or a visible path box with buttons.
        if (source.drawnIn) {
            if (!label.isEmpty()) row.push_back(addCaption(label, {sourceColumn, y}));
            auto* box = new PictureBox(kind_.drawnSize, this);
            box->setObjectName(QStringLiteral("Picture%1").arg(source.drawnIn));
            pictures_[source.drawnIn] = box;
            row.push_back(box);
            // Holds the picture's path out of sight. It is left out of row on purpose:
            // showTextureRow() would otherwise make it visible at the window's corner.
            if (source.slot.box) addPathBox(source.slot.box, {0, 0}, false);
            const int top = label.isEmpty() ? y : y + captionHeight;
            box->move(sourceColumn, top);
            if (severalBoards) {
                row.push_back(addImageButton(source.chooseIndex, ButtonGlyph::Browse,
                                             {sourceColumn + kind_.drawnSize.width() + 4, top}));
                y = top + kind_.drawnSize.height() + 8;
            } else {
                row.push_back(addImageButton(source.chooseIndex, ButtonGlyph::Browse,
                                             {sourceColumn, top + kind_.drawnSize.height() + 4}));
                // The 32 covers a gap of 4, the button's height of 24 and 4 more before the next
                // row.
                y = top + kind_.drawnSize.height() + 32;
            }
        } else if (source.slot.cell) {
            // The lightning patch's text files: the buttons first, the long name after them.
            row.push_back(addImageButton(source.chooseIndex, ButtonGlyph::Browse, {sourceColumn, y}));
            row.push_back(addImageButton(source.viewIndex, ButtonGlyph::Open, {sourceColumn + 28, y}));
            row.push_back(addCaption(label, {sourceColumn + 58, y + 4}));
            y += 32;
        } else {
            row.push_back(addCaption(label, {sourceColumn, y}));
            row.push_back(addPathBox(source.slot.box, {sourceColumn, y + captionHeight}, true));
            // The path box is 180 wide, so 184 leaves a gap of 4. The view button at 212 follows
            // this 25 wide button with a gap of 3.
            row.push_back(addImageButton(source.chooseIndex, ButtonGlyph::Browse, {sourceColumn + 184, y + captionHeight - 2}));
            // A viewIndex of 0 means that the source has no view button.
            if (source.viewIndex)
                row.push_back(addImageButton(source.viewIndex, ButtonGlyph::View, {sourceColumn + 212, y + captionHeight - 2}));
            y += 40;
        }
        // Each of the two lists holds a single source's row; a later source with the same setting
        // would replace it.
        if (source.shown == RowShown::WithoutTexture) t99Row_ = row;
        if (source.shown == RowShown::WithTexture) textureRow_ = row;
    }
    // The check box starts unchecked without emitting toggled, so the matching row has to be set
    // by hand.
    if (Check1_) showTextureRow(false);
}

void CreateDialog::buildAvatarPanel()
{
    addCaption(QStringLiteral("> Signature Avatar"), {16, 240});
    SG_L_ = new QComboBox(this);
    SG_L_->setObjectName(QStringLiteral("SG_L"));
    SG_L_->setEditable(false);
    SG_L_->setGeometry(16, 256, 169, 22);
    // The activated signal comes only from the user's choice, not from setCurrentIndex(), which is
    // why load() calls chooseAvatar() itself.
    connect(SG_L_, &QComboBox::activated, this, [this] { skipOnError([this] { chooseAvatar(); }); });
    addImageButton(4, ButtonGlyph::Create, {16, 288})->setToolTip(QStringLiteral("ADD SIG"));
    addImageButton(6, ButtonGlyph::Refresh, {48, 288})->setToolTip(QStringLiteral("REF SIG"));
    addImageButton(7, ButtonGlyph::Delete, {80, 288})->setToolTip(QStringLiteral("DEL SIG"));
    addImageButton(5, ButtonGlyph::Folder, {112, 288})->setToolTip(QStringLiteral("FOLDER"));

    SG_P_ = new QLabel(this);
    SG_P_->setObjectName(QStringLiteral("SG_P"));
    SG_P_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SG_P_->setGeometry(16, 312, 160, 24);

    SG_C_ = new QCheckBox(QStringLiteral("No Avatar"), this);
    SG_C_->setObjectName(QStringLiteral("SG_C"));
    SG_C_->setFont(dialogFont(true));
    SG_C_->setStyleSheet(QStringLiteral("QCheckBox { color: rgb(255,64,64); background: rgb(211,211,211); }"));
    SG_C_->setGeometry(nameColumn, 288, 105, 17);

    P2_ = new QLabel(this);
    P2_->setObjectName(QStringLiteral("P2"));
    P2_->setFrameShape(QFrame::Box);
    P2_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    P2_->setGeometry(nameColumn, 312, 160, 24);
}

void CreateDialog::buildLinks()
{
    const QString captions[5] = {QStringLiteral("Root"), QStringLiteral("Data"), QStringLiteral("Help"),
                                 QStringLiteral("Home"), webSiteCaption(services().settings())};
    int left = nameColumn;
    for (int i = 0; i < 5; ++i) {
        auto* link = new LinkLabel(i, captions[i], this);
        link->setObjectName(QStringLiteral("FLB%1").arg(i));
        link->setFont(dialogFont(true));
        // The width is needed for the next link's position, so the size is settled first, with the
        // bold font already set.
        link->adjustSize();
        link->move(left, height() - 22);
        left += link->width() + 24;
        connect(link, &LinkLabel::clicked, this, &CreateDialog::FLB_Click);
        links_[i] = link;
    }
}

// The two rows are alternatives: one is hidden whenever the other is shown. For a kind without
// them both lists are empty and nothing happens.
void CreateDialog::showTextureRow(bool texture)
{
    for (QWidget* widget : t99Row_) widget->setVisible(!texture);
    for (QWidget* widget : textureRow_) widget->setVisible(texture);
}

// Load ----------------------------------------------------------------------------

void CreateDialog::load()
{
    if (kind_.surface) {
        skipOnError([this] {
            surface_ = std::make_unique<imaging::c32bppDIB>();
            surface_->setGDIplusEnabled(true);
        });
    }
    // Each step has its own skipOnError(), so that a failure in one does not take the following
    // ones with it. The avatar list is refreshed before the stored position is checked against its
    // count.
    skipOnError([this] { SG_RE(); });
    skipOnError([this] { F_RE(); });
    // Leaves the list with no current row and no selection, so the dialog opens without a picked
    // set.
    skipOnError([this] { F_L_->setCurrentRow(-1, QItemSelectionModel::Clear); });
    skipOnError([this] {
        // "sig" is a position in the sorted list; anything else chooses nothing.
        const std::optional<int> stored =
            storedNumber(services().settings().get(QStringLiteral("sig"), QStringLiteral("0")));
        // With three entries, 0 to 2 are accepted. An empty list refuses even the default 0.
        if (!stored || *stored < 0 || *stored >= SG_L_->count()) return;
        SG_L_->setCurrentIndex(*stored);
        chooseAvatar();
    });
    restoreHovers();
}

// Dispatch ------------------------------------------------------------------------

void CreateDialog::FBU_Click(int index)
{
    skipOnError([&] {
        const ImageButton* button = imageButton(index);
        // Ends the call for indexes this kind has no button for, and for buttons of the row that
        // showTextureRow() has hidden. Unlike !isVisible(), isHidden() does not turn true merely
        // because the window is off screen.
        if (!button || button->isHidden()) return;
        switch (index) {
        case 1: return Command1();
        case 2: return F_RE();
        case 3: return Command2();
        case 4: return SG_AD();
        case 5: return SG_F();
        case 6: return SG_RE();
        case 7: return SG_DE();
        case 8: return F_C();
        case 9: return F_A();
        default: break;
        }
        // Kept out of the switch because 10 has this meaning for one preview kind only; in the
        // others it goes on to the sources.
        if (index == 10 && kind_.preview == PreviewKind::BoxAndChooser) return P_BR();
        for (const SourceSpec& source : kind_.sources) {
            if (source.chooseIndex == index) return choose(source);
            // A source kept in a cell is a text file to open, the others are viewed from their
            // path. A viewIndex of 0 cannot match, since addImageButton() is never given 0 for a
            // source without a view button.
            if (source.viewIndex == index) return source.slot.cell ? openText(source) : view(sourcePath(source));
        }
    });
}

void CreateDialog::FLB_Click(int index)
{
    // The shell's answer is not looked at: a missing target fails silently.
    skipOnError([&] {
        const platform::GamePaths& paths = services().gamePaths();
        platform::ShellOpener& opener = services().shellOpener();
        // The numbers follow the captions in buildLinks(): 0 Root, 1 Data, 2 Help, 3 Home, 4 the
        // web site.
        switch (index) {
        case 0: opener.openFolder(paths.gameRoot()); break;
        case 1: opener.openFolder(paths.inGameRoot(QStringLiteral("data"))); break;
        case 2: opener.openFile(paths.inGameRoot(QStringLiteral("ORVN\\tut\\TKZR.pdf")), paths.inGameRoot(QStringLiteral("ORVN\\tut"))); break;
        case 3:
        case 4: {
            // The address comes from the settings: nothing but a web page may open.
            const QString url = webLinkAddress(services().settings(), index);
            if (platform::isWebAddress(url)) opener.openUrl(url);
            break;
        }
        default: break;
        }
    });
}

void CreateDialog::Command2()
{
    services().shellOpener().openFolder(kindFolderPath());
}

// Pointer and keys ----------------------------------------------------------------

void CreateDialog::restoreHovers()
{
    // Which control is highlighted is not tracked here, so all of them are reset. The links must
    // exist by then, which holds because load() runs after buildLinks().
    for (const auto& [index, button] : FBU_) button->restoreNormal();
    for (LinkLabel* link : links_) link->restoreColour();
}

void CreateDialog::mouseMoveEvent(QMouseEvent* event)
{
    // Only moves over the bare background arrive here: buttons and links keep theirs,
    // and other controls drop button-less moves.
    restoreHovers();
    event->accept();
}

void CreateDialog::mousePressEvent(QMouseEvent* event)
{
    // Presses that children pass on arrive here too; only the bare background drags.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint()))
        skipOnError([this] { services().startWindowDrag(this); });
    event->accept();
}

bool CreateDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == F_T1() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Where the character would land: typing replaces a selection, so its start counts. With
        // "bc" selected in "abcd", that is position 1, wherever the cursor stands.
        const qsizetype position = F_T1()->hasSelectedText() ? F_T1()->selectionStart() : F_T1()->cursorPosition();
        // Keys such as the arrows carry no text and pass through.
        if (text.size() == 1 && isRefusedTypedCharacter(text.front(), position)) {
            // The selection goes even though the character is refused, just as typing over it
            // would have removed it.
            if (F_T1()->hasSelectedText()) F_T1()->del();
            services().prompter().error(texts::refusedNameCharacter);
            // Ends the event here, so the character never reaches the box.
            return true;
        }
    } else if (watched == F_L_->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The press is only looked at, not consumed: it goes on to the base class's filter below.
        onSetListPress(event);
    }
    return CreateDialogBase::eventFilter(watched, event);
}

// Paths ---------------------------------------------------------------------------

QString CreateDialog::kindFolderPath() const
{
    return services().gamePaths().inProgramFolder(kind_.kindFolder());
}

QString CreateDialog::avatarFolderPath() const
{
    return services().gamePaths().inProgramFolder(QStringLiteral("sig"));
}

QString CreateDialog::setFilePath(const QString& name, const QString& file) const
{
    const QString folder = kindFolderPath();
    // A flat kind has its files directly in the kind folder: name "abc" with file ".x" gives
    // "abc.x" there. Otherwise "abc" is a folder and file is a name inside it.
    if (kind_.isFlat()) return platform::resolveName(folder, name + file);
    return platform::resolveName(platform::resolveName(folder, name), file);
}

QString CreateDialog::sourcePath(const SourceSpec& source) const
{
    // A nonzero cell number decides for the cell; with 0 the path is in the text box that
    // buildSourceRows() registered under slot.box.
    return source.slot.cell ? sourceFiles_.at(source.slot.cell) : textBoxes_.at(source.slot.box)->text();
}

void CreateDialog::setSourcePath(const SourceSpec& source, const QString& path)
{
    // Makes the same choice as sourcePath(), so that a path stored here is the one read there. The
    // two must change together.
    if (source.slot.cell) sourceFiles_.at(source.slot.cell) = path;
    else textBoxes_.at(source.slot.box)->setText(path);
}

}  // namespace tessel
