#pragma once
// PNG writer of the image surface and its property holder: the smallest colour type
// that holds the picture (palette, grey, RGB, RGBA), straight colour, row filters,
// one IDAT through the run-time bound zlib, and the text, time and background chunks
// its properties ask for.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace tessel::imaging {

class c32bppDIB;

enum ePngProperty : int {
    pngTitle = 1,
    pngAuthor = 2,
    pngDescription = 4,
    pngCopyright = 8,
    pngCreationTime = 16,
    pngSoftware = 32,
    pngDisclaimer = 64,
    pngWarning = 128,
    pngSource = 256,
    pngComment = 512,
    pngOtherKeyword = 1024,
    pngLastModified = 2048,
    pngBackgroundColor = 4096,
    pngFilterType = 8192,
};

// 30 December 1899, 00:00: the date of an unset time.
QDateTime zeroPngDate();

class cPNGwriter {
public:
    // zlib's one-shot compressor: result 0 on success, destLength the bytes written.
    using Compressor = std::function<int(std::span<std::uint8_t> dest, unsigned long& destLength,
                                         std::span<const std::uint8_t> source)>;

    // False without a picture, without zlib, or when a step fails; out is then empty.
    bool SaveAsPNG(const c32bppDIB& cDIBclass, std::vector<std::uint8_t>& outStream);

    bool PropertySet(int PropertyID, const QVariant& PropertyValue, const QString& Caption_Misc);
    QVariant PropertyGet(int PropertyID, const QString& Caption_Misc) const;
    bool PropertyRemove(int PropertyID, const QString& Caption_Misc);

    // Replaces zlib's compress/compress2 (CRCs still come from zlib); for tests.
    void setCompressor(Compressor compressor) { compressorOverride_ = std::move(compressor); }

    // The first 79 characters, trimmed, single blanks, Windows-1252 codes 32..126 and
    // 161..255 (160 becomes a blank); empty when another code is left.
    static QString NormalizeKeyword(const QString& keyword);
    // Cut to 32700 characters, line ends as LF; empty when another control code is left.
    static QString CleanChunkText(const QString& text);

private:
    static int standardSlot(int id);
    static int standardIdOfKeyword(const QString& keyword);
    int otherEntry(const QString& keyword, Qt::CaseSensitivity cs) const;

    std::int32_t filterType_ = 0;
    std::uint32_t backgroundColor_ = 0;
    std::array<QString, 10> standardText_;
    QDateTime lastModified_;
    std::vector<std::pair<QString, QString>> otherKeywords_;  // keyword, text
    std::uint32_t flags_ = 0;
    Compressor compressorOverride_;
};

}  // namespace tessel::imaging
