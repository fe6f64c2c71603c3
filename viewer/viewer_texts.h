// Every fixed text of the viewer: application name, captions, messages, dialog filters.
// Kept byte for byte as the users of earlier versions know them.
#pragma once

inline constexpr char kAppName[] = "Lumora";
inline constexpr char kUntitledName[] = "(無題)";
inline constexpr char kClipboardName[] = "(クリップボード)";
inline constexpr char kFullColorSuffix[] = "FULL COLOR)";
// After the size while an animated GIF plays: the frame shown and the frames.
inline constexpr char kFrameCaptionFormat[] = " frame %u/%u";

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

// A file that did not open: the path, then why.
inline constexpr char kOpenFailed[] = "次のファイルを開けません：\n%s\n\n%s";
inline constexpr char kReasonMissing[] = "ファイルが見つかりません。";
inline constexpr char kReasonFolder[] = "フォルダです。画像ファイルを選んでください。";
inline constexpr char kReasonNotRegular[] = "通常のファイルではありません。";
inline constexpr char kReasonEmpty[] = "ファイルが空です (0 バイト)。";
inline constexpr char kReasonUnknownType[] =
    "この種類のファイルは表示できません。\n"
    "表示できる拡張子: .jpg .bmp .dib .pcd .gif .dir .dxr .dcr .exe";
inline constexpr char kReasonNoGifLibrary[] =
    "GIF を読むライブラリ (libpicdecode) が見つかりません。";
inline constexpr char kReasonNoMovie[] = "ムービーが見つかりません。";
inline constexpr char kReasonUnreadable[] =
    "画像として読めません。壊れているか、対応していない形式です。";

// A movie or projector without a bitmap larger than the minimum size.
inline constexpr char kNothingToShow[] =
    "表示できるビットマップがありません：\n%s\n\n"
    "縦横とも %u × %u より大きいビットマップだけを表示します。\n"
    "最小の大きさは「ｵﾌﾟｼｮﾝ」の「環境設定」にある「ﾃﾞｨﾚｸﾀ有効画素」で変えられます。";

// Open dialog filters: description, then patterns separated by ';'. PNG, casts, projectors and
// all files come after the long-standing entries; the first entry keeps its text and takes
// PNG and cast files too.
struct FileFilter {
  const char* description;
  const char* patterns;
};
inline constexpr FileFilter kOpenFiltersWithGif[] = {
    {"画像ﾌｧｲﾙ (*.JPG,*.BMP,*.DIB,*.DIR,*.DXR,*.PCD,*.GIF)",
     "*.JP*;*.BMP;*.DIB;*.DIR;*.DXR;*.PCD;*.GIF;*.PNG;*.CST;*.CXT;*.DCR;*.CCT"},
    {"DIR&DXRﾌｧｲﾙ (*.DIR,*.DXR)", "*.DIR;*.DXR"},
    {"JPGﾌｧｲﾙ (*.JPG)", "*.JP*"},
    {"ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.BMP,*.DIB)", "*.BMP;*.DIB"},
    {"ﾌｫﾄCDﾌｧｲﾙ (*.PCD)", "*.PCD"},
    {"GIFﾌｧｲﾙ (*.GIF)", "*.GIF"},
    {"PNGﾌｧｲﾙ (*.PNG)", "*.PNG"},
    {"ｷｬｽﾄﾌｧｲﾙ (*.CST,*.CXT,*.CCT)", "*.CST;*.CXT;*.CCT"},
    {"ﾑｰﾋﾞｰとﾌﾟﾛｼﾞｪｸﾀ (*.DIR,*.DXR,*.DCR,*.EXE)", "*.DIR;*.DXR;*.DCR;*.EXE"},
    {"すべてのﾌｧｲﾙ (*.*)", "*"},
};
inline constexpr FileFilter kOpenFiltersWithoutGif[] = {
    {"画像ﾌｧｲﾙ (*.JPG,*.BMP,*.DIB,*.DIR,*.DXR,*.PCD)",
     "*.JP*;*.BMP;*.DIB;*.DIR;*.DXR;*.PCD;*.PNG;*.CST;*.CXT;*.DCR;*.CCT"},
    {"DIR&DXRﾌｧｲﾙ (*.DIR,*.DXR)", "*.DIR;*.DXR"},
    {"JPGﾌｧｲﾙ (*.JPG)", "*.JP*"},
    {"ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.BMP,*.DIB)", "*.BMP;*.DIB"},
    {"ﾌｫﾄCDﾌｧｲﾙ (*.PCD)", "*.PCD"},
    {"PNGﾌｧｲﾙ (*.PNG)", "*.PNG"},
    {"ｷｬｽﾄﾌｧｲﾙ (*.CST,*.CXT,*.CCT)", "*.CST;*.CXT;*.CCT"},
    {"ﾑｰﾋﾞｰとﾌﾟﾛｼﾞｪｸﾀ (*.DIR,*.DXR,*.DCR,*.EXE)", "*.DIR;*.DXR;*.DCR;*.EXE"},
    {"すべてのﾌｧｲﾙ (*.*)", "*"},
};
inline constexpr char kOpenDefaultExt[] = "JPG";
// Proposed by Save As for a picture of no file (pasted, untitled).
inline constexpr char kNeutralSaveName[] = "無題.jpg";
inline constexpr FileFilter kSaveFilters[] = {
    {"JPGﾌｧｲﾙ (*.JPG)", "*.JP*"},
    {"ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.BMP)", "*.bmp"},
    {"PNGﾌｧｲﾙ (*.PNG)", "*.png"},
};

// Printing with no printer: the PDF file offered instead, as the printer set-up offers it.
inline constexpr char kPrintToPdfQuestion[] = "\n\nPDF ファイルに出力しますか？";
inline constexpr char kPrintToPdfTitle[] = "PDF ファイルに出力";
inline constexpr FileFilter kPdfFilters[] = {{"PDF ﾌｧｲﾙ (*.PDF)", "*.pdf"}};

// About box.
inline constexpr char kAboutCaption[] = "    Lumoraについて";
inline constexpr char kAboutTitle[] = "Lumora";
inline constexpr char kAboutFontFamily[] = "ＭＳ 明朝";
