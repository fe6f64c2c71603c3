#include "resources/string_table.h"

#include <algorithm>
#include <iterator>

namespace {

struct StringResource {
  int id;
  const char* text;
};

// Sorted by id.
constexpr StringResource kStrings[] = {
    {116, "画像ファイルの保存"},
    {117, "画像の一括変換"},
    {202, "ヘルプを開く"},
    {303, "ｽﾗｲﾄﾞｼｮｰの実行"},
    {306, "表示画像の印刷"},
    {24332, "画像ファイルを開く"},
    {32589, "通常使うﾌﾟﾘﾝﾀがないので、印刷できません。"},
    {32590, " on "},
    {32591, "'%s' は印刷されません。\n%s"},
    {32592, "ﾒﾓﾘ不足です。"},
    {32593, "ﾃﾞｨｽｸ容量が不足しています。"},
    {32594, "印刷はｷｬﾝｾﾙされました。"},
    {32595, "印刷はﾌﾟﾘﾝﾄﾏﾈｰｼﾞｬで中断されました。"},
    {32596, "印刷中にｴﾗｰが発生しました。"},
    {32597, "印刷ｴﾗｰ"},
};

}  // namespace

const char* ResourceString(int id) {
  const auto* it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                    [](const StringResource& s, int key) { return s.id < key; });
  return it != std::end(kStrings) && it->id == id ? it->text : nullptr;
}
