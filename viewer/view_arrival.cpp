// The photo named on the command line, painted from the rows its read ahead has in while the
// read goes on: a big photo shows once the visible rows are read, not the whole of it. The
// document stays empty meanwhile; the read's end opens the file as usual, which takes the
// read's picture (or reads the file again, boxes and all, when the read is not good enough).
#include <algorithm>

#include "convert/gui/queued_call.h"
#include "image/file_kind.h"
#include "viewer/dib_image.h"
#include "viewer/dib_render.h"
#include "viewer/early_read.h"
#include "viewer/open_failure.h"
#include "viewer/program_values.h"
#include "viewer/view_window.h"

bool TBmpViewWindow::ShowArriving(const std::string& path) {
  if (FileKindOf(path) != FileKind::kJpeg || OpenProblem(path)) return false;
  const LmHandle block = early_read_->ArrivingBlock(path, ScreenBitsPerPixel);
  if (!block) return false;
  const TDib view(block, false);
  if (!view.IsOk() || !RenderableDepth(view.BitsPerPixel())) return false;
  arrival_ = block;
  arrival_table_ = DibColorTable(view);
  // Queued: the read's thread only posts, the window handles the end on its own thread.
  early_read_->CallAtEnd([this] { QueueCall(this, [this] { ArrivalEnded(); }); });
  viewport()->update();
  return true;
}

void TBmpViewWindow::ArrivalEnded() {
  if (!arrival_) return;  // another picture came first
  DropArrival();
  OpenImageFile(CmdLineFile);
}

void TBmpViewWindow::DropArrival() {
  if (!arrival_) return;
  early_read_->CallAtEnd({});
  arrival_ = nullptr;
  arrival_table_.clear();
  viewport()->update();
}

// Waits for the rows under `part` (bounded by the read: it ends or they come), and gives the
// part of it they cover; the rest is painted as background until they are in.
QRect TBmpViewWindow::RowsIn(const TDib& dib, const QRect& picture, const QRect& part) {
  if (part.isEmpty() || picture.height() <= 0) return part;
  const int64_t h = dib.Height(), shown = picture.height();
  const int64_t last = part.bottom() - picture.top();  // the lowest shown row of the part
  const auto needed = static_cast<uint32_t>(last * h / shown + 1);
  const int64_t in = early_read_->RowsIn(needed);
  // Shown row j shows picture row j * h / shown: those below `in` are read.
  const int64_t shown_in = std::min<int64_t>(shown, (in * shown + h - 1) / h);
  QRect covered = part;
  covered.setBottom(std::min<int>(part.bottom(), picture.top() + static_cast<int>(shown_in) - 1));
  return covered;
}
