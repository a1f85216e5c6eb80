// The open routine, the sub-file tree's node pick and keys, and hex windows.
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ostra/formats/core/archive_directories.h"
#include "ostra/formats/core/core_globals.h"
#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/file_type.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/core/raw_reads.h"
#include "ostra/formats/core/replace_file.h"
#include "ostra/formats/core/shpi_directory.h"
#include "ostra/formats/qt/archive_tree.h"
#include "ostra/shell/tree/file_probe.h"
#include "ostra/shell/window/image_window.h"
#include "ostra/shell/jam/jam_library.h"
#include "ostra/shell/native_path.h"
#include "ostra/shell/jam/tree_text.h"
#include "ostra/shell/window/ostra_parent.h"
#include "ostra/shell/run_guarded.h"
#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

namespace {

// Redraws and sorts the tree at the end of an open, on every path.
class TreeRefresh {
public:
    // Painting stays off while nodes are added and comes back in the destructor, so early returns
    // and exceptions can't leave the tree frozen. The tree must outlive this object, which holds
    // only a reference.
    explicit TreeRefresh(ShellTree& tree) : tree_(tree) { tree_.setUpdatesEnabled(false); }
    ~TreeRefresh()
    {
        tree_.setUpdatesEnabled(true);
        tree_.sortNodes();
    }

private:
    ShellTree& tree_;
};

// Loads entry `index` of the SHPI image at `offset`. A file cut short fails like a bad
// header, so that the caller shows its header message rather than the read error.
bool loadShpi(TSHPIData& shpi, const QString& path, std::int64_t offset, std::int64_t size, int index)
{
    // Only the Read stage turns into false. A file that can't be opened at all still throws, so
    // the user gets the real reason instead of a header message.
    try {
        return shpi.LoadFromShpiFile(nativePath(path), offset, size, index);
    } catch (const OstraIoError& e) {
        if (e.stage != OstraIoError::Stage::Read) throw;
        return false;
    }
}

}  // namespace

// Entry point for opening a file: what openUnguarded throws ends in runGuarded. openPak calls
// openUnguarded directly and so stays inside this same guard.
void TOstraParent::OpenGraphicFile(const QString& path)
{
    runGuarded(*services_.prompter, [&] { openUnguarded(path); });
}

// A null parent adds the items at the top level. The cut is made on a copy, so the caller's list
// keeps its full names.
void TOstraParent::fillTree(QTreeWidgetItem* parent, const std::vector<ArchiveItem>& items)
{
    // Names of fixed-size fields end at their first NUL.
    std::vector<ArchiveItem> shown = items;
    for (ArchiveItem& item : shown) item.name = item.name.substr(0, item.name.find('\0'));
    addArchiveItems(*tree_, parent, shown, ShellTree::itemFactory());
}

// Resets the state left by the previous file, finds the kind and hands over to one routine per
// group of kinds. Those routines append to the window title and set currentFileKind, so the title
// and file names have to be set here first.
void TOstraParent::openUnguarded(const QString& path)
{
    if (QFileInfo(path).isDir()) {
        services_.prompter->error(QString::fromLatin1(kIsAFolder).arg(path));
        return;
    }
    tree_->setSortMode(ShellTree::SortMode::Text);
    fillGrayPalette();
    state_.shpiHeader = {};
    // The '~' marks the unpacked copy that openPak writes. Without this test the nested open would
    // delete the very copy it is about to read, and would put the copy's name in the title and the
    // recent files.
    if (!path.contains('~')) {
        if (!state_.pakCopyPath.isEmpty() && QFile::exists(state_.pakCopyPath)) QFile::remove(state_.pakCopyPath);
        setWindowTitle(QString::fromLatin1(kTitleText) + " - " + QFileInfo(path).fileName());
        recentFiles_->add(path);
        rebuildRecentMenus();
    }
    // Later node picks read their entries from this file, so it must name the file whose nodes the
    // tree shows.
    state_.currentFileName = path;
    state_.targetFileName = path;
    state_.entryOffset = 0;
    // Declared before the kind is looked up, so each branch below fills the tree unpainted and
    // gets it sorted at the end.
    TreeRefresh refresh(*tree_);
    const int kind = guardedFileKind(*services_.prompter, path, 0);
    switch (kind) {
    case 2:
    case 4:
    case 7: openShpi(kind, path); break;
    case 3:
    case 6:
        tree_->clear();
        fillTree(nullptr, kind == 3 ? Ostra_BigfToTree(nativePath(path)) : Ostra_CofbToTree(nativePath(path)));
        setWindowTitle(windowTitle() + captionTagOf(kind));
        state_.currentFileKind = kind;
        break;
    case 11: openPak(path); break;
    case 200: openJam(path); break;
    case -1:
        // The suffix is consulted only once detection has given -1; a file with a TGA suffix but a
        // recognised content goes by its content.
        if (QFileInfo(path).suffix().toUpper().contains(QStringLiteral("TGA")))
            openTga(path);
        else
            openUnknown(path);
        break;
    default:
        if (isImageKind(kind)) {
            openImageFile(kind, path);
            break;
        }
        services_.prompter->message(QString::fromLatin1(kUnsupportedFileType), {}, platform::MessageIcon::Information,
                                    platform::MessageButtons::Ok);
    }
}

// Loads entry 1 only to reach the directory and a first palette; no picture window opens until a
// node is picked. When the header is refused, the tree stays empty but the kind is still recorded.
void TOstraParent::openShpi(int kind, const QString& path)
{
    tree_->clear();
    setWindowTitle(windowTitle() + captionTagOf(kind));
    auto shpi = std::make_unique<TSHPIData>(sink_);
    if (loadShpi(*shpi, path, 0, 0, 1)) {
        exchangePalette(*shpi);
        fillTree(nullptr, Ostra_FshToTree(shpi->ShpiMemory));
    } else {
        services_.prompter->message(QString::fromLatin1(kind == 2 ? kShpFileHeaderError : kShpHeaderNotAShapeFile), {},
                                    platform::MessageIcon::None, platform::MessageButtons::Ok);
    }
    state_.currentFileKind = kind;
}

// Passes the palette in one of two directions: an entry that has one stores it in the globals, an
// entry without one takes the stored one. The order in which entries are loaded therefore affects
// how those without a palette look.
void TOstraParent::exchangePalette(TSHPIData& shpi)
{
    CoreGlobals& globals = coreGlobals();
    // Types below 0x40 count as palette-only: 0x2A does, 0x7B does not.
    globals.paletteOnlyEntry = shpi.DIBType < 0x40;
    globals.entryHasNoPalette = !shpi.PaletteExists;
    // An entry without a palette shows with the palette seen last.
    if (globals.entryHasNoPalette)
        shpi.ApplyPaletteData(globals.currentPalette);
    else
        shpi.GetPaletteData(globals.currentPalette);
}

// Carries out a Load pick. With action.show set the entry opens in a window; otherwise its
// directory is listed below the node. A failed load is reported only in the first case.
void TOstraParent::LoadShpiEntry(const PickAction& action, TreeNodeItem* node)
{
    node->setState(action.state);
    auto shpi = std::make_unique<TSHPIData>(sink_);
    if (loadShpi(*shpi, state_.currentFileName, action.offset, action.size, action.entryIndex)) {
        exchangePalette(*shpi);
        if (action.show) {
            // The headers are copied into state_ because the loaded object is destroyed when this
            // method returns.
            StoreShpiHeader(*shpi, action.source);
            CreateForm(*shpi);
        } else {
            fillTree(node, Ostra_FshToTree(shpi->ShpiMemory));
            StoreShpiHeader(*shpi, action.source);
        }
    } else if (action.show) {
        services_.prompter->message(QString::fromLatin1(kShpHeaderNotAShapeFile), {}, platform::MessageIcon::None,
                                    platform::MessageButtons::Ok);
    }
    // Whether the entry is packed is known only after loading, so this replaces the state set at
    // the top.
    if (shpi->IsPacked || shpi->S3TCPackType != 0)
        node->setState(loadedNodeState(action.source, shpi->IsPacked, shpi->S3TCPackType));
}

void TOstraParent::StoreShpiHeader(const TSHPIData& shpi, ShpiSource source)
{
    state_.shpiHeader.entryHeader = shpi.EntryHeader;
    state_.shpiHeader.paletteHeader = shpi.PaletteHeader;
    state_.shpiHeader.fileHeader = shpi.FileHeader;
    state_.shpiHeader.dirEntry = shpi.DirEntry;
    state_.shpiHeader.packFlags = packFlags(source, shpi.IsPacked, shpi.S3TCPackType);
}

// Unpacks the file to a temporary copy in the program folder and opens that copy as if it were the
// chosen file, so the routines for the other kinds need no notion of packing.
void TOstraParent::openPak(const QString& path)
{
    setWindowTitle(windowTitle() + captionTagOf(11));
    std::optional<Block> unpacked = Ostra_LzssUnpackFile(nativePath(path), state_.entryOffset, 0, sink_);
    if (!unpacked) return;
    // The declared size stands in the stream header (bytes 2..4, big-endian).
    const Block header = Ostra_ReadBlock(nativePath(path), state_.entryOffset, 5);
    // Bytes 01 02 03 give 0x010203, that is 66051. Widening to size_t before the shifts keeps the
    // arithmetic unsigned.
    const std::size_t declared = (std::size_t(header[2]) << 16) | (std::size_t(header[3]) << 8) | header[4];
    // Bytes beyond the declared size are cut off; the minimum keeps a declared size larger than
    // the result from padding the block.
    unpacked->resize(std::min(declared, unpacked->size()));
    // For track.pak the copy is called ~track.pak. openUnguarded relies on the '~', and removes
    // the copy when the next file without one is opened.
    state_.pakCopyPath = services_.programFolder + "/~" + QFileInfo(path).fileName();
    replaceFileContent(nativePath(state_.pakCopyPath), *unpacked);
    // Frees the unpacked bytes before the nested open reads the same content from disk.
    unpacked.reset();
    openUnguarded(state_.pakCopyPath);
    // Must follow the nested open, which records the kind of the inner file. Node picks are
    // planned with 11, while currentFileName goes on naming the copy.
    state_.currentFileKind = 11;
}

void TOstraParent::openJam(const QString& path)
{
    // Listing order has to survive: jamPress identifies an entry by its absolute index in the
    // tree, and TreeRefresh calls sortNodes when the open ends.
    tree_->setSortMode(ShellTree::SortMode::None);
    JamLibrary jam;
    if (!jam.open(services_.programFolder, *services_.libraryLoader) || !jam.hasListingFunctions()) {
        resetCaption();
        state_.currentFileKind = -1;
        return;
    }
    const auto nodes = parseTreeText(jam.listing(path));
    if (!jam.unload())
        services_.prompter->message(QString::fromLatin1(kErrorUnloadingAtOpen), {}, platform::MessageIcon::None,
                                    platform::MessageButtons::Ok);
    tree_->clear();
    std::vector<QTreeWidgetItem*> parents;
    for (const TreeTextNode& node : nodes) {
        auto* item = new TreeNodeItem();
        item->setText(0, node.text);
        // `parents` holds the path to the latest node, one item per level, and cutting it to the
        // node's level leaves its parent last. For levels 0, 1, 1 the third node cuts it back to
        // the root. A level may exceed the previous one by at most one, or resize would fill the
        // gap with null pointers.
        parents.resize(static_cast<std::size_t>(node.level));
        if (parents.empty())
            tree_->addTopLevelItem(item);
        else
            parents.back()->addChild(item);
        // The tree or the parent item now owns the node; this list only borrows it.
        parents.push_back(item);
    }
    setWindowTitle(windowTitle() + captionTagOf(200));
    state_.currentFileKind = 200;
}

void TOstraParent::openUnknown(const QString& path)
{
    if (services_.prompter->message(QString::fromLatin1(kUnknownFormatQuestion), {}, platform::MessageIcon::Warning,
                                    platform::MessageButtons::YesNo) != platform::Answer::Yes)
        return;
    resetCaption();
    state_.currentFileKind = -1;
    state_.targetFileName.clear();
    tree_->clear();
    CreateHex(path);
}

// Gathers what is known about the current node, lets planNodePick decide and executePick act. The
// right arrow key comes through here too, with no button and position (0, 0).
void TOstraParent::pickNode(Qt::MouseButton, const QPoint& position)
{
    runGuarded(*services_.prompter, [&] {
        if (tree_->topLevelItemCount() == 0) return;
        auto* item = dynamic_cast<TreeNodeItem*>(tree_->currentItem());
        if (!item) return;
        PickInput input;
        input.kind = state_.currentFileKind;
        input.level = tree_->level(item);
        input.data = item->entryIndex();
        input.hasChildren = item->childCount() > 0;
        // Nodes nearer the top lack a parent or grandparent, and those fields then keep their
        // initial values.
        if (QTreeWidgetItem* parent = item->parent()) {
            input.parentData = parent->data(0, Qt::UserRole).toInt();
            if (QTreeWidgetItem* grandparent = parent->parent())
                input.grandparentData = grandparent->data(0, Qt::UserRole).toInt();
        }
        FileProbe probe(state_.currentFileName, sink_, *services_.prompter);
        executePick(planNodePick(input, probe), item, position);
    });
}

// Picks that can add nodes leave the switch by break and reach the sort. JamPress returns before
// it, in keeping with the unsorted order of its tree.
void TOstraParent::executePick(const PickAction& action, TreeNodeItem* item, const QPoint& position)
{
    switch (action.type) {
    case PickAction::Type::Nothing: return;
    case PickAction::Type::Load: LoadShpiEntry(action, item); break;
    case PickAction::Type::ListNestedBigf:
        fillTree(item, Ostra_BigfToTreeAt(nativePath(state_.currentFileName), action.offset));
        break;
    case PickAction::Type::HexQuestion: hexQuestion(action, item->text(0)); break;
    case PickAction::Type::JamPress: jamPress(item, position); return;
    }
    tree_->sortNodes();
}

void TOstraParent::hexQuestion(const PickAction& action, const QString& caption)
{
    if (services_.prompter->message(QString::fromLatin1(kUnknownFormatQuestion), {}, platform::MessageIcon::Warning,
                                    platform::MessageButtons::YesNo) != platform::Answer::Yes)
        return;
    // The bytes are read only after a Yes, so a refusal costs no file access.
    CreateHex(Ostra_ReadBlock(nativePath(state_.currentFileName), action.offset, action.size), caption);
}

void TOstraParent::jamPress(TreeNodeItem* item, const QPoint& position)
{
    // Only a press on the label of a node without children.
    if (item->childCount() > 0) return;
    if (!tree_->hitsLabel(item, position)) return;
    // Together with the file name, this index is what the library needs to find the entry, as the
    // node itself carries only its text.
    const int absolute = tree_->absoluteIndex(item);
    JamLibrary jam;
    if (!jam.open(services_.programFolder, *services_.libraryLoader) || !jam.hasEntryFunctions()) return;
    if (const auto node = jam.findNode(state_.currentFileName, absolute)) {
        // An entry that isn't found or can't be loaded is passed over, and control still reaches
        // the unload below.
        if (const auto bytes = jam.load(state_.currentFileName, node->offset, node->size))
            StreamHandling(*bytes, node->name);
    }
    if (!jam.unload())
        services_.prompter->message(QString::fromLatin1(kErrorUnloadingAtPress), {}, platform::MessageIcon::None,
                                    platform::MessageButtons::Ok);
}

void TOstraParent::treeKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (ImageWindow* window = activeImageWindow()) window->FormKeyUp(Qt::Key_Escape);
        return;
    case Qt::Key_Right:
        pickNode(Qt::NoButton, QPoint(0, 0));
        return;
    case Qt::Key_M:
        // The modifiers must be exactly Ctrl, so Ctrl+Shift+M does nothing.
        if (event->modifiers() == Qt::ControlModifier) {
            event->accept();
            const bool on = !coreGlobals().shpiShowMipMaps;
            // The switch is kept in two places, the core globals and the settings, and both must
            // change together. Windows already open are not redrawn here.
            coreGlobals().shpiShowMipMaps = on;
            settings_.showMipMaps = on;
            services_.prompter->message(QString::fromLatin1(on ? kMipmapsEnabled : kMipmapsDisabled), {},
                                        platform::MessageIcon::None, platform::MessageButtons::Ok);
        }
        return;
    default: return;
    }
}

// Takes the block over by move, so the caller must not use its contents afterwards.
void TOstraParent::CreateHex(Block&& block, const QString& caption)
{
    addChild(services_.hexWindows->createHex(std::move(block), caption));
}

void TOstraParent::CreateHex(const QString& path) { addChild(services_.hexWindows->createHex(path)); }

}  // namespace ostra::shell
