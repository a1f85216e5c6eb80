#pragma once
// The six C functions of the outside JAM library "ID2000.dll". Paths are local
// 8-bit text, numbers signed 32-bit; the standard Windows calling convention
// matters only on 32-bit x86 Windows.

#include <cstdint>

#if defined(_WIN32) && (defined(_M_IX86) || defined(__i386__))
#define ID2000_CALL __stdcall
#else
#define ID2000_CALL
#endif

extern "C" {
// Bytes the archive's listing needs.
typedef std::int32_t(ID2000_CALL* JamHeaderSizeFn)(const char* path);
// Writes the listing (tree text) into the buffer; returns its length.
typedef std::int32_t(ID2000_CALL* ParseJamToMemoryFn)(const char* path, char* buffer);
// Entry of the node at an absolute tree index: offset, size and a pointer to its name.
typedef std::int32_t(ID2000_CALL* FindNodeDataFn)(const char* path, std::int32_t index, std::int32_t* offset,
                                                   std::int32_t* size, const char** name);
// Fills the caller's buffer of `size` bytes with the entry.
typedef std::int32_t(ID2000_CALL* LoadJamFileFn)(const char* path, std::int32_t offset, std::int32_t size,
                                                  char* buffer);
// Writes the entry to the file `name`.
typedef std::int32_t(ID2000_CALL* ExtractJamFileFn)(const char* path, std::int32_t offset, std::int32_t size,
                                                     const char* name);
// Runs the library's own import wizard for a node.
typedef std::int32_t(ID2000_CALL* CreateWizardFn)(std::intptr_t window, const char* path, std::int32_t index);
}
