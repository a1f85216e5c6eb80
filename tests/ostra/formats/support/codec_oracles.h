#pragma once
// Independent decoders for the codec tests: outside programs run with an argument
// list, P6 PPM files in and out, and Bitmaps seen as ARGB32 through Qt.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ostra/formats/core/bitmap.h"
#include "ostra/formats/qt/qimage_view.h"

namespace ostratest {

inline QByteArray asQBytes(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}
inline std::vector<std::uint8_t> asBytes(const QByteArray& bytes) { return {bytes.begin(), bytes.end()}; }

// A missing or unreadable file reads as empty.
inline std::vector<std::uint8_t> readFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? asBytes(file.readAll()) : std::vector<std::uint8_t>{};
}

inline bool oracleAvailable(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

// An oracle test skips when its tool is missing, and fails instead when CI is set.
#define OSTRA_REQUIRE_ORACLE(program)                                                 \
    do {                                                                              \
        if (!::ostratest::oracleAvailable(program)) {                                 \
            if (std::getenv("CI")) FAIL() << "missing oracle " << std::string(program); \
            GTEST_SKIP() << "oracle not installed: " << std::string(program);         \
        }                                                                             \
    } while (0)

// Standard output of the program, or nothing when it fails to run or exits non-zero.
inline std::optional<QByteArray> runOracle(const QString& program, const QStringList& args,
                                           const QByteArray& input = {})
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(10000)) return std::nullopt;
    if (!input.isEmpty()) process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

struct Ppm {
    int width = 0;
    int height = 0;
    int maxval = 255;
    std::vector<std::uint8_t> rgb;  // one byte a sample (maxval 255 or 31)
    bool operator==(const Ppm&) const = default;
};

// P6 with maxval 255 or 31; nothing for anything else.
inline std::optional<Ppm> readPpm(const QByteArray& bytes)
{
    Ppm ppm;
    int field = 0;
    qsizetype at = 0;
    int values[3] = {};
    if (!bytes.startsWith("P6")) return std::nullopt;
    at = 2;
    while (field < 3) {
        while (at < bytes.size() && (std::isspace(static_cast<unsigned char>(bytes[at])) || bytes[at] == '#')) {
            if (bytes[at] == '#')
                while (at < bytes.size() && bytes[at] != '\n') ++at;
            else
                ++at;
        }
        int v = 0;
        bool any = false;
        while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at]))) v = v * 10 + (bytes[at++] - '0'), any = true;
        if (!any) return std::nullopt;
        values[field++] = v;
    }
    ++at;  // the single blank after maxval
    ppm.width = values[0];
    ppm.height = values[1];
    ppm.maxval = values[2];
    const auto n = static_cast<qsizetype>(ppm.width) * ppm.height * 3;
    if ((ppm.maxval != 255 && ppm.maxval != 31) || bytes.size() - at < n) return std::nullopt;
    ppm.rgb.assign(bytes.begin() + at, bytes.begin() + at + n);
    return ppm;
}

inline QByteArray writePpm(const Ppm& ppm)
{
    QByteArray out = QByteArray("P6\n") + QByteArray::number(ppm.width) + " " + QByteArray::number(ppm.height) +
                     "\n" + QByteArray::number(ppm.maxval) + "\n";
    out.append(reinterpret_cast<const char*>(ppm.rgb.data()), static_cast<qsizetype>(ppm.rgb.size()));
    return out;
}

// The bitmap as ARGB32; alpha from the fourth byte only when asked.
inline QImage toArgb(const ostra::Bitmap& bitmap, ostra::ViewAlpha alpha = ostra::ViewAlpha::Ignore)
{
    return ostra::qimageView(bitmap, alpha).convertToFormat(QImage::Format_ARGB32);
}

// R, G, B of every pixel of a picture, row by row, as a maxval-255 PPM.
inline Ppm toPpm(const QImage& image)
{
    Ppm ppm{image.width(), image.height(), 255, {}};
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = argb.pixel(x, y);
            ppm.rgb.insert(ppm.rgb.end(), {std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)), std::uint8_t(qBlue(c))});
        }
    }
    return ppm;
}

// Pixels whose RGB (and alpha when asked) differ; 0 when the two agree.
inline int differingPixels(const QImage& a, const QImage& b, bool withAlpha = false)
{
    if (a.size() != b.size()) return -1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            if (qRed(p) != qRed(q) || qGreen(p) != qGreen(q) || qBlue(p) != qBlue(q) || (withAlpha && qAlpha(p) != qAlpha(q)))
                ++differing;
        }
    }
    return differing;
}

}  // namespace ostratest
