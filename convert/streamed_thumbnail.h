// A thumbnail written while its JPEG is decoded: a thread of its own shrinks the rows as they
// come in and hands each finished row to the PNG writer, so that the file is complete soon
// after the decoder's last row instead of a shrink and a write later.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "image/dib.h"
#include "image/jpeg_file.h"
#include "image/png_file.h"
#include "image/resample.h"

class StreamedThumbnail : public JpegReadObserver {
 public:
  StreamedThumbnail(uint32_t size, std::string out, const PngWriteOptions& png);
  StreamedThumbnail(const StreamedThumbnail&) = delete;
  StreamedThumbnail& operator=(const StreamedThumbnail&) = delete;
  // Gives the file up if Finish was not called, and waits for the thread.
  ~StreamedThumbnail() override;

  void OnSize(uint32_t /*width*/, uint32_t /*height*/) override {}
  // Starts the thread for a 24-bit block; other blocks are left to the caller.
  void OnBlock(LmHandle block) override;
  void OnRows(uint32_t rows) override;

  // Whether the read's rows went to the thread.
  bool Started() const { return worker_.joinable(); }
  // After the read: waits for the file when the read was `complete`, else gives the file up
  // (a read whose data ended early made up its last rows). True when the file was written.
  bool Finish(bool complete);

 private:
  bool WaitFor(uint32_t need, bool to_end);
  const uint8_t* Row(uint32_t y);
  void Write();

  uint32_t size_;
  std::string out_;
  PngWriteOptions png_;
  std::unique_ptr<TDib> source_;
  DibSlot small_;
  std::unique_ptr<TDib> dest_;
  std::unique_ptr<RowResampler> resampler_;

  std::mutex mutex_;
  std::condition_variable arrived_;
  uint32_t rows_ = 0;         // from the top, decoded
  uint32_t waiting_for_ = 0;  // the rows the thread sleeps for; 0 while it works
  bool ended_ = false;        // the read is over
  bool given_up_ = false;     // and its rows are not to be written
  bool written_ = false;
  std::thread worker_;
};
