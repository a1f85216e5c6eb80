#pragma once
// File-kind detection from the first bytes at a file offset, and the kind tags
// shown after a file name in window captions.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "ostra/formats/core/file_kinds.h"

namespace ostra {

// fkUnknown for a missing file or bytes no test takes; OstraIoError when the file
// exists but cannot be opened or is too short for a fixed-count read.
TFileKind Ostra_FileType(const std::filesystem::path& path, std::int64_t offset);

// Tag of the file layer's table (" <SHPI>" ...); empty for kinds without one.
std::string_view fileKindCaptionTag(TFileKind kind);

// Tag of the image window's caption (" <TIF>", " <TGA>", none for PSD, DDS, JAM).
std::string_view imageWindowCaptionTag(TFileKind kind);

}  // namespace ostra
