// Image loading through stb_image.
#include "platform/ui/UiTexture.h"

#include <cstring>

#include "platform/core/Log.h"

// Static: another module may compile its own copy of stb_image.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

std::shared_ptr<UiTexture> UiTexture::LoadFile(const std::string& path) {
  auto t = std::make_shared<UiTexture>();
  t->name = path;
  int w = 0, h = 0, n = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    Log::Write("UI: could not read image '%s' (%s); check the path and that it is a PNG", path.c_str(),
               stbi_failure_reason());
    return t;
  }
  t->width = w;
  t->height = h;
  t->channels = 4;
  t->pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return t;
}
