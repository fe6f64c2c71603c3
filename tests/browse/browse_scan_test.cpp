// The projector scan: where movies are tried, how a movie moves the scan on, when it stops.
#include "viewer/browse_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "movie/movie_file.h"
#include "tests/support/test_files.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

struct ScanRun {
  std::vector<uint32_t> starts;
  std::vector<std::string> heads;  // the 4 bytes at the file position each browse saw
};

// `raise` gives, per movie, the position a browse raises the scan to (0: none); `stop_after`
// clears the scan flag inside that browse (1-based, 0: never). Each candidate is browsed between
// two steps of the scan, as the session does.
ScanRun Scan(const std::vector<uint8_t>& bytes, std::vector<uint32_t> raise = {},
             size_t stop_after = 0) {
  TempDir dir;
  const std::string path = dir.file("proj.exe");
  WriteAll(path, bytes);
  MovieFile f;
  EXPECT_TRUE(f.Open(path));
  ScanRun run;
  uint32_t pos = 0;
  int32_t scan = 1;
  ProjectorScanner scanner;
  while (scanner.Next(f, pos, scan)) {
    run.starts.push_back(pos);
    char head[5] = {};
    if (f.Read(head, 4) != 4) head[0] = 0;
    run.heads.emplace_back(head);
    const size_t n = run.starts.size();
    if (n <= raise.size() && raise[n - 1] > pos) pos = raise[n - 1];
    if (n == stop_after) scan = 0;
    scanner.Resume(pos);
  }
  return run;
}

TEST(ScanProjector, FindsBothTagsAndSeeksToThem) {
  const ScanRun run = Scan(Bytes("MZ..RIFXabcdXFIR..RIFX"));
  EXPECT_EQ(run.starts, (std::vector<uint32_t>{4, 12, 18}));
  EXPECT_EQ(run.heads, (std::vector<std::string>{"RIFX", "XFIR", "RIFX"}));
}

TEST(ScanProjector, ResumesFourBytesAfterTheRaisedPosition) {
  // The first movie claims bytes up to 20, so the tag at 14 is inside it and skipped.
  const ScanRun run = Scan(Bytes("..RIFX........RIFX..........RIFX"), {20});
  EXPECT_EQ(run.starts, (std::vector<uint32_t>{2, 28}));
}

TEST(ScanProjector, WindowKeepsItsBytesAcrossTheSeek) {
  // After the movie at 0 the window still holds "RIFX", so "FIR" read after the seek completes
  // "XFIR" at 3; a cleared window would find nothing more.
  const ScanRun run = Scan(Bytes("RIFXFIR"));
  EXPECT_EQ(run.starts, (std::vector<uint32_t>{0, 3}));
}

TEST(ScanProjector, StopsWhenTheScanIsCleared) {
  const ScanRun run = Scan(Bytes("RIFX....RIFX....RIFX"), {}, 1);
  EXPECT_EQ(run.starts, (std::vector<uint32_t>{0}));
}

TEST(ScanProjector, RaisedBeyondTheEndStops) {
  const ScanRun run = Scan(Bytes("RIFX....RIFX"), {0xFFFFFFF0u});
  EXPECT_EQ(run.starts, (std::vector<uint32_t>{0}));
}

TEST(ScanProjector, TagsAcrossReadBlocks) {
  std::vector<uint8_t> bytes(200000, '.');
  for (size_t at : {65534u, 131070u, 199996u}) std::copy_n("XFIR", 4, bytes.begin() + at);
  EXPECT_EQ(Scan(bytes).starts, (std::vector<uint32_t>{65534, 131070, 199996}));
}

TEST(ScanProjector, NoTagNoMovie) {
  EXPECT_TRUE(Scan(Bytes("MZ RIF X FIR")).starts.empty());
  EXPECT_TRUE(Scan({}).starts.empty());
}

}  // namespace
