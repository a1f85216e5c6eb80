#include "tessel/imaging/reader_slots.h"

namespace tessel::imaging {

ReaderSlots defaultReaderSlots()
{
    ReaderSlots readers;
    return readers;
}

}  // namespace tessel::imaging
