/*
 * Moves the editor's preferences between the settings file and plain structs. Reading builds a
 * StartupSettings in one pass, with a default for each key that is absent; writing stores an
 * ExitValues under the same section and key names, so a name changed on one side must change on
 * the other too. OstraIni ties both to a path and turns each write into load, change and save.
 * Both functions work on an IniFile handed to them and never touch the disk on their own.
 */
#include "ostra/shell/editor_settings.h"

#include <QDir>

#include "ostra/shell/shell_constants.h"

namespace ostra::shell {

namespace {
const QString kVersion = QStringLiteral("Version");
const QString kEdPrefs = QStringLiteral("Ed Prefs");
const QString kWindow = QStringLiteral("Window");
const QString kToolBars = QStringLiteral("Tool Bars");
const QString kPicChild = QStringLiteral("Pic Child");

// Keeps the low eight bits, so an out-of-range number wraps instead of saturating: 300 becomes 44
// and -1 becomes 255.
std::uint8_t lowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }
}  // namespace

OstraIni OstraIni::inWindowsFolder()
{
    return OstraIni(QDir(platform::windowsFolder()).filePath(QString::fromLatin1(kSettingsFileName)));
}

// The IniFile is built from the path on each call, so the callback sees the keys as they stand
// now, not as an earlier read left them. Nothing is stored until save() runs after the callback,
// and its result is what the caller gets.
bool OstraIni::write(const std::function<void(platform::IniFile&)>& change) const
{
    platform::IniFile ini(path_);
    change(ini);
    return ini.save();
}

StartupSettings readStartupSettings(const platform::IniFile& ini)
{
    StartupSettings s;
    EditorSettings& e = s.editor;
    // The version keys are read and kept by nothing.
    ini.readInteger(kVersion, QStringLiteral("VerHigh"), 0);
    ini.readInteger(kVersion, QStringLiteral("VerLow"), 0);
    ini.readInteger(kVersion, QStringLiteral("VerBuild"), 0);
    e.saveWindowSize = ini.readBool(kEdPrefs, QStringLiteral("SaveWindowSize"), true);
    // With the preference off, the window member stays empty, which tells the caller that no
    // stored placement applies; the defaults below serve only when it is on.
    if (e.saveWindowSize) {
        WindowPlacement w;
        w.top = ini.readInteger(kWindow, QStringLiteral("PosTop"), 25);
        w.left = ini.readInteger(kWindow, QStringLiteral("PosLeft"), 25);
        w.height = ini.readInteger(kWindow, QStringLiteral("Height"), 400);
        w.width = ini.readInteger(kWindow, QStringLiteral("Width"), 500);
        const int state = ini.readInteger(kWindow, QStringLiteral("State"), 0);
        // Only 0, 1 and 2 are accepted. A stored 7 leaves the optional empty, which means the
        // designed state, and does not discard the position and size.
        if (state >= 0 && state <= 2) w.state = state;
        s.window = w;
    }
    e.pasteTransparent = ini.readBool(kEdPrefs, QStringLiteral("PasteTransparent"), true);
    e.displayTransparent = ini.readBool(kEdPrefs, QStringLiteral("DisplayTransparent"), false);
    e.tolerance = lowByte(ini.readInteger(kEdPrefs, QStringLiteral("Tolerance"), 32));
    // The file holds colours as signed integers; the cast back to 32 unsigned bits undoes the cast
    // made in writeExitSettings, so a colour survives the round trip.
    e.currentBKColor = static_cast<TColor>(ini.readInteger(kEdPrefs, QStringLiteral("BackgroundColor"), 0));
    e.currentFGColor = static_cast<TColor>(ini.readInteger(kEdPrefs, QStringLiteral("ForegroundColor"), 0xFFFFFF));
    e.showToolTips = ini.readBool(kEdPrefs, QStringLiteral("ShowToolTips"), true);
    e.filesInMRUList = lowByte(ini.readInteger(kEdPrefs, QStringLiteral("FilesInMRUList"), 5));
    e.defaultHeight = ini.readInteger(kEdPrefs, QStringLiteral("DefaultHeight"), 256);
    e.defaultWidth = ini.readInteger(kEdPrefs, QStringLiteral("DefaultWidth"), 256);
    e.spawnToActive = ini.readBool(kEdPrefs, QStringLiteral("SpawnToActive"), true);
    e.autoColorDepth = ini.readBool(kEdPrefs, QStringLiteral("AutoColorDepth"), false);
    e.autoPNGCnvrt = ini.readBool(kEdPrefs, QStringLiteral("AutoPNGCnvrt"), true);
    e.showMipMaps = ini.readBool(kEdPrefs, QStringLiteral("ShowMipMaps"), false);
    s.toolBars.command = ini.readBool(kToolBars, QStringLiteral("Command Bar"), true);
    s.toolBars.edit = ini.readBool(kToolBars, QStringLiteral("Edit Bar"), true);
    s.toolBars.tools = ini.readBool(kToolBars, QStringLiteral("Tools Bar"), true);
    // These five do not come from the file and writeExitSettings does not store them, so each
    // start begins with the same tool, pen and colour indexes.
    e.currentTool = 0;
    e.penWidth = 1;
    e.penStyle = 0;
    e.currentFGIndex = 0;
    e.currentBKIndex = 0;
    return s;
}

// The window keys are written even when saveWindowSize is off; readStartupSettings then ignores
// them until the preference is on again.
void writeExitSettings(platform::IniFile& ini, const ExitValues& v)
{
    const EditorSettings& e = v.editor;
    ini.writeInteger(kWindow, QStringLiteral("PosTop"), v.window.top);
    ini.writeInteger(kWindow, QStringLiteral("PosLeft"), v.window.left);
    ini.writeInteger(kWindow, QStringLiteral("Height"), v.window.height);
    ini.writeInteger(kWindow, QStringLiteral("Width"), v.window.width);
    // An empty state is stored as 0, the normal window, because the key needs a number.
    ini.writeInteger(kWindow, QStringLiteral("State"), v.window.state.value_or(0));
    ini.writeBool(kEdPrefs, QStringLiteral("SaveWindowSize"), e.saveWindowSize);
    ini.writeBool(kEdPrefs, QStringLiteral("PasteTransparent"), e.pasteTransparent);
    ini.writeBool(kEdPrefs, QStringLiteral("DisplayTransparent"), e.displayTransparent);
    ini.writeBool(kEdPrefs, QStringLiteral("ShowToolTips"), e.showToolTips);
    ini.writeBool(kEdPrefs, QStringLiteral("SpawnToActive"), e.spawnToActive);
    ini.writeBool(kEdPrefs, QStringLiteral("AutoColorDepth"), e.autoColorDepth);
    ini.writeBool(kEdPrefs, QStringLiteral("AutoPNGCnvrt"), e.autoPNGCnvrt);
    ini.writeBool(kEdPrefs, QStringLiteral("ShowMipMaps"), e.showMipMaps);
    // The byte widens to 0..255, a range that lowByte returns unchanged on the next read.
    ini.writeInteger(kEdPrefs, QStringLiteral("Tolerance"), e.tolerance);
    ini.writeInteger(kEdPrefs, QStringLiteral("BackgroundColor"), static_cast<int>(e.currentBKColor));
    ini.writeInteger(kEdPrefs, QStringLiteral("ForegroundColor"), static_cast<int>(e.currentFGColor));
    ini.writeInteger(kEdPrefs, QStringLiteral("FilesInMRUList"), e.filesInMRUList);
    ini.writeInteger(kEdPrefs, QStringLiteral("DefaultHeight"), e.defaultHeight);
    ini.writeInteger(kEdPrefs, QStringLiteral("DefaultWidth"), e.defaultWidth);
    ini.writeInteger(kVersion, QStringLiteral("VerHigh"), 1);
    ini.writeInteger(kVersion, QStringLiteral("VerLow"), 0);
    ini.writeInteger(kVersion, QStringLiteral("VerBuild"), 4);
    ini.writeBool(kToolBars, QStringLiteral("Command Bar"), v.toolBars.command);
    ini.writeBool(kToolBars, QStringLiteral("Edit Bar"), v.toolBars.edit);
    ini.writeBool(kToolBars, QStringLiteral("Tools Bar"), v.toolBars.tools);
    ini.writeBool(kPicChild, QStringLiteral("Show Maximized"), true);
}

}  // namespace ostra::shell
