#pragma once
// Error model of the file layer: the core throws these typed exceptions with the
// program's own texts; the shell decides which become message boxes.

#include <stdexcept>
#include <string>

namespace ostra {

struct OstraError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A failed file access. The stage tells the shell whether the file could not be
// opened at all ("Error Opening File") or failed later.
struct OstraIoError : OstraError {
    enum class Stage { Open, Seek, Read, Write };
    OstraIoError(Stage stage, std::string path, const std::string& systemText)
        : OstraError(systemText), stage(stage), path(std::move(path)) {}
    Stage stage;
    std::string path;
};

// Malformed data found by a bounds-checked reader.
struct OstraFormatError : OstraError {
    OstraFormatError() : OstraError("Read beyond end of data") {}
    explicit OstraFormatError(const std::string& text) : OstraError(text) {}
};

// A picture beyond the shared size cap, or data too large for its format's fields.
struct OstraLimitError : OstraError {
    using OstraError::OstraError;
};

struct EOstraFileTypeError : OstraError {
    EOstraFileTypeError() : OstraError("TSHPI Error: Unknown File Format") {}
};
struct EOstraBitFormatError : OstraError {
    EOstraBitFormatError() : OstraError("TSHPI Error: Unknown Pixel Format") {}
};
struct EOstraPaletteError : OstraError {
    EOstraPaletteError() : OstraError("TSHPI Error: Unknown Palette Type") {}
};

// A codec's refusal of a picture, with the codec's own text.
struct EInvalidGraphic : OstraError {
    using OstraError::OstraError;
};

}  // namespace ostra
