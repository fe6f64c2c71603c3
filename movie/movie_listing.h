// A text listing of the movies in a .dir, .dxr or .exe file and of their bitmap members, for the
// command-line tool.
#pragma once

#include <ostream>
#include <string>

// Prints each movie found (position, byte order) and each member with a size of at least 1 x 1:
// number, width, height, depth, row bytes, positions, palette. Returns 0, or the MovieError that
// stopped it (1 when the file holds no movie).
int PrintMovieListing(const std::string& path, std::ostream& out);
