#pragma once
// Texts the editor shell shows, word for word, and its fixed values.

namespace ostra::shell {

inline constexpr const char* kTitleText = "Ostra Graphics Editor (Beta)";
inline constexpr const char* kApplicationName = "Ostra Graphics Editor";
inline constexpr const char* kHelpFileName = "OSTRAGRAPH.HLP";
inline constexpr const char* kSettingsFileName = "OSTRAGRAPH.INI";
inline constexpr const char* kRecentFilesFileName = "OSTRAGRAPH-MRU.INI";
inline constexpr const char* kVersionText = "Version 1.0.4 (February 28, 2003)";
inline constexpr const char* kHomePageAddress = "https://www.ostragraph.example/";

// OstraImage.Tag of an FSH entry of 8 bits or fewer: this base + the SHPI palette type.
inline constexpr int kPaletteTypeTagBase = 300;

// Opening and the tree.
inline constexpr const char* kShpFileHeaderError = "SHP File header error";
inline constexpr const char* kShpHeaderNotAShapeFile = "SHP Header Error: Not a Shape File";
inline constexpr const char* kErrorOpeningFile = "Error Opening File";
inline constexpr const char* kUnknownFormatQuestion =
    "The file that you have selected has an unknown format. Do you wish to view this file as Hexadecimal?";
inline constexpr const char* kUnsupportedFileType = "The file type that you have chosen is currently unsupported.";
inline constexpr const char* kMipmapsEnabled = "Mipmap viewing ENABLED";
inline constexpr const char* kMipmapsDisabled = "Mipmap viewing DISABLED";
inline constexpr const char* kTextNotFound = "Text is not found.";
inline constexpr const char* kFileNoLongerExists = "File no longer exists.";

// The outside JAM library.
inline constexpr const char* kJamLibraryFileName = "ID2000.dll";
inline constexpr const char* kErrorUnloadingAtOpen = "Error unloading ID2000.dll";
inline constexpr const char* kErrorUnloadingAtPress = "error unloading ID2000.dll";
inline constexpr const char* kErrorUnloadingInWizard = "Error unloading ID2000.dll.";

// Image windows, picker and toolbox.
inline constexpr const char* kSaveChangesQuestion = "Do you want to save changes to %1?";
inline constexpr const char* kBitDepthNotSupported = "Image Bit Depth Not Supported";
inline constexpr const char* kNotSupportedInZoomModeBox = "Function not supported in Zoom Mode\n\nPress Enter.";
inline constexpr const char* kEnterTextPrompt = "Enter text to be inserted in image.";
inline constexpr const char* kToolboxCaption = "Toolbox";
inline constexpr const char* kColorPickerCaption = "Color Picker";

}  // namespace ostra::shell
