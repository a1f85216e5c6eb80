// The "SHPI Properties" model: show, the size estimate, the handler cascades and save.

#include <gtest/gtest.h>

#include "ostra/shell/save/fsh_save_dialog_model.h"

namespace ostra::shell {
namespace {

// Fills a four-character header field. Shorter text is padded with zero bytes, so "SH" gives S, H,
// 0, 0, and text beyond four characters is dropped.
std::array<char, 4> four(const char* text)
{
    std::array<char, 4> field{};
    for (int i = 0; i < 4 && text[i]; ++i) field[std::size_t(i)] = text[i];
    return field;
}

// The copy that the save road fills for a picture of W x H when no SHPI was opened.
ShpiHeaderCopy defaultsFor(int w, int h)
{
    ShpiHeaderCopy copy;
    copy.fileHeader.magic = four("SHPI");
    // The 1080 extra bytes are 24 before the entry, 16 for its header, 16 for the palette's header
    // and 1024 for 256 colours of four bytes.
    copy.fileHeader.totalLength = std::uint32_t(w * h + 1080);
    copy.fileHeader.entryCount = 1;
    copy.fileHeader.directoryId = four("GIMX");
    copy.dirEntry.name = four("0000");
    // The first entry starts right behind the file header and the single directory entry.
    copy.dirEntry.offset = 24;
    // Palette type 42 with 256 colours is what show() displays as P42.
    copy.paletteHeader = {42, 0, 256, 1, 256, 0, 0, 0};
    // Type 123 is the 8-bit format, one byte per pixel, and the stored length includes the 16
    // bytes of this header.
    copy.entryHeader = {123, std::uint32_t(w * h + 16), std::uint16_t(w), std::uint16_t(h), 0, 0, 0, 0};
    return copy;
}


TEST(FshSaveDialogModel, ShowFromTheDefaults)
{
    ShpiHeaderCopy copy = defaultsFor(256, 256);
    // The model works on the caller's header copy, so later tests read the results of save() and
    // CalcFileSize() from that copy.
    FshSaveDialogModel model(copy, false);
    model.show();
    const auto& s = model.state();
    EXPECT_EQ(s.id, "SHPI");
    EXPECT_EQ(s.objects, "1");
    EXPECT_EQ(s.label, "0000");
    EXPECT_EQ(s.type, "GIMX");
    EXPECT_EQ(s.format, FshFormat::Bit8);
    EXPECT_EQ(s.palette, FshPalette::P42);
    // 256 x 256 pixels are 65536 bytes, plus 1080 gives 66616.
    EXPECT_EQ(s.size, "66616");
    EXPECT_TRUE(s.transparencyEnabled);
    EXPECT_FALSE(s.useSourceTransparency);
    // rd_8Bit was selected at design: no format handler ran; the palette's did.
    EXPECT_EQ(model.handlerRuns().format, (std::array<int, kFshFormatCount>{}));
    // Slot 3 is P42. Selecting it from code runs its handler once, just as a click would.
    EXPECT_EQ(model.handlerRuns().palette[3], 1);
    EXPECT_FALSE(model.FshWholeFileLzss);
}

TEST(FshSaveDialogModel, ShowTable)
{
    struct Case {
        const char* name;
        std::uint8_t code;
        std::uint8_t flags;
        FshCompression compression;
        bool packed;
        FshFormat format;
        bool paletteEnabled;
        std::array<bool, kFshFormatCount> formatEnabled;
    };
    constexpr std::array<bool, kFshFormatCount> all{true, true, true, true, true, true, true};
    // Each row pairs a block type with pack flags. The codes with 0x80 added are packed forms, as
    // 0xFB is 0x7B plus 0x80. Only the DXT1 row shows "Pack Data" as set, and it also narrows the
    // formats to the single one allowed.
    const Case cases[] = {
        {"LZSS-packed entry", 0xFB, 0x41, FshCompression::Lzss, false, FshFormat::Bit8, true, all},
        {"entry of an LZSS file", 0x7B, 0x86, FshCompression::Lzss, false, FshFormat::Bit8, true, all},
        {"DXT1", 0xF8, 0x42, FshCompression::Dxt1, true, FshFormat::Bit16x120, false,
         {false, false, false, true, false, false, false}},
        {"24 bit", 127, 0, FshCompression::None, false, FshFormat::Bit24, false, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShpiHeaderCopy copy = defaultsFor(8, 4);
        copy.entryHeader.blockType = c.code;
        copy.packFlags = c.flags;
        FshSaveDialogModel model(copy, false);
        model.show();
        EXPECT_EQ(model.state().compression, c.compression);
        EXPECT_EQ(model.state().packed, c.packed);
        EXPECT_EQ(model.state().format, c.format);
        EXPECT_EQ(model.state().paletteEnabled[0], c.paletteEnabled);
        EXPECT_EQ(model.state().formatEnabled, c.formatEnabled);
        EXPECT_TRUE(model.state().transparencyEnabled);
    }

    ShpiHeaderCopy copy = defaultsFor(8, 4);
    copy.dirEntry.name = {'a', 'b', 0, 0};
    // The upper four bits of yPos hold the mipmap count and the lower twelve the position, so
    // 0x3005 shows as 3 and 5. For xPos the upper bits are left out, so 0x1007 shows as 7.
    copy.entryHeader.yPos = 0x3005;
    copy.entryHeader.xPos = 0x1007;
    FshSaveDialogModel model(copy, false);
    model.show();
    EXPECT_EQ(model.state().label, "ab");
    EXPECT_EQ(model.state().y, "5");
    EXPECT_EQ(model.state().x, "7");
    EXPECT_EQ(model.state().mipmaps, "3");
}

TEST(FshSaveDialogModel, CalcFileSizeTable)
{
    struct Case {
        int w, h;
        std::uint8_t code;
        int paletteBytes;
        // Expected totals without and with the win9x option, which pads the data to a multiple of
        // four.
        std::uint32_t plain, win9x;
    };
    // For 3 x 3 at 8 bits, 9 pixel bytes plus 1080 make 1089, padded to 1092. For 5 x 2 at 4 bits
    // each row takes 3 bytes, so 6 + 56 + 768 make 830, padded to 832. A width of zero leaves 40
    // plus the palette bytes, and an unknown code leaves just 40.
    for (const Case c : {Case{3, 3, 123, 1024, 1089, 1092}, Case{256, 256, 123, 1024, 66616, 66616},
                         Case{5, 2, 122, 768, 830, 832}, Case{2, 2, 127, 0, 52, 52}, Case{0, 1, 123, 1024, 1064, 1064},
                         Case{0, 1, 123, 768, 808, 808}, Case{3, 3, 0x55, 0, 40, 40}}) {
        for (const bool win9x : {false, true}) {
            ShpiHeaderCopy copy = defaultsFor(c.w, c.h);
            FshSaveDialogModel model(copy, win9x);
            // show() isn't called here, so the entry header that the calculation reads has to be
            // set by hand.
            model.EntryHeader = copy.entryHeader;
            model.EntryHeader.blockType = c.code;
            model.CalcFileSize(c.paletteBytes);
            EXPECT_EQ(copy.fileHeader.totalLength, win9x ? c.win9x : c.plain) << c.w << "x" << c.h << " code " << int(c.code);
        }
    }
}

TEST(FshSaveDialogModel, CompressionCascades)
{
    ShpiHeaderCopy copy = defaultsFor(16, 16);
    FshSaveDialogModel model(copy, false);
    model.show();
    // One choice sets other fields: DXT1 selects its format and switches "Pack Data" on.
    model.setCompression(FshCompression::Dxt1);
    EXPECT_EQ(model.state().format, FshFormat::Bit16x120);
    EXPECT_TRUE(model.state().packed);
    model.save();
    // 248 is 0xF8, the block type 0x78 with the packed bit 0x80 added.
    EXPECT_EQ(model.EntryHeader.blockType, 248);
    EXPECT_EQ(copy.packFlags, 0x42);
    EXPECT_FALSE(model.FshWholeFileLzss);

    // Continues on the same model, so the change from one DXT kind to another is tested too,
    // without going through "None".
    model.setCompression(FshCompression::Dxt3);
    EXPECT_EQ(model.state().format, FshFormat::Bit32);
    EXPECT_EQ(model.state().formatEnabled, (std::array<bool, kFshFormatCount>{false, false, true, false, true, false, true}));
    model.save();
    // 253 is 0xFD, or 0x7D with the packed bit. In the flags, 0x40 stands for packed and the low
    // digit for the compression, 2 for DXT1 and 3 for DXT3.
    EXPECT_EQ(model.EntryHeader.blockType, 253);
    EXPECT_EQ(copy.packFlags, 0x43);

    // Going back to "None" must undo the cascade: "Pack Data" goes off and every format can be
    // chosen again.
    model.setCompression(FshCompression::None);
    EXPECT_FALSE(model.state().packed);
    EXPECT_EQ(model.state().formatEnabled, (std::array<bool, kFshFormatCount>{true, true, true, true, true, true, true}));
    model.save();
    EXPECT_EQ(copy.packFlags, 0x00);
}

TEST(FshSaveDialogModel, PackDataOnAPalettedCodeShowsVaries)
{
    ShpiHeaderCopy copy = defaultsFor(16, 16);
    FshSaveDialogModel model(copy, false);
    model.show();
    // Kept for the check after save(), because the packed size isn't known in the dialog.
    const std::uint32_t total = copy.fileHeader.totalLength;
    model.setPacked(true);
    EXPECT_EQ(model.handlerRuns().packed, 1);
    EXPECT_EQ(model.state().size, "varies");
    EXPECT_FALSE(model.state().transparencyEnabled);
    model.save();
    // With "varies" on display there is no number to store, so the earlier total stays.
    EXPECT_EQ(copy.fileHeader.totalLength, total);
    // 123 is 0x7B, and adding the packed bit 0x80 gives 0xFB.
    EXPECT_EQ(model.EntryHeader.blockType, 0xFB);
    EXPECT_EQ(copy.packFlags, 0x40);  // "Pack Data" with "None"
}

TEST(FshSaveDialogModel, SaveFieldRules)
{
    {
        ShpiHeaderCopy copy = defaultsFor(4, 4);
        FshSaveDialogModel model(copy, false);
        model.show();
        // The id influences the block type: under SHPP, 4 bit is saved as 64 and Bit16x126 as 66.
        model.setId("SHPP");
        model.selectFormat(FshFormat::Bit4);
        model.save();
        EXPECT_EQ(model.EntryHeader.blockType, 64);
        model.selectFormat(FshFormat::Bit16x126);
        model.save();
        EXPECT_EQ(model.EntryHeader.blockType, 66);
    }
    {
        ShpiHeaderCopy copy = defaultsFor(4, 4);
        FshSaveDialogModel model(copy, false);
        model.show();
        model.setMipmaps("3");
        model.setY("5");
        model.setLabel("abcdef");
        model.setId("SH");
        model.save();
        // Mipmaps and position share one field: 3 shifted up by twelve bits plus 5 gives 0x3005.
        EXPECT_EQ(model.EntryHeader.yPos, 0x3005);
        EXPECT_EQ(copy.dirEntry.name, four("abcd"));
        EXPECT_EQ(copy.fileHeader.magic, (std::array<char, 4>{'S', 'H', 0, 0}));

        // Text that isn't a plain whole number doesn't stop the save. The object count ends at 1
        // and the other fields at 0; "1e3" is not read as 1000.
        model.setObjects("x");
        model.setX("1e3");
        model.setY("");
        model.setMipmaps("three");
        model.save();
        EXPECT_EQ(copy.fileHeader.entryCount, 1u);
        EXPECT_EQ(model.EntryHeader.xPos, 0);
        EXPECT_EQ(model.EntryHeader.yPos, 0);
    }
    {
        // An unknown palette type becomes 42 for a plain paletted code, stays for a packed one.
        ShpiHeaderCopy copy = defaultsFor(4, 4);
        copy.paletteHeader.blockType = 99;
        FshSaveDialogModel model(copy, false);
        model.show();
        // No palette button matches type 99, so none is selected, and save() has to choose the
        // type itself.
        EXPECT_FALSE(model.state().palette.has_value());
        model.save();
        EXPECT_EQ(copy.paletteHeader.blockType, 42);
        ShpiHeaderCopy packed = defaultsFor(4, 4);
        packed.paletteHeader.blockType = 99;
        packed.entryHeader.blockType = 0xFB;
        FshSaveDialogModel packedModel(packed, false);
        packedModel.show();
        // With the packed code 0xFB the unknown palette type is passed through unchanged.
        packedModel.setPacked(true);
        packedModel.save();
        EXPECT_EQ(packed.paletteHeader.blockType, 99);
    }
    {
        // "LZSS" without "Pack Data" compresses the whole file.
        ShpiHeaderCopy copy = defaultsFor(4, 4);
        FshSaveDialogModel model(copy, false);
        model.show();
        model.setCompression(FshCompression::Lzss);
        model.save();
        EXPECT_TRUE(model.FshWholeFileLzss);
        // The low digit 1 is LZSS, and 0x80 marks the whole file as compressed where 0x40 would
        // mark a packed entry.
        EXPECT_EQ(copy.packFlags, 0x81);
    }
}

}  // namespace
}  // namespace ostra::shell
