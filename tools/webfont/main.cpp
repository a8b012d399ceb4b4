// tool_webfont: writes what the browser build needs beside a glyph bake to draw text without FreeType: the
// font's digest (which names the bake it fits), its line metrics and the kerning of every pair of the
// baked characters, as JSON.
//   tool_webfont <font.ttf> <out.metrics>
#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/BakedFont.h"
#include "platform/ui/Font.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tool_webfont <font.ttf> <out.metrics>\n");
    return 2;
  }
  BakedFont::SetFolder("");
  std::unique_ptr<Font> font = Font::Open(argv[1]);
  uint64_t digest = 0;
  std::string why;
  if (!font->valid() || !BakedFont::Digest(argv[1], digest, why)) {
    std::fprintf(stderr, "WEBFONT: %s did not load (%s); check the path\n", argv[1], why.c_str());
    return 1;
  }
  std::vector<uint32_t> indices;
  for (uint32_t cp : BakedFont::CodePoints())
    if (const Font::Glyph* g = font->GetGlyph(cp)) indices.push_back(g->index);
  nlohmann::json kerning = nlohmann::json::array();
  for (uint32_t l : indices)
    for (uint32_t r : indices)
      if (const float k = font->Kerning(l, r); k != 0.f) kerning.push_back({l, r, k});
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
  const nlohmann::json out = {{"digest", hex},
                              {"ascender", font->ascender()},
                              {"descender", font->descender()},
                              {"lineHeight", font->lineHeight()},
                              {"kerning", kerning}};
  const std::string temp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream f(temp, std::ios::trunc);
    f << out.dump() << '\n';
    if (!f) {
      std::fprintf(stderr, "WEBFONT: cannot write %s\n", temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "WEBFONT: cannot replace %s\n", argv[2]);
    return 1;
  }
  std::printf("webfont: %s -> %s (%zu kerning pairs)\n", argv[1], argv[2], kerning.size());
  return 0;
}
