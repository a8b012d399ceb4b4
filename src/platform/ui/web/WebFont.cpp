// The browser's fonts: glyphs only from the build's bake, with the face's metrics and kerning from the
// metrics file the native baker writes beside it (the browser build has no FreeType to render with).
// A character the bake lacks shows as the replacement mark, and the log names it once.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/ui/BakedFont.h"
#include "platform/ui/Font.h"

namespace {
// Serves the glyphs and kerning of one font from files baked beforehand. Font::Get shares one Font
// per path while Font::Open gives the caller its own; both run Load, which reads the metrics
// first, then the bake they belong to, and fills the atlas and the glyph map. GetGlyph looks in
// that map and falls back to Render, which adds an entry under the missing code. WebFace is the
// object behind face_, which stays null when Load fails.
struct WebFace {
  std::unordered_map<uint64_t, float> kerning;  // (left index << 32 | right index) -> base pixels
  std::set<uint32_t> reportedMissing;
};

std::map<std::string, std::unique_ptr<Font>>& Fonts() {
  static std::map<std::string, std::unique_ptr<Font>> f;
  return f;
}

std::string& DefaultFontPath() {
  static std::string p = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  return p;
}

std::string MetricsPathFor(const std::string& bake) {
  return std::filesystem::path(bake).replace_extension(".metrics").string();
}
}  // namespace

const std::string& Font::DefaultPath() { return DefaultFontPath(); }
void Font::SetDefaultPath(std::string path) { DefaultFontPath() = std::move(path); }

// The Font is stored even when Load fails, so a broken font is tried and logged once rather than
// at every call. The map owns it; callers must not delete the pointer.
Font* Font::Get(const std::string& path) {
  const std::string& p = path.empty() ? DefaultPath() : path;
  auto& fonts = Fonts();
  if (auto it = fonts.find(p); it != fonts.end()) return it->second.get();
  std::unique_ptr<Font> f(new Font());
  f->Load(p);
  Font* raw = f.get();
  fonts[p] = std::move(f);
  return raw;
}

std::unique_ptr<Font> Font::Open(const std::string& path) {
  std::unique_ptr<Font> f(new Font());
  f->Load(path.empty() ? DefaultPath() : path);
  return f;
}

Font::~Font() { delete static_cast<WebFace*>(face_); }

bool Font::Load(const std::string& path) {
  path_ = path;
  atlas_.name = "font:" + path;
  atlas_.width = atlas_.height = kAtlasSize;
  atlas_.channels = 1;
  atlas_.pixels.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  const std::string bake = BakedFont::PathFor(path);
  const std::string metricsPath = MetricsPathFor(bake);
  nlohmann::json m;
  {
    std::ifstream f(metricsPath);
    // Parsing with exceptions off turns a missing or malformed file into a discarded value, which
    // the next test catches.
    m = nlohmann::json::parse(f, nullptr, false);
  }
  if (m.is_discarded() || !m.is_object() || !m.contains("digest") || !m["digest"].is_string()) {
    Log::Write("UI: %s is missing or damaged; labels in the font '%s' draw nothing; build the web data again",
               metricsPath.c_str(), path.c_str());
    return false;
  }
  uint64_t digest = 0;
  try {
    // The digest is hexadecimal text. A bad number here, or an absent metric below, throws and
    // ends in the same catch.
    digest = std::stoull(m["digest"].get<std::string>(), nullptr, 16);
    ascender_ = m.at("ascender").get<float>();
    descender_ = m.at("descender").get<float>();
    lineHeight_ = m.at("lineHeight").get<float>();
  } catch (const std::exception& e) {
    Log::Write("UI: %s: %s; labels in the font '%s' draw nothing", metricsPath.c_str(), e.what(), path.c_str());
    return false;
  }
  auto face = std::make_unique<WebFace>();
  // Malformed entries are skipped one by one. The two indices share a 64-bit key: left 3 and right
  // 5 give 3 * 4294967296 + 5 = 12884901893, the same packing Kerning uses to look them up.
  if (m.contains("kerning") && m["kerning"].is_array())
    for (const auto& k : m["kerning"])
      if (k.is_array() && k.size() == 3 && k[0].is_number_unsigned() && k[1].is_number_unsigned() && k[2].is_number())
        face->kerning[k[0].get<uint64_t>() << 32 | k[1].get<uint32_t>()] = k[2].get<float>();
  hasKerning_ = !face->kerning.empty();
  BakedFont::Contents c;
  std::string why;
  if (!BakedFont::Read(bake, digest, c, why)) {
    Log::Write("UI: %s: %s; labels in the font '%s' draw nothing; build the web data again", bake.c_str(),
               why.c_str(), path.c_str());
    return false;
  }
  // The copy does not resize the atlas, so the bake may hold at most kAtlasSize * kAtlasSize
  // bytes.
  std::copy(c.pixels.begin(), c.pixels.end(), atlas_.pixels.begin());
  for (const auto& [cp, g] : c.glyphs) glyphs_[cp] = g;
  penX_ = c.penX;
  penY_ = c.penY;
  shelfHeight_ = c.shelfHeight;
  bakedGlyphs_ = static_cast<int>(c.glyphs.size());
  // Must follow the copy: the new version is what makes renderers upload these pixels.
  atlas_.MarkChanged();
  // Ownership passes to the raw pointer that the destructor deletes.
  face_ = face.release();
  return true;
}

// Nothing to do, as Load has already read the bake.
void Font::LoadBake() {}

bool Font::SaveBake(const std::string& bakePath, std::string& error) const {
  error = "the browser build only reads glyph bakes; bake " + bakePath + " with the native tool_fontbake";
  return false;
}

// Null is returned only when no face was loaded; any other character gets a glyph, if need be a
// borrowed or empty one.
const Font::Glyph* Font::GetGlyph(uint32_t cp) {
  if (!face_) return nullptr;
  if (auto it = glyphs_.find(cp); it != glyphs_.end()) return &it->second;
  return Render(cp);
}

const Font::Glyph* Font::Render(uint32_t cp) {
  // Nothing renders here: a character beyond the bake borrows the replacement mark, remembered under its
  // own code so the log names it once.
  auto* face = static_cast<WebFace*>(face_);
  if (face->reportedMissing.insert(cp).second)
    Log::Write("UI: the glyph bake of '%s' has no character U+%04X; it shows as the replacement mark; add it to "
               "the baker's characters", path_.c_str(), static_cast<unsigned>(cp));
  // U+FFFD is tried before '?'. The copy stored under cp lets GetGlyph find it directly next time.
  for (uint32_t stand : {0xFFFDu, static_cast<uint32_t>('?')})
    if (auto it = glyphs_.find(stand); it != glyphs_.end()) return &(glyphs_[cp] = it->second);
  return &(glyphs_[cp] = Glyph{});
}

// Takes glyph indices, not character codes; index 0 on either side, or an unlisted pair, gives no
// kerning.
float Font::Kerning(uint32_t left, uint32_t right) const {
  if (!hasKerning_ || !left || !right) return 0.f;
  const auto& k = static_cast<const WebFace*>(face_)->kerning;
  const auto it = k.find(uint64_t(left) << 32 | right);
  return it == k.end() ? 0.f : it->second;
}
