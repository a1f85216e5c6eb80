#pragma once
// Fixed parts of the TGA 2.0 layout shared by the reader and the writer.

#include <cstddef>
#include <string_view>

namespace tessel::imaging::tga {

constexpr std::size_t kHeaderSize = 18;
constexpr std::size_t kFooterSize = 26;
constexpr std::size_t kExtensionSize = 495;
constexpr std::size_t kExtensionAttributeAt = 494;
constexpr std::string_view kSignature = "TRUEVISION-XFILE.";

constexpr int kRunFlag = 0x80;
constexpr int kMaxPacketPixels = 128;

enum ImageType : int { ColorMapped = 1, TrueColor = 2, Grey = 3, RunLength = 8 };

enum Descriptor : int { RightToLeft = 0x10, TopToBottom = 0x20, AlphaBitsMask = 0x0F };

}  // namespace tessel::imaging::tga
