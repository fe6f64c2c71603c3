/*
 * Holds the numbered texts in one constant table and finds them by binary search. The search
 * relies on ascending ids, so a new row has to go in at its numeric place, not at the end. The
 * returned pointers refer to string literals and stay valid for the life of the program.
 */
#include "resources/string_table.h"

#include <algorithm>
#include <iterator>

namespace {

// Ids must be unique, as the search stops at the first of two equal ones. Text 32591 is a format
// that takes two strings, so its placeholders and their order have to match the caller's
// arguments.
struct StringResource {
  int id;
  const char* text;
};

// Sorted by id.
constexpr StringResource kStrings[] = {
    // The common-dialog error report; "\n\r" is a line feed, then a carriage return.
    {1, "Creation of CD failed on call to DialogBox()"},
    {2, "Invalid structure size passed to CD"},
    {3, "Failure initializing CD.  Possibly\n\r do to insufficient memory."},
    {4, "Failure finding custom template for CD"},
    {5, "Instance handle not passed to CD"},
    {6, "Failure loading specified string"},
    {7, "Failure finding specified resource"},
    {8, "Failure loading specified resource"},
    {9, "Failure locking specified resource"},
    {10, "Failure allocating memory for internal CD structure"},
    {11, "Failure locking memory for internal CD structure"},
    {12, "No hook function passed to CD but ENABLEHOOK\n\r was passed as a flag"},
    {13, "Failure setting up resources for CD"},
    {14, "Failure parsing strings in [devices]\n\rsection of WIN.INI"},
    {15, "PD_RETURNDEFAULT flag was set but either the \n\rhDevMode or hDevNames field was nonzero"},
    {16, "Failure loading the printers device driver"},
    {17, "The printer driver failed to initialize a DEVMODE data structure"},
    {18, "Print CD failed during initialization"},
    {19, "No printer device drivers were found"},
    {20, "No default printer was found"},
    {21, "Data in DEVMODE contradicts data in DEVNAMES"},
    {22, "Failure creating an IC"},
    {23, "Printer not found"},
    {24, "No fonts exist"},
    {25, "Failure subclassing during initialization of CD"},
    {26, "Invalide filename passed to FileOpen or FileSave"},
    {27, "Buffer passed to CD too small to accomodate string"},
    {29, "Unknown error."},
    {116, "画像ファイルの保存"},
    {117, "画像の一括変換"},
    {202, "ヘルプを開く"},
    {303, "ｽﾗｲﾄﾞｼｮｰの実行"},
    {306, "表示画像の印刷"},
    {308, "一覧表示"},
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
  // Finds the first row whose id is not below the one asked for. Id 28 has no row, so the search
  // lands on 29 and the comparison below turns that into nullptr. An id above 32597 gives the end
  // of the table, which must be ruled out before the row is read.
  const auto* it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                    [](const StringResource& s, int key) { return s.id < key; });
  return it != std::end(kStrings) && it->id == id ? it->text : nullptr;
}
