// The menu resource LUMORA and the main toolbar layout: texts and command ids of the frame,
// kept as tables so that the frame builds them and tests read them from one place.
#pragma once

#include <span>

enum class MenuKind { kPopup, kSubPopup, kEndSubPopup, kItem, kSeparator };

struct MenuItemResource {
  MenuKind kind;
  int id;  // command id of an item, 0 otherwise
  const char* text;
};

// The menu named after the application, in order: each popup runs to the next popup.
std::span<const MenuItemResource> LumoraMenu();

// One toolbar position: a button (bitmap resource and command) or, with bitmap 0, a separator.
struct ToolbarItemResource {
  int bitmap;
  int command;
};

constexpr int kToolbarSeparatorWidth = 6;
inline constexpr char kToolbarCaption[] = "メインツールバー";

std::span<const ToolbarItemResource> MainToolbar();
