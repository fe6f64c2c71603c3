/*
 * Takes the show's paths from the stored numbered list when ImageSelect is 0, and otherwise
 * searches the image folder and stores what it found before returning it.
 */
#include "slideshow/slide_list.h"

#include "image/picture_folder.h"
#include "settings/numbered_list.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"
#include "settings/view_settings.h"

std::vector<std::string> BuildSlideList(const TViewSettings& settings, const std::string& ini,
                                        bool gif_bound) {
  if (settings.ImageSelect == 0) return ReadNumberedList(ini, ini::kSectionFileList);
  std::string dir;
  TProfile(ini::kSectionImageDir, ini).GetString(ini::kKeyImageDir, dir);
  std::vector<std::string> list;
  ScanPictureTree(dir, gif_bound, list);
  // Written even when the search finds nothing.
  WriteNumberedList(ini, ini::kSectionDirFileList, list);
  return list;
}
