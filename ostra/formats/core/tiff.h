#pragma once
// Uncompressed TIFF: the reader takes bilevel, grey (4/8 bits), palette (4/8 bits)
// and RGB strips in either byte order; the writer writes 24- and 32-bit pictures as
// little-endian RGB files and 4- and 8-bit pictures as palette files.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/core/message_sink.h"

namespace ostra {

// Decodes every image directory of the file in turn into `bitmap`, so the last one
// decoded stays. Problems are shown through `sink`; a missing path is one of them
// (nothing is created).
void ReadTiffFile(const std::filesystem::path& path, Bitmap& bitmap, MessageSink& sink);
// The same over a file's bytes; `name` goes into the "not a valid TIFF file" text.
void ReadTiffBytes(std::span<const std::uint8_t> file, const std::string& name, Bitmap& bitmap, MessageSink& sink);

// False, and no file, for formats other than 4, 8, 15, 16, 24 and 32 bits; a failed
// write raises OstraIoError and leaves any old file whole.
bool WriteTiffFile(const std::filesystem::path& path, const Bitmap& picture);

}  // namespace ostra
