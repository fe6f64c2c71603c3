/*
 * Checks the folder logic behind the dialog's panes against real temporary folders, with no window
 * involved. The first tests take the free functions one at a time: joining a list entry to a path,
 * listing sub-folders, matching files by type number and picking volumes out of mount table text.
 * The last test drives FolderState through a sequence of changes in which each step depends on the
 * folder left by the one before.
 */
#include "convert/gui/folder_panes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/volumes.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

namespace {

void Touch(const fs::path& p) {
  std::ofstream(p) << "x";
}

// Only a non-empty name in brackets moves the path: "[..]" goes up and stops at "/", "[old]" goes
// down, while a bare "old" or "[]" leaves it as it was. A trailing slash adds no level, so
// "/pics/" goes up to "/" just as "/pics" does.
TEST(JoinFolderEntry, ParentAndChildOnPosixPaths) {
  const struct {
    const char* path;
    const char* entry;
    const char* joined;
  } cases[] = {
      {"/pics/old", "[..]", "/pics"}, {"/pics", "[..]", "/"},
      {"/pics/", "[..]", "/"},        {"/pics", "[old]", "/pics/old"},
      {"/", "[pics]", "/pics"},       {"/media/usb", "[a b]", "/media/usb/a b"},
      {"/pics", "old", "/pics"},      {"/pics", "[]", "/pics"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JoinFolderEntry(c.path, c.entry), c.joined) << c.path << " " << c.entry;
}

TEST(FolderEntries, SubFoldersInBracketsWithTheParentExceptAtTheRoot) {
  TempDir dir;
  for (const char* d : {"b", "A", ".hidden", "c.jpg"}) fs::create_directory(dir.path() / d);
  Touch(dir.path() / "file.jpg");
  // A link to a folder is listed like a folder; the hidden folder and the plain file are not.
  fs::create_directory_symlink(dir.path() / "b", dir.path() / "link");
  EXPECT_EQ(FolderEntries(dir.path().string()), (Names{"[..]", "[A]", "[b]", "[c.jpg]", "[link]"}));
  const Names root = FolderEntries("/");
  EXPECT_TRUE(std::find(root.begin(), root.end(), "[..]") == root.end());
  // A folder that is gone gives no entries at all, not even "[..]".
  EXPECT_TRUE(FolderEntries(dir.file("gone")).empty());
}

TEST(MatchingFiles, PatternsIgnoreCaseAndTakeOnlyFiles) {
  TempDir dir;
  for (const char* f : {"a.jpg", "B.JPG", "c.jpeg", "d.Jpe", "e.jpg.bak", "f.bmp", "g.png", "h"})
    Touch(dir.path() / f);
  fs::create_directory(dir.path() / "dir.jpg");
  const std::string folder = dir.path().string();
  // B.JPG between a.jpg and c.jpeg shows that sorting ignores case too: in byte order it would
  // come first.
  EXPECT_EQ(MatchingFiles(folder, 3), (Names{"a.jpg", "B.JPG", "c.jpeg", "d.Jpe"}));
  EXPECT_EQ(MatchingFiles(folder, 4), Names{"f.bmp"});
  EXPECT_EQ(MatchingFiles(folder, 7), Names{});
  EXPECT_EQ(MatchingFiles(folder, -1), Names{"f.bmp"});  // an unknown type lists *.bmp
}

TEST(Volumes, MountPointsAUserCanBrowse) {
  const char* mounts =
      "overlay / overlay rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "tmpfs /run/user/1000 tmpfs rw 0 0\n"
      "/dev/sdb1 /run/media/jo/USB\\040KEY vfat rw 0 0\n"
      "/dev/sda2 /home ext4 rw 0 0\n"
      "/dev/sda3 /etc/hosts ext4 rw 0 0\n"
      "server:/pub /mnt/pub nfs4 rw 0 0\n"
      "sysfs /sys sysfs rw 0 0\n"
      "/dev/sdc1 /data ext4 rw 0 0\n"
      "/dev/sdc1 /data ext4 rw 0 0\n";
  // The home folder has no mount line of its own, yet it comes second with its slash trimmed. \040
  // is decoded to a space, and /data, mounted twice, appears once.
  const Names volumes = BrowsableVolumes(mounts, "/home/jo/");
  EXPECT_EQ(volumes,
            (Names{"/", "/home/jo", "/run/media/jo/USB KEY", "/home", "/mnt/pub", "/data"}));
  EXPECT_EQ(VolumeOfFolder(volumes, "/home/jo/pics"), "/home/jo");
  // A volume matches whole path components, so /home/joe is not inside /home/jo and falls to
  // /home. Where several match, the longest wins.
  EXPECT_EQ(VolumeOfFolder(volumes, "/home/joe"), "/home");
  EXPECT_EQ(VolumeOfFolder(volumes, "/database"), "/");
  EXPECT_EQ(VolumeOfFolder(volumes, "/run/media/jo/USB KEY/a"), "/run/media/jo/USB KEY");
}

TEST(FolderState, KeepsAFolderPerVolumeAndFallsBackWhenOneGoes) {
  TempDir a, b;
  fs::create_directories(a.path() / "x/y");
  const std::string va = a.path().string(), vb = b.path().string();
  FolderState state({"/", va, vb}, va + "/x/y");
  EXPECT_EQ(state.CurrentVolume(), va);
  EXPECT_EQ(state.CurrentFolder(), va + "/x/y");
  ASSERT_TRUE(state.ChangeVolume(vb));
  EXPECT_EQ(state.CurrentFolder(), vb);
  ASSERT_TRUE(state.ChangeVolume(va));
  EXPECT_EQ(state.CurrentFolder(), va + "/x/y");  // remembered
  EXPECT_FALSE(state.ChangeFolder(va + "/none"));
  EXPECT_EQ(state.CurrentFolder(), va + "/x/y");
  fs::remove_all(a.path() / "x");
  EXPECT_EQ(state.CurrentFolder(), va);  // the nearest folder that still exists
  EXPECT_FALSE(state.ChangeVolume("/not-a-volume"));
  // The path climbs out of vb and back in with a slash at the end; it must be normalised before it
  // can equal vb.
  ASSERT_TRUE(state.ChangeFolder(vb + "/../" + b.path().filename().string() + "/"));
  EXPECT_EQ(state.CurrentVolume(), vb);
  EXPECT_EQ(state.CurrentFolder(), vb);
}

}  // namespace
