// Private-profile (INI) files with the window system's rules: sections and keys matched without
// regard to ASCII case, blanks trimmed, CP932 on disk (UTF-8 when CP932 cannot hold the text),
// UTF-8 here, every write atomic.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// File rules:
// - encoding: CP932, or UTF-8 when the file starts with the UTF-8 byte-order mark. A write keeps
//   CP932 whenever every line of the file fits it (unchanged lines stay byte for byte); when some
//   text does not fit (an "é", an emoji), the whole file is written as UTF-8 after the mark.
// - read: LF or CRLF lines; "[section]" headers; "key=value" lines; lines starting with ";" are
//   comments. Names and values are trimmed of blanks; a value enclosed in a pair of matching
//   quotes (' or ") loses them. The first matching key of the matching sections wins. A line
//   that is not valid in the file's encoding never matches, and is kept byte for byte when the file is rewritten.
// - write: CRLF lines; a value with outer blanks or outer matching quotes is written quoted so
//   that it reads back unchanged. The whole file is written to a temporary file beside it and
//   renamed over it; writers of the same folder are serialised.
// - refused (the write returns false, the file is unchanged): text that is not valid UTF-8,
//   line breaks or NULs anywhere, names that would read back differently (empty, outer blanks,
//   a key with "=" or starting with ";" or "["), a file that exists but cannot be read.
// Lengths are not limited: values are read and written whole.

using ProfileEntry = std::pair<std::string, std::string>;

// The key's value parsed as ParseProfileInt does; default_value when the key is absent or empty.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int default_value,
                         const std::string& file);

// Stores in `out` the key's value, or default_value (trailing blanks removed) when the key is
// absent, cut to at most size - 1 bytes at a character boundary. Returns the bytes stored.
size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view default_value, std::string& out, size_t size,
                               const std::string& file);

// Sets key to value. No value deletes the key; no key deletes the section with all its keys.
// The first write creates the file. Deleting what is absent succeeds without touching the file.
bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, const std::string& file);

// Every key of the section with its value, in file order.
std::vector<ProfileEntry> GetPrivateProfileSection(std::string_view section,
                                                   const std::string& file);

// Replaces the section by the given keys in one write, as deleting it and then writing each
// key would. No entries delete the section.
bool WritePrivateProfileSection(std::string_view section, const std::vector<ProfileEntry>& entries,
                                const std::string& file);

// Integer parsing of GetPrivateProfileInt: leading blanks, an optional sign, "0x" for
// hexadecimal, digits up to the first non-digit, wrapping at 32 bits. "abc" gives 0.
int ParseProfileInt(std::string_view text);
