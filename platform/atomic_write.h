// Writing a file whole or not at all: the bytes go to a new file of a unique name in the
// target's folder, which is flushed to the disk and renamed over the target only once it is
// complete. On any failure the target is as it was and the temporary file is gone.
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
// A symbolic link keeps pointing where it did: the file it names is the one replaced. A
// replaced file keeps its permission bits; a new one gets those the umask allows.
AtomicWriteResult WriteFileAtomically(const std::string& target,
                                      const std::function<bool(std::FILE*)>& write);
