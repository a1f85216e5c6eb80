// The window's controls: three tabs of slot cells, the top bar and the links.
#include "tessel/slots/form1.h"

#include "platform/settings_store.h"
#include "tessel/slots/check_box_style.h"
#include "tessel/helpers/image_button.h"
#include "tessel/helpers/link_label.h"
#include "tessel/helpers/picture_box.h"
#include "tessel/helpers/web_links.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace tessel {
namespace {

// The tab area ends at y 618 (52 + 566) and the links sit at 633 (660 - 27), so a change of height
// here or in tabArea must keep that gap.
const QSize windowSize(841, 660);
const QSize cellSize(240, 254);
const QRect tabArea(20, 52, 801, 566);
// Three columns and two rows give six cells to a tab. The column step of 259 is the cell width of
// 240 plus a gap of 19; the row step of 263 is 254 plus 9.
const int cellLeft[] = {19, 278, 537};
const int cellTop[] = {9, 272};

const QSize listSize(161, 24);
const QSize previewSize(160, 121);
// Strips stack with 2 pixels between them from previewTop: tops 62, 111 and 160. A third would end
// at 207, still above the avatar at 214; a fourth would cover it.
const QSize adboardPreviewSize(160, 47);
const QSize avatarSize(160, 24);
const int contentLeft = 8;
const int titleTop = 6;
const int listTop = 32;
const int previewTop = 62;
const int avatarTop = 214;
const int buttonColumnCentre = 214;

QFont arial(qreal points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

const char* const tabStyle = R"(
QTabWidget::pane { border: 1px solid rgb(120,160,60); background: rgba(0,0,0,70); top: -1px; }
QTabBar::tab { background: rgba(16,34,22,230); color: rgb(200,255,0); padding: 5px 16px;
               border: 1px solid rgb(120,160,60); border-bottom: none; margin-right: 3px; font-weight: bold; }
QTabBar::tab:selected { background: rgb(58,96,38); color: white; }
)";

const char* const listStyle =
    "QComboBox { background: rgb(192,255,192); color: black; border: 1px solid rgb(60,90,40); padding-left: 4px; }"
    "QComboBox:disabled { color: rgb(90,110,90); }";

}  // namespace

// Runs once, from the constructor. The pages, the placeholder avatar and the check box style must
// exist before the slot loop, because the cells are put on the pages and take the style.
void Form1::buildWindow()
{
    // Without a frame there is no title bar, so the buttons from buildTopBar close and minimise
    // the window, and a left press on bare background drags it.
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("TESSEL"));
    setWindowIcon(Artwork::icon());
    setFont(arial(9.75, false));
    setFixedSize(windowSize);

    auto* background = new QWidget(this);
    background->setObjectName(QStringLiteral("background"));
    QPalette palette = background->palette();
    palette.setBrush(QPalette::Window, Artwork::background(windowSize));
    palette.setColor(QPalette::WindowText, Qt::white);
    background->setPalette(palette);
    background->setAutoFillBackground(true);
    setCentralWidget(background);
    trackMovesOf(background);
    checkZones_.insert(background);

    SSTab1_ = new QTabWidget(background);
    SSTab1_->setObjectName(QStringLiteral("SSTab1"));
    SSTab1_->setGeometry(tabArea);
    SSTab1_->setStyleSheet(QString::fromLatin1(tabStyle));
    trackMovesOf(SSTab1_);
    // The tab bar is a widget of its own and gets its own mouse moves, so it needs tracking and a
    // zone entry besides those of the tab control.
    trackMovesOf(SSTab1_->tabBar());
    checkZones_.insert(SSTab1_);
    checkZones_.insert(SSTab1_->tabBar());
    std::array<QWidget*, TabCount> pages{};
    for (int tab = 0; tab < TabCount; ++tab) {
        pages[tab] = new QWidget;
        pages[tab]->setObjectName(QStringLiteral("page%1").arg(tab));
        trackMovesOf(pages[tab]);
        checkZones_.insert(pages[tab]);
        SSTab1_->addTab(pages[tab], QString::fromLatin1(TabCaptions[tab]));
    }

    // Connected only after the pages are added: the first addTab changes the current index and
    // emits this signal, and restore() would then call through the links, which are still null.
    connect(SSTab1_, &QTabWidget::currentChanged, this, [this] { restore(); });

    ap_ = Artwork::placeholderAvatar(avatarSize);
    checkBoxStyle_ = new CheckBoxStyle;
    // QWidget::setStyle takes no ownership, so the window owns the style. Children are deleted in
    // the order they were added, so the background and its check boxes go first.
    checkBoxStyle_->setParent(this);
    for (const SlotInfo& slot : SlotTable) buildSlotCell(slot, pages[slot.tab]);

    // Takes the last cell of the third tab, column 2 and row 1, which is cell 5. A slot given that
    // tab and cell would lie beneath it.
    Text1_ = new QPlainTextEdit(pages[2]);
    Text1_->setObjectName(QStringLiteral("Text1"));
    Text1_->setReadOnly(true);
    Text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1_->setPlainText(QStringLiteral("+ Files imported to zdata_48.big\n+ Must be imported before starting Golaz 09.\n"));
    Text1_->setGeometry(QRect(QPoint(cellLeft[2], cellTop[1]), cellSize));
    Text1_->setStyleSheet(QStringLiteral(
        "QPlainTextEdit { background: rgba(12,20,16,235); color: rgb(200,255,0); border: 1px solid rgb(120,160,60); }"));

    buildTopBar(background);
    buildLinks(background);
}

// Fills the controls entry of one slot, which CB, Check, Timer and the other accessors read by
// slot number. The handlers look up the catalogue and switch engine when they run, so those set
// after construction are used.
QWidget* Form1::buildSlotCell(const SlotInfo& slot, QWidget* page)
{
    SlotControls& controls = slots_[slot.number - 1];
    auto* panel = new QLabel(page);
    panel->setObjectName(QStringLiteral("Image1_%1").arg(slot.number));
    panel->setPixmap(Artwork::panel(cellSize));
    // Cells count from 0, row by row: cell 4 is column 1, row 1, so its panel stands at (278,
    // 272).
    panel->setGeometry(QRect(QPoint(cellLeft[slot.cell % 3], cellTop[slot.cell / 3]), cellSize));
    trackMovesOf(panel);
    panelZones_.insert(panel);
    controls.panel = panel;

    auto* title = new QLabel(QString::fromLatin1(slot.title), panel);
    title->setObjectName(QStringLiteral("Label2_%1").arg(slot.number));
    title->setFont(arial(11.25, true));
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    title->setPalette(titlePalette);
    title->setAttribute(Qt::WA_TranslucentBackground);
    title->setGeometry(contentLeft, titleTop, 150, 22);

    controls.list = new QComboBox(panel);
    controls.list->setObjectName(QStringLiteral("CB%1").arg(slot.number));
    controls.list->setEditable(false);
    controls.list->setStyleSheet(QString::fromLatin1(listStyle));
    controls.list->setGeometry(QRect(QPoint(contentLeft, listTop), listSize));
    controls.list->setEnabled(slot.listEnabled);
    // Fires on changes made by code too, such as the restore at start-up, but not when the index
    // stays the same.
    connect(controls.list, &QComboBox::currentIndexChanged, this, [this, n = slot.number](int index) {
        if (index < 0) return;  // a refill that empties the list chooses nothing
        // The exception is stopped here because Qt does not support one leaving a handler that a
        // signal called.
        try {
            catalogue_->choose(n);
        } catch (...) {
            // A failing preview leaves the slot as it was.
        }
    });

    // A slot with one preview gets the tall box; one with several gets the low strips.
    const QSize boxSize = slot.previewBoxes == 1 ? previewSize : adboardPreviewSize;
    for (int i = 0; i < slot.previewBoxes; ++i) {
        auto* preview = new PictureBox(boxSize, panel);
        preview->setObjectName(QStringLiteral("P%1%2").arg(slot.number).arg(i == 0 ? QString() : QString::number(i)));
        preview->move(contentLeft, previewTop + i * (boxSize.height() + 2));
        controls.previews.push_back(preview);
    }

    controls.avatar = new QLabel(panel);
    controls.avatar->setObjectName(QStringLiteral("av%1").arg(slot.number));
    controls.avatar->setGeometry(QRect(QPoint(contentLeft, avatarTop), avatarSize));
    controls.avatar->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    controls.avatar->setStyleSheet(QStringLiteral("QLabel { background: rgb(6,12,8); }"));

    controls.box = new QCheckBox(slot.box == SlotBox::Uninstall ? QStringLiteral("Uninstall") : QStringLiteral("Enable"),
                                 panel);
    controls.box->setObjectName(QStringLiteral("Check%1").arg(slot.number));
    controls.box->setStyle(checkBoxStyle_);
    controls.box->setStyleSheet(QStringLiteral("QCheckBox { color: white; }"));
    controls.box->adjustSize();
    // The box is aligned to the right edge by its own width, which depends on the caption, so
    // adjustSize has to come first.
    controls.box->move(cellSize.width() - controls.box->width() - 6, titleTop + 2);
    // A hidden box still exists, since restoring and saving go through Check(n) for every slot.
    controls.box->setVisible(slot.box != SlotBox::Hidden);
    // Setting the box from code also arrives here; during the start-up restore, restoringBox() is
    // true while it does.
    connect(controls.box, &QCheckBox::toggled, this, [this, n = slot.number](bool checked) {
        try {
            switches_->boxToggled(n, checked);
        } catch (...) {
            // A failing switch leaves the slot as it was.
        }
    });

    // Fires once, about a millisecond after the event loop regains control, so the refill runs
    // after the caller has returned. Starting it again before then restarts it, giving one refill.
    // As a child of the window it is found by stopTimers.
    controls.refreshTimer = new QTimer(this);
    controls.refreshTimer->setObjectName(QStringLiteral("Timer%1").arg(slot.number));
    controls.refreshTimer->setSingleShot(true);
    controls.refreshTimer->setInterval(1);
    connect(controls.refreshTimer, &QTimer::timeout, this, [this, n = slot.number] { RE(n); });

    addSlotButtons(slot, panel);
    return panel;
}

void Form1::addSlotButtons(const SlotInfo& slot, QWidget* panel)
{
    struct ButtonLook {
        ButtonGlyph glyph;
        QSize size;
        const char* toolTip;
        int top;
    };
    // The order must match SlotButtonRole, because FBU_Click works out the role from the position.
    static const ButtonLook looks[6] = {
        {ButtonGlyph::Switch, {40, 40}, "Switch graphic.", 30},
        {ButtonGlyph::Create, {35, 36}, "Create", 76},
        {ButtonGlyph::MakeZip, {35, 36}, "Make Zip", 116},
        {ButtonGlyph::Refresh, {25, 24}, "Refresh", 158},
        {ButtonGlyph::Folder, {25, 24}, "Folder", 186},
        {ButtonGlyph::Help, {25, 24}, "Help", 214},
    };
    // Slot 3 gets buttons 13 to 18. FBU_Click reverses this: for 16, 15 / 6 + 1 is slot 3 and 15 %
    // 6 + 1 is role 4, Refresh. Slot 17 ends at 102, just below CheckInstallButton.
    const int first = 6 * (slot.number - 1) + 1;
    for (int role = 0; role < 6; ++role) {
        const ButtonLook& look = looks[role];
        ImageButton* button = addImageButton(first + role, look.glyph, look.size, QString::fromLatin1(look.toolTip), panel);
        // Centres each width on the column: a 40 pixel button starts at 194, a 25 pixel one at
        // 202.
        button->move(buttonColumnCentre - look.size.width() / 2, look.top);
        const bool makeZip = role == 2;
        // Slot 13 shows none of its buttons; the switch engine shows its switch later.
        button->setVisible(!makeZip && slot.box != SlotBox::Hidden);
    }
}

ImageButton* Form1::addImageButton(int index, ButtonGlyph glyph, const QSize& size, const QString& toolTip,
                                   QWidget* parent)
{
    auto* button = new ImageButton(index, Artwork::button(glyph, size, false), Artwork::button(glyph, size, true),
                                   toolTip, parent);
    button->setObjectName(QStringLiteral("FBU%1").arg(index));
    // Entered here, the button is found by imageButton() and loses its hover look in restore().
    // Each index must be used once, or the later button replaces the earlier one in the map. The
    // parent widget owns the button.
    FBU_[index] = button;
    connect(button, &ImageButton::clicked, this, &Form1::FBU_Click);
    return button;
}

void Form1::buildTopBar(QWidget* background)
{
    addImageButton(CheckInstallButton, ButtonGlyph::CheckInstall, {32, 32}, QStringLiteral("Check if TESSEL installed or not"),
                   background)
        ->move(12, 6);
    addImageButton(MinimiseButton, ButtonGlyph::Minimise, {24, 24}, QString(), background)->move(779, 10);
    addImageButton(CloseButton, ButtonGlyph::Close, {24, 24}, QString(), background)->move(807, 10);

    LBSS_ = new QLabel(QStringLiteral("--- STATUS ---"), background);
    LBSS_->setObjectName(QStringLiteral("LBSS"));
    LBSS_->setFont(arial(12, true));
    QPalette palette = LBSS_->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 255, 128));
    LBSS_->setPalette(palette);
    LBSS_->setAttribute(Qt::WA_TranslucentBackground);
    LBSS_->setAlignment(Qt::AlignCenter);
    LBSS_->setGeometry(220, 8, 401, 28);
}

void Form1::buildLinks(QWidget* background)
{
    // The position is the index that FLB_Click switches on, so captions and cases must keep the
    // same order. The last caption is read from the settings once, here.
    const QString captions[5] = {
        QStringLiteral("Root"), QStringLiteral("Data"), QStringLiteral("Help"), QStringLiteral("Home"),
        webSiteCaption(env_.settings),
    };
    int left = 28;
    for (int i = 0; i < 5; ++i) {
        auto* link = new LinkLabel(i, captions[i], background);
        link->setObjectName(QStringLiteral("FLB%1").arg(i));
        link->setFont(arial(9.75, true));
        // The font must be set before this, as the resulting width places the next link: a 30
        // pixel link at 28 puts its neighbour at 86.
        link->adjustSize();
        link->move(left, windowSize.height() - 27);
        left += link->width() + 28;
        connect(link, &LinkLabel::clicked, this, &Form1::FLB_Click);
        links_[i] = link;
    }
}

void Form1::trackMovesOf(QWidget* widget)
{
    // Without tracking, Qt sends moves only while a button is held. The filter alone does not make
    // a move count: the widget must also be in checkZones_ or panelZones_, or eventFilter passes
    // the move on.
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

}  // namespace tessel
