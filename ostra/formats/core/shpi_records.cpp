/*
 * Converts the three fixed SHPI records between bytes and structs. Parsing pulls fields through a
 * ByteReader and writing pushes them through a FieldWriter, both in stored order, so each parse
 * and write pair must list its fields in the same sequence. Values are not judged here; only the
 * available length matters.
 */
#include "ostra/formats/core/shpi_records.h"

#include "ostra/formats/core/byte_reader.h"
#include "ostra/formats/core/errors.h"

namespace ostra {

namespace {

std::array<char, 4> fourChars(ByteReader& in)
{
    const auto raw = in.bytes(4);
    return {static_cast<char>(raw[0]), static_cast<char>(raw[1]), static_cast<char>(raw[2]), static_cast<char>(raw[3])};
}

// Writes little-endian fields into a fixed-size span.
class FieldWriter {
public:
    // This is the one length check for the whole record: the methods below write without testing,
    // so a record must never emit more than size bytes. Bytes of a longer span past the record
    // stay untouched.
    FieldWriter(std::span<std::uint8_t> out, std::size_t size) : out_(out)
    {
        if (out.size() < size) throw OstraFormatError();
    }
    void u8(std::uint8_t v) { out_[pos_++] = v; }
    void le(std::uint32_t v, int bytes)
    {
        // The lowest byte goes first: 0x012345 in 3 bytes becomes 45 23 01.
        for (int i = 0; i < bytes; ++i) out_[pos_++] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void chars(const std::array<char, 4>& c)
    {
        for (char ch : c) out_[pos_++] = static_cast<std::uint8_t>(ch);
    }

private:
    std::span<std::uint8_t> out_;
    std::size_t pos_ = 0;
};

}  // namespace

TShpiFileHeader TShpiFileHeader::parse(std::span<const std::uint8_t> bytes)
{
    ByteReader in(bytes);
    TShpiFileHeader h;
    h.magic = fourChars(in);
    h.totalLength = in.u32le();
    h.entryCount = in.u32le();
    h.directoryId = fourChars(in);
    return h;
}

void TShpiFileHeader::write(std::span<std::uint8_t> bytes) const
{
    FieldWriter out(bytes, kSize);
    out.chars(magic);
    out.le(totalLength, 4);
    out.le(entryCount, 4);
    out.chars(directoryId);
}

TShpiDirEntry TShpiDirEntry::parse(std::span<const std::uint8_t> bytes)
{
    ByteReader in(bytes);
    TShpiDirEntry e;
    e.name = fourChars(in);
    e.offset = in.u32le();
    return e;
}

void TShpiDirEntry::write(std::span<std::uint8_t> bytes) const
{
    FieldWriter out(bytes, kSize);
    out.chars(name);
    out.le(offset, 4);
}

TShpiBlockHeader TShpiBlockHeader::parse(std::span<const std::uint8_t> bytes)
{
    ByteReader in(bytes);
    TShpiBlockHeader h;
    h.blockType = in.u8();
    // The 24 bits are kept unsigned; signedNext() gives the backward meaning.
    h.nextOffset = in.u24le();
    h.width = in.u16le();
    h.height = in.u16le();
    h.centreX = in.u16le();
    h.centreY = in.u16le();
    h.xPos = in.u16le();
    h.yPos = in.u16le();
    return h;
}

void TShpiBlockHeader::write(std::span<std::uint8_t> bytes) const
{
    FieldWriter out(bytes, kSize);
    out.u8(blockType);
    out.le(nextOffset & 0xFFFFFF, 3);
    // The list order is the stored layout. One type byte, three link bytes and six 2-byte fields
    // add up to the 16 bytes of kSize.
    for (std::uint16_t v : {width, height, centreX, centreY, xPos, yPos}) out.le(v, 2);
}

}  // namespace ostra
