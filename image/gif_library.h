// Run-time binding of libpicdecode and its one export, LoadGIFFile.
#pragma once

#include <string>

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
