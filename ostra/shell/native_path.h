#pragma once
// Small conversions between the shell's texts and the file layer's values.

#include <QFile>
#include <QString>
#include <filesystem>

#include "ostra/formats/core/file_kinds.h"
#include "ostra/formats/core/file_type.h"

namespace ostra::shell {

inline std::filesystem::path nativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The tag the open routine appends to the main caption for a file kind.
inline QString captionTagOf(int kind)
{
    const std::string_view tag = fileKindCaptionTag(static_cast<TFileKind>(kind));
    return QString::fromLatin1(tag.data(), static_cast<qsizetype>(tag.size()));
}

}  // namespace ostra::shell
