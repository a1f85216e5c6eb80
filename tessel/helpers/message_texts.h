/*
 * Keeps the user-visible wording in one place, as inline constants that all including sources
 * share. Texts that need a value at run time are functions that fill %1 through a single arg()
 * call, so a "%1" inside the value itself stays as it is. Some constants differ from a neighbour
 * only in a word or in letter case, so pick them by name and not by their wording.
 */
#pragma once
// The texts of tessel's message boxes and status line, exactly as the users know
// them (spacing and spelling included).

#include <QString>

namespace tessel::texts {

// Status line
inline const QString statusReady = QStringLiteral("--- READY ---");
inline const QString statusSwitching = QStringLiteral("--- SWITCHING FILE ---");
inline const QString statusImporting = QStringLiteral("--- IMPORTING FILE ---");
inline const QString statusUninstalling = QStringLiteral("-- Uninstalling --");

// Switches
inline const QString selectItem = QStringLiteral("Please select item !");
// Begins like sourceNotFound but goes on to tell the user to uncheck an option, so the two can't
// stand in for each other.
inline const QString fileNotFound = QStringLiteral("File not found ! Game crashed ! Please uncheck this option !");
inline const QString gameRunning = QStringLiteral("Could not IMPORT or UNINSTALL while Golaz 09 running !");
// Worded as a question, like noPreviewContinue, deleteSet and deleteAvatar, so its box has to
// offer a choice.
inline const QString askUninstall = QStringLiteral("Do you want to uninstall this option ?");
inline const QString missingImportArchive = QStringLiteral("Missing zdata_48.big ! Please re-install Golaz 09 !");
// A switch that cannot complete names the step that failed, e.g. "Copying x19__10.fsh".
inline QString switchStepFailed(const QString& step)
{
    // The step goes in front of " failed !", so it must be a phrase without closing punctuation.
    return QStringLiteral("%1 failed ! Please try again !").arg(step);
}
// Fits switchStepFailed, which makes it "Reading bescene.cs failed ! Please try again !".
inline const QString sceneReadStep = QStringLiteral("Reading bescene.cs");
inline const QString sceneWriteStep = QStringLiteral("Writing bescene.cs");

// Archive set-up
inline const QString setupAlreadyDone = QStringLiteral("TESSEL registered successfully !");
inline const QString missingSceneArchive = QStringLiteral("Missing zdata_02.big ! Please re-install Golaz 09 !");
inline const QString setupPleaseWait = QStringLiteral("Please wait while registering TESSEL ! This will take a minute !");
inline const QString setupStatusLine = QStringLiteral("Registering TESSEL");
// Differs from setupAlreadyDone only in the case of the first word, so a comparison that ignores
// case can't tell them apart.
inline const QString setupSucceeded = QStringLiteral("Tessel registered successfully !");
inline const QString setupFailed = QStringLiteral("Registering TESSEL failed ! Please try again !");
// Names REG as the thing to click, so this text has to change along with that caption.
inline const QString setupNotDone = QStringLiteral("Please click REG to registered Tessel !");

// Outside tools
inline QString couldNotStart(const QString& toolFileName)
{
    // The name is shown as passed: "ostra.exe" gives "Could not start ostra.exe ! Please
    // re-install !".
    return QStringLiteral("Could not start %1 ! Please re-install !").arg(toolFileName);
}

// Create dialogs
inline const QString refusedNameCharacter = QStringLiteral("A file name can not contain: \\ / : * ? '' < > | ~");
inline const QString enterName = QStringLiteral("Please enter name !");
inline const QString browseToFile = QStringLiteral("Please browse to the file !");
inline const QString missingFiles = QStringLiteral("Missing files !");
inline const QString noPreviewContinue = QStringLiteral("No preview picture ! Do you want to continue ?");
inline const QString sourceNotFound = QStringLiteral("File not found !");
inline const QString savedSuccessfully = QStringLiteral("File successful saved !");
inline const QString deleteSet = QStringLiteral("Do you want to delete this file ?");
inline const QString deleteAvatar = QStringLiteral("Do you want to delete this avatar ?");
inline const QString savingFailed = QStringLiteral("Saving failed ! Please try again !");
inline const QString textureConversionFailed = QStringLiteral("Texture conversion failed ! Please try again !");
// Closing with box switches still waiting for their conversion: the slots whose boxes clear.
inline QString conversionStoppedByClosing(const QString& slotTitles)
{
    // Takes one ready string, so the caller joins the titles when several slots are concerned.
    return QStringLiteral("Closing stopped the texture conversion of %1 ! Please switch again !").arg(slotTitles);
}
// Asks for another try as textureConversionFailed does, but here the conversion is still going on.
inline const QString textureConversionRunning = QStringLiteral("Texture conversion running ! Please try again !");

}  // namespace tessel::texts
