#include "tessel/imaging/reader_slots.h"

#include "tessel/imaging/png_parser.h"
#include "tessel/imaging/tga_parser.h"

namespace tessel::imaging {

ReaderSlots defaultReaderSlots()
{
    ReaderSlots readers;
    readers.png = &readPngSlot;
    readers.tga = &readTgaSlot;
    return readers;
}

}  // namespace tessel::imaging
