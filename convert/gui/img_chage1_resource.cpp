// The conversion dialog's resource: its controls, the entries of its file-type box and its
// output-format buttons.
#include "convert/gui/img_chage1_dlg.h"

namespace {

using K = ControlKind;
using D = TImgChage1Dlg;

// The entries of 706 in the order of their FileType values.
constexpr FileTypeEntry kFileTypes[] = {
    {"ﾌｫﾄ CD(*.pcd)", true, false},  {"ﾃﾞｨﾚｸﾀ(*.DIR)", false, false},
    {"ﾃﾞｨﾚｸﾀ(*.DXR)", false, false}, {"JPEG  (*.JPG)", true, false},
    {"BITMAP(*.BMP)", true, false},  {"BITMAP(*.DIB)", true, false},
    {"ﾃﾞｨﾚｸﾀ(*.EXE)", false, false}, {"GIF   (*.GIF)", false, true},
    {"PNG   (*.PNG)", true, false},  {"ｷｬｽﾄ (*.CST)", false, false},
    {"ｷｬｽﾄ (*.CXT)", false, false},  {"ﾃﾞｨﾚｸﾀ(*.DCR)", false, false},
    {"ｷｬｽﾄ (*.CCT)", false, false},
};
static_assert(std::size(kFileTypes) == kFileTypeCount);

// Wider than the resource, in two rows: the texts of the Gothic face installed here need it.
constexpr OutputFormatEntry kOutputFormats[] = {
    {D::idBmp, "ＢＭＰ", 158, 150, 42, 10},
    {D::idJpeg, "ＪＰＥＧ", 202, 150, 45, 10},
    {D::idPng, "ＰＮＧ", 158, 159, 42, 10},
};

// The resource's controls in tab order; the output format buttons follow 716 from their table.
constexpr ControlRow kControls[] = {
    {-1, K::kLabel, "入力画像", 27, 4, 60, 8},
    {-1, K::kLabel, "出力画像", 170, 4, 60, 8},
    {-1, K::kFrame, nullptr, 5, 15, 104, 184},
    {-1, K::kFrame, nullptr, 147, 15, 104, 184},
    {-1, K::kLabel, "入力フォルダ:", 11, 19, 92, 9},
    {D::idInputFolder, K::kLabel, "", 11, 30, 92, 9},
    {D::idInputFolders, K::kList, nullptr, 12, 41, 92, 59},
    {-1, K::kLabel, "画像ファイル:", 11, 100, 92, 9},
    {D::idFiles, K::kList, nullptr, 11, 111, 92, 42},  // ends above the labels below it
    {-1, K::kLabel, "ドライブ:", 7, 154, 35, 9},
    {D::idInputDrive, K::kDropDown, nullptr, 8, 164, 32, 53},
    {-1, K::kLabel, "ファイルの種類:", 42, 154, 57, 9},
    {D::idFileType, K::kDropDown, nullptr, 41, 164, 65, 45},
    {-1, K::kLabel, "=====>", 116, 47, 26, 8},
    {-1, K::kLabel, "=====>", 116, 64, 26, 8},
    {-1, K::kLabel, "=====>", 116, 82, 26, 8},
    {D::idConvert, K::kDefaultPush, "変換実行", 112, 116, 33, 14},
    {2, K::kPush, "ｷｬﾝｾﾙ", 112, 140, 33, 14},
    {D::idSettings, K::kPush, "設定...", 112, 165, 33, 14},
    {-1, K::kLabel, "出力フォルダ:", 154, 19, 92, 9},
    {D::idOutputFolder, K::kLabel, "", 154, 30, 92, 9},
    {D::idOutputFolders, K::kList, nullptr, 154, 41, 92, 59},
    {-1, K::kLabel, "ドライブ:", 154, 100, 92, 9},
    {D::idOutputDrive, K::kDropDown, nullptr, 154, 110, 90, 59},
    {D::idCut, K::kCheck, "画像部分のみ変換", 154, 129, 86, 10},
    {716, K::kGroup, "出力画像フォーマット", 154, 140, 96, 30},
    {D::idResize, K::kCheck, "ｻｲｽﾞ変更", 154, 171, 50, 12},
    {D::idResizeRate, K::kEdit, "100", 212, 171, 20, 12},
    {-1, K::kLabel, "%", 237, 173, 10, 8},
    {D::idResizeFilter, K::kDropDown, nullptr, 166, 185, 80, 45},
};

}  // namespace

std::span<const FileTypeEntry> ConvertFileTypes() {
  return kFileTypes;
}

std::span<const OutputFormatEntry> ConvertOutputFormats() {
  return kOutputFormats;
}

std::span<const ControlRow> ConvertDialogControls() {
  return kControls;
}
