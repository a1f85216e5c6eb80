#pragma once
// Game textures built from a template FSH file and the DDS converter's output: the
// template's first A bytes, the DDS without its first B and last C bytes, then the
// rest of the template.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <optional>

namespace platform {
class GamePaths;
}

namespace tessel {

// Refused (nullopt) when A, B or C is negative, A lies past the template's end or
// B + C past the DDS's end.
std::optional<QByteArray> spliceDdsIntoFsh(QByteArrayView tpl, QByteArrayView dds, qint64 A, qint64 B, qint64 C);

// One splice with its own values, so that no later switch redirects it.
struct SpliceJob {
    QString templatePath;
    QString ddsPath;
    QString outputPath;
    qint64 A = 0;
    qint64 B = 0;
    qint64 C = 0;
    // A DDS older than this was not written for the job.
    QDateTime startedAt;

    // The template and DDS are named after the PNG in the program folder ("tde.png"
    // gives "tde.fsh" and "tde.dds"). Made just before the converter starts: the
    // start time is floored to the second, as file times come from a coarser clock.
    static SpliceJob make(const platform::GamePaths& paths, const QString& pngName, qint64 A, qint64 B, qint64 C,
                          const QString& outputPath);
};

// Reads the template and DDS whole and replaces the output with the splice. A
// missing file, a DDS older than the job or a refused splice writes nothing (the
// reason goes to the log) and answers false.
bool runSpliceJob(const SpliceJob& job);

}  // namespace tessel
