#include <QFileInfo>
#include <QLibrary>

#include "platform/library_loader.h"

namespace platform {

namespace {
class QtLoadedLibrary : public LoadedLibrary {
public:
    explicit QtLoadedLibrary(const QString& path) : library_(path) {}
    bool load() { return library_.load(); }
    void* resolve(const char* name) override { return reinterpret_cast<void*>(library_.resolve(name)); }
    bool unload() override { return library_.unload(); }

private:
    QLibrary library_;
};
}  // namespace

std::unique_ptr<LoadedLibrary> QtLibraryLoader::load(const QString& fullPath)
{
    // QLibrary would try other names and the search path for a relative or missing file.
    const QFileInfo info(fullPath);
    if (!info.isAbsolute() || !info.isFile()) return nullptr;
    auto library = std::make_unique<QtLoadedLibrary>(info.absoluteFilePath());
    if (!library->load()) return nullptr;
    return library;
}

}  // namespace platform
