// The clipboard formats of the viewer: the packed DIB and its palette in formats of our own,
// beside the picture every desktop program understands.
#pragma once

inline constexpr char kDibMimeType[] = "application/x-lumora-dib";
inline constexpr char kPaletteMimeType[] = "application/x-lumora-palette";
inline constexpr char kBmpMimeType[] = "image/bmp";

// The clipboard holds a picture that paste can take.
bool ClipboardHasPicture();
