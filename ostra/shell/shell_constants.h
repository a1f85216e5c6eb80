/*
 * Keeps the shell's message texts, file names and dialog filters in one place as inline constants,
 * so each source file that includes it refers to the same object. The texts are plain ASCII
 * literals that callers turn into QString, as FileHelpService does with fromLatin1. A %1 marks the
 * spot QString::arg fills, and a text with a leading blank is a tail to be put after a name or
 * number. Near-twins that differ by a blank or a capital are separate constants, so swapping one
 * for the other changes what the user reads.
 */
#pragma once
// Texts the editor shell shows, word for word, and its fixed values.

namespace ostra::shell {

// Spelled out in full rather than joined from kApplicationName, so a new name has to be entered on
// both lines.
inline constexpr const char* kTitleText = "Ostra Graphics Editor (Beta)";
inline constexpr const char* kApplicationName = "Ostra Graphics Editor";
inline constexpr const char* kHelpFileName = "OSTRAGRAPH.HLP";
// FileHelpService::open fills %1 with the help file's path in native separators; the \r puts the
// path on a line of its own.
inline constexpr const char* kHelpFileNotInstalled = "The help file is not installed:\r%1";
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
inline constexpr const char* kIsAFolder = "%1 is a folder, not a file.";
inline constexpr const char* kPictureNotRead = "The picture in %1 could not be read.";
// %1 takes the depth: a 16-bit file gives "This PNG image has 16 bits per sample".
inline constexpr const char* kPngDepthNotRead =
    "This PNG image has %1 bits per sample; only PNG images of 8 bits per sample are read.";

// The outside JAM library.
inline constexpr const char* kJamLibraryFileName = "ID2000.dll";
// The library's name is repeated inside this text and the two after it, so changing
// kJamLibraryFileName alone leaves them naming the old file. The three differ only in the first
// letter and the closing full stop.
inline constexpr const char* kErrorUnloadingAtOpen = "Error unloading ID2000.dll";
inline constexpr const char* kErrorUnloadingAtPress = "error unloading ID2000.dll";
inline constexpr const char* kErrorUnloadingInWizard = "Error unloading ID2000.dll.";

// Image windows, picker and toolbox.
inline constexpr const char* kSaveChangesQuestion = "Do you want to save changes to %1?";
inline constexpr const char* kBitDepthNotSupported = "Image Bit Depth Not Supported";
// Breaks lines with \n and adds a key prompt, unlike the one-line kNotSupportedInZoomMode further
// down.
inline constexpr const char* kNotSupportedInZoomModeBox = "Function not supported in Zoom Mode\n\nPress Enter.";
inline constexpr const char* kEnterTextPrompt = "Enter text to be inserted in image.";
inline constexpr const char* kToolboxCaption = "Toolbox";
inline constexpr const char* kColorPickerCaption = "Color Picker";

// Saving and the File commands; line breaks as the texts have them.
inline constexpr const char* kTiffOnly24BitText =
    "TIFF support not yet fully implemented.\rCurrently only 24 bit per pixel images may\rbe saved to TIFF format.";
inline constexpr const char* kSavingNotSupported = "Saving to this file type is currently not supported.";
inline constexpr const char* kCloseZoomEditorBeforeSaving = "Close the Zoom Editor before saving files.";
// Tail for a file name: "a.bmp" gives "a.bmp already exists."
inline constexpr const char* kAlreadyExistsSuffix = " already exists.";
inline constexpr const char* kReplaceQuestion = "Do you want to replace it?";
// Pairs of description and pattern split by |, in the order of kSaveFormats: the fourth pair,
// JPEG, must meet row 4 and SaveAsJpeg. Moving a pair without its row would write one format under
// another's name. Qt's own dialogs split filters with ;; instead, so the string has to be
// converted before one can use it.
inline constexpr const char* kSaveAsFilter =
    "Windows Bitmap (*.bmp)|*.bmp|Zarvo Shape File (*.fsh)|*.fsh|GIF File (*.gif)|*.gif|JPEG File "
    "(*.jpg;*.jpeg)|*.jpg;*.jpeg|PCX File (*.pcx)|*.pcx|Windows Metafile (*.wmf)|*.wmf|Enhanced Metafile "
    "(*.emf)|*.emf|TIFF File (*.tiff)|*.tiff|Icon (*.ico)|*.ico|PNG File (*.png)|*.png";
// Has no dot, and agrees with the first filter pair and with row 1 of kSaveFormats.
inline constexpr const char* kSaveAsDefaultExtension = "bmp";
inline constexpr const char* kUntitledFileName = "Untitled.bmp";
inline constexpr const char* kNothingToExtractClick = "Nothing to extract. Click on a sub-file name.";
inline constexpr const char* kNothingToExtract = "Nothing to extract.";
inline constexpr const char* kExtractTitle = "Extract Picture";
// Like the next text, starts with a blank so it can follow a file name.
inline constexpr const char* kIsCompressed = " is compressed.";
inline constexpr const char* kIsHuffmanCompressed = " is Huffman compressed.";
inline constexpr const char* kDecompressQuestion = "Would you like to decompress it?";
inline constexpr const char* kSaveGraphicsFileTitle = "Save Graphics File";
inline constexpr const char* kPackedDataCutShort = "The packed data of %1 is cut short. Nothing was written.";

// Options, file associations, the about box and the Edit, Colors, Effects and Tools commands.
inline constexpr const char* kCannotDisassociateAll = "Error: Can not disassociate all file types.  Consult Help File";
inline constexpr const char* kAboutLatestVersion = "For the latest version visit the Ostra Graphics Editor Homepage at";
inline constexpr const char* kAboutDedication = "Dedicated to all our supporters, we couldn't make it without you.";
inline constexpr const char* kVisitHomePageHint = "Visit the Ostra Graphics Editor Homepage";
inline constexpr const char* kNeeds24Bits = "Image must be 24 Bits Per Pixel";
inline constexpr const char* kNeeds8Or24Bits = "Image must be 8 or 24 Bpp";
inline constexpr const char* kNotSupportedInZoomMode = "Function not supported in Zoom mode";
inline constexpr const char* kLoadPaletteNeeds8Bits = "Can not find a palette. Image must be 8 bits per pixel.";
inline constexpr const char* kSavePaletteNeeds8Bits = "Can not find a palette.  Image must be 8 bits per pixel.";
inline constexpr const char* kUnknownPaletteFileType = "Error: Unknown palette file type.";
// Goes after a count, as in "256 colors."
inline constexpr const char* kColorsSuffix = " colors.";
// One pair covers both kinds, so the extension cannot tell JASC from RIFF and the loader has to
// look at the content.
inline constexpr const char* kLoadPaletteFilter = "JASC, RIFF (*.pal)|*.pal|All Files (*.*)|*.*";
// Both pairs end in *.pal, so only the chosen filter position, 1 for RIFF or 2 for JASC, tells
// which kind to write.
inline constexpr const char* kSavePaletteFilter = "Microsoft RIFF Palette (*.pal)|*.pal|JASC Palette (*.pal)|*.pal";
// Has one blank after "failed!"; kAttributeChangeFailedTwoBlanks is the same sentence with two.
inline constexpr const char* kAttributeChangeFailedCommand =
    "Attribute change failed! Please check that the file is not on a CD-ROM.";
inline constexpr const char* kSelectSubFileOrNode = "Please select a sub file or tree node.";
inline constexpr const char* kNoPictureChildOpen =
    "No picture child is currently open.\r\rPlease open an image for viewing.";
inline constexpr const char* kNoGraphicTargetSelected =
    "A valid graphic file is open but no graphic target has been selected. Click in the left list to display a "
    "graphic target, then try again.";
inline constexpr const char* kPaletteOnlyEntry =
    "This object only contains palette information and is likely a global palette for other objects. Since this "
    "object does not contain bitmap bit information, you will not be able to preview color changes on a specific "
    "graphic object.";
inline constexpr const char* kNoPaletteForObject = "There is no palette associated with this object. ";
inline constexpr const char* kOpenValidGraphicFileFirst =
    "You will not be able to complete this process until you have first opened a valid Zarvo (TM) graphic file.";
inline constexpr const char* kTargetOnNonFixedDisk =
    "The Target you have chosen is on a CD-ROM or other Non-Fixed disk. Please copy the file to your hard drive and "
    "then remove the READ-ONLY file attribute.";
inline constexpr const char* kNotARecognizedFileType = "Not a recognized file type.";

// Import wizard, batch import and the workbenches.
inline constexpr const char* kCouldNotStartOstraPatch = "Could not start OstraPatch.exe ! Please re-install !";
inline constexpr const char* kLineBreaksCannotBeListed = "File names with line breaks cannot be listed.";
// %1 takes a noun without an article, such as kImportedPicture: "The imported picture does not fit
// into the target entry."
inline constexpr const char* kDoesNotFitTemplate = "The %1 does not fit into the target entry. Nothing was written.";
inline constexpr const char* kImportedPicture = "imported picture";
inline constexpr const char* kEditedPalette = "edited palette";
// The archive kinds whose entries the import road cannot write (7 HUFF, 11 PAK).
inline constexpr const char* kFileTypeNotSupported = "File type %1 is not currently supported.";
inline constexpr const char* kEntryTypeNotSavable = "This entry type cannot be saved from the Palette Workbench.";
// Asks for consent, so the attribute may be changed only after a yes; kAttributeChanged and the
// failure text below it report the result.
inline constexpr const char* kReadOnlyQuestion =
    "The Target you have chosen has its file attribute set to READ-ONLY. Do you want OstraGraph to remove the "
    "READ-ONLY attribute?";
inline constexpr const char* kAttributeChanged = "Attribute changed.";
inline constexpr const char* kAttributeChangeFailedTwoBlanks =
    "Attribute change failed!  Please check that the file is not on a CD-ROM.";
inline constexpr const char* kBatchListFileName = "FileList.txt";
inline constexpr const char* kBatchProgramFileName = "OstraPatch.exe";

}  // namespace ostra::shell
