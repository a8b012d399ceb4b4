// Frames to PNG files: the last frame the renderer drew, or any RGBA image.
#pragma once
#include <cstdint>
#include <string>

namespace Screenshot {
// Writes the last frame of Renderer::Current() as a PNG; false (with one log line) when there is no
// frame to read (no renderer, or one that keeps no pixels) or the file cannot be written.
bool Capture(const std::string& path);
// RGBA8 rows top to bottom.
bool WritePng(const std::string& path, int widthPx, int heightPx, const uint8_t* rgba);
}  // namespace Screenshot
