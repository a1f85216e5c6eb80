#pragma once
// The import wizard's Import page without widgets: finds the FSH entry selected in
// the tree (in a plain, packed or archived SHPI image), and writes a picture file or
// a DDS file into it in place. Packed and archived images are worked on as a copy
// in a private temporary folder and put back whole; the entry's blocks go in only
// when they fit where the old ones were.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <array>
#include <memory>
#include <optional>

#include "ostra/formats/core/archive_writer.h"
#include "ostra/formats/core/message_sink.h"
#include "ostra/formats/core/pixel_format.h"
#include "ostra/formats/core/shpi_data.h"
#include "ostra/formats/core/shpi_entry_patcher.h"
#include "ostra/shell/tree/node_pick.h"
#include "platform/prompter.h"

namespace ostra::shell {

// The selected node of the sub-file tree, as plain values.
struct EntryNode {
    int level = 0;
    int data = 0;         // the entry's index
    int parentData = 0;   // the archive entry's index, for level 1
    int grandparentData = 0;
    QString text;
    QByteArray parentName;  // the archive entry's name bytes, for level 1
};

struct TargetEntryInfo {
    std::int64_t dibOff = 0;
    std::uint8_t type = 0;
    std::int32_t palOff = 0;
    std::uint8_t palType = 0;
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::pf24;
    std::uint8_t mipmaps = 0;
    std::uint8_t s3tcPackType = 0;
};

inline constexpr const char* kNoGraphicTargetText =
    "A valid graphic file is open but no graphic target has been selected. Click in the left list to display a "
    "graphic target, then try again.";

// A picture file as the import reads it, and whether its pixels carry alpha.
struct SourcePicture {
    Bitmap bitmap;
    bool alpha = false;
};

// By the file's kind: SHPI files (entry 1), BMP, JPEG, GIF, PNG (its opacity table into
// alphaTable when it has alpha), PCX, PSD, and unrecognised files named *.tga. Nothing
// for other kinds (DDS among them) or when a reader refused.
std::optional<SourcePicture> readImportPicture(const QString& path, int kind, MessageSink& sink,
                                               std::array<std::uint8_t, 256>& alphaTable);

// How the entry writer pads, by the platform in force.
WriterPlatform profileWriterPlatform();

class EntryImporter {
public:
    struct Environment {
        platform::Prompter& prompter;
        MessageSink& sink;
        FreeBytesQuery freeBytes;
        QString programFolder;
    };
    enum class Step { Ready, NoTarget, BackToIntro, Cancel };

    explicit EntryImporter(Environment environment);

    // PrepareImportTarget and LoadImportTarget for targetFile of the kind given.
    Step prepare(const QString& targetFile, int kind, const std::optional<EntryNode>& node, PickProbe& probe);

    const TargetEntryInfo& target() const { return info_; }
    // "<shown name> : <node text>" and "w:<w> x h:<h>".
    QString targetText() const;
    QString sizeText() const;
    // The archive entry's span when the image is held in an archive.
    std::optional<EntrySpan> archiveSpan() const { return archiveSpan_; }
    bool batchAvailable() const;

    // ImportImageIntoEntry: true once the target file was rewritten. An archive that
    // holds the image is written again with the hooks given.
    bool importFile(const QString& source, std::array<std::uint8_t, 256>& alphaTable,
                    const ArchiveWriter::Hooks& archiveHooks = {});

    // Removes the working copy (also done by the destructor).
    void discardWorkingCopy();

private:
    bool loadTarget(Step& step);
    bool writeBlocks(const QString& source, std::array<std::uint8_t, 256>& alphaTable);
    bool writeDds(const QString& source);
    bool applyPatches(const std::vector<BytePatch>& patches);
    void complete(const ArchiveWriter::Hooks& archiveHooks);
    bool refuseNotFitting();

    Environment env_;
    QString targetFile_;
    int kind_ = 0;
    EntryNode node_;
    bool inArchive_ = false;
    bool packed_ = false;
    std::unique_ptr<QTemporaryDir> workFolder_;
    QString workFile_;  // the SHPI image written into: the target itself for a plain file
    std::optional<EntrySpan> archiveSpan_;
    TargetEntryInfo info_;
};

}  // namespace ostra::shell
