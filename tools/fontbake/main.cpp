// tool_fontbake: renders the signed-distance glyphs of the game's characters for one font, through the
// game's own Font, into a bake file that Font::Load copies instead of rendering at start-up.
//   tool_fontbake <font.ttf> <out.sdf>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/ui/BakedFont.h"
#include "platform/ui/Font.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tool_fontbake <font.ttf> <out.sdf>\n"
                         "renders the glyphs of the game's characters into a bake the game loads in their place\n");
    return 2;
  }
  // The baker renders every glyph itself: an older bake of the same font must not be copied forward.
  BakedFont::SetFolder("");
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<Font> font = Font::Open(argv[1]);
  if (!font->valid()) {
    std::fprintf(stderr, "FONTBAKE: %s did not load as a scalable font; check the path\n", argv[1]);
    return 1;
  }
  int drawn = 0;
  for (uint32_t cp : BakedFont::CodePoints()) {
    const Font::Glyph* g = font->GetGlyph(cp);
    if (g && g->size.x > 0.f) ++drawn;
  }
  std::string error;
  if (!font->SaveBake(argv[2], error)) {
    std::fprintf(stderr, "FONTBAKE: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("fontbake: %s -> %s (%zu characters, %d with ink, %.0f ms)\n", argv[1], argv[2],
              BakedFont::CodePoints().size(), drawn, ms);
  return 0;
}
