// The picture named on the command line, read on a thread of its own while the window system
// starts, for the first open of that file to take. The read is a guess made ahead: when it had
// anything to say (a box it asked for), when the pixel limit or the screen then in force ask
// for another result, or when another file is opened, it is dropped and the file read again as
// usual, boxes and all. Until it is taken, the rows it has read can be painted.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "image/jpeg_file.h"
#include "image/packed_dib.h"

// A picture's width and height in pixels.
struct PictureSize {
  uint32_t width = 0, height = 0;
};

class EarlyRead : private JpegReadObserver {
 public:
  EarlyRead() = default;
  EarlyRead(const EarlyRead&) = delete;
  EarlyRead& operator=(const EarlyRead&) = delete;
  ~EarlyRead();  // waits for a read still under way

  // Starts reading `path` when it names a JPEG file; does nothing otherwise or when a read
  // was started before.
  void Start(const std::string& path);
  // Waits for the read and hands over its picture when `path` is the file it read, the read
  // went through without a box, the picture is within the pixel limit and a screen of
  // `screen_bits` shows it as read (above 8 bits). An empty slot otherwise, and on every later
  // call.
  DibSlot Take(const std::string& path, int screen_bits);
  // The size the picture of `path` will be shown at, as soon as the read knows it (waiting for
  // its header, not its pixels), for the window to take its size before it shows. None when
  // no read of `path` is under way or was taken, the read failed before its header, or the
  // picture is beyond the pixel limit.
  std::optional<PictureSize> ShownSize(const std::string& path);

  // The block the read of `path` fills, for painting the rows that are in before the read
  // ends (RowsIn); it lives until Take. Waits until the block is made or the read ends. Null
  // when Take would not hand the picture over for what is known now (another file, a screen
  // of 8 or fewer bits, beyond the pixel limit), when the picture is turned once read, or
  // after Take.
  LmHandle ArrivingBlock(const std::string& path, int screen_bits);
  // Waits until `rows` rows from the top of that block are in or the read ends; the rows in.
  uint32_t RowsIn(uint32_t rows);
  // `on_end` runs on the reading thread as the read ends, or at once when it has ended or
  // none was started. An empty function takes a waiting one back: once this returns, it does
  // not run.
  void CallAtEnd(std::function<void()> on_end);

 private:
  void OnSize(uint32_t width, uint32_t height) override;
  void OnBlock(LmHandle block) override;
  void OnRows(uint32_t rows) override;
  void Finish();

  std::thread thread_;
  std::string path_;
  DibSlot picture_;
  int result_ = 0;
  unsigned boxes_ = 0;
  std::mutex mutex_;  // guards what follows, told by the reading thread
  std::condition_variable told_;
  std::optional<PictureSize> size_;
  LmHandle block_ = nullptr;  // told by OnBlock, forgotten at Take
  uint32_t rows_ = 0;
  bool done_ = false;
  std::function<void()> on_end_;
};

// The one early read of the program, of the file named on its command line.
EarlyRead& CommandLineRead();
