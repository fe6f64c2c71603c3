#include "image/jpeg_support.h"

#include <unistd.h>

#include <climits>
#include <fstream>

#include "image/image_texts.h"
#include "platform/message_box.h"

namespace {

// The library formats its warnings and errors through here; nobody is shown them.
void DropMessage(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  cinfo->err->format_message(cinfo, text);
}

[[noreturn]] void ReturnToCaller(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (manager->show_library_box)
    lm_message_box(kJpegLibraryErrorText, kJpegLibraryErrorCaption, LM_MB_OK);
  cinfo->err->output_message(cinfo);
  std::longjmp(manager->jump, 1);
}

}  // namespace

jpeg_error_mgr* InitJpegErrorManager(JpegErrorManager& manager, bool show_library_box) {
  jpeg_error_mgr* err = jpeg_std_error(&manager.pub);
  err->error_exit = ReturnToCaller;
  err->output_message = DropMessage;
  manager.show_library_box = show_library_box;
  return err;
}

size_t AvailableMemoryBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  unsigned long long kib = 0;
  while (meminfo >> key >> kib) {
    if (key == "MemAvailable:") return static_cast<size_t>(kib) * 1024;
    meminfo.ignore(LLONG_MAX, '\n');
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  return pages > 0 && page > 0 ? static_cast<size_t>(pages) * static_cast<size_t>(page) : 0;
}

void ShowJpegCantOpen(const std::string& path) {
  lm_message_box(FormatWithPath(kCantOpenFormat, path).c_str(), kCantOpenCaption, LM_MB_OK);
}
