// File > Extract: the bytes of the selected archive entry into a file of the
// user's choice, and the unpacked copy of an LZSS or HUFF entry on request.

#include <QFileInfo>

#include "ostra/formats/core/huff.h"
#include "ostra/formats/core/in_file.h"
#include "ostra/formats/core/lzss.h"
#include "ostra/formats/core/replace_file.h"
#include "ostra/formats/core/unpack_whole.h"
#include "ostra/shell/save/file_commands.h"
#include "ostra/shell/tree/file_probe.h"
#include "ostra/shell/jam/jam_library.h"
#include "ostra/shell/window/ostra_parent.h"
#include "ostra/shell/safe_entry_name.h"
#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

// The last pattern keeps the spelling given: "Fsh" yields "FSH-File (*.fsh)|*.Fsh".
QString extractFilter(const QString& extension)
{
    if (extension.isEmpty()) return QStringLiteral("All Files (*.*)|*.*");
    return QStringLiteral("%1-File (*.%2)|*.%3").arg(extension.toUpper(), extension.toLower(), extension);
}

// Finds the byte range of the selected node from its level in the tree and the numbers stored in
// the nodes. Level 0 is an entry of the archive itself; deeper levels need the outer entry's
// number as well as the inner one's. No value means there is nothing to read, and extract then
// writes no file.
std::optional<EntrySpan> FileCommands::extractSpan(QTreeWidgetItem& node, int kind)
{
    ShellTree& tree = *main_.tree();
    FileProbe probe(main_.state().currentFileName, sink_, *main_.services().prompter);
    const int level = tree.level(&node);
    auto dataOf = [](const QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).toInt(); };
    if (level == 0) return archiveEntrySpan(kind, dataOf(&node), probe);
    QTreeWidgetItem* parent = node.parent();
    if (level == 1) {
        // Below a top node, a child counts as an entry of its own when the parent's text ends in
        // ".viv"; the comparison respects case. Other children end with a notice.
        if (!parent->text(0).endsWith(QStringLiteral(".viv"))) {
            main_.services().prompter->inform(QString::fromLatin1(kNothingToExtract));
            return std::nullopt;
        }
        return nestedEntrySpan(dataOf(parent), dataOf(&node), probe);
    }
    // A node at this depth stands for its parent: the grandparent gives the outer number, the
    // parent the inner one, and the node's own number is not used.
    if (level == 2) return nestedEntrySpan(dataOf(parent->parent()), dataOf(parent), probe);
    return std::nullopt;
}

// Asks for the target first and then looks at the archive's kind, which picks the way out: 200
// goes to the JAM library, 3 and 6 are copied as a byte range, and other kinds, including -1 for a
// failed open, end here.
void FileCommands::extract()
{
    platform::Prompter& prompter = *main_.services().prompter;
    QTreeWidgetItem* node = main_.tree()->currentItem();
    platform::FileDialogRequest request;
    request.confirmOverwrite = false;
    if (!node) {
        prompter.error(QString::fromLatin1(kNothingToExtractClick));
    } else {
        // The cleaned name also supplies the suffix, so the default extension and the filter match
        // what the dialog proposes.
        request.fileName = safeEntryFileName(node->text(0));
        const QString extension = QFileInfo(request.fileName).suffix();
        request.title = QString::fromLatin1(kExtractTitle);
        request.defaultSuffix = extension;
        request.filter = extractFilter(extension);
    }
    const platform::FileDialogResult result = prompter.saveFile(request);
    if (!node || !result.accepted || result.files.isEmpty()) return;
    const QString chosen = result.files.front();
    const QString archive = main_.state().targetFileName;
    const int kind = guardedFileKind(prompter, archive, 0);
    if (kind == 200) {
        extractJam(*node, chosen);
        return;
    }
    if (kind != 3 && kind != 6) return;
    // runGuarded returns true as well when the work stops early for want of a span, so its result
    // cannot tell whether a file was written. This flag can.
    bool wrote = false;
    runGuarded(prompter, [&] {
        const std::optional<EntrySpan> span = extractSpan(*node, kind);
        if (!span) return;
        // The bytes are read completely before the target is touched; a read that throws leaves an
        // existing target as it was.
        const Block bytes = InFile(nativePath(archive)).readExact(span->offset, span->size);
        replaceFileContent(nativePath(chosen), bytes);
        wrote = true;
    });
    if (wrote) offerUnpacking(chosen, request);
}

// The library writes the entry itself; its entry name is outside data, so only
// a cleaned bare name inside the chosen folder is passed on.
void FileCommands::extractJam(QTreeWidgetItem& node, const QString& chosen)
{
    platform::Prompter& prompter = *main_.services().prompter;
    // A node with children is not passed to the library as an entry.
    if (node.childCount() > 0) {
        prompter.inform(QString::fromLatin1(kNothingToExtract));
        return;
    }
    const QString archive = main_.state().targetFileName;
    JamLibrary jam;
    if (!jam.open(main_.services().programFolder, *main_.services().libraryLoader) || !jam.hasExtract()) return;
    if (const auto entry = jam.findNode(archive, main_.tree()->absoluteIndex(&node))) {
        const QString name = safeEntryFileName(entry->name);
        // The user's choice supplies the folder and the entry supplies the name: choosing
        // "C:/out/a.fsh" for the entry "cars\b.fsh" writes "C:/out/b.fsh". If cleaning leaves
        // nothing, the chosen path is used whole.
        const QString target = name.isEmpty() ? chosen : QFileInfo(chosen).absolutePath() + u'/' + name;
        jam.extract(archive, entry->offset, entry->size, target);
    }
    // Unloaded by an explicit call after the extraction so that a failure can be shown.
    if (!jam.unload())
        prompter.message(QString::fromLatin1(kErrorUnloadingAtPress), {}, platform::MessageIcon::None,
                         platform::MessageButtons::Ok);
}

// Judges the file just written by its content, not by its extension. Kind 4 is unpacked with the
// LZSS routine and kind 7 with the HUFF one; for other kinds no question appears.
void FileCommands::offerUnpacking(const QString& written, const platform::FileDialogRequest& request)
{
    platform::Prompter& prompter = *main_.services().prompter;
    const int kind = guardedFileKind(prompter, written, 0);
    if (kind != 4 && kind != 7) return;
    const QString question = QFileInfo(written).fileName() +
                             QString::fromLatin1(kind == 4 ? kIsCompressed : kIsHuffmanCompressed) + u'\n' +
                             QString::fromLatin1(kDecompressQuestion);
    if (prompter.message(question, {}, platform::MessageIcon::Information, platform::MessageButtons::YesNo) !=
        platform::Answer::Yes)
        return;
    // A copy of the first request, so the second dialog proposes the same name, suffix and filter
    // under another title.
    platform::FileDialogRequest second = request;
    second.title = QString::fromLatin1(kSaveGraphicsFileTitle);
    const platform::FileDialogResult result = prompter.saveFile(second);
    if (!result.accepted || result.files.isEmpty()) return;
    runGuarded(prompter, [&] {
        const InFile file(nativePath(written));
        const Block packed = file.readExact(0, file.size());
        const std::optional<Block> unpacked = unpackWhole(packed, kind == 4 ? Ostra_LzssUnpack : huffUnpack);
        // Unpacking finishes in memory first, so packed data that is cut short ends with a message
        // and the second target stays untouched.
        if (!unpacked) {
            prompter.error(QString::fromLatin1(kPackedDataCutShort).arg(QFileInfo(written).fileName()));
            return;
        }
        replaceFileContent(nativePath(result.files.front()), *unpacked);
    });
}

}  // namespace ostra::shell
