/*
 * Fills the options record by walking a table that pairs each field with its key. The record's own
 * initialisers act as the defaults, so they are stated in one place. A new option needs both a
 * field and a table row.
 */
#include "settings/view_settings.h"

#include <algorithm>
#include <iterator>

#include "settings/profile.h"
#include "settings/settings_keys.h"

namespace {

struct FieldKey {
  int32_t TViewSettings::*field;
  const char* key;
};

// In record order, which is also the order of reading.
constexpr FieldKey kFields[] = {
    {&TViewSettings::DisplayOrder, ini::kKeyDisplayOrder},
    {&TViewSettings::DisplayPosition, ini::kKeyDisplayPosition},
    {&TViewSettings::EffectMode, ini::kKeyEffectMode},
    {&TViewSettings::SlideSeconds, ini::kKeySlideSeconds},
    {&TViewSettings::PcdSize, ini::kKeyPcdSize},
    {&TViewSettings::JpegQuality, ini::kKeyJpegQuality},
    {&TViewSettings::DxrWidth, ini::kKeyDxrWidth},
    {&TViewSettings::DxrHeight, ini::kKeyDxrHeight},
    {&TViewSettings::ProgressiveJpeg, ini::kKeyProgressiveJpeg},
    {&TViewSettings::PcdRLow, ini::kKeyPcdRLow},
    {&TViewSettings::PcdRHigh, ini::kKeyPcdRHigh},
    {&TViewSettings::PcdGLow, ini::kKeyPcdGLow},
    {&TViewSettings::PcdGHigh, ini::kKeyPcdGHigh},
    {&TViewSettings::PcdBLow, ini::kKeyPcdBLow},
    {&TViewSettings::PcdBHigh, ini::kKeyPcdBHigh},
    {&TViewSettings::UseDirPalette, ini::kKeyUseDirPalette},
    {&TViewSettings::ImageSelect, ini::kKeyImageSelect},
    {&TViewSettings::AutoDisplay, ini::kKeyAutoDisplay},
    {&TViewSettings::FilerLink, ini::kKeyFilerLink},
};
// Stops the build when a field is added without its row: 19 rows of 4 bytes must equal the
// record's 76.
static_assert(std::size(kFields) * sizeof(int32_t) == sizeof(TViewSettings));

}  // namespace

TViewSettings LoadViewSettings(const std::string& ini_path) {
  TViewSettings settings;  // holds the defaults until each key is read
  const TProfile profile(ini::kSectionSlideShow, ini_path);
  // The field's present value is passed as the default, so an absent DxrWidth key leaves 250 in
  // place.
  for (const FieldKey& f : kFields) settings.*f.field = profile.GetInt(f.key, settings.*f.field);
  // A stored 150 becomes 100 and -3 becomes 0. The other fields keep whatever number the file
  // holds, so their users must check ranges themselves.
  settings.JpegQuality = std::clamp(settings.JpegQuality, 0, 100);
  return settings;
}
