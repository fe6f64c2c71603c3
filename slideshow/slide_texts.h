// The fixed texts of the slide show and its settings dialog, as the user sees them.
#pragma once

// The show.
inline constexpr char kSlideEmptyListText[] =
    "画像ファイルが登録されていません\n\n    画像ファイルを登録して下さい。!!";
inline constexpr char kSlideAppCaption[] = "Lumora";
// ChangeImage has FormatWithPath put the picture's path in place of %s, so a new wording must keep
// it.
inline constexpr char kSlideCantOpenFormat[] = "画像ﾌｧｲﾙ(%s)が開けません！！";
// The show ends once the box with this caption is dismissed.
inline constexpr char kSlideCantOpenCaption[] = "エラー発生！！, スライドショーを終了します";
inline constexpr char kSlideCantWrapText[] = "ビットマップファイルを開けません";
// Set as the window's object name, not shown to the user.
inline constexpr char kSlideWindowClass[] = "SlideViewWindow";
inline constexpr char kSlideWindowTitle[] = "Slide Frame";

// The settings dialog.
inline constexpr char kSlideSetCaption[] = "スライドショー＆その他の設定";
inline constexpr char kSlideSetOk[] = "了解";
inline constexpr char kSlideSetCancel[] = "取消";
inline constexpr char kSlideSetBrowse[] = "参照...";
inline constexpr char kSlideSetDelete[] = "削除";
// The & makes G the shortcut key and is not itself drawn.
inline constexpr char kSlideSetRun[] = "実行(&G)";
inline constexpr char kSlideSetOrderGroup[] = "表示順番";
inline constexpr char kSlideSetOrderSeq[] = "順番";
inline constexpr char kSlideSetRandom[] = "ﾗﾝﾀﾞﾑ";
inline constexpr char kSlideSetPlaceGroup[] = "表示位置";
inline constexpr char kSlideSetPlaceCentre[] = "ｾﾝﾀｰ";
// In whole seconds; ComputeSlideTiming turns them into 200 ms ticks, so 5 seconds are 25 ticks.
inline constexpr char kSlideSetTimeGroup[] = "画像切替時間";
inline constexpr char kSlideSetSeconds[] = "秒";
inline constexpr char kSlideSetEffectGroup[] = "果画像効";
inline constexpr char kSlideSetPcdGroup[] = "フォトＣＤの表示サイズ";
// The divisor counts pixels, not sides: 192 x 128 is a quarter of 768 x 512 each way, a sixteenth
// in area.
inline constexpr char kSlideSetPcd16[] = "Base /16(192x128)";
inline constexpr char kSlideSetPcd4[] = "Base /4 (384x256)";
inline constexpr char kSlideSetPcdBase[] = "Base    (768x512)";
inline constexpr char kSlideSetSelectGroup[] = "選択方法";
inline constexpr char kSlideSetSelectFile[] = "ﾌｧｲﾙ";
inline constexpr char kSlideSetSelectDir[] = "ﾃﾞｨﾚｸﾄﾘ";
inline constexpr char kSlideSetDirLabel[] = "画像ﾃﾞｨﾚｸﾄﾘ：";
inline constexpr char kSlideSetListLabel[] = "画像ファイルリスト";
// Listed in the order of the modes ChooseSlideEffect takes: 0 is no effect, 1 to 8 the effects, 9
// random.
inline constexpr const char* kSlideSetEffects[] = {"効果なし", "効果１", "効果２", "効果３",
                                                   "効果４",   "効果５", "効果６", "効果７",
                                                   "効果８",   "ﾗﾝﾀﾞﾑ"};
inline constexpr char kSlideSetDeleteQuestion[] = "消去しますがよろしいですか？";
inline constexpr char kSlideSetDeleteCaption[] = "確認メッセージ";
inline constexpr char kSlideSetBrowseTitle[] = "ファイル名の取得";
