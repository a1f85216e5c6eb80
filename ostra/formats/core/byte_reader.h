#pragma once
// The file layer's checked reader: a read past the end throws OstraFormatError.

#include "common/byte_reader.h"
#include "ostra/formats/core/errors.h"

namespace ostra {
using ByteReader = common::BasicByteReader<OstraFormatError>;
}
