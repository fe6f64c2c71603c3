#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "image/bmp_file.h"
#include "image/jpeg_file.h"
#include "image/pcd_file.h"
#include "tests/codecs/codec_test_util.h"
#include "tests/support/message_recorder.h"

namespace {

// A FIFO with no writer, or a device, in a folder of pictures: opening it for reading
// must not wait for a writer, nor read without end; each reader refuses it as unopenable.
TEST(PathReaders, RefuseWhatIsNotAPlainFile) {
  TempDir dir;
  const std::string fifo = dir.file("fifo.jpg");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Reader {
    const char* name;
    std::function<int(const std::string&, DibSlot&)> read;
    int refused;
  } readers[] = {
      {"BMP", [](const std::string& p, DibSlot& s) { return ReadBmpFile(p, s); }, 0},
      {"JPEG", [](const std::string& p, DibSlot& s) { return ReadJpegFile(p, s, kJpegViewer, 24); },
       0},
      {"Photo CD", [](const std::string& p, DibSlot& s) { return ReadPcdFile(p, s, 2, 0); }, 100},
  };
  for (const std::string& path : {fifo, std::string("/dev/zero"), dir.path().string()})
    for (const Reader& r : readers) {
      SCOPED_TRACE(std::string(r.name) + " " + path);
      MessageRecorder boxes;
      DibSlot slot = SentinelSlot();
      const LmHandle before = slot.get();
      EXPECT_EQ(r.read(path, slot), r.refused);
      EXPECT_EQ(slot.get(), before);
    }
}

}  // namespace
