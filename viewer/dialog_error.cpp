#include "viewer/dialog_error.h"

#include <string>

#include "platform/message_box.h"
#include "resources/string_table.h"

namespace {

struct CodeString {
  unsigned code;
  int id;
};

constexpr CodeString kCodes[] = {
    {0xFFFF, 1},  {1, 2},       {2, 3},       {3, 4},       {4, 5},       {5, 6},
    {6, 7},       {7, 8},       {8, 9},       {9, 10},      {10, 11},     {11, 12},
    {0x1001, 13}, {0x1002, 14}, {0x1003, 15}, {0x1004, 16}, {0x1005, 17}, {0x1006, 18},
    {0x1007, 19}, {0x1008, 20}, {0x1009, 21}, {0x100A, 22}, {0x100B, 23}, {0x2001, 24},
    {0x3001, 25}, {0x3002, 26}, {0x3003, 27},
};
constexpr int kUnknownErrorId = 29;
// The caption the window system gives a box that names none.
constexpr char kDefaultCaption[] = "Error";
// What the box can hold of a string, as its resource buffer did.
constexpr size_t kMaxText = 259;

}  // namespace

int DialogErrorStringId(unsigned code) {
  for (const CodeString& c : kCodes)
    if (c.code == code) return c.id;
  return kUnknownErrorId;
}

void ReportDialogError(unsigned code, QWidget*) {
  if (code == kDialogCancelled) return;
  const char* text = ResourceString(DialogErrorStringId(code));
  lm_message_box(std::string(text ? text : "").substr(0, kMaxText).c_str(), kDefaultCaption,
                 LM_MB_OK);
}
