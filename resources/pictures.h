// The program's pictures: the 20 x 20, 16-colour toolbar bitmaps, drawn here rather than stored
// so that the repository holds no binary art, and the frame icon from the program's SVG icon.
#pragma once

#include <QIcon>
#include <QImage>

constexpr int kToolbarBitmapSize = 20;
constexpr int kIconGroupProgram = 1001;

// Toolbar bitmap 101, 102, 103, 105, 108 or 109 in 16 colours; a null image for other ids.
QImage ResourceBitmap(int id);
// Icon group 1001, the frame icon, at 16 to 256 pixels.
QIcon ProgramIcon();
