/* Opening a file for reading without waiting on what is not a plain file: a FIFO with no
 * writer blocks an ordinary open, and a device never ends. Plain C, for the GIF library too. */
#ifndef LUMORA_PLATFORM_OPEN_FILE_H
#define LUMORA_PLATFORM_OPEN_FILE_H

#ifdef __cplusplus
extern "C" {
#endif

/* A blocking read-only descriptor of a regular file (symbolic links followed), or -1 with
 * errno set: ENOENT and the like from open, EISDIR for a folder, EINVAL for a FIFO, a socket
 * or a device. The descriptor is close-on-exec. */
int lm_open_regular(const char* path);

#ifdef __cplusplus
}
#endif

#endif
