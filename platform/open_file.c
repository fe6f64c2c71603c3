/* Opens the path first and then judges the descriptor, not the path, so the file checked is the
   very one returned. */
#define _POSIX_C_SOURCE 200809L
#include "platform/open_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int lm_open_regular(const char* path) {
  if (!path) {
    errno = EINVAL;
    return -1;
  }
  /* Non-blocking only for the open itself, which is where a FIFO would wait. */
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  int error = 0;
  if (fstat(fd, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode))
    error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  if (!error) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
  }
  /* close may change errno, so the saved error is put back after it for the caller. */
  if (error) {
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}
