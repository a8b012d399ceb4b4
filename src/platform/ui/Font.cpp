// FreeType loading, SDF glyph rendering and atlas packing (shelves, filled once per glyph), from a bake when one fits.
#include "platform/ui/Font.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/ui/BakedFont.h"

namespace {
// Far above any UI font (the default face is under a megabyte).
constexpr size_t kMaxFontBytes = size_t(64) << 20;
// Started on first use and kept for the whole run. A failed start is remembered as null, so it is
// logged once and Load checks for it. The library is never shut down, so faces closed when the
// shared fonts are destroyed at exit still have it.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
      Log::Write("UI: FreeType did not start; text will not be drawn");
      return static_cast<FT_Library>(nullptr);
    }
    FT_Int spread = Font::kSpread;
    // Set before any glyph is rendered, so every outline's distance field gets the same margin of
    // kSpread pixels.
    FT_Property_Set(l, "sdf", "spread", &spread);
    return l;
  }();
  return lib;
}

std::map<std::string, std::unique_ptr<Font>>& Fonts() {
  static std::map<std::string, std::unique_ptr<Font>> f;
  return f;
}

// A relative path is tried as given, then under the asset database's root, then the source tree's assets/.
std::string ResolveFont(const std::string& p) {
  std::error_code ec;
  if (p.empty() || p[0] == '/' || std::filesystem::exists(p, ec)) return p;
  if (AssetDatabase* db = AssetDatabase::Current()) {
    std::string full = db->FullPath(p);
    if (std::filesystem::exists(full, ec)) return full;
  }
#ifdef GAME_SOURCE_DIR
  std::string src = std::string(GAME_SOURCE_DIR) + "/assets/" + p;
  if (std::filesystem::exists(src, ec)) return src;
#endif
  // Nothing was found: the path goes back as given, so the failure message in Load names what was
  // asked for.
  return p;
}

std::string& DefaultFontPath() {
  static std::string p = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  return p;
}
}  // namespace

const std::string& Font::DefaultPath() { return DefaultFontPath(); }
void Font::SetDefaultPath(std::string path) { DefaultFontPath() = std::move(path); }

// Fonts are keyed by the path as requested, not as resolved, so two spellings of one file make two
// fonts with an atlas each. A font that failed is stored as well, which keeps later calls from
// loading and logging again. The returned pointer stays valid as the map grows, because the map
// owns each font through a unique_ptr.
Font* Font::Get(const std::string& path) {
  const std::string& p = path.empty() ? DefaultPath() : path;
  auto& fonts = Fonts();
  if (auto it = fonts.find(p); it != fonts.end()) return it->second.get();
  std::unique_ptr<Font> f(new Font());
  f->Load(ResolveFont(p));
  Font* raw = f.get();
  fonts[p] = std::move(f);
  return raw;
}

std::unique_ptr<Font> Font::Open(const std::string& path) {
  std::unique_ptr<Font> f(new Font());
  f->Load(ResolveFont(path.empty() ? DefaultPath() : path));
  return f;
}

Font::~Font() {
  // Runs before the members are destroyed, so fontBytes_ still exists while FreeType closes the
  // face.
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

bool Font::Load(const std::string& path) {
  path_ = path;
  atlas_.name = "font:" + path;
  atlas_.width = atlas_.height = kAtlasSize;
  atlas_.channels = 1;
  // The blank atlas is set up before anything can fail, so texture() has its full size even for a
  // font that did not load.
  atlas_.pixels.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  FT_Library lib = Library();
  FT_Face face = nullptr;
  // Read through the regular-file reader, so a FIFO or device in the font's place is refused, not waited on.
  std::string why;
  if (!RegularFile::ReadAll(path, kMaxFontBytes, fontBytes_, why)) {
    Log::Write("UI: could not load font '%s' (it %s); labels using it draw nothing; copy the font there or set "
               "another path",
               path.c_str(), why.c_str());
    return false;
  }
  if (!lib || FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(fontBytes_.data()),
                                 static_cast<FT_Long>(fontBytes_.size()), 0, &face) != 0) {
    Log::Write("UI: could not load font '%s'; labels using it draw nothing; copy the font there or set another path",
               path.c_str());
    return false;
  }
  if (!FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, 0, kBaseSize) != 0) {
    Log::Write("UI: font '%s' is not a scalable outline font; use a TrueType or OpenType file", path.c_str());
    // face_ is not set yet, so the destructor would not release this face.
    FT_Done_Face(face);
    return false;
  }
  face_ = face;
  hasKerning_ = FT_HAS_KERNING(face);
  // FreeType metrics are in 1/64 pixel: 2880 means 45 pixels.
  ascender_ = static_cast<float>(face->size->metrics.ascender) / 64.f;
  descender_ = static_cast<float>(face->size->metrics.descender) / 64.f;
  lineHeight_ = static_cast<float>(face->size->metrics.height) / 64.f;
  LoadBake();
  return true;
}

void Font::LoadBake() {
  const std::string bake = BakedFont::PathFor(path_);
  if (bake.empty()) return;  // bakes turned off on purpose (the baker): nothing to say
  std::string why;
  uint64_t digest = 0;
  BakedFont::Contents c;
  // Everything is read into c first, so a bake that is refused leaves the atlas blank and the pen
  // at its start, ready for run-time rendering.
  if (!BakedFont::Digest(path_, digest, why) || !BakedFont::Read(bake, digest, c, why)) {
    Log::Write("UI: %s: %s; rendering glyphs at run time instead (slower start-up); build the bake_fonts target "
               "to bake it again", path_.c_str(), why.c_str());
    return;
  }
  std::copy(c.pixels.begin(), c.pixels.end(), atlas_.pixels.begin());
  for (const auto& [cp, g] : c.glyphs) glyphs_[cp] = g;
  // Restoring the pen and shelf makes newly rendered glyphs continue after the baked ones instead
  // of overwriting them.
  penX_ = c.penX;
  penY_ = c.penY;
  shelfHeight_ = c.shelfHeight;
  bakedGlyphs_ = static_cast<int>(c.glyphs.size());
  atlas_.MarkChanged();
}

bool Font::SaveBake(const std::string& bakePath, std::string& error) const {
  if (!face_) {
    error = "the font " + path_ + " did not load";
    return false;
  }
  BakedFont::Contents c;
  if (!BakedFont::Digest(path_, c.digest, error)) return false;
  // Sorted by code point, so the same font always bakes the same bytes.
  c.glyphs.assign(glyphs_.begin(), glyphs_.end());
  std::sort(c.glyphs.begin(), c.glyphs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  c.penX = penX_;
  c.penY = penY_;
  c.shelfHeight = shelfHeight_;
  // Only rows down to the bottom of the current shelf are saved: penY_ 103 with a shelf of 50
  // gives 153 rows, or 156672 bytes at one byte per pixel.
  c.rows = std::min(penY_ + shelfHeight_, kAtlasSize);
  c.pixels.assign(atlas_.pixels.begin(), atlas_.pixels.begin() + static_cast<ptrdiff_t>(c.rows) * kAtlasSize);
  return BakedFont::Write(bakePath, c, error);
}

const Font::Glyph* Font::GetGlyph(uint32_t cp) {
  if (!face_) return nullptr;
  // Pointers into an unordered_map survive rehashing, so a glyph handed out earlier stays valid
  // while the font lives.
  if (auto it = glyphs_.find(cp); it != glyphs_.end()) return &it->second;
  return Render(cp);
}

const Font::Glyph* Font::Render(uint32_t cp) {
  FT_Face face = static_cast<FT_Face>(face_);
  FT_UInt index = FT_Get_Char_Index(face, cp);
  if (index == 0 && cp != 0xFFFD && cp != '?') {
    // Missing characters show as the replacement mark (or '?'), remembered under their own code.
    const Glyph* r = GetGlyph(FT_Get_Char_Index(face, 0xFFFD) ? 0xFFFD : '?');
    if (!r) return nullptr;
    return &(glyphs_[cp] = *r);
  }
  Glyph g;
  g.index = index;
  // A glyph that cannot be loaded is stored blank with no advance, so it is not tried again.
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) != 0) return &(glyphs_[cp] = g);
  FT_GlyphSlot slot = face->glyph;
  g.advance = static_cast<float>(slot->advance.x) / 64.f;
  // A space has no outline points: it skips the rendering and keeps its advance with a zero size.
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0 &&
      FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) == 0) {
    const FT_Bitmap& bm = slot->bitmap;
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    if (w > 0 && h > 0) {
      // Starts a new shelf when the row is full. With penX_ 1000 and a width of 30, 1031 exceeds
      // 1024, so the pen returns to 1 and moves down by the tallest glyph on the shelf plus a
      // one-pixel gap.
      if (penX_ + w + 1 > kAtlasSize) {
        penX_ = 1;
        penY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
      }
      // A glyph that does not fit keeps its advance but has zero size, so the text around it holds
      // its spacing. full_ only limits the message to one; a shorter glyph may still fit later.
      if (penY_ + h + 1 > kAtlasSize) {
        if (!full_) Log::Write("UI: glyph atlas of font '%s' is full; characters beyond it are not drawn", path_.c_str());
        full_ = true;
      } else {
        for (int y = 0; y < h; ++y) {
          // Rows are stepped by pitch, which may differ from the bitmap's width.
          const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
          uint8_t* dst = &atlas_.pixels[static_cast<size_t>(penY_ + y) * kAtlasSize + penX_];
          for (int x = 0; x < w; ++x) dst[x] = src[x];
        }
        // bitmap_top is the height of the top row above the baseline, so subtracting h gives the
        // bottom edge: 40 - 52 = -12, twelve pixels below it.
        g.offset = glm::vec2(static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top - h));
        g.size = glm::vec2(w, h);
        g.uvMin = glm::vec2(penX_, penY_) / static_cast<float>(kAtlasSize);
        g.uvMax = glm::vec2(penX_ + w, penY_ + h) / static_cast<float>(kAtlasSize);
        penX_ += w + 1;
        shelfHeight_ = std::max(shelfHeight_, h);
        atlas_.MarkChanged();
      }
    }
  }
  return &(glyphs_[cp] = g);
}

float Font::Kerning(uint32_t left, uint32_t right) const {
  // Takes glyph indices, not code points; 0 stands for a missing glyph and gets no kerning.
  if (!hasKerning_ || !left || !right) return 0.f;
  FT_Vector k{};
  if (FT_Get_Kerning(static_cast<FT_Face>(face_), left, right, FT_KERNING_UNFITTED, &k) != 0) return 0.f;
  // Unfitted kerning is scaled but not rounded to whole pixels, so -96 becomes -1.5.
  return static_cast<float>(k.x) / 64.f;
}
