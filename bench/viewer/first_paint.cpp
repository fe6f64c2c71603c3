// Times a picture viewer the way a user sees it: starts PROGRAM on an X display and polls the
// whole screen until a patch of the picture's marker colour shows, then prints the milliseconds
// since the start and ends the program.
//   first_paint DISPLAY RRGGBB PROGRAM [ARG...]      (exit 1: not seen within 20 s)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStep = 8;  // grid of screen pixels looked at
constexpr int kMinHits =
    1500;  // grid points of the colour: a screenful of patches, not a stray dot
constexpr int kTolerance = 24;  // per channel: the picture is a JPEG

bool Near(unsigned long pixel, int r, int g, int b) {
  const int pr = static_cast<int>((pixel >> 16) & 0xFF), pg = static_cast<int>((pixel >> 8) & 0xFF),
            pb = static_cast<int>(pixel & 0xFF);
  return std::abs(pr - r) <= kTolerance && std::abs(pg - g) <= kTolerance &&
         std::abs(pb - b) <= kTolerance;
}

bool PatchShown(Display* display, int r, int g, int b) {
  const int screen = DefaultScreen(display);
  const int w = DisplayWidth(display, screen), h = DisplayHeight(display, screen);
  XImage* shot = XGetImage(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(w),
                           static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!shot) return false;
  int hits = 0;
  for (int y = kStep / 2; y < h && hits < kMinHits; y += kStep)
    for (int x = kStep / 2; x < w; x += kStep) hits += Near(XGetPixel(shot, x, y), r, g, b);
  XDestroyImage(shot);
  return hits >= kMinHits;
}

void End(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s DISPLAY RRGGBB PROGRAM [ARG...]\n", argv[0]);
    return 2;
  }
  const unsigned long colour = std::strtoul(argv[2], nullptr, 16);
  const int r = static_cast<int>((colour >> 16) & 0xFF), g = static_cast<int>((colour >> 8) & 0xFF),
            b = static_cast<int>(colour & 0xFF);
  Display* display = XOpenDisplay(argv[1]);
  if (!display) {
    std::fprintf(stderr, "cannot open display %s\n", argv[1]);
    return 2;
  }
  if (PatchShown(display, r, g, b)) {
    std::fprintf(stderr, "the colour is on the screen before the program starts\n");
    return 2;
  }
  setenv("DISPLAY", argv[1], 1);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  if (pid < 0) return 2;
  int result = 1;
  while (Clock::now() - start < std::chrono::seconds(20)) {
    if (PatchShown(display, r, g, b)) {
      const std::chrono::duration<double, std::milli> took = Clock::now() - start;
      std::printf("%.1f\n", took.count());
      result = 0;
      break;
    }
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      std::fprintf(stderr, "%s ended before the picture showed\n", argv[3]);
      XCloseDisplay(display);
      return 1;
    }
  }
  End(pid);
  XCloseDisplay(display);
  return result;
}
