#pragma once
// The outside JAM library, one object per use: open, call, unload. Everything it
// returns is checked before use and copied; no pointer into the library outlives
// the unload.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "ostra/shell/jam/id2000_abi.h"
#include "platform/library_loader.h"

namespace ostra::shell {

// "ID2000.dll" exists in the program folder under exactly that name.
bool jamLibraryPresent(const QString& programFolder);

class JamLibrary {
public:
    // A listing longer than this is refused.
    static constexpr std::int32_t kMaxListingBytes = 64 * 1024 * 1024;
    static constexpr std::size_t kMaxNameBytes = 259;

    struct Node {
        std::int32_t offset = 0;
        std::int32_t size = 0;
        QString name;
    };

    JamLibrary() = default;
    ~JamLibrary();
    JamLibrary(const JamLibrary&) = delete;
    JamLibrary& operator=(const JamLibrary&) = delete;

    // Loads the library by its full path in the program folder; false when it is
    // missing or does not load.
    bool open(const QString& programFolder, platform::LibraryLoader& loader);
    bool hasListingFunctions() const { return headerSize_ && parse_; }
    bool hasEntryFunctions() const { return findNode_ && loadFile_; }
    bool hasExtract() const { return findNode_ && extract_; }
    bool hasWizard() const { return wizard_ != nullptr; }

    // The tree text of the archive; empty for a size of 0 or less or above the
    // limit, cut to the length returned (clamped to the buffer).
    QByteArray listing(const QString& archivePath);
    // The name is copied at once, up to its first NUL and at most 259 bytes.
    std::optional<Node> findNode(const QString& archivePath, int absoluteIndex);
    // Reads only when size > 0, offset >= 0 and the entry lies inside the archive.
    std::optional<QByteArray> load(const QString& archivePath, std::int32_t offset, std::int32_t size);
    bool extract(const QString& archivePath, std::int32_t offset, std::int32_t size, const QString& targetPath);
    bool createWizard(std::intptr_t window, const QString& archivePath, int absoluteIndex);

    // False when the platform refused; the caller shows its own text.
    bool unload();

private:
    void forgetFunctions();

    std::unique_ptr<platform::LoadedLibrary> library_;
    JamHeaderSizeFn headerSize_ = nullptr;
    ParseJamToMemoryFn parse_ = nullptr;
    FindNodeDataFn findNode_ = nullptr;
    LoadJamFileFn loadFile_ = nullptr;
    ExtractJamFileFn extract_ = nullptr;
    CreateWizardFn wizard_ = nullptr;
};

}  // namespace ostra::shell
