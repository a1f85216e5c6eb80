/*
 * Builds the starting table of readers by pointing each slot at its parser's function, with a
 * small adapter for the bitmap reader.
 */
#include "tessel/imaging/reader_slots.h"

#include "tessel/imaging/bmp_parser.h"
#include "tessel/imaging/gif_parser.h"
#include "tessel/imaging/ico_parser.h"
#include "tessel/imaging/png_parser.h"
#include "tessel/imaging/tga_parser.h"

namespace tessel::imaging {

ReaderSlots defaultReaderSlots()
{
    ReaderSlots readers;
    readers.png = &readPngSlot;
    readers.gif = &readGifSlot;
    readers.ico = &readIcoSlot;
    // LoadStream answers only true or false, so a failed bitmap comes back as NotMine, never as
    // Broken.
    readers.bmp = [](const ReaderInput& in, c32bppDIB& surface) {
        return cBMPparser::LoadStream(in.bytes, surface, in.start, in.length) ? ReadResult::Loaded
                                                                              : ReadResult::NotMine;
    };
    readers.tga = &readTgaSlot;
    return readers;
}

}  // namespace tessel::imaging
