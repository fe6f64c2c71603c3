// Run-time binding of libpicdecode: LoadGIFFile, and the frame interface when the library
// offers it.
#pragma once

#include <string>

#include "gifdecode/picdecode.h"
#include "image/packed_dib.h"

// True once the library was loaded and LoadGIFFile bound.
extern bool GifLibraryLoaded;

// Looks for libpicdecode.so in `program_dir` first, then on the library search path; binds
// LoadGIFFile by name. Sets GifLibraryLoaded and returns it.
bool LoadGifLibrary(const std::string& program_dir);
// Forgets the binding (tests; the program keeps it until exit).
void UnloadGifLibrary();

// Calls the bound LoadGIFFile; without the library returns 0 and leaves the slot.
int LoadGifFile(const std::string& path, DibSlot& slot, int quiet);

// The frame interface of the bound library, all of it bound; null without the library or
// when the library is older than the interface.
struct GifFrameApi {
  OpenGIFAnimationFn open;
  CloseGIFAnimationFn close;
  GetGIFAnimationInfoFn info;
  GetGIFFrameInfoFn frame_info;
  DecodeGIFFrameFn decode;
};
const GifFrameApi* GifFrameInterface();
