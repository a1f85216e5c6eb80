#pragma once
// Loads a shared library by its full path and finds its functions by name.

#include <QString>
#include <memory>

namespace platform {

class LoadedLibrary {
public:
    virtual ~LoadedLibrary() = default;
    // Null when the library has no function of that name.
    virtual void* resolve(const char* name) = 0;
    // False when the platform refused to unload it.
    virtual bool unload() = 0;
};

class LibraryLoader {
public:
    virtual ~LibraryLoader() = default;
    // Null when the file cannot be loaded. Only the full path is tried: never the
    // search path, never the working folder.
    virtual std::unique_ptr<LoadedLibrary> load(const QString& fullPath) = 0;
};

// QLibrary behind the seam.
class QtLibraryLoader : public LibraryLoader {
public:
    std::unique_ptr<LoadedLibrary> load(const QString& fullPath) override;
};

}  // namespace platform
