/*
 * Prints an image on one page without a dialog. PrintWithoutDialog checks the printer, opens the
 * painter on it and has the printout draw each page it has; a failure on the way is reported in a
 * box and ends the run. PrintPage takes its rectangle from PrintDestination, in image pixels, and
 * lets the painter's window and viewport scale it to the device.
 */
#include "viewer/printout.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "image/dib.h"
#include "platform/message_box.h"
#include "platform/translate.h"
#include "resources/string_table.h"
#include "viewer/dib_image.h"

namespace {

// A float truncated toward zero, held to the int range first so no conversion overflows.
int TruncToInt(float v) {
  // Only NaN differs from itself; clamp would let it through to a cast that is undefined for it.
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -2147483520.0f, 2147483520.0f));
}

// The offset as the page setup keeps it: its low 16 bits, unsigned.
int Offset16(float v) {
  // Values outside 0 to 65535 wrap: -1 becomes 65535 and 70000 becomes 4464.
  return static_cast<uint16_t>(static_cast<uint32_t>(TruncToInt(v)));
}

void ReportPrintError(const std::string& title, int reason) {
  const char* format = Tr(ResourceString(IDS_PRN_NOTPRINTED));
  const char* why = Tr(ResourceString(reason));
  std::vector<char> text(title.size() + std::char_traits<char>::length(format) +
                         std::char_traits<char>::length(why) + 1);
  std::snprintf(text.data(), text.size(), format, title.c_str(), why);
  lm_message_box(text.data(), ResourceString(IDS_PRN_CAPTION), LM_MB_OK | LM_MB_ICONSTOP);
}

}  // namespace

bool PrinterMissing(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) return printer.outputFileName().isEmpty();
  return !printer.isValid() || printer.printerName().isEmpty();
}

// A 1000 x 500 image on a 2000 x 3000 page has sx = 1.8 and sy = 5.4, so the width limits: x = 50,
// y = (3000 / 1.8 - 500) / 2 = 583 after truncation, and the size is 900 x 450.
QRect PrintDestination(int width, int height, int page_width, int page_height) {
  if (width <= 0 || height <= 0 || page_width <= 0 || page_height <= 0) return {};
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  const auto pw = static_cast<float>(page_width), ph = static_cast<float>(page_height);
  QRect dest(0, 0, TruncToInt(w * 0.9f), TruncToInt(h * 0.9f));
  const float sx = 0.9f * pw / w;
  const float sy = 0.9f * ph / h;
  int x = 0, y = 0;
  if (sx > sy) {
    x = Offset16((pw / sy - w) * 0.5f);
    y = Offset16(h * 0.1f * 0.5f);
  } else {
    y = Offset16((ph / sx - h) * 0.5f);
    x = Offset16(w * 0.1f * 0.5f);
  }
  dest.translate(x, y);
  return dest;
}

void TWindowPrintout::PrintPage(QPainter& dc, QSize page) const {
  if (!SourceDib || !SourceDib->IsOk()) return;
  const int w = SourceDib->Width(), h = SourceDib->Height();
  const QRect dest = PrintDestination(w, h, page.width(), page.height());
  if (dest.isEmpty()) return;
  dc.save();
  // Isotropic mapping: image pixels onto the page with one scale, the smaller of the two.
  const double scale = std::min(double(page.width()) / w, double(page.height()) / h);
  // For 1000 x 500 on 2000 x 3000 the scale is 2 and the viewport 2000 x 1000. Neither call clips,
  // so a destination below the window's 500 rows still prints.
  dc.setViewport(0, 0, static_cast<int>(w * scale), static_cast<int>(h * scale));
  dc.setWindow(0, 0, w, h);
  dc.setRenderHint(QPainter::SmoothPixmapTransform, false);
  dc.drawImage(dest, DibToImage(*SourceDib));
  dc.restore();
}

bool PrintWithoutDialog(QPrinter& printer, const TWindowPrintout& printout, QWidget*) {
  if (PrinterMissing(printer)) {
    lm_message_box(ResourceString(IDS_PRN_NODEFAULT), ResourceString(IDS_PRN_CAPTION),
                   LM_MB_OK | LM_MB_ICONSTOP);
    return false;
  }
  printer.setDocName(QString::fromStdString(printout.Title()));
  QPainter dc;
  if (!dc.begin(&printer)) {
    ReportPrintError(printout.Title(), IDS_PRN_GENERIC);
    return false;
  }
  const QSize page(printer.width(), printer.height());
  // begin() has already opened the first page, so newPage() is called only before later ones.
  for (int p = 1; printout.HasPage(p); ++p) {
    if (p > 1 && !printer.newPage()) {
      ReportPrintError(printout.Title(), IDS_PRN_GENERIC);
      return false;
    }
    printout.PrintPage(dc, page);
  }
  if (!dc.end()) {
    ReportPrintError(printout.Title(), IDS_PRN_GENERIC);
    return false;
  }
  return true;
}
