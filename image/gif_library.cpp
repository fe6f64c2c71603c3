/*
 * Keeps one process-wide binding to the GIF library, filled by LoadGifLibrary and cleared by
 * UnloadGifLibrary. LoadGIFFile is required for a load to succeed, whereas the frame calls are
 * optional and tracked by their own flag. LoadGifFile and GifFrameInterface check this state
 * before they hand out or use a pointer.
 */
#include "image/gif_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include "gifdecode/picdecode.h"

static_assert(PICDECODE_DATA_ENDS_EARLY == kReadDataEndsEarly);

bool GifLibraryLoaded = false;

namespace {

constexpr char kLibraryName[] = "libpicdecode.so";
constexpr char kEntryName[] = "LoadGIFFile";

void* g_library = nullptr;
LoadGIFFileFn g_load_gif_file = nullptr;
GifFrameApi g_frames{};
bool g_have_frames = false;

template <typename Fn>
bool Bind(Fn& fn, const char* name) {
  fn = reinterpret_cast<Fn>(dlsym(g_library, name));
  return fn != nullptr;
}

// An older library lacks the version entry; a newer interface keeps version 1's calls.
bool BindFrames() {
  GIFFrameInterfaceVersionFn version = nullptr;
  // A failure here or further on may leave g_frames partly filled; g_have_frames then stays false
  // and hides it.
  if (!Bind(version, "GIFFrameInterfaceVersion") || version() < GIF_FRAME_INTERFACE_VERSION)
    return false;
  return Bind(g_frames.open, "OpenGIFAnimation") && Bind(g_frames.close, "CloseGIFAnimation") &&
         Bind(g_frames.info, "GetGIFAnimationInfo") &&
         Bind(g_frames.frame_info, "GetGIFFrameInfo") && Bind(g_frames.decode, "DecodeGIFFrame");
}

// Beside the program when the file is there (checked before loading), else the search path.
void* OpenLibrary(const std::string& program_dir) {
  if (!program_dir.empty()) {
    const std::string beside = program_dir + "/" + kLibraryName;
    if (access(beside.c_str(), F_OK) == 0) {
      // A file that is there but fails to load falls through to the search path.
      if (void* handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    }
  }
  return dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

bool LoadGifLibrary(const std::string& program_dir) {
  UnloadGifLibrary();
  g_library = OpenLibrary(program_dir);
  if (!g_library) return false;
  g_load_gif_file = reinterpret_cast<LoadGIFFileFn>(dlsym(g_library, kEntryName));
  if (!g_load_gif_file) {
    UnloadGifLibrary();
    return false;
  }
  g_have_frames = BindFrames();
  GifLibraryLoaded = true;
  return true;
}

void UnloadGifLibrary() {
  GifLibraryLoaded = false;
  g_load_gif_file = nullptr;
  g_have_frames = false;
  // Every GifAnimation must be destroyed before this, because its destructor calls close through
  // g_frames.
  if (g_library) dlclose(g_library);
  g_library = nullptr;
}

int LoadGifFile(const std::string& path, DibSlot& slot, int quiet) {
  if (!GifLibraryLoaded || !g_load_gif_file) return 0;
  LmHandle block = slot.get();
  const int result = g_load_gif_file(path.c_str(), &block, quiet);
  // An unchanged handle means the slot still owns its block and needs no update.
  if (block != slot.get()) {
    slot.release();  // the library freed the old block when it stored the new one
    slot.reset(block);
  }
  return result;
}

const GifFrameApi* GifFrameInterface() {
  return GifLibraryLoaded && g_have_frames ? &g_frames : nullptr;
}
