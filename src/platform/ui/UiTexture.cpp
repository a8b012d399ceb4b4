// Image loading through stb_image.
#include "platform/ui/UiTexture.h"

#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"

// Static: another module may compile its own copy of stb_image.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {
// Far above any UI picture; the pixels themselves are bounded by stb's own limits.
constexpr size_t kMaxImageBytes = size_t(64) << 20;

// Decodes the file read through the regular-file reader, so a FIFO or device in its place is refused
// rather than waited on. Null with `why` when it cannot be read or decoded.
stbi_uc* LoadImage(const std::string& path, int& w, int& h, std::string& why) {
  std::string bytes;
  if (!RegularFile::ReadAll(path, kMaxImageBytes, bytes, why)) return nullptr;
  int n = 0;
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                        &w, &h, &n, 4);
  if (!data) why = stbi_failure_reason();
  return data;
}
}  // namespace

std::shared_ptr<UiTexture> UiTexture::LoadFile(const std::string& path) {
  auto t = std::make_shared<UiTexture>();
  t->name = path;
  int w = 0, h = 0;
  std::string why;
  stbi_uc* data = LoadImage(path, w, h, why);
  if (!data) {
    Log::Write("UI: could not read image '%s' (%s); check the path and that it is a PNG", path.c_str(), why.c_str());
    return t;
  }
  t->width = w;
  t->height = h;
  t->channels = 4;
  t->fromFile = true;
  stbi_image_free(data);
  return t;
}

bool UiTexture::EnsurePixels() {
  if (!pixels.empty()) return true;
  if (!fromFile || width == 0) return false;
  int w = 0, h = 0;
  std::string why;
  stbi_uc* data = LoadImage(name, w, h, why);
  if (!data || w != width || h != height) {
    Log::Write("UI: image '%s' could not be read again for upload (%s); it draws blank. Keep the file in place "
               "while the game runs",
               name.c_str(), data ? "its size changed" : why.c_str());
    if (data) stbi_image_free(data);
    width = height = 0;  // reported once: from now on it is a missing texture
    fromFile = false;
    return false;
  }
  pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return true;
}

void UiTexture::DropPixels() {
  // Swapping frees the memory, which clear() would keep. Other textures keep their pixels, having
  // no file to reread.
  if (fromFile) std::vector<uint8_t>().swap(pixels);
}
