// Signed-distance glyphs rendered by the build, so start-up copies an atlas instead of rendering it: where
// the bake files live, what they hold, and how a loader tells that one still matches its font.
//
// A bake carries a digest of the font file's bytes and of everything else that shapes the glyphs (base
// size, spread, atlas size, the bake format and the FreeType release), so a font replaced after the bake,
// or another font under the same file name, never shows old glyphs: that font renders its own instead.
// A bake file is outside input: every count, size and rectangle in it is checked before it is used.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/Font.h"

namespace BakedFont {
// Bumped whenever the file layout or what the baker renders changes.
constexpr uint32_t kFormatVersion = 1;

// The folder the build bakes into ("" when this build bakes none: every font renders its glyphs).
const std::string& DefaultFolder();
// The folder Font::Load reads; DefaultFolder() until set. "" turns bakes off (the baker itself).
const std::string& Folder();
void SetFolder(std::string folder);

// "/usr/share/fonts/x/Sans.ttf" -> "<folder>/fonts/Sans.sdf"; "" when there is no folder.
std::string PathFor(std::string_view fontPath);

// The characters the baker renders, in order: printable ASCII (every text the game writes), the
// multiplication sign and the replacement mark that stands in for characters a font lacks.
const std::vector<uint32_t>& CodePoints();

// Digest of the font file at fontPath with the glyph settings; false with the reason when it cannot be read.
bool Digest(const std::string& fontPath, uint64_t& digest, std::string& why);

// What a bake holds: the glyph table, the top `rows` rows of the atlas (kAtlasSize pixels each) and
// where packing stopped, so glyphs rendered later keep packing after the baked ones.
struct Contents {
  uint64_t digest = 0;
  std::vector<std::pair<uint32_t, Font::Glyph>> glyphs;  // code point, glyph
  int penX = 1, penY = 1, shelfHeight = 0;
  int rows = 0;
  std::vector<uint8_t> pixels;  // rows * Font::kAtlasSize, row 0 at the top
};

// Writes the contents to path (creating its folder); false with the reason in `error`.
bool Write(const std::string& path, const Contents& contents, std::string& error);
// Reads the bake at path if it was made for a font of this digest; false with the reason in `why` when the
// file is missing, cut short, not a bake, from another format or font, or holds sizes that do not fit.
bool Read(const std::string& path, uint64_t digest, Contents& contents, std::string& why);
}  // namespace BakedFont
