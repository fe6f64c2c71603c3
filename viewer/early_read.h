// The picture named on the command line, read on a thread of its own while the window system
// starts, for the first open of that file to take. The read is a guess made ahead: when it had
// anything to say (a box it asked for), when the pixel limit or the screen then in force ask
// for another result, or when another file is opened, it is dropped and the file read again as
// usual, boxes and all.
#pragma once

#include <string>
#include <thread>

#include "image/packed_dib.h"

class EarlyRead {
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

 private:
  std::thread thread_;
  std::string path_;
  DibSlot picture_;
  int result_ = 0;
  unsigned boxes_ = 0;
};

// The one early read of the program, of the file named on its command line.
EarlyRead& CommandLineRead();
