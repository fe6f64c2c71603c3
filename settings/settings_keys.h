// Section and key names of the settings file, exactly as stored (UTF-8 here, CP932 on disk),
// with the defaults of the keys read outside TViewSettings.
#pragma once

namespace ini {

// Sections.
inline constexpr char kSectionSlideShow[] = "Slide Show";
inline constexpr char kSectionEnvironment[] = "環境設定";
inline constexpr char kSectionImageDir[] = "画像ﾃﾞｨﾚｸﾄﾘ";
inline constexpr char kSectionFileList[] = "FILEName";
inline constexpr char kSectionDirFileList[] = "画像ﾌｧｲﾙ２";
inline constexpr char kSectionSendFName[] = "SendFNameSec";
inline constexpr char kSectionConvert[] = "画像変換ﾊﾟﾗﾒｰﾀ";

// "Slide Show": the TViewSettings fields, in record order.
inline constexpr char kKeyDisplayOrder[] = "表示順序";
inline constexpr char kKeyDisplayPosition[] = "表示位置";
inline constexpr char kKeyEffectMode[] = "画像効果";
inline constexpr char kKeySlideSeconds[] = "切替時間";
inline constexpr char kKeyPcdSize[] = "PCD SIZE";
inline constexpr char kKeyJpegQuality[] = "JPG品質";
inline constexpr char kKeyDxrWidth[] = "DXR横";
inline constexpr char kKeyDxrHeight[] = "DXR縦";
inline constexpr char kKeyProgressiveJpeg[] = "PROG_JPG";
inline constexpr char kKeyPcdRLow[] = "PCDRLOW";
inline constexpr char kKeyPcdRHigh[] = "PCDRHIGH";
inline constexpr char kKeyPcdGLow[] = "PCDGLOW";
inline constexpr char kKeyPcdGHigh[] = "PCDGHIGH";
inline constexpr char kKeyPcdBLow[] = "PCDBLOW";
inline constexpr char kKeyPcdBHigh[] = "PCDBHIGH";
inline constexpr char kKeyUseDirPalette[] = "UseDirPal";
inline constexpr char kKeyImageSelect[] = "画像選択";
inline constexpr char kKeyAutoDisplay[] = "AutoDisp";
inline constexpr char kKeyFilerLink[] = "FilerUse";

// "環境設定": the toolbar choice of the settings dialog.
inline constexpr char kKeyToolbar[] = "ﾂｰﾙﾊﾞｰ";
inline constexpr int kDefaultToolbar = 1;
// "環境設定": the largest picture the readers accept, in pixels (a key of ours; absent, 0 or
// negative: the built-in limit).
inline constexpr char kKeyMaxPixels[] = "MaxPixels";

// "画像ﾃﾞｨﾚｸﾄﾘ": the slide show's image folder (default empty).
inline constexpr char kKeyImageDir[] = "ﾃﾞｨﾚｸﾄﾘ";

// "SendFNameSec": the file handed from a second copy to the running one (default empty).
inline constexpr char kKeySendFName[] = "SendFNameKey";

// "画像変換ﾊﾟﾗﾒｰﾀ": the batch conversion choices; the two folders default to empty.
inline constexpr char kKeyFileType[] = "種類";
inline constexpr char kKeyOutputFormat[] = "出力FORMAT";
inline constexpr char kKeyCutImage[] = "画像CUT";
inline constexpr char kKeyInputDir[] = "入力ﾃﾞｨﾚｸﾄﾘ";
inline constexpr char kKeyOutputDir[] = "出力ﾃﾞｨﾚｸﾄﾘ";
inline constexpr char kKeyResizeOn[] = "fChgRate1";
inline constexpr char kKeyResizeRate[] = "imageChgRate1";
// How resizing computes pixels: 0 (also when absent) the accumulators, 1 area, 2 Lanczos.
inline constexpr char kKeyResizeFilter[] = "imageChgFilter1";
inline constexpr int kDefaultFileType = 0;
inline constexpr int kDefaultOutputFormat = 1;
inline constexpr int kDefaultCutImage = 0;
inline constexpr int kDefaultResizeOn = 0;
inline constexpr int kDefaultResizeRate = 100;
inline constexpr int kDefaultResizeFilter = 0;

// "FILEName" and "画像ﾌｧｲﾙ２" are numbered lists: keys "1", "2", ... (numbered_list.h).

}  // namespace ini
