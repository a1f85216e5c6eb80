/*
 * Makes a new temporary folder and hands its ownership to the caller, raising an error in place of
 * returning a folder that could not be created.
 */
#include "ostra/shell/tools/work_folder.h"

#include "ostra/formats/core/errors.h"

namespace ostra::shell {

std::unique_ptr<QTemporaryDir> makeWorkFolder()
{
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        throw OstraIoError(OstraIoError::Stage::Open, folder->path().toStdString(), folder->errorString().toStdString());
    return folder;
}

}  // namespace ostra::shell
