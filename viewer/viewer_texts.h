// Every fixed text of the viewer: application name, captions, messages, dialog filters.
// Kept byte for byte as the users of earlier versions know them.
#pragma once

inline constexpr char kAppName[] = "Lumora";
inline constexpr char kUntitledName[] = "(無題)";
inline constexpr char kClipboardName[] = "(クリップボード)";
inline constexpr char kFullColorSuffix[] = "FULL COLOR)";

inline constexpr char kCaptionError[] = "エラー";
inline constexpr char kCaptionErrorBang[] = "Error!!";
inline constexpr char kCaptionWarning[] = "警告";
inline constexpr char kCaptionInputError[] = "入力エラー";

inline constexpr char kBitmapOpenFailed[] = "ビットマップファイルを開けません";
inline constexpr char kNoImageData[] = "画像データがありません！！";
inline constexpr char kNoImageFile[] = "画像ファイルがありません！！";
inline constexpr char kCannotOpenFile[] = "ファイルが開けません！！";
inline constexpr char kWrongExtension[] = "ファイルの拡張子が違います！！";
inline constexpr char kCannotOpenFileKana[] = "ﾌｧｲﾙがｵｰﾌﾟﾝ出来ません！！";
inline constexpr char kHelpOpenFailed[] = "ヘルプファイルが開けません！！\n%s";

inline constexpr char kPaletteFileName[] = "paldata1.dat";

// Open dialog filters: description, then patterns separated by ';'.
struct FileFilter {
  const char* description;
  const char* patterns;
};
inline constexpr FileFilter kOpenFiltersWithGif[] = {
    {"画像ﾌｧｲﾙ (*.JPG,*.BMP,*.DIB,*.DIR,*.DXR,*.PCD,*.GIF)",
     "*.JP*;*.BMP;*.DIB;*.DIR;*.DXR;*.PCD;*.GIF"},
    {"DIR&DXRﾌｧｲﾙ (*.DIR,*.DXR)", "*.DIR;*.DXR"},
    {"JPGﾌｧｲﾙ (*.JPG)", "*.JP*"},
    {"ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.BMP,*.DIB)", "*.BMP;*.DIB"},
    {"ﾌｫﾄCDﾌｧｲﾙ (*.PCD)", "*.PCD"},
    {"GIFﾌｧｲﾙ (*.GIF)", "*.GIF"},
};
inline constexpr FileFilter kOpenFiltersWithoutGif[] = {
    {"画像ﾌｧｲﾙ (*.JPG,*.BMP,*.DIB,*.DIR,*.DXR,*.PCD)", "*.JP*;*.BMP;*.DIB;*.DIR;*.DXR;*.PCD"},
    {"DIR&DXRﾌｧｲﾙ (*.DIR,*.DXR)", "*.DIR;*.DXR"},
    {"JPGﾌｧｲﾙ (*.JPG)", "*.JP*"},
    {"ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.BMP,*.DIB)", "*.BMP;*.DIB"},
    {"ﾌｫﾄCDﾌｧｲﾙ (*.PCD)", "*.PCD"},
};
inline constexpr char kOpenDefaultExt[] = "JPG";
inline constexpr FileFilter kSaveFilters[] = {
    {"JPGﾌｧｲﾙ (*.JPG)", "*.JP*"},
    {"ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.BMP)", "*.bmp"},
};

// About box.
inline constexpr char kAboutCaption[] = "    Lumoraについて";
inline constexpr char kAboutTitle[] = "Lumora";
inline constexpr char kAboutFontFamily[] = "ＭＳ 明朝";
