// PNG writing through stb_image_write, compiled here with internal linkage so no other user of the
// library can collide with it.
#include "platform/app/Screenshot.h"

#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace Screenshot {

// Returns false without logging when the size or pointer is unusable; a failed write is logged
// here, so callers need not report it again.
bool WritePng(const std::string& path, int widthPx, int heightPx, const uint8_t* rgba) {
  if (widthPx <= 0 || heightPx <= 0 || !rgba) return false;
  // The last argument is the row stride in bytes: four one-byte channels and no padding. A
  // 540-pixel row is 2160 bytes, so rgba must hold widthPx * heightPx * 4 bytes.
  if (!stbi_write_png(path.c_str(), widthPx, heightPx, 4, rgba, widthPx * 4)) {
    Log::Write("app: could not write the PNG '%s'; check that its folder exists and is writable", path.c_str());
    return false;
  }
  return true;
}

bool Capture(const std::string& path) {
  Renderer* r = Renderer::Current();
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  // The null test comes first because ReadPixels needs a renderer; the message tests r again to
  // say which of the two failed.
  if (!r || !r->ReadPixels(pixels, w, h)) {
    Log::Write("app: no frame to capture for '%s' (%s)", path.c_str(),
               r ? "the renderer keeps no pixels" : "no renderer");
    return false;
  }
  return WritePng(path, w, h, pixels.data());
}

}  // namespace Screenshot
