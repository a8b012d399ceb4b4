// Writing and reading glyph bakes: a little-endian binary file, checked field by field on the way in.
#include "platform/ui/BakedFont.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

// The browser build has no FreeType: it never digests a font file, it takes the digest the native baker
// wrote beside the bake (see Font's web backend).
#ifndef __EMSCRIPTEN__
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

#include "platform/core/RegularFile.h"

namespace {
// The build names its bake folder (one per build folder, so two builds never read each other's files).
#ifdef GAME_BAKED_FONTS_DIR
constexpr const char* kBuildFolder = GAME_BAKED_FONTS_DIR;
#else
constexpr const char* kBuildFolder = "";
#endif

std::string& CurrentFolder() {
  static std::string folder = kBuildFolder;
  return folder;
}

constexpr char kMagic[8] = {'S', 'D', 'F', 'G', 'L', 'Y', 'P', 'H'};
constexpr size_t kHeaderBytes = 8 + 4 + 8 + 4 * 5;  // magic, version, digest, pen x/y, shelf, rows, glyphs
constexpr size_t kGlyphBytes = 4 + 4 + 4 * 9;       // code point, index, offset, size, uvMin, uvMax, advance

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutFloat(std::vector<uint8_t>& out, float f) { Put32(out, std::bit_cast<uint32_t>(f)); }

// Reads forward through a buffer whose length was checked for the whole record before.
struct Cursor {
  const uint8_t* p;
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    p += 4;
    return v;
  }
  uint64_t U64() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    p += 8;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() { return std::bit_cast<float>(U32()); }
  glm::vec2 Vec2() {
    const float x = F32();
    return {x, F32()};
  }
};

// The whole file in one read (a font is most of a megabyte; a bake a few hundred kilobytes).
// Through the regular-file reader: a FIFO or device in the file's place is refused, never waited on.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::string text, why;
  if (!RegularFile::ReadAll(path, size_t(64) << 20, text, why)) return false;
  bytes.assign(text.begin(), text.end());
  return true;
}

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The atlas rectangle a glyph's uv corner names, if it is a whole pixel inside [0, kAtlasSize).
bool PixelOf(float uv, int& px) {
  const float f = uv * static_cast<float>(Font::kAtlasSize);
  if (!(f >= 0.f && f < static_cast<float>(Font::kAtlasSize)) || f != std::floor(f)) return false;
  px = static_cast<int>(f);
  return true;
}

// Why a glyph record cannot be used as it stands ("" when it can).
std::string CheckGlyph(const Font::Glyph& g, int rows) {
  if (!Finite(g.offset) || !Finite(g.size) || !Finite(g.uvMin) || !Finite(g.uvMax) || !std::isfinite(g.advance))
    return "a number that is not finite";
  if (g.size.x == 0.f && g.size.y == 0.f) return {};  // a blank: nothing in the atlas
  const int w = static_cast<int>(g.size.x), h = static_cast<int>(g.size.y);
  if (g.size.x != static_cast<float>(w) || g.size.y != static_cast<float>(h) || w <= 0 || h <= 0 ||
      w > Font::kAtlasSize || h > Font::kAtlasSize)
    return "a glyph size that is not a whole number of atlas pixels";
  int x = 0, y = 0;
  if (!PixelOf(g.uvMin.x, x) || !PixelOf(g.uvMin.y, y) || x + w > Font::kAtlasSize || y + h > rows)
    return "a glyph outside the baked atlas rows";
  return {};
}
}  // namespace

namespace BakedFont {

const std::string& DefaultFolder() {
  static const std::string folder = kBuildFolder;
  return folder;
}

const std::string& Folder() { return CurrentFolder(); }
void SetFolder(std::string folder) { CurrentFolder() = std::move(folder); }

std::string PathFor(std::string_view fontPath) {
  if (CurrentFolder().empty()) return {};
  std::filesystem::path name = std::filesystem::path(fontPath).filename();
  name.replace_extension(".sdf");
  return (std::filesystem::path(CurrentFolder()) / "fonts" / name).string();
}

const std::vector<uint32_t>& CodePoints() {
  static const std::vector<uint32_t> cps = [] {
    std::vector<uint32_t> v;
    for (uint32_t c = 0x20; c < 0x7F; ++c) v.push_back(c);
    v.push_back(0xB7);    // middle dot, between parts of a status line
    v.push_back(0xD7);    // multiplication sign, for multipliers
    v.push_back(0x2192);  // arrow, for a value before and after a change
    v.push_back(0xFFFD);  // replacement mark
    return v;
  }();
  return cps;
}

bool Digest(const std::string& fontPath, uint64_t& digest, std::string& why) {
#ifdef __EMSCRIPTEN__
  why = "the browser build reads the font's digest from its metrics file, not from " + fontPath;
  return false;
#else
  std::vector<uint8_t> bytes;
  if (!ReadFile(fontPath, bytes)) {
    why = "the font file " + fontPath + " cannot be read for its digest";
    return false;
  }
  // FNV-1a over 8-byte words: the font is most of a megabyte and this runs at every start-up, so a word
  // a step; it only has to notice a different file, not resist a forged one.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t w) { h = (h ^ w) * 1099511628211ull; };
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    mix(w);
  }
  uint64_t tail = 0;
  if (i < bytes.size()) std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
  mix(tail);
  mix(bytes.size());
  for (uint64_t v : {uint64_t(Font::kBaseSize), uint64_t(Font::kSpread), uint64_t(Font::kAtlasSize),
                     uint64_t(kFormatVersion), uint64_t(FREETYPE_MAJOR * 10000 + FREETYPE_MINOR * 100 + FREETYPE_PATCH)})
    mix(v);
  digest = h;
  return true;
#endif
}

bool Write(const std::string& path, const Contents& c, std::string& error) {
  if (c.rows < 0 || c.rows > Font::kAtlasSize || c.pixels.size() != static_cast<size_t>(c.rows) * Font::kAtlasSize) {
    error = "the atlas rows do not match their pixel count";
    return false;
  }
  std::vector<uint8_t> out;
  out.reserve(kHeaderBytes + c.glyphs.size() * kGlyphBytes + c.pixels.size());
  out.insert(out.end(), kMagic, kMagic + 8);
  Put32(out, kFormatVersion);
  Put64(out, c.digest);
  Put32(out, static_cast<uint32_t>(c.penX));
  Put32(out, static_cast<uint32_t>(c.penY));
  Put32(out, static_cast<uint32_t>(c.shelfHeight));
  Put32(out, static_cast<uint32_t>(c.rows));
  Put32(out, static_cast<uint32_t>(c.glyphs.size()));
  for (const auto& [cp, g] : c.glyphs) {
    Put32(out, cp);
    Put32(out, g.index);
    for (glm::vec2 v : {g.offset, g.size, g.uvMin, g.uvMax}) {
      PutFloat(out, v.x);
      PutFloat(out, v.y);
    }
    PutFloat(out, g.advance);
  }
  out.insert(out.end(), c.pixels.begin(), c.pixels.end());

  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // Written beside and renamed over, so a reader never sees half a bake from a build still writing it.
  const std::string tmp = path + ".part";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!f) {
      error = "cannot write " + tmp;
      return false;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    error = "cannot rename " + tmp + " to " + path + ": " + ec.message();
    return false;
  }
  return true;
}

bool Read(const std::string& path, uint64_t digest, Contents& c, std::string& why) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    why = "no baked glyphs at " + path;
    return false;
  }
  std::vector<uint8_t> in;
  if (!ReadFile(path, in)) {
    why = "the baked glyphs " + path + " cannot be read";
    return false;
  }
  if (in.size() < kHeaderBytes || std::memcmp(in.data(), kMagic, 8) != 0) {
    why = "the file " + path + " is not a glyph bake";
    return false;
  }
  Cursor r{in.data() + 8};
  const uint32_t version = r.U32();
  if (version != kFormatVersion) {
    why = "the baked glyphs " + path + " are in format " + std::to_string(version) + ", this build reads " +
          std::to_string(kFormatVersion);
    return false;
  }
  if (r.U64() != digest) {
    why = "the baked glyphs " + path + " were made from another font file or other glyph settings";
    return false;
  }
  const int penX = r.I32(), penY = r.I32(), shelf = r.I32(), rows = r.I32();
  const uint32_t count = r.U32();
  // Packing resumes at the pen, so it must lie inside the atlas with its shelf inside the baked rows.
  if (rows < 0 || rows > Font::kAtlasSize || penX < 1 || penX > Font::kAtlasSize || penY < 1 || shelf < 0 ||
      penY + shelf > rows) {
    why = "the baked glyphs " + path + " hold a packing state outside the atlas";
    return false;
  }
  const uint64_t expect = kHeaderBytes + uint64_t(count) * kGlyphBytes + uint64_t(rows) * Font::kAtlasSize;
  if (in.size() != expect) {
    why = "the baked glyphs " + path + " are " + std::to_string(in.size()) + " bytes, their header says " +
          std::to_string(expect) + " (cut short or padded)";
    return false;
  }
  Contents out;
  out.digest = digest;
  out.penX = penX;
  out.penY = penY;
  out.shelfHeight = shelf;
  out.rows = rows;
  out.glyphs.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t cp = r.U32();
    Font::Glyph g;
    g.index = r.U32();
    g.offset = r.Vec2();
    g.size = r.Vec2();
    g.uvMin = r.Vec2();
    g.uvMax = r.Vec2();
    g.advance = r.F32();
    if (std::string bad = CheckGlyph(g, rows); !bad.empty()) {
      why = "the baked glyphs " + path + " hold " + bad + " (character " + std::to_string(cp) + ")";
      return false;
    }
    out.glyphs.emplace_back(cp, g);
  }
  out.pixels.assign(r.p, r.p + static_cast<size_t>(rows) * Font::kAtlasSize);
  c = std::move(out);
  return true;
}

}  // namespace BakedFont
