#include "tessel/imaging/reader_slots.h"

#include "tessel/imaging/png_parser.h"

namespace tessel::imaging {

ReaderSlots defaultReaderSlots()
{
    ReaderSlots readers;
    readers.png = &readPngSlot;
    return readers;
}

}  // namespace tessel::imaging
