/*
 * Finds windows on an X display by the exact text of their title, then reads their pixels or sends
 * them events. Every call of a session searches again from the root and keeps no window id, so a
 * caption that has changed since gives false and the caller can try again. A session holds one
 * connection for its lifetime, while the listing of titles opens and closes its own. Xlib's error
 * handler belongs to the whole process: a session leaves the ignoring one installed, the listing
 * puts the previous one back.
 */
#include "tests/viewer/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Gives an empty name when the property is missing or is not of type UTF8_STRING.
std::string WindowName(Display* d, Window w) {
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string name;
  // The length is asked for in 32-bit units, so 4096 allows 16384 bytes; `count` comes back in
  // bytes because the text is stored in 8-bit items.
  if (XGetWindowProperty(d, w, net_name, 0, 4096, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    name.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return name;
}

void Collect(Display* d, Window w, std::vector<std::string>& titles) {
  XWindowAttributes a;
  // An unviewable window ends the walk of its whole branch, which loses nothing: no window below
  // it can be viewable either.
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return;
  const std::string name = WindowName(d, w);
  if (!name.empty()) titles.push_back(name);
  Window root, parent;
  Window* children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
  for (unsigned i = 0; i < n; ++i) Collect(d, children[i], titles);
  if (children) XFree(children);
}

// Windows may vanish between the listing and the look at them: the default handler would end
// the test.
int IgnoreErrors(Display*, XErrorEvent*) {
  // Returning lets Xlib carry on; the failed call then reports failure to its caller, which treats
  // the window as absent.
  return 0;
}

// The first window at or under `w` whose title is `title`; 0 when none.
Window FindWindow(Display* d, Window w, const std::string& title) {
  // Checks the window before its children, depth first, so of several windows with one title the
  // first met wins. Unlike Collect, it also accepts windows that are not viewable.
  if (WindowName(d, w) == title) return w;
  Window root, parent;
  Window* children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) found = FindWindow(d, children[i], title);
  if (children) XFree(children);
  return found;
}

}  // namespace

XSession::XSession(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  XSetErrorHandler(IgnoreErrors);
}

XSession::~XSession() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

bool XSession::Capture(const std::string& title, WindowShot& shot) const {
  auto* d = static_cast<Display*>(display_);
  if (!d) return false;
  const Window w = FindWindow(d, DefaultRootWindow(d), title);
  XWindowAttributes a;
  if (!w || !XGetWindowAttributes(d, w, &a)) return false;
  // The server refuses this for a window that is unmapped or reaches past the screen's edge; the
  // result is then null and the capture false.
  XImage* x = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                        AllPlanes, ZPixmap);
  if (!x) return false;
  shot.width = a.width;
  shot.height = a.height;
  shot.pixels.resize(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
  // XGetPixel takes care of the image's byte order and row padding. The top byte is forced to
  // 0xff, as a 24-bit pixel leaves it without a colour.
  for (int y = 0; y < a.height; ++y)
    for (int xx = 0; xx < a.width; ++xx)
      shot.pixels[static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(xx)] =
          static_cast<uint32_t>(XGetPixel(x, xx, y)) | 0xff000000u;
  XDestroyImage(x);
  return true;
}

bool XSession::PressKey(const std::string& title, const char* keysym) const {
  auto* d = static_cast<Display*>(display_);
  if (!d) return false;
  const Window w = FindWindow(d, DefaultRootWindow(d), title);
  if (!w) return false;
  // Zeroed, so no modifier is held: the key arrives unshifted.
  XKeyEvent e{};
  e.display = d;
  e.window = w;
  e.root = DefaultRootWindow(d);
  e.same_screen = True;
  e.keycode = XKeysymToKeycode(d, XStringToKeysym(keysym));
  for (int type : {KeyPress, KeyRelease}) {
    e.type = type;
    XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
               reinterpret_cast<XEvent*>(&e));
  }
  // Events wait in Xlib's buffer until flushed. True means only that they were sent, not that the
  // program acted on them.
  XFlush(d);
  return true;
}

bool XSession::RequestClose(const std::string& title) const {
  auto* d = static_cast<Display*>(display_);
  if (!d) return false;
  const Window w = FindWindow(d, DefaultRootWindow(d), title);
  if (!w) return false;
  // What a window manager's close button sends.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty mask the event goes to the client that created the window, which decides itself
  // whether to close.
  const bool sent = XSendEvent(d, w, False, NoEventMask, &e) != 0;
  XFlush(d);
  return sent;
}

std::vector<std::string> ShownWindowTitles(const std::string& display) {
  std::vector<std::string> titles;
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return titles;
  XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
  Collect(d, DefaultRootWindow(d), titles);
  // Errors arrive later than the requests that cause them; the sync draws them in while they are
  // still ignored.
  XSync(d, False);
  XSetErrorHandler(previous);
  XCloseDisplay(d);
  return titles;
}
