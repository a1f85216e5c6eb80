// The DDS splice job over a template and a DDS file, read from disk and written
// to an output. The input's first three bytes give A, B and C (from -1, so the
// refusals are reached too); the rest is split at the fourth byte's share into
// the template and the DDS.
#include <cstdint>
#include <span>

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include "fuzz/scratch_file.h"
#include "tessel/helpers/dds_splice.h"

namespace {

QString qtPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A refused splice logs its reason; thousands of runs a second need no log.
    static const auto quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
    static const fuzz::ScratchFile templateFile("tessel_dds_splice_fsh");
    static const fuzz::ScratchFile ddsFile("tessel_dds_splice_dds");
    static const fuzz::ScratchFile output("tessel_dds_splice_out");
    if (size < 4) return 0;
    const std::span<const std::uint8_t> rest(data + 4, size - 4);
    const std::size_t split = rest.size() * data[3] / 255;
    tessel::SpliceJob job;
    job.templatePath = qtPath(templateFile.write(rest.first(split)));
    job.ddsPath = qtPath(ddsFile.write(rest.subspan(split)));
    job.outputPath = qtPath(output.path());
    job.A = qint64(data[0]) - 1;
    job.B = qint64(data[1]) - 1;
    job.C = qint64(data[2]) - 1;
    job.startedAt = QDateTime::fromSecsSinceEpoch(0);
    tessel::runSpliceJob(job);
    return 0;
}
