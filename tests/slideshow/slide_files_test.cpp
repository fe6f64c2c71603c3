// The pictures a folder search yields, the list a show builds, and reading one picture.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/picture_folder.h"
#include "image/png_file.h"
#include "platform/profile.h"
#include "settings/numbered_list.h"
#include "settings/settings_keys.h"
#include "settings/view_settings.h"
#include "slideshow/slide_list.h"
#include "slideshow/slide_load.h"
#include "tests/fixtures/bmp_fixture.h"
#include "tests/fixtures/jpeg_fixture.h"
#include "tests/support/file_rights.h"
#include "tests/support/message_recorder.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& p) {
  WriteAll(p.string(), {'x'});
}

std::vector<std::string> Relative(const std::vector<std::string>& paths, const fs::path& root) {
  std::vector<std::string> out;
  for (const std::string& p : paths) out.push_back(p.substr(root.string().size()));
  return out;
}

TEST(SlideFolderSearch, KindsInOrderThenSubfoldersDepthFirstWithoutLooping) {
  TempDir dir;
  const fs::path root = dir.path();
  for (const char* name : {"Z.JPG", "x.jpg", "b.bmp", "a.dib", "p.PCD", "g.gif", "t.txt", "y.jpeg",
                           ".hidden.jpg", "w.jpg.txt", "v.bmpx", "noext", "s.PNG"})
    Touch(root / name);
  ASSERT_EQ(mkfifo((root / "fifo.jpg").c_str(), 0600), 0);  // never listed: it would block
  fs::create_directories(root / "sub" / "deeper");
  fs::create_directory(root / "folder.jpg");  // a folder is no picture
  fs::create_directory(root / "Another");
  Touch(root / "sub" / "k.bmp");
  Touch(root / "sub" / "deeper" / "d.jpg");
  Touch(root / "folder.jpg" / "f.jpg");
  Touch(root / "Another" / "n.jpg");
  fs::create_directory_symlink("..", root / "sub" / "up");    // a loop to the parent
  fs::create_directory_symlink(root / "sub", root / "twin");  // a second way into sub
  fs::create_symlink(root / "x.jpg", root / "link.jpg");      // a link to a picture counts

  std::vector<std::string> one;
  ListFolderPictures(root.string(), false, one);
  EXPECT_EQ(Relative(one, root),
            (std::vector<std::string>{"/.hidden.jpg", "/link.jpg", "/x.jpg", "/y.jpeg", "/Z.JPG",
                                      "/b.bmp", "/a.dib", "/p.PCD", "/s.PNG"}));

  std::vector<std::string> tree;
  ScanPictureTree(root.string(), true, tree);
  EXPECT_EQ(
      Relative(tree, root),
      (std::vector<std::string>{"/.hidden.jpg", "/link.jpg", "/x.jpg", "/y.jpeg", "/Z.JPG",
                                "/b.bmp", "/a.dib", "/p.PCD", "/g.gif", "/s.PNG", "/Another/n.jpg",
                                "/folder.jpg/f.jpg", "/sub/k.bmp", "/sub/deeper/d.jpg"}));

  // A root given with its trailing separator joins without doubling it.
  std::vector<std::string> slash;
  ListFolderPictures(root.string() + "/", false, slash);
  ASSERT_FALSE(slash.empty());
  EXPECT_EQ(slash.front(), (root / ".hidden.jpg").string());
}

// The scan as an ordinary user would run it: root reads every folder, so the scan runs in a
// child that has given up that right. The paths come back one per line.
std::vector<std::string> ScanAsUser(const std::string& dir) {
  const std::optional<std::string> text = RunWithoutFileRights([&] {
    std::vector<std::string> tree;
    ScanPictureTree(dir, false, tree);
    std::string out;
    for (const std::string& p : tree) out += p + "\n";
    return out;
  });
  EXPECT_TRUE(text) << "the scan as a user failed";
  std::vector<std::string> tree;
  for (size_t at = 0, nl; text && (nl = text->find('\n', at)) != std::string::npos; at = nl + 1)
    tree.push_back(text->substr(at, nl - at));
  return tree;
}

TEST(SlideFolderSearch, UnreadableFoldersArePassedOver) {
  TempDir dir;
  fs::create_directories(dir.path() / "closed" / "inner");
  Touch(dir.path() / "closed" / "c.jpg");
  Touch(dir.path() / "closed" / "inner" / "i.jpg");
  Touch(dir.path() / "open.jpg");
  chmod(dir.path().c_str(), 0755);  // a user of no rights may enter the folder itself
  chmod((dir.path() / "open.jpg").c_str(), 0644);
  chmod((dir.path() / "closed").c_str(), 0);
  const std::vector<std::string> tree = ScanAsUser(dir.path().string());
  chmod((dir.path() / "closed").c_str(), 0700);
  EXPECT_EQ(Relative(tree, dir.path()), std::vector<std::string>{"/open.jpg"});
}

// Folders nested past the system's path limit: the scan opens each relative to its parent,
// so the picture at the bottom is found with its whole path.
TEST(SlideFolderSearch, PathsLongerThanTheSystemLimitAreKeptWhole) {
  TempDir dir;
  const std::string name(200, 'd');
  int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  std::string expected = dir.path().string();
  for (int level = 0; level < 25; ++level) {
    ASSERT_EQ(mkdirat(fd, name.c_str(), 0700), 0);
    const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
    expected += "/" + name;
  }
  close(openat(fd, "deep.jpg", O_CREAT | O_WRONLY, 0600));
  std::vector<std::string> tree;
  ScanPictureTree(dir.path().string(), false, tree);
  // Taken apart again from the bottom, as remove_all cannot reach that deep.
  ASSERT_EQ(unlinkat(fd, "deep.jpg", 0), 0);
  for (int level = 0; level < 25; ++level) {
    const int up = openat(fd, "..", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = up;
    ASSERT_EQ(unlinkat(fd, name.c_str(), AT_REMOVEDIR), 0);
  }
  close(fd);
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_GT(tree[0].size(), 4096u);
  EXPECT_EQ(tree[0], expected + "/deep.jpg");
}

TEST(SlideList, DirectoryModeReplacesTheStoredListInOneGo) {
  TempDir dir;
  const std::string ini = dir.file("lumora32.ini");
  fs::create_directory(dir.path() / "pics");
  Touch(dir.path() / "pics" / "b.jpg");
  Touch(dir.path() / "pics" / "a.bmp");
  WriteNumberedList(ini, ini::kSectionDirFileList, {"old1", "old2", "old3"});
  WritePrivateProfileString(ini::kSectionImageDir, ini::kKeyImageDir,
                            (dir.path() / "pics").string(), ini);
  TViewSettings settings;
  settings.ImageSelect = 1;
  const std::vector<std::string> list = BuildSlideList(settings, ini, false);
  const std::vector<std::string> expected = {(dir.path() / "pics" / "b.jpg").string(),
                                             (dir.path() / "pics" / "a.bmp").string()};
  EXPECT_EQ(list, expected);
  EXPECT_EQ(ReadNumberedList(ini, ini::kSectionDirFileList), expected);
  EXPECT_EQ(GetPrivateProfileSection(ini::kSectionDirFileList, ini).size(), 2u);

  // File mode reads the dialog's list up to its first gap and writes nothing.
  WriteNumberedList(ini, ini::kSectionFileList, {"/p/1.jpg", "/p/2.jpg"});
  WritePrivateProfileString(ini::kSectionFileList, "4", "/p/4.jpg", ini);
  settings.ImageSelect = 0;
  EXPECT_EQ(BuildSlideList(settings, ini, false),
            (std::vector<std::string>{"/p/1.jpg", "/p/2.jpg"}));
}

TEST(SlideLoad, ReadsEachKindSilentlyAndReducesForAPaletteScreen) {
  TempDir dir;
  BmpFixture bmp;
  bmp.bits = 24;
  bmp.width = 33;
  bmp.height = 17;
  WriteAll(dir.file("p.BMP"), MakeBmp(bmp));
  JpegFixture jpeg;
  jpeg.width = 40;
  jpeg.height = 30;
  jpeg.samples = PhotoRgb(40, 30);
  WriteAll(dir.file("p.jpeg"), EncodeJpeg(jpeg));
  WriteAll(dir.file("p.txt"), MakeBmp(bmp));
  WriteAll(dir.file("p.gif"), MakeBmp(bmp));  // refused while no GIF library is bound
  WriteAll(dir.file("bad.jpg"), {'n', 'o', 't'});
  WriteAll(dir.file("bad.dib"), {'B', 'M'});
  {
    const std::vector<uint8_t> bytes = MakeBmp(bmp);
    DibSlot png;
    ASSERT_EQ(ReadBmp(bytes.data(), bytes.size(), png), BmpStatus::kOk);
    ASSERT_TRUE(WritePngFile(TDib(png.get(), false), dir.file("p.png")));
    const std::vector<uint8_t> whole = ReadAll(dir.file("p.png"));
    WriteAll(dir.file("cut.png"), {whole.begin(), whole.begin() + 60});
  }
  ASSERT_EQ(mkfifo(dir.file("fifo.jpg").c_str(), 0600), 0);

  MessageRecorder boxes;
  struct Case {
    const char* name;
    int screen_bits;
    int bits;  // 0: refused
  };
  for (const Case& c : {Case{"p.BMP", 24, 24}, Case{"p.BMP", 8, 8}, Case{"p.jpeg", 32, 24},
                        Case{"p.jpeg", 8, 8}, Case{"p.txt", 24, 0}, Case{"missing.jpg", 24, 0},
                        Case{"p.gif", 24, 0}, Case{"bad.dib", 24, 0}, Case{"fifo.jpg", 24, 0},
                        Case{"p.png", 24, 24}, Case{"p.png", 8, 8}, Case{"cut.png", 24, 0}}) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.screen_bits));
    DibSlot slot = LoadSlidePicture(dir.file(c.name), {1, c.screen_bits, false});
    if (c.bits == 0) {
      EXPECT_FALSE(slot);
      continue;
    }
    ASSERT_TRUE(slot);
    const TDib dib(slot.get(), false);
    EXPECT_EQ(dib.BitsPerPixel(), c.bits);
  }
  EXPECT_EQ(boxes.count(), 0u);
}

}  // namespace
