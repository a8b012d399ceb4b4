// Pixels of a UI texture (sprite atlas or font atlas) kept on the CPU, and the GL name they were uploaded to.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct UiTexture {
  std::string name;  // the file it came from, or what made it, for messages
  int width = 0;
  int height = 0;
  int channels = 4;  // 4: RGBA8 (sprites); 1: R8 (signed-distance font atlas)
  std::vector<uint8_t> pixels;  // row 0 is the top row of the image
  // Bumped on every change of pixels; each GL context (UiRenderer) re-uploads when it differs.
  uint32_t version = 1;
  // Read from the file `name`: nothing changes its pixels again, so none are held until an upload needs
  // them (the file is read then) and the renderer drops them once uploaded (the GL texture holds the only
  // copy): an image never drawn, such as a hero's portrait in a panel not yet opened, costs no memory.
  // Textures made in memory (glyph atlases that grow, built-in shapes) keep theirs.
  bool fromFile = false;

  void MarkChanged() { ++version; }
  // Pixels for an upload: those held, else (fromFile) the file read again; false when there are none.
  bool EnsurePixels();
  // Frees the CPU copy of a file texture; no-op for a texture made in memory.
  void DropPixels();
  // Reads a PNG (or any format stb_image reads) whole, so a broken file shows at load, and keeps its size;
  // the pixels come again as RGBA8 at the first upload. An empty texture and a log line on failure.
  static std::shared_ptr<UiTexture> LoadFile(const std::string& path);
};
