/*
 * Walks the window tree of an X display depth first, each parent's title before its children's. A
 * window that is not viewable ends its branch, since nothing below it can be viewable either.
 */
#include "tests/browse/x_titles.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

std::string WindowName(Display* d, Window w) {
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string name;
  // The length counts 32-bit units, so at most 16384 bytes are read. A missing property or one of
  // another type still returns Success, but leaves the name empty.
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

// Windows may vanish between the listing and the look at them.
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

std::vector<std::string> ShownWindowTitles(const std::string& display) {
  std::vector<std::string> titles;
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return titles;
  XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
  Collect(d, DefaultRootWindow(d), titles);
  // Errors arrive asynchronously; this round trip brings in the last ones while IgnoreErrors is
  // still installed.
  XSync(d, False);
  XSetErrorHandler(previous);
  XCloseDisplay(d);
  return titles;
}
