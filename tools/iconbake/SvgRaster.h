// A small SVG rasterizer for the game's icon sources: the shapes, paths, transforms and linear gradients a
// hand-written icon uses, filled with anti-aliased coverage. Anything else in the file is reported, not guessed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SvgImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // straight alpha, rows top to bottom
};

// Renders the SVG text at its width and height attributes times `scale`. Problems go to `errors` as
// "what; how to fix"; the image holds what could be drawn.
bool RasterizeSvg(const std::string& text, float scale, SvgImage& out, std::vector<std::string>& errors);
