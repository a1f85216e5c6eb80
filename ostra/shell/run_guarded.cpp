/*
 * Runs a piece of work and turns what it throws into an error box and a plain return value.
 * runGuarded ends every exception there, while guardedFileKind handles just a failed open and
 * passes the rest on.
 */
#include "ostra/shell/run_guarded.h"

#include <QFile>
#include <exception>

#include "ostra/formats/core/errors.h"
#include "ostra/formats/core/file_type.h"
#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

namespace {

const char* stageName(OstraIoError::Stage stage)
{
    switch (stage) {
    case OstraIoError::Stage::Open: return "Open";
    case OstraIoError::Stage::Seek: return "Seek";
    case OstraIoError::Stage::Read: return "Read";
    case OstraIoError::Stage::Write: return "Write";
    }
    // Reached by a value outside the four stages; the message then starts without a step name.
    return "";
}

}  // namespace

bool runGuarded(platform::Prompter& prompter, const std::function<void()>& fn)
{
    // The file error comes first because its handler adds step and path. Both go in by one arg
    // call, so a "%1" inside a path is not taken for a placeholder.
    try {
        fn();
        return true;
    } catch (const OstraIoError& e) {
        // Which step failed on which file, then the system's own text.
        prompter.error(QStringLiteral("%1 %2: %3")
                           .arg(QString::fromLatin1(stageName(e.stage)), QString::fromLocal8Bit(e.path.c_str()),
                                QString::fromLocal8Bit(e.what())));
    } catch (const std::exception& e) {
        prompter.error(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        prompter.error(QStringLiteral("Unknown error"));
    }
    return false;
}

int guardedFileKind(platform::Prompter& prompter, const QString& path, std::int64_t offset)
{
    try {
        return static_cast<int>(Ostra_FileType(QFile::encodeName(path).toStdString(), offset));
    } catch (const OstraIoError& e) {
        // A bare throw passes on the same exception object, so an outer handler still sees its
        // stage and path.
        if (e.stage != OstraIoError::Stage::Open) throw;
        prompter.error(QString::fromLatin1(kErrorOpeningFile));
        return -1;
    }
}

}  // namespace ostra::shell
