// The volumes a user can browse, standing in for drives: the root folder, the home folder and
// the mounted removable, network and data volumes, each named by its mount point.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Mount points from the text of /proc/self/mounts (fields: device, mount point with octal
// escapes, type, ...), without pseudo file systems and system folders; "/" first, then `home`
// (when it is a folder other than "/"), then the rest in mount order, each once.
std::vector<std::string> BrowsableVolumes(std::string_view mounts_text, const std::string& home);
// The same for this machine: /proc/self/mounts and $HOME, only folders that exist.
std::vector<std::string> SystemVolumes();

// The volume of a folder: the one whose mount point is the longest prefix of it, by whole
// names; "/" when none is (the list always has it in practice).
std::string VolumeOfFolder(const std::vector<std::string>& volumes, const std::string& folder);
