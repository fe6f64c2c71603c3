/*
 * Reads with 0 as the default, so one test covers absent and non-positive values and no negative
 * reaches the unsigned cast.
 */
#include "settings/max_pixels.h"

#include "platform/pixel_limit.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"

uint64_t LoadMaxPixels(const std::string& ini_path) {
  const int value = TProfile(ini::kSectionEnvironment, ini_path).GetInt(ini::kKeyMaxPixels, 0);
  return value > 0 ? static_cast<uint64_t>(value) : LM_DEFAULT_MAX_PIXELS;
}
