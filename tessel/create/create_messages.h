#pragma once
// The create dialogs' own message texts, kept as the users know them (spacing and
// all); the texts they share with the main window are in message_texts.h.

#include "tessel/slots/message_texts.h"

#include <QString>

namespace tessel::texts {

inline const QString refusedNameCharacter = QStringLiteral("A file name can not contain: \\ / : * ? '' < > | ~");
inline const QString enterName = QStringLiteral("Please enter name !");
inline const QString browseToFile = QStringLiteral("Please browse to the file !");
inline const QString missingFiles = QStringLiteral("Missing files !");
inline const QString noPreviewContinue = QStringLiteral("No preview picture ! Do you want to continue ?");
inline const QString sourceNotFound = QStringLiteral("File not found !");
inline const QString savedSuccessfully = QStringLiteral("File successful saved !");
inline const QString deleteSet = QStringLiteral("Do you want to delete this file ?");
inline const QString deleteAvatar = QStringLiteral("Do you want to delete this avatar ?");

}  // namespace tessel::texts
