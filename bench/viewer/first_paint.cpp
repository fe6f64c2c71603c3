// Times a picture viewer the way a user sees it: starts PROGRAM on an X display and polls the
// whole screen until a patch of the picture's marker colour shows, then prints the milliseconds
// since the start and ends the program.
//   first_paint DISPLAY RRGGBB PROGRAM [ARG...]      (exit 1: not seen within 20 s)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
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

// The screen as the poller sees it. Through shared memory when the server offers it: a copy of
// the whole screen over the socket takes the server 30 to 80 ms, during which every request of
// the program under test waits, so a plain XGetImage poller would slow what it measures.
class ScreenShots {
 public:
  explicit ScreenShots(Display* display)
      : display_(display),
        screen_(DefaultScreen(display)),
        w_(DisplayWidth(display, screen_)),
        h_(DisplayHeight(display, screen_)) {
    if (!XShmQueryExtension(display)) return;
    shm_ = XShmCreateImage(display, DefaultVisual(display, screen_),
                           static_cast<unsigned>(DefaultDepth(display, screen_)), ZPixmap, nullptr,
                           &info_, static_cast<unsigned>(w_), static_cast<unsigned>(h_));
    if (!shm_) return;
    info_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(shm_->bytes_per_line) * shm_->height,
                         IPC_CREAT | 0600);
    void* data = info_.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(info_.shmid, nullptr, 0);
    if (info_.shmid >= 0) shmctl(info_.shmid, IPC_RMID, nullptr);  // gone with the last detach
    if (data == reinterpret_cast<void*>(-1) || !XShmAttach(display, &info_)) {
      if (data != reinterpret_cast<void*>(-1)) shmdt(data);
      XDestroyImage(shm_);
      shm_ = nullptr;
      return;
    }
    info_.shmaddr = shm_->data = static_cast<char*>(data);
    XSync(display, False);
  }
  ~ScreenShots() {
    if (!shm_) return;
    XShmDetach(display_, &info_);
    XSync(display_, False);
    shmdt(info_.shmaddr);
    shm_->data = nullptr;
    XDestroyImage(shm_);
  }
  ScreenShots(const ScreenShots&) = delete;
  ScreenShots& operator=(const ScreenShots&) = delete;

  bool PatchShown(int r, int g, int b) {
    XImage* shot = Take();
    if (!shot) return false;
    int hits = 0;
    for (int y = kStep / 2; y < h_ && hits < kMinHits; y += kStep)
      for (int x = kStep / 2; x < w_; x += kStep) hits += Near(XGetPixel(shot, x, y), r, g, b);
    if (shot != shm_) XDestroyImage(shot);
    return hits >= kMinHits;
  }

 private:
  XImage* Take() {
    const Window root = RootWindow(display_, screen_);
    if (shm_) return XShmGetImage(display_, root, shm_, 0, 0, AllPlanes) ? shm_ : nullptr;
    return XGetImage(display_, root, 0, 0, static_cast<unsigned>(w_), static_cast<unsigned>(h_),
                     AllPlanes, ZPixmap);
  }

  Display* display_;
  int screen_, w_, h_;
  XShmSegmentInfo info_{};
  XImage* shm_ = nullptr;
};

void End(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Starts the program and polls until the patch shows: 0 and the time printed, 1 when it did
// not show within 20 s or the program ended first, 2 when it shows before the start.
int TimeFirstPaint(Display* display, int r, int g, int b, char** program) {
  ScreenShots screen(display);
  if (screen.PatchShown(r, g, b)) {
    std::fprintf(stderr, "the colour is on the screen before the program starts\n");
    return 2;
  }
  setenv("DISPLAY", DisplayString(display), 1);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(program[0], program);
    _exit(127);
  }
  if (pid < 0) return 2;
  while (Clock::now() - start < std::chrono::seconds(20)) {
    if (screen.PatchShown(r, g, b)) {
      const std::chrono::duration<double, std::milli> took = Clock::now() - start;
      std::printf("%.1f\n", took.count());
      End(pid);
      return 0;
    }
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      std::fprintf(stderr, "%s ended before the picture showed\n", program[0]);
      return 1;
    }
    // Leaves the server a moment for the program's own requests.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  End(pid);
  return 1;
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
  const int result = TimeFirstPaint(display, r, g, b, argv + 3);
  XCloseDisplay(display);
  return result;
}
