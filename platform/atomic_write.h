// Writing a file whole or not at all: the bytes go to a new file of a unique name in the
// target's folder, which is renamed over the target's path only once it is complete. On any
// failure the path is as it was and the temporary file is gone.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

enum class AtomicWriteResult {
  kOk,
  kCannotCreate,  // no writable folder, or a target that is read-only or not a regular file
  kWriteFailed,   // the writer failed, or the disk filled, or the rename did not happen
};

// Calls `write` with a binary stream on the temporary file; `write` returns false to give up.
// The rename replaces whatever name stands at the path: a symbolic link there is replaced by
// the new file, and the file it pointed to is never opened nor changed (a converter run in a
// downloaded folder must not write where its links point). A replaced file keeps its
// permission bits; a new one gets those the umask allows.
// The data reaches the disk before the rename only when something stood at the path, so that a
// crash cannot leave an empty file where a whole one was; a new file is not synced, nor the
// folder. Files that are only a cache, made again when lost, are never synced (kNever).
enum class AtomicSync { kReplaced, kNever };
AtomicWriteResult WriteFileAtomically(const std::string& target,
                                      const std::function<bool(std::FILE*)>& write,
                                      AtomicSync sync = AtomicSync::kReplaced);

// The path a chain of symbolic links at `path` ends at, whether or not that file exists yet;
// `path` itself when it is no link. For files that are meant to be written through their links.
std::string FollowLinks(const std::string& path);

// How the data of a file reaches the disk (fsync unless replaced); returns the previous one.
// Lets tests count the syncs without timing them.
using FileSyncFunction = int (*)(int fd);
FileSyncFunction SetFileSyncFunction(FileSyncFunction sync);
