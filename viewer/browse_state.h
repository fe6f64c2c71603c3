// The navigation protocol shared by the browses of movie bitmaps and of dropped files:
// the command cell, its clamping and button rules, the captions and the viewer's browse keys.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/command_ids.h"  // navNone .. navLast

// What a look at the cell decided.
enum class NavOutcome {
  Wait,  // nothing to do (yet): keep waiting
  Move,  // index changed (or is to be shown again): leave the wait
  End,   // browsing ends
};

// Applies the request in `nav` to `index` (0-based, of `count` items) and clears the cell.
// `goto_index` is the 1-based number of a navGoto, clamped into 1..count. Next at the last item
// and Previous at the first are consumed and keep the wait going.
NavOutcome ApplyNavCommand(int32_t& nav, int32_t goto_index, int32_t& index, int32_t count);

// The enabled state of the dialog's two buttons at `index` of `count`.
struct NavButtons {
  bool prev;
  bool next;
};
NavButtons NavButtonRule(int32_t index, int32_t count);

// "[ k/N ]" for the 0-based `index`; and the caption shown while an item is decoded.
std::string PositionCaption(int32_t index, int32_t count);
extern const char* const kShowingCaption;

// The viewer window's state that the browse keys and mouse look at and write.
struct BrowseInput {
  int32_t& nav;
  int32_t& goto_index;
  bool dialog_open;  // BrowseDialogOpen
  bool drop_active;  // DropActive
  bool auto_show;    // AutoShowRunning
};

// Keys of the viewer window (Qt key codes; letters with or without Shift). Returns true when the
// key was a browse key and changed the cell; the caller passes every key on anyway.
bool BrowseKey(BrowseInput in, int qt_key, bool ctrl);

enum class BrowseClick { Left, Right, Double };
// Mouse in the viewer window. Returns true when the click was taken by browsing (no selection
// starts; a right click also disarms the selection).
bool BrowseMouse(BrowseInput in, BrowseClick click);
