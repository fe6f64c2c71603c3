// JSON text for lumoraconv's machine-readable output: strings quoted and escaped, bytes that
// are not UTF-8 (file names may hold any) written as U+FFFD so every document stays valid.
#pragma once

#include <string>

std::string JsonString(const std::string& text);
