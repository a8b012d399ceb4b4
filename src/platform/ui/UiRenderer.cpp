// The UI's GL side: shader, streamed vertex buffer, texture uploads, one draw per batch.
#include "platform/ui/UiRenderer.h"

#include <GLES3/gl3.h>

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiTexture.h"

namespace {
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec2 aShade;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
flat out int vShade;
out float vOutlineWidth;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOutline = aOutline;
  vShade = int(aShade.x + 0.5);
  vOutlineWidth = aShade.y;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Text: the atlas holds signed distances with 0.5 on the glyph's edge. The edge is smoothed over one
// screen pixel whatever the scale (fwidth), which is what keeps scaled labels sharp.
const char* kFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uImage;
uniform sampler2D uFont;
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
flat in int vShade;
in float vOutlineWidth;
out vec4 oColor;
void main() {
  if (vShade == 0) {
    oColor = vColor;
  } else if (vShade == 1) {
    oColor = vColor * texture(uImage, vUv);
  } else {
    float d = texture(uFont, vUv).r;
    float w = max(fwidth(d) * 0.75, 1e-4);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    if (vOutlineWidth > 0.0) {
      float edge = 0.5 - vOutlineWidth;
      float outer = smoothstep(edge - w, edge + w, d);
      vec4 c = mix(vOutline, vColor, fill);
      oColor = vec4(c.rgb, c.a * outer);
    } else {
      oColor = vec4(vColor.rgb, vColor.a * fill);
    }
  }
}
)";

uint32_t Compile(GLenum type, const char* src) {
  const GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
    Log::Write("UI: shader did not compile (%s); the interface is not drawn", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

UiRenderer::UiRenderer() { textures_.reserve(32); }

UiRenderer::~UiRenderer() {
  Detach();
  if (!glReady_) return;
  for (auto& [tex, gt] : textures_) glDeleteTextures(1, &gt.name);
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &blank_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

void UiRenderer::Attach(Renderer& r) {
  Detach();
  attached_ = &r;
  r.SetOverlayPass([this](int w, int h) { Draw(w, h); });
}

void UiRenderer::Detach() {
  // Only while that renderer is still the live one: it may have gone first at shutdown.
  if (attached_ && Renderer::Current() == attached_) attached_->SetOverlayPass(nullptr);
  attached_ = nullptr;
}

const UiMesh& UiRenderer::Build(int w, int h) {
  Canvas::SetScreen(w, h, safeInsets);
  mesh_.Clear();
  for (Canvas* c : Canvas::All()) {
    c->UpdateLayout();
    c->BuildMesh(mesh_);
  }
  return mesh_;
}

bool UiRenderer::InitGl() {
  if (glReady_) return true;
  if (failed_) return false;
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
  if (!vs || !fs) {
    failed_ = true;
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program_, sizeof(log) - 1, nullptr, log);
    Log::Write("UI: shader did not link (%s); the interface is not drawn", log);
    glDeleteProgram(program_);
    program_ = 0;
    failed_ = true;
    return false;
  }
  glUseProgram(program_);
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  glUniform1i(glGetUniformLocation(program_, "uImage"), 0);
  glUniform1i(glGetUniformLocation(program_, "uFont"), 1);

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, outline)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, shade)));
  glBindVertexArray(0);

  // Stand-ins for a batch that uses no sprite or no font, so both samplers always have a texture.
  auto tiny = [](GLuint& name, uint8_t value) {
    const uint8_t px[4] = {value, value, value, value};
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  };
  tiny(white_, 255);
  tiny(blank_, 0);
  glReady_ = true;
  return true;
}

uint32_t UiRenderer::TextureName(UiTexture* t, bool font) {
  if (!t || t->width == 0 || t->pixels.empty()) return font ? blank_ : white_;
  GlTexture& gt = textures_[t];
  if (gt.name == 0) {
    glGenTextures(1, &gt.name);
    glBindTexture(GL_TEXTURE_2D, gt.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  if (gt.version != t->version) {
    glBindTexture(GL_TEXTURE_2D, gt.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (t->channels == 1)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t->width, t->height, 0, GL_RED, GL_UNSIGNED_BYTE, t->pixels.data());
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());
    gt.version = t->version;
  }
  return gt.name;
}

void UiRenderer::Draw(int w, int h) {
  Build(w, h);
  drawCalls_ = 0;
  if (mesh_.indices().empty() || !InitGl()) return;
  glUseProgram(program_);
  glUniform2f(uScreen_, static_cast<float>(w), static_cast<float>(h));
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const size_t vBytes = mesh_.vertices().size() * sizeof(UiVertex);
  const size_t iBytes = mesh_.indices().size() * sizeof(uint32_t);
  // Buffers only grow; each frame replaces the contents in place.
  if (vBytes > vboBytes_) {
    vboBytes_ = vBytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
  }
  if (iBytes > iboBytes_) {
    iboBytes_ = iBytes * 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboBytes_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vBytes), mesh_.vertices().data());
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iBytes), mesh_.indices().data());
  for (const UiBatch& b : mesh_.batches()) {
    if (b.indexCount == 0) continue;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureName(b.image, false));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, TextureName(b.font, true));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
    ++drawCalls_;
  }
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
}
