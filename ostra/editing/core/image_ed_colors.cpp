// Colour operations of the surface that go through the palette tools.

#include "ostra/editing/core/image_ed.h"
#include "ostra/formats/core/log_palette.h"
#include "ostra/formats/core/palettizer.h"
#include "ostra/formats/qt/prompter_sink.h"
#include "platform/prompter.h"

namespace ostra::edit {

// Turns the whole picture grey by replacing the channels of a pixel or palette entry with their
// average. A pending block or text is settled first, then the selection is dropped, because the
// change covers the entire picture. An 8-bit picture is remapped to a grey palette, while a 24-bit
// one is rewritten in place.
void TImageEd::GrayScale()
{
    runPendingPaste(PendingPasteOp::GrayScale);
    prepareOperation();
    IsDirty = true;
    if (picture_.format() == PixelFormat::pf8) {
        ColorTable table = picture_.colorTable();
        if (table.size() < 256) {
            prompter_.message(QStringLiteral("Error finding palette information"), {}, platform::MessageIcon::None,
                              platform::MessageButtons::Ok);
            table.resize(256);  // the missing entries count as black
        }
        LogPalette grey(256);
        for (std::size_t k = 0; k < 256; ++k) {
            // Integer average: (200, 100, 31) gives 331 / 3 = 110.
            const auto level = static_cast<std::uint8_t>((table[k].r + table[k].g + table[k].b) / 3);
            grey[k] = {level, level, level, 1};
        }
        PrompterSink sink(prompter_);
        TPalettizer(sink).RemapToPalette(picture_, grey);
        return;
    }
    if (picture_.format() != PixelFormat::pf24) {
        prompter_.error(QStringLiteral("only 8 and 24 bpp modes supported"));
        return;
    }
    for (int y = 0; y < picture_.height(); ++y) {
        std::uint8_t* row = picture_.scanLine(y);
        for (int x = 0; x < picture_.width(); ++x) {
            std::uint8_t* p = row + 3 * x;
            // The sum is complete before the first byte is written, so the three channels get the
            // same level.
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3);
        }
    }
}

}  // namespace ostra::edit
