/*
 * Keeps the menu and toolbar as constant flat tables and hands out spans over them, which stay
 * valid for the life of the program. Nesting is told by row order alone, so a builder has to walk
 * the rows from first to last.
 */
#include "resources/menu_resource.h"

namespace {

using K = MenuKind;

// A kPopup row ends the menu before it, while a kSubPopup runs to its kEndSubPopup, after which
// rows belong to the outer menu again. Moving a row past one of these puts it in another menu. An
// "&" marks the letter after it as the mnemonic.
constexpr MenuItemResource kMenu[] = {
    {K::kPopup, 0, "ファイル(&F)"},
    {K::kItem, 24332, "画像ﾌｧｲﾙを開く(&O)..."},
    {K::kItem, 116, "名前を付けてセーブ(&A)..."},
    {K::kSeparator, 0, ""},
    {K::kItem, 118, "画像ﾌｧｲﾙをクローズ(&O)"},
    {K::kSeparator, 0, ""},
    {K::kItem, 306, "印刷(&P)..."},
    {K::kItem, 307, "ﾌﾟﾘﾝﾀの設定(&R)..."},
    {K::kSeparator, 0, ""},
    {K::kItem, 24310, "終了(&X)"},
    {K::kPopup, 0, "ツール(&E)"},
    {K::kItem, 24323, "コピー(&C)"},
    {K::kItem, 24324, "貼り付け(&P)"},
    {K::kSeparator, 0, ""},
    {K::kItem, 119, "画像の切り出し(&G)"},
    {K::kSeparator, 0, ""},
    {K::kItem, 204, "ﾊﾟﾚｯﾄ出力(&O)"},
    {K::kPopup, 0, "ﾋﾞｭｰ(&V)"},
    {K::kItem, 302, "画面クリア(&C)"},
    {K::kItem, 301, "画像に合わせる(&F)"},
    {K::kItem, 308, "一覧表示(&L)"},
    {K::kSubPopup, 0, "表示サイズ(&S)"},
    {K::kItem, 123, "等倍\u3000(&1)"},
    {K::kItem, 124, "１／２(&2)"},
    {K::kItem, 125, "１／４(&3)"},
    {K::kEndSubPopup, 0, ""},
    {K::kSubPopup, 0, "回転(&R)"},
    {K::kItem, 402, "右９０°(&1)"},
    {K::kItem, 403, "左９０°(&2)"},
    {K::kItem, 404, "１８０°(&3)"},
    {K::kEndSubPopup, 0, ""},
    {K::kPopup, 0, "画像変換(&C)"},
    {K::kItem, 117, "画像変換(&C)"},
    {K::kPopup, 0, "ｽﾗｲﾄﾞｼｮｰ(&S)"},
    {K::kItem, 303, "実行(&G)"},
    {K::kPopup, 0, "ｵﾌﾟｼｮﾝ(&O)"},
    {K::kItem, 305, "環境設定(&K)"},
    {K::kItem, 304, "ｽﾗｲﾄﾞｼｮｰの設定(&S)"},
    {K::kSeparator, 0, ""},
    {K::kItem, 201, "ヘルプ目次(&C)"},
    {K::kItem, 202, "ヘルプの使い方(&H)"},
    {K::kSeparator, 0, ""},
    {K::kItem, 203, "バージョン情報(&A)..."},
};

// Twelve positions; positions 4, 6 and 11 are two separators each.
constexpr ToolbarItemResource kToolbar[] = {
    {102, 24332}, {0, 0}, {103, 116}, {0, 0},     {0, 0}, {105, 306}, {0, 0},     {0, 0},
    {108, 117},   {0, 0}, {109, 303}, {110, 308}, {0, 0}, {0, 0},     {101, 201},
};

}  // namespace

std::span<const MenuItemResource> LumoraMenu() {
  return kMenu;
}

// Order is the layout from the first position on; a {0, 0} row is a separator.
std::span<const ToolbarItemResource> MainToolbar() {
  return kToolbar;
}
