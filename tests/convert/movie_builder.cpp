#include "tests/convert/movie_builder.h"

#include <cstring>
#include <string>

namespace {

class Writer {
 public:
  std::vector<uint8_t> bytes;
  void Tag(const char* t) { bytes.insert(bytes.end(), t, t + 4); }
  void U32(uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<uint8_t>(v >> s));
  }
  void U16(uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v >> 8));
    bytes.push_back(static_cast<uint8_t>(v));
  }
  void Zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
};

struct Chunk {
  std::string code;
  std::vector<uint8_t> data;
};

std::vector<uint8_t> MemberHeader(const TestMember& m) {
  Writer w;  // offsets from the chunk's own 8-byte header
  w.Zeros(8);
  w.U16(0);
  w.U16(5);  // not the extended layout
  w.Zeros(4);
  w.U16(static_cast<uint16_t>(m.width | 0x8000));  // 16: row bytes (even widths), colour
  w.U16(0);                                        // 18: top
  w.U16(0);                                        // 20: left
  w.U16(m.height);                                 // 22: bottom
  w.U16(m.width);                                  // 24: right
  w.Zeros(12);
  w.U16(8);  // 38: depth
  w.U16(0);  // 40: no palette member
  w.Zeros(8);
  return {w.bytes.begin() + 8, w.bytes.end()};
}

std::vector<uint8_t> MemberPixels(const TestMember& m) {
  std::vector<uint8_t> p;
  for (int y = 0; y < m.height; ++y) {
    for (int x = 0; x < m.width; ++x) p.push_back(static_cast<uint8_t>(m.first_index + x + y));
  }
  return p;
}

}  // namespace

std::vector<uint8_t> BuildMovie(const std::vector<TestMember>& members, uint32_t base) {
  // Map entries: 0 unused, 1 mmap, 2 KEY*, 3 CAS*, then header and BITD per member, last unused.
  const auto n = static_cast<uint32_t>(members.size());
  std::vector<Chunk> chunks;
  const uint32_t entries = 4 + 2 * n + 1;
  const uint32_t map_length = 24 + 20 * entries;
  Writer key;
  key.Zeros(12);
  for (uint32_t i = 0; i < n; ++i) {
    key.U32(5 + 2 * i);  // the BITD chunk
    key.U32(4 + 2 * i);  // owned by the member header
    key.Tag("BITD");
  }
  key.Zeros(24);  // the last two entries are never examined
  Writer cast;
  for (uint32_t i = 0; i < n; ++i) cast.U32(4 + 2 * i);
  chunks.push_back({"KEY*", key.bytes});
  chunks.push_back({"CAS*", cast.bytes});
  for (const TestMember& m : members) chunks.push_back({"CASt", MemberHeader(m)});
  for (const TestMember& m : members) chunks.push_back({"BITD", MemberPixels(m)});

  const uint32_t mmap_pos = base + 28;
  std::vector<uint32_t> pos(chunks.size());
  uint32_t at = mmap_pos + 8 + map_length;
  for (size_t c = 0; c < chunks.size(); ++c) {
    pos[c] = at;
    at += 8 + static_cast<uint32_t>(chunks[c].data.size());
  }
  // Section index of chunk c: KEY* 2, CAS* 3, header i 4 + 2i, BITD i 5 + 2i.
  std::vector<size_t> chunk_of_section(entries, SIZE_MAX);
  chunk_of_section[2] = 0;
  chunk_of_section[3] = 1;
  for (uint32_t i = 0; i < n; ++i) {
    chunk_of_section[4 + 2 * i] = 2 + i;
    chunk_of_section[5 + 2 * i] = 2 + n + i;
  }
  Writer w;
  w.Tag("RIFX");
  w.U32(at - base - 8);
  w.Tag("MV93");
  w.Tag("imap");
  w.Zeros(8);
  w.U32(mmap_pos);
  w.Tag("mmap");
  w.U32(map_length);
  w.Zeros(24);
  for (uint32_t e = 0; e < entries; ++e) {
    if (e == 1) {
      w.Tag("mmap");
      w.U32(map_length);
      w.U32(mmap_pos);
    } else if (chunk_of_section[e] != SIZE_MAX) {
      const Chunk& c = chunks[chunk_of_section[e]];
      w.Tag(c.code.c_str());
      w.U32(static_cast<uint32_t>(c.data.size()));
      w.U32(pos[chunk_of_section[e]]);
    } else {
      w.Tag("free");
      w.U32(0);
      w.U32(0);
    }
    w.Zeros(8);
  }
  for (const Chunk& c : chunks) {
    w.Tag(c.code.c_str());
    w.U32(static_cast<uint32_t>(c.data.size()));
    w.bytes.insert(w.bytes.end(), c.data.begin(), c.data.end());
  }
  return w.bytes;
}

std::vector<uint8_t> BuildProjector(const std::vector<std::vector<TestMember>>& movies,
                                    const std::vector<uint8_t>& between) {
  std::vector<uint8_t> file = {'M', 'Z'};
  file.resize(64, 0x90);
  for (size_t i = 0; i < movies.size(); ++i) {
    const std::vector<uint8_t> movie = BuildMovie(movies[i], static_cast<uint32_t>(file.size()));
    file.insert(file.end(), movie.begin(), movie.end());
    if (i + 1 < movies.size()) file.insert(file.end(), between.begin(), between.end());
  }
  return file;
}
