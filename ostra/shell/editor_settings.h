#pragma once
// The editor's settings record and its settings file "OSTRAGRAPH.INI".

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/ini_file.h"

namespace ostra::shell {

using TColor = std::uint32_t;  // 0x00BBGGRR

struct EditorSettings {
    TColor currentFGColor = 0xFFFFFF;
    TColor currentBKColor = 0;
    std::int32_t currentFGIndex = 0;
    std::int32_t currentBKIndex = 0;
    std::int32_t penWidth = 1;
    std::uint8_t brushStyle = 0;
    std::uint8_t penStyle = 0;
    std::uint8_t currentTool = 0;
    bool pasteTransparent = true;
    std::uint8_t tolerance = 32;
    bool displayTransparent = false;
    bool showMipMaps = false;
    bool showToolTips = true;
    bool saveWindowSize = true;
    std::uint8_t filesInMRUList = 5;
    std::int32_t defaultHeight = 256;
    std::int32_t defaultWidth = 256;
    bool spawnToActive = true;
    bool autoColorDepth = false;
    bool autoPNGCnvrt = true;
    bool operator==(const EditorSettings&) const = default;
};

// Frame position and client size; state 0 normal, 1 minimised, 2 maximised.
struct WindowPlacement {
    int top = 25;
    int left = 25;
    int height = 400;
    int width = 500;
    std::optional<int> state;  // nothing: the designed state
    bool operator==(const WindowPlacement&) const = default;
};

struct ToolBarVisibility {
    bool command = true;
    bool edit = true;
    bool tools = true;
    bool operator==(const ToolBarVisibility&) const = default;
};

struct StartupSettings {
    EditorSettings editor;
    std::optional<WindowPlacement> window;  // only read when SaveWindowSize is set
    ToolBarVisibility toolBars;
};

// The one settings-file object: every write re-reads the file, changes its keys
// and saves it whole through file replacement, so writers never restore stale keys.
class OstraIni {
public:
    explicit OstraIni(QString path) : path_(std::move(path)) {}
    // "OSTRAGRAPH.INI" in the per-user Windows folder.
    static OstraIni inWindowsFolder();

    const QString& path() const { return path_; }
    platform::IniFile read() const { return platform::IniFile(path_); }
    bool write(const std::function<void(platform::IniFile&)>& change) const;

private:
    QString path_;
};

// Keys in the order of the file's table; CurrentTool 0, PenWidth 1, PenStyle 0,
// the indexes 0. Tolerance and FilesInMRUList keep their low byte.
StartupSettings readStartupSettings(const platform::IniFile& ini);

struct ExitValues {
    EditorSettings editor;
    WindowPlacement window;  // state 0, 1 or 2
    ToolBarVisibility toolBars;
};

// Window, Ed Prefs, Version (1, 0, 4), Tool Bars, Pic Child "Show Maximized" 1.
void writeExitSettings(platform::IniFile& ini, const ExitValues& values);

}  // namespace ostra::shell
