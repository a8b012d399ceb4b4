// A font face rendered by FreeType into signed-distance glyphs on one atlas, so text stays sharp at any scale.
//
// Rendering a glyph's distance field costs milliseconds, so the build bakes the glyphs the game's texts use
// (BakedFont.h) and Load starts from that bake when it was made from this very font file; glyphs beyond it
// are still rendered on first use and packed after the baked ones.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "platform/ui/UiTexture.h"

class Font {
 public:
  // Glyphs are rendered once at this pixel size with this many pixels of distance on each side;
  // labels of any size scale them.
  static constexpr int kBaseSize = 48;
  static constexpr int kSpread = 8;
  static constexpr int kAtlasSize = 1024;

  struct Glyph {
    glm::vec2 offset{0.f};  // bitmap's bottom-left from the pen position, base pixels, y up
    glm::vec2 size{0.f};    // bitmap size in base pixels (0 for blanks)
    glm::vec2 uvMin{0.f}, uvMax{0.f};  // uvMin at the bitmap's top-left
    float advance = 0.f;
    uint32_t index = 0;  // FreeType glyph index, for kerning
  };

  // One font per path for the run; a relative path is looked up under the assets folder too. A font
  // that failed to load draws nothing (and said so once).
  static Font* Get(const std::string& path);
  // DejaVu Sans Bold from the system fonts, or the path set here (the build's copy of the game font).
  static const std::string& DefaultPath();
  static void SetDefaultPath(std::string path);
  // A font of the caller's own, outside the shared set (the baker, tests comparing a bake with rendering);
  // it reads the bake folder as it is at this call. Never null; check valid().
  static std::unique_ptr<Font> Open(const std::string& path);

  ~Font();
  bool valid() const { return face_ != nullptr; }
  // Renders the glyph on first use; null when the font has none and no replacement glyph either.
  const Glyph* GetGlyph(uint32_t codepoint);
  float Kerning(uint32_t leftIndex, uint32_t rightIndex) const;  // base pixels
  float ascender() const { return ascender_; }    // base pixels above the baseline
  float descender() const { return descender_; }  // base pixels below (negative)
  float lineHeight() const { return lineHeight_; }
  UiTexture* texture() { return &atlas_; }
  const std::string& path() const { return path_; }
  // How many glyphs came from the bake (0 when the font rendered every glyph itself).
  int bakedGlyphs() const { return bakedGlyphs_; }
  // Writes every glyph rendered so far, the atlas rows they fill and the packing state to a bake file for
  // this font. False, with the reason in `error`, when the font did not load or the file cannot be written.
  bool SaveBake(const std::string& bakePath, std::string& error) const;

 private:
  Font() = default;
  bool Load(const std::string& path);
  const Glyph* Render(uint32_t codepoint);
  // Fills the glyphs and the atlas from the bake for this font, or says why it cannot (once).
  void LoadBake();

  std::string path_;
  std::string fontBytes_;  // the face reads from these while it lives
  void* face_ = nullptr;   // FT_Face, kept out of the header
  bool hasKerning_ = false;
  float ascender_ = 0.f, descender_ = 0.f, lineHeight_ = 0.f;
  UiTexture atlas_;
  int penX_ = 1, penY_ = 1, shelfHeight_ = 0;
  bool full_ = false;
  int bakedGlyphs_ = 0;
  std::unordered_map<uint32_t, Glyph> glyphs_;
};
