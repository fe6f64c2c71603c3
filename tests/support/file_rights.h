// Root opens any file whatever its mode, so a test run as root (as CI runs) never meets a file
// without read permission. These let a forked child meet it as an ordinary user would.
#pragma once

#include <functional>
#include <optional>
#include <string>

// From now on file permissions hold for this process and for what it executes. There is no way
// back: call it in a forked child. It keeps its user (so the build tree stays reachable) and
// gives up only the rights that pass over permissions. False when they could not be given up.
bool GiveUpFileRights();

// What `job` returns, run in a forked child that has given up those rights; nothing when the
// child could not give them up, crashed, or was still running after `seconds` (it is killed).
std::optional<std::string> RunWithoutFileRights(const std::function<std::string()>& job,
                                                double seconds = 10);
