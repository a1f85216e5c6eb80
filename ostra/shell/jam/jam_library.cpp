/*
 * Wraps the C functions of the JAM library in an object that takes Qt types and hands back copies.
 * open() loads the DLL and fills the function pointers without demanding them all; each call
 * checks the pointers it needs, so a missing export disables only the calls that use it.
 * findNode() yields the offset and size that load() and extract() take. unload(), also run by the
 * destructor, ends the use and leaves the object ready for another open().
 */
#include "ostra/shell/jam/jam_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

namespace {
template <class Fn>
Fn resolveAs(platform::LoadedLibrary& library, const char* name)
{
    // The cast checks nothing: Fn must match the signature the DLL really exports under this name.
    return reinterpret_cast<Fn>(library.resolve(name));
}

QByteArray pathText(const QString& path) { return QFile::encodeName(path); }
}  // namespace

bool jamLibraryPresent(const QString& programFolder)
{
    // Exactly that name: the folder listing is compared case-sensitively.
    return QDir(programFolder).entryList(QDir::Files).contains(QString::fromLatin1(kJamLibraryFileName));
}

JamLibrary::~JamLibrary()
{
    if (library_) unload();
}

bool JamLibrary::open(const QString& programFolder, platform::LibraryLoader& loader)
{
    // A second open() on a loaded object is refused, so the pointers in use keep belonging to the
    // library held here.
    if (library_ || !jamLibraryPresent(programFolder)) return false;
    library_ = loader.load(QDir(programFolder).absoluteFilePath(QString::fromLatin1(kJamLibraryFileName)));
    if (!library_) return false;
    headerSize_ = resolveAs<JamHeaderSizeFn>(*library_, "JamHeaderSize");
    parse_ = resolveAs<ParseJamToMemoryFn>(*library_, "ParseJamToMemory");
    findNode_ = resolveAs<FindNodeDataFn>(*library_, "FindNodeData");
    loadFile_ = resolveAs<LoadJamFileFn>(*library_, "LoadJamFile");
    extract_ = resolveAs<ExtractJamFileFn>(*library_, "ExtractJamFile");
    wizard_ = resolveAs<CreateWizardFn>(*library_, "CreateWizard");
    return true;
}

QByteArray JamLibrary::listing(const QString& archivePath)
{
    if (!hasListingFunctions()) return {};
    const QByteArray path = pathText(archivePath);
    const std::int32_t size = headerSize_(path.constData());
    if (size <= 0 || size > kMaxListingBytes) return {};
    QByteArray buffer(size, '\0');
    const std::int32_t length = parse_(path.constData(), buffer.data());
    // A returned length of 120 for a 100-byte buffer is cut to 100, and -1 gives an empty text.
    buffer.truncate(std::clamp<std::int32_t>(length, 0, size));
    return buffer;
}

std::optional<JamLibrary::Node> JamLibrary::findNode(const QString& archivePath, int absoluteIndex)
{
    if (!findNode_) return std::nullopt;
    const QByteArray path = pathText(archivePath);
    Node node;
    const char* name = nullptr;
    // The result is not looked at; if nothing is written, offset and size stay 0 and load()
    // refuses such a node.
    findNode_(path.constData(), absoluteIndex, &node.offset, &node.size, &name);
    if (name) node.name = QString::fromLocal8Bit(name, static_cast<qsizetype>(strnlen(name, kMaxNameBytes)));
    return node;
}

std::optional<QByteArray> JamLibrary::load(const QString& archivePath, std::int32_t offset, std::int32_t size)
{
    if (!loadFile_ || size <= 0 || offset < 0) return std::nullopt;
    const std::int64_t length = QFileInfo(archivePath).size();
    // Added in 64 bits, because offset 2147483647 plus size 1 would overflow 32. A missing archive
    // has length 0 and is refused here too.
    if (std::int64_t(offset) + size > length) return std::nullopt;
    QByteArray buffer(size, '\0');
    loadFile_(pathText(archivePath).constData(), offset, size, buffer.data());
    return buffer;
}

bool JamLibrary::extract(const QString& archivePath, std::int32_t offset, std::int32_t size,
                         const QString& targetPath)
{
    if (!extract_) return false;
    // Both temporary path texts live until the call has returned, so their pointers stay valid
    // throughout it.
    extract_(pathText(archivePath).constData(), offset, size, pathText(targetPath).constData());
    return true;
}

bool JamLibrary::createWizard(std::intptr_t window, const QString& archivePath, int absoluteIndex)
{
    if (!wizard_) return false;
    wizard_(window, pathText(archivePath).constData(), absoluteIndex);
    return true;
}

void JamLibrary::forgetFunctions()
{
    headerSize_ = nullptr;
    parse_ = nullptr;
    findNode_ = nullptr;
    loadFile_ = nullptr;
    extract_ = nullptr;
    wizard_ = nullptr;
}

bool JamLibrary::unload()
{
    // Cleared before the unload, so that no later call can jump into code that is no longer
    // mapped.
    forgetFunctions();
    if (!library_) return true;
    const bool unloaded = library_->unload();
    library_.reset();
    return unloaded;
}

}  // namespace ostra::shell
