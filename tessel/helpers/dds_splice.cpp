/*
 * Builds a game texture in memory from a template and part of a converted DDS, then writes it in
 * one go. SpliceJob::make fixes the paths, cut values and start time before the conversion, and
 * runSpliceJob uses them afterwards. Each step that fails there logs a warning and ends the job
 * with false.
 */
#include "tessel/helpers/dds_splice.h"

#include "platform/file_replacement.h"
#include "platform/game_paths.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>

namespace tessel {
namespace {

std::optional<QByteArray> readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll() returns what it got even when the read broke off, so only the error state tells a
    // partial file from a whole one.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<QByteArray> spliceDdsIntoFsh(QByteArrayView tpl, QByteArrayView dds, qint64 A, qint64 B, qint64 C)
{
    if (A < 0 || B < 0 || C < 0) return std::nullopt;
    // B is checked before dds.size() - B is used, and C is compared with that rest because the sum
    // B + C could overflow.
    if (A > tpl.size() || B > dds.size() || C > dds.size() - B) return std::nullopt;
    QByteArray out;
    out.reserve(tpl.size() + dds.size() - B - C);
    out.append(tpl.first(A));
    out.append(dds.sliced(B, dds.size() - B - C));
    // With a template of 10 bytes, a DDS of 20, A = 4, B = 3 and C = 2 the result is 4 + 15 + 6 =
    // 25 bytes.
    out.append(tpl.sliced(A));
    return out;
}

SpliceJob SpliceJob::make(const platform::GamePaths& paths, const QString& pngName, qint64 A, qint64 B, qint64 C,
                          const QString& outputPath)
{
    const QString base = pngName.left(pngName.size() - 3);
    QDateTime now = QDateTime::currentDateTimeUtc();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return {paths.inProgramFolder(base + QStringLiteral("fsh")), paths.inProgramFolder(base + QStringLiteral("dds")),
            outputPath, A, B, C, now};
}

bool runSpliceJob(const SpliceJob& job)
{
    const std::optional<QByteArray> tpl = readWhole(job.templatePath);
    if (!tpl) {
        qWarning() << "splice: cannot read template" << job.templatePath;
        return false;
    }
    const std::optional<QByteArray> dds = readWhole(job.ddsPath);
    if (!dds) {
        qWarning() << "splice: cannot read DDS" << job.ddsPath;
        return false;
    }
    // A file stamped in the second of the start still passes: a start at 12:00:05.700 is held as
    // 12:00:05.
    if (QFileInfo(job.ddsPath).lastModified().toUTC() < job.startedAt) {
        qWarning() << "splice: DDS older than its conversion" << job.ddsPath;
        return false;
    }
    const std::optional<QByteArray> spliced = spliceDdsIntoFsh(*tpl, *dds, job.A, job.B, job.C);
    if (!spliced) {
        qWarning() << "splice: template or DDS too short" << job.templatePath << job.ddsPath;
        return false;
    }
    if (!platform::replaceFileContents(job.outputPath, *spliced)) {
        qWarning() << "splice: cannot write" << job.outputPath;
        return false;
    }
    return true;
}

}  // namespace tessel
