// The UI's GL side: shader, streamed vertex buffers (screen and world), texture uploads, one draw per batch.
#include "platform/ui/UiRenderer.h"

#include <GLES3/gl3.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/FramePlan.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiTexture.h"

namespace {
// Builds the canvases into two meshes each frame and draws them with one shader: world canvases
// from DrawWorld, screen canvases from Draw. DrawWorld runs first when there is a world pass and
// sets prebuilt_, so Draw reuses that build; otherwise Draw builds for itself. GL objects are
// created on the first draw that has something to show, and a failed setup is not retried.
// Textures are uploaded on first use and again when their version changes. Both passes share the
// program and the texture cache but have their own vertex streams.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec2 aShade;
uniform mat4 uTransform;  // screen pixels (or a world canvas's plane) to clip space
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
  gl_Position = uTransform * vec4(aPos, 0.0, 1.0);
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

// Returns 0 on failure, which is never a valid shader name, so InitGl can test the result
// directly.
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

// World canvases are a few bars and labels: a small stream is plenty and grows once if not.
UiRenderer::UiRenderer() : worldMesh_(2048, 3072) {
  textures_.reserve(32);
  worldDraws_.reserve(64);
}

UiRenderer::~UiRenderer() {
  // The callbacks held by the renderer capture this, so they must be gone before the object is.
  Detach();
  // glReady_ is set only at the end of InitGl, so an instance used just for Build makes no GL
  // calls here.
  if (!glReady_) return;
  for (auto& [tex, gt] : textures_) glDeleteTextures(1, &gt.name);
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &blank_);
  for (GlStream* st : {&screen_, &world_}) {
    glDeleteBuffers(1, &st->vbo);
    glDeleteBuffers(1, &st->ibo);
    glDeleteVertexArrays(1, &st->vao);
  }
  glDeleteProgram(program_);
}

void UiRenderer::Attach(Renderer& r) {
  // Takes the callbacks off the previous renderer first, so at most one renderer calls into this
  // object.
  Detach();
  attached_ = &r;
  r.SetWorldPass([this](const FramePlan& plan) { DrawWorld(plan); });
  r.SetOverlayPass([this](int w, int h) { Draw(w, h); });
}

void UiRenderer::Detach() {
  // Only while that renderer is still the live one: it may have gone first at shutdown.
  if (attached_ && Renderer::Current() == attached_) {
    attached_->SetWorldPass(nullptr);
    attached_->SetOverlayPass(nullptr);
  }
  attached_ = nullptr;
}

const UiMesh& UiRenderer::Build(int w, int h) {
  Canvas::SetScreen(w, h, safeInsets);
  mesh_.Clear();
  worldMesh_.Clear();
  worldDraws_.clear();
  for (Canvas* c : Canvas::All()) {
    c->UpdateLayout();
    if (!c->worldSpace()) {
      c->BuildMesh(mesh_);
      continue;
    }
    // Break gives each world canvas its own batch range, since each is drawn with its own matrix.
    // If the first canvas fills batches 0 and 1 its range is [0, 2), and the next starts at 2. The
    // depth stays 0 until DrawWorld computes it.
    const uint32_t first = worldMesh_.Break();
    if (c->BuildMesh(worldMesh_))
      worldDraws_.push_back({c, first, static_cast<uint32_t>(worldMesh_.batches().size()), 0.f});
  }
  return mesh_;
}

bool UiRenderer::InitGl() {
  if (glReady_) return true;
  // Failure is remembered, so the log gets one message instead of one per frame.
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
  // The linked program keeps what it needs; shaders still attached are only marked and go away
  // with the program.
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
  // glUniform1i writes to the program in use, so it must be bound first. The sampler units are set
  // once and must match the units DrawBatches binds: 0 for the image, 1 for the font.
  glUseProgram(program_);
  uTransform_ = glGetUniformLocation(program_, "uTransform");
  glUniform1i(glGetUniformLocation(program_, "uImage"), 0);
  glUniform1i(glGetUniformLocation(program_, "uFont"), 1);
  InitStream(screen_);
  InitStream(world_);

  // Stand-ins for a batch that uses no sprite or no font, so both samplers always have a texture.
  auto tiny = [](GLuint& name, uint8_t value) {
    const uint8_t px[4] = {value, value, value, value};
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  };
  // White multiplies to the plain vertex colour in the sprite branch. The blank one reads as
  // distance 0, below the 0.5 edge, so text without an outline stays invisible.
  tiny(white_, 255);
  tiny(blank_, 0);
  glReady_ = true;
  return true;
}

void UiRenderer::InitStream(GlStream& st) {
  glGenVertexArrays(1, &st.vao);
  glGenBuffers(1, &st.vbo);
  glGenBuffers(1, &st.ibo);
  // The vertex array must be bound before the index buffer and the attributes, because it records
  // both; Upload and the draws then only need to bind it.
  glBindVertexArray(st.vao);
  glBindBuffer(GL_ARRAY_BUFFER, st.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, st.ibo);
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  // Normalised, so a colour byte of 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, outline)));
  glEnableVertexAttribArray(4);
  // Reads shade and outlineWidth as one vec2, so those two floats must stay next to each other in
  // UiVertex.
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, shade)));
  glBindVertexArray(0);
}

uint32_t UiRenderer::TextureName(UiTexture* t, bool font) {
  if (!t || t->width == 0 || (t->pixels.empty() && !t->fromFile)) return font ? blank_ : white_;
  GlTexture& gt = textures_[t];
  // Pixels are asked for only when an upload is due. A failed reread zeroes the width, so later
  // frames leave by the check above.
  if (gt.version != t->version && !t->EnsurePixels()) return font ? blank_ : white_;
  if (gt.name == 0) {
    glGenTextures(1, &gt.name);
    glBindTexture(GL_TEXTURE_2D, gt.name);
    // No mipmaps are uploaded, and the default minifying filter would need them: the texture would
    // count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  if (gt.version != t->version) {
    glBindTexture(GL_TEXTURE_2D, gt.name);
    // Rows are tightly packed. With the default alignment of 4, a one-channel image 5 pixels wide
    // would be read as 8 bytes per row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (t->channels == 1)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t->width, t->height, 0, GL_RED, GL_UNSIGNED_BYTE, t->pixels.data());
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());
    // Recorded so later frames skip the upload; the CPU copy of a file image can then be dropped.
    gt.version = t->version;
    t->DropPixels();
  }
  return gt.name;
}

void UiRenderer::Upload(GlStream& st, const UiMesh& m) {
  // Bound first, because the index buffer binding belongs to the bound vertex array. It stays
  // bound for DrawBatches.
  glBindVertexArray(st.vao);
  glBindBuffer(GL_ARRAY_BUFFER, st.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, st.ibo);
  const size_t vBytes = m.vertices().size() * sizeof(UiVertex);
  const size_t iBytes = m.indices().size() * sizeof(uint32_t);
  // Buffers only grow; each frame replaces the contents in place.
  if (vBytes > st.vboBytes) {
    // Doubling leaves headroom: needing 1000 bytes with 800 allocated gives 2000, so slow growth
    // does not reallocate every frame.
    st.vboBytes = vBytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(st.vboBytes), nullptr, GL_STREAM_DRAW);
  }
  if (iBytes > st.iboBytes) {
    st.iboBytes = iBytes * 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(st.iboBytes), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vBytes), m.vertices().data());
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iBytes), m.indices().data());
}

// Expects the program, uTransform and the stream's vertex array to be set already. Returns the
// number of draw calls made.
int UiRenderer::DrawBatches(const UiMesh& m, uint32_t first, uint32_t end) {
  int calls = 0;
  const std::vector<UiBatch>& batches = m.batches();
  for (uint32_t i = first; i < end && i < batches.size(); ++i) {
    const UiBatch& b = batches[i];
    if (b.indexCount == 0) continue;
    // The unit is chosen before TextureName runs, since an upload binds its texture on the active
    // unit.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureName(b.image, false));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, TextureName(b.font, true));
    // The last argument is a byte offset: firstIndex 30 becomes 120.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
    ++calls;
  }
  return calls;
}

void UiRenderer::DrawWorld(const FramePlan& plan) {
  Build(plan.widthPx, plan.heightPx);
  // Set before the early returns, so the overlay pass reuses this build even when no world canvas
  // is drawn.
  prebuilt_ = true;
  worldDrawCalls_ = 0;
  if (worldDraws_.empty() || !plan.hasCamera) return;
  const glm::mat4 cameraToWorld = glm::inverse(plan.view);
  // Far to near, so a nearer bar covers a farther one where they overlap (insertion sort: tiny, in place).
  for (WorldCanvasDraw& d : worldDraws_)
    d.depth = glm::dot(d.canvas->transform().position() - plan.cameraPosition, plan.cameraForward);
  // The strict comparison keeps canvases of equal depth in their original order. Depths 2, 5, 3
  // become 5, 2, 3 and then 5, 3, 2.
  for (size_t i = 1; i < worldDraws_.size(); ++i)
    for (size_t j = i; j > 0 && worldDraws_[j - 1].depth < worldDraws_[j].depth; --j) std::swap(worldDraws_[j - 1], worldDraws_[j]);
  if (worldMesh_.indices().empty() || !InitGl()) return;
  glUseProgram(program_);
  Upload(world_, worldMesh_);
  glDepthFunc(GL_LEQUAL);
  // Canvases are tested against the scene but write no depth, so among themselves the draw order
  // decides.
  glDepthMask(GL_FALSE);
  for (const WorldCanvasDraw& d : worldDraws_) {
    if (d.depth <= 0.f) continue;  // behind the camera
    const glm::mat4 mvp = plan.viewProjection * d.canvas->WorldMatrix(cameraToWorld);
    glUniformMatrix4fv(uTransform_, 1, GL_FALSE, &mvp[0][0]);
    if (d.canvas->depthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    worldDrawCalls_ += DrawBatches(worldMesh_, d.firstBatch, d.endBatch);
  }
  glDisable(GL_DEPTH_TEST);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
}

void UiRenderer::Draw(int w, int h) {
  if (!prebuilt_) {
    Build(w, h);
    worldDrawCalls_ = 0;  // no world pass this frame
  }
  // Valid for one frame only; left set, the next Draw without a world pass would show old
  // vertices.
  prebuilt_ = false;
  drawCalls_ = 0;
  if (mesh_.indices().empty() || !InitGl()) return;
  glUseProgram(program_);
  // Maps pixel (0, 0) to the bottom-left of clip space and (w, h) to the top-right; at 1920 by
  // 1080, (960, 540) lands at the centre.
  const glm::mat4 screen = glm::ortho(0.f, static_cast<float>(w), 0.f, static_cast<float>(h), -1.f, 1.f);
  glUniformMatrix4fv(uTransform_, 1, GL_FALSE, &screen[0][0]);
  Upload(screen_, mesh_);
  drawCalls_ = DrawBatches(mesh_, 0, static_cast<uint32_t>(mesh_.batches().size()));
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
}
