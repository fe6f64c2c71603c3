// When the command-line photo's early read may start: only once the settings file, its pixel
// limit and the hand-over decision are known, none of which needs the window system. A copy
// that hands its file to a running one never reads it.
#pragma once

#include <string>

#include <sys/types.h>
#include <unistd.h>

class EarlyRead;

// Whether a copy of the viewer other than `own_id`, whose frames have the class name
// `class_name`, listens for hand-overs: a socket named as the hand-over names them answers.
// Class names longer than 23 characters never match, as the hand-over has it.
bool AnotherCopyListens(const std::string& class_name, pid_t own_id = getpid());

// Sets the pixel limit of `ini_path` ("MaxPixels") and starts `read` on `file` unless "FilerUse"
// is on and another copy listens (that copy will get the file). True when the read started.
bool StartEarlyRead(EarlyRead& read, const std::string& file, const std::string& ini_path,
                    const std::string& class_name);
