// tool_fontbake: renders the signed-distance glyphs of the game's characters for one font, through the
// game's own Font, into a bake file that Font::Load copies instead of rendering at start-up.
//   tool_fontbake FONT.ttf OUT.sdf
// A bake already at out.sdf that is newer than this tool, fits the font and holds every character is left
// alone, so the build runs this on every build: a font or FreeType upgraded in place (file times from the
// package, older than the bake) is still noticed, and a change to how Font renders (it relinks the tool) bakes again.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "platform/app/ToolCommandLine.h"
#include "platform/ui/BakedFont.h"
#include "platform/ui/Font.h"

namespace {
// The bake at out was made from this font with these settings and holds every character the baker renders.
bool Current(const std::string& font, const std::string& out) {
  std::error_code ec, ecTool;
  const auto baked = std::filesystem::last_write_time(out, ec);
  const auto tool = std::filesystem::last_write_time("/proc/self/exe", ecTool);
  if (ec || ecTool || baked < tool) return false;
  uint64_t digest = 0;
  std::string why;
  BakedFont::Contents c;
  if (!BakedFont::Digest(font, digest, why) || !BakedFont::Read(out, digest, c, why)) return false;
  std::set<uint32_t> held;
  for (const auto& [cp, g] : c.glyphs) held.insert(cp);
  for (uint32_t cp : BakedFont::CodePoints())
    if (!held.count(cp)) return false;
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  const std::string usage = ToolUsage("tool_fontbake FONT.ttf OUT.sdf",
                                      "Renders the glyphs of the game's characters into a bake the game loads in their place.",
                                      {});
  const ToolCommandLine cl = ParseToolCommandLine({argv + 1, argv + argc}, {}, 2, 2);
  if (const int rc = ToolCommandLineVerdict(cl, "fontbake", usage); rc >= 0) return rc;
  const char* fontPath = cl.positionals[0].c_str();
  const char* outPath = cl.positionals[1].c_str();
  const auto start = std::chrono::steady_clock::now();
  if (Current(fontPath, outPath)) {
    std::printf("fontbake: %s is current\n", outPath);
    return 0;
  }
  // The baker renders every glyph itself: an older bake of the same font must not be copied forward.
  BakedFont::SetFolder("");
  std::unique_ptr<Font> font = Font::Open(fontPath);
  if (!font->valid()) {
    std::fprintf(stderr, "FONTBAKE: %s did not load as a scalable font; check the path\n", fontPath);
    return 1;
  }
  int drawn = 0;
  for (uint32_t cp : BakedFont::CodePoints()) {
    const Font::Glyph* g = font->GetGlyph(cp);
    if (g && g->size.x > 0.f) ++drawn;
  }
  std::string error;
  if (!font->SaveBake(outPath, error)) {
    std::fprintf(stderr, "FONTBAKE: %s: %s\n", fontPath, error.c_str());
    return 1;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("fontbake: %s -> %s (%zu characters, %d with ink, %.0f ms)\n", fontPath, outPath,
              BakedFont::CodePoints().size(), drawn, ms);
  return 0;
}
