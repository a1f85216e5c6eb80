#pragma once
// The main window's shared state about the open file and the FSH entry loaded last.

#include <QString>
#include <cstdint>

#include "ostra/formats/core/shpi_records.h"

namespace ostra::shell {

// The headers of the FSH entry opened last, as FSH saving reads them back.
struct ShpiHeaderCopy {
    TShpiFileHeader fileHeader{};
    TShpiDirEntry dirEntry{};
    TShpiBlockHeader entryHeader{};
    TShpiBlockHeader paletteHeader{};
    std::uint8_t packFlags = 0;
};

struct ShellState {
    QString currentFileName;
    QString targetFileName;
    int currentFileKind = 0;
    std::int32_t entryOffset = 0;
    std::int32_t entrySize = 0;
    QString pakCopyPath;
    ShpiHeaderCopy shpiHeader;
};

}  // namespace ostra::shell
