// GL ES 3 drawing of a frame plan: shadow pass, opaque and transparent instanced batches, billboards.
#include "platform/render/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Mesh.h"

namespace {
// Draws a FramePlan with OpenGL ES 3 into an offscreen framebuffer, then copies it to the window
// or reads it back. The constructor builds the programs, the shared buffers, the shadow map and
// the size-dependent targets; ok_ is set only when all of that worked, and drawing does nothing
// without it. Draw uploads the instances, fills the shadow map, then draws meshes and billboards.
// Overlay passes go on top in the same framebuffer before EndFrame. Meshes are uploaded on first
// use and cached by id. The GL context must be current for all of this.
constexpr GLsizei kInstanceStride = sizeof(InstanceData);
constexpr GLsizei kBillboardStride = sizeof(BillboardInstance);
// Five vec4 attributes of 16 bytes make the 80. A new field also needs a change in the attribute
// setup and in the shader.
static_assert(sizeof(InstanceData) == 80, "instance layout is read by the vertex shader");
static_assert(sizeof(BillboardInstance) == 48, "billboard layout is read by the vertex shader");

// Returns 0 after logging the compiler's message; otherwise the caller owns the shader and must
// delete it.
GLuint Compile(GLenum type, const char* src, const char* what) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof(log), nullptr, log);
    Log::Write("RENDER: the %s shader did not compile: %s", what, log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Builds a program from two sources, or returns 0 with the reason logged and nothing left
// allocated.
GLuint Link(const char* vs, const char* fs, const char* what) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, what), f = Compile(GL_FRAGMENT_SHADER, fs, what);
  // One of the two may have compiled, so whichever exists is deleted here.
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // An attached shader is only marked for deletion; GL frees it together with the program, so
  // nothing else has to track it.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof(log), nullptr, log);
    Log::Write("RENDER: the %s shader did not link: %s", what, log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Approximates sRGB decoding with a 2.2 power, so 0.5 becomes about 0.218. Negative channels are
// raised to 0 first because pow is undefined for them; alpha is dropped.
glm::vec3 ToLinear(const Color& c) { return glm::pow(glm::max(glm::vec3(c), glm::vec3(0.f)), glm::vec3(2.2f)); }

// With a buffer bound, GL reads the pointer argument of an attribute call as a byte offset into
// that buffer.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }
}  // namespace

GlRenderer::GlRenderer(int widthPx, int heightPx, int msaaSamples) {
  // With ok_ not yet set this makes no targets; CreateTargets does so at the end, once msaa_ is
  // known.
  SetTargetSize(widthPx, heightPx);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // glGetString returns null when no context is current, so that case is tested before the text is
  // searched.
  if (!version || std::strstr(version, "OpenGL ES 3") == nullptr) {
    Log::Write("RENDER: no OpenGL ES 3 context (got '%s'); nothing will be drawn; create the context first",
               version ? version : "none");
    return;
  }
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // A request of 1 or less becomes 0, meaning no multisampling; larger ones are capped by the
  // driver, so 8 on a limit of 4 gives 4.
  msaa_ = msaaSamples > 1 ? std::min(msaaSamples, int(maxSamples)) : 0;

  mesh_.id = Link(GlShaders::kMeshVertex, GlShaders::kMeshFragment, "mesh");
  shadowProgram_ = Link(GlShaders::kShadowVertex, GlShaders::kShadowFragment, "shadow");
  billboard_.id = Link(GlShaders::kBillboardVertex, GlShaders::kBillboardFragment, "billboard");
  // Leaving early keeps ok_ unset. Programs that did link are still held and are deleted by the
  // destructor.
  if (!mesh_.id || !shadowProgram_ || !billboard_.id) return;

  // A uniform the linked shader does not use yields -1, and GL ignores values set at location -1,
  // so no lookup needs a check.
  auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  const GLuint m = mesh_.id;
  mesh_.viewProjection = u(m, "uViewProjection");
  mesh_.lightViewProjection = u(m, "uLightViewProjection");
  mesh_.shadowNormalOffset = u(m, "uShadowNormalOffset");
  mesh_.toLight = u(m, "uToLight");
  mesh_.lightColor = u(m, "uLightColor");
  mesh_.ambientSky = u(m, "uAmbientSky");
  mesh_.ambientGround = u(m, "uAmbientGround");
  mesh_.shadowStrength = u(m, "uShadowStrength");
  mesh_.shadows = u(m, "uShadows");
  mesh_.shadowMap = u(m, "uShadowMap");
  mesh_.shadowTexel = u(m, "uShadowTexel");
  mesh_.cameraPosition = u(m, "uCameraPosition");
  mesh_.cameraForward = u(m, "uCameraForward");
  mesh_.fog = u(m, "uFog");
  mesh_.fogColor = u(m, "uFogColor");
  shadowViewProjection_ = u(shadowProgram_, "uLightViewProjection");
  const GLuint b = billboard_.id;
  billboard_.viewProjection = u(b, "uViewProjection");
  billboard_.cameraRight = u(b, "uCameraRight");
  billboard_.cameraUp = u(b, "uCameraUp");
  billboard_.cameraPosition = u(b, "uCameraPosition");
  billboard_.cameraForward = u(b, "uCameraForward");
  billboard_.fog = u(b, "uFog");
  billboard_.fogColor = u(b, "uFogColor");
  billboard_.additive = u(b, "uAdditive");

  glGenBuffers(1, &instanceVbo_);

  // Billboards: one quad, instanced.
  const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &billboardVao_);
  glGenBuffers(1, &billboardQuad_);
  glGenBuffers(1, &billboardVbo_);
  glBindVertexArray(billboardVao_);
  glBindBuffer(GL_ARRAY_BUFFER, billboardQuad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, Offset(0));
  glBindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
  // Attributes 1 to 3 advance once per instance instead of once per corner. Their pointers are set
  // for each draw in DrawBillboards, because the starting offset differs.
  for (GLuint i = 1; i <= 3; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);

  // The shadow map: depth only, compared in hardware so each lookup is already a 2x2 filter. 16 bits
  // resolve the light's depth range to well under the normal offset, and half the 24-bit map's memory
  // (software GL stores 24 bits in 32: 16 MB at this size).
  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT16, FramePlanner::kShadowMapSize, FramePlanner::kShadowMapSize);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  // The framebuffer has no colour attachment, so colour drawing and reading are both switched off
  // for it.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Write("RENDER: the shadow framebuffer is incomplete on this GL; nothing will be drawn");
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Last step: only now may ok_ become true, since everything the passes bind exists.
  ok_ = CreateTargets();
}

GlRenderer::~GlRenderer() {
  if (!glGetString(GL_VERSION)) return;  // the context went first: the GL objects went with it
  DestroyTargets();
  // Slots for mesh ids that were never uploaded hold zero names and are skipped.
  for (GpuMesh& g : meshes_) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
  }
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  if (billboardVao_) glDeleteVertexArrays(1, &billboardVao_);
  if (billboardQuad_) glDeleteBuffers(1, &billboardQuad_);
  if (billboardVbo_) glDeleteBuffers(1, &billboardVbo_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowMap_) glDeleteTextures(1, &shadowMap_);
  if (mesh_.id) glDeleteProgram(mesh_.id);
  if (shadowProgram_) glDeleteProgram(shadowProgram_);
  if (billboard_.id) glDeleteProgram(billboard_.id);
}

// Rebuilds the targets only if the size really changed. If that fails, ok_ turns false and drawing
// stops; later size changes do not retry.
void GlRenderer::SetTargetSize(int widthPx, int heightPx) {
  Renderer::SetTargetSize(widthPx, heightPx);
  if (ok_ && (width_ != targetW_ || height_ != targetH_)) ok_ = CreateTargets();
}

// Makes the scene framebuffer at the current size, plus a single-sample one to resolve into when
// multisampling is on. Returns whether GL accepts them as complete.
bool GlRenderer::CreateTargets() {
  DestroyTargets();
  targetW_ = width_;
  targetH_ = height_;
  glGenFramebuffers(1, &sceneFbo_);
  glGenRenderbuffers(1, &sceneColor_);
  glGenRenderbuffers(1, &sceneDepth_);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
  // Colour and depth must use the same sample count or the framebuffer is incomplete. A count of 0
  // gives ordinary single-sample storage.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa_, GL_RGBA8, width_, height_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  // Stencil too: the UI may mask with it.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa_, GL_DEPTH24_STENCIL8, width_, height_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Multisampled pixels cannot be read with glReadPixels, so they are first averaged into this
  // second framebuffer. It needs colour only, as depth is never resolved.
  if (complete && msaa_ > 1) {
    glGenFramebuffers(1, &resolveFbo_);
    glGenRenderbuffers(1, &resolveColor_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) Log::Write("RENDER: the %dx%d frame buffer is incomplete; nothing will be drawn", width_, height_);
  return complete;
}

// Zeroing the names afterwards makes a repeated call harmless, and lets CreateTargets start with
// it even when nothing was made yet.
void GlRenderer::DestroyTargets() {
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
  if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
  sceneFbo_ = sceneColor_ = sceneDepth_ = resolveFbo_ = resolveColor_ = 0;
}

// Returns the GPU copy of a mesh, creating or refilling it when missing or out of date. Use the
// pointer before the next Upload: growing the table may move its entries.
GlRenderer::GpuMesh* GlRenderer::Upload(const Mesh& mesh) {
  // The mesh id is the index. Some spare slots are added so that consecutive new ids do not each
  // resize: id 40 in a table of 10 grows it to 56.
  if (mesh.id() >= meshes_.size()) meshes_.resize(mesh.id() + 16);
  GpuMesh& g = meshes_[mesh.id()];
  // An unchanged version means the buffers still match. After a change the same GL names are kept
  // and only their contents are replaced.
  if (g.vao && g.version == mesh.version()) return &g;
  const MeshData& d = mesh.data();
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  // Interleaved position, normal, uv: 32 bytes a vertex. Made at load time, not per frame.
  std::vector<float> v;
  v.reserve(d.positions.size() * 8);
  // Normals and uvs are read with the position's index, so both arrays must be at least as long as
  // the positions.
  for (size_t i = 0; i < d.positions.size(); ++i) {
    v.insert(v.end(), {d.positions[i].x, d.positions[i].y, d.positions[i].z, d.normals[i].x, d.normals[i].y,
                       d.normals[i].z, d.uvs[i].x, d.uvs[i].y});
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, Offset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, Offset(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, Offset(24));
  // The vertex array object records the index buffer binding, so this must happen while g.vao is
  // bound; draws then need to bind only the vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  // With 65536 vertices the highest index is 65535, the largest a 16-bit index can hold; one more
  // vertex needs 32 bits.
  if (d.positions.size() <= 65536) {
    std::vector<uint16_t> idx(d.indices.begin(), d.indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
    g.indexType = GL_UNSIGNED_SHORT;
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * 4), d.indices.data(), GL_STATIC_DRAW);
    g.indexType = GL_UNSIGNED_INT;
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Attributes 3 to 7 take the five vec4s of InstanceData, one set per instance. Their pointers
  // are left to BindInstanceAttributes, since each batch starts elsewhere in the buffer.
  for (GLuint i = 3; i <= 7; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
  g.indexCount = static_cast<int>(d.indices.size());
  g.version = mesh.version();
  return &g;
}

// Puts all instances of the frame, main pass and shadow casters alike, into one buffer from which
// each batch picks its slice.
void GlRenderer::UploadInstances(const FramePlan& plan) {
  const size_t bytes = plan.instances.size() * sizeof(InstanceData);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  if (bytes > instanceCapacity_) {
    // Growth at least doubles, so a slowly rising count seldom resizes: 900 instances need 72000
    // bytes, and a capacity of 65536 becomes 131072.
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    instanceCapacity_ = std::max<size_t>(instanceCapacity_, 64 * 1024);
  }
  // A fresh store each frame: the driver need not wait for the previous frame's draws to finish.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), plan.instances.data());
}

// Points attributes 3 to 7 at one batch's slice. The mesh's vertex array must already be bound,
// because the pointers are stored in it.
void GlRenderer::BindInstanceAttributes(uint32_t firstInstance) {
  // ES 3.0 has no base instance: the batch's slice is chosen by the attribute offsets.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // For a first instance of 10 the base is 800 bytes, so attribute 3 reads from 800, attribute 4
  // from 816, and so on.
  const size_t base = size_t(firstInstance) * sizeof(InstanceData);
  for (GLuint i = 0; i < 5; ++i)
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride, Offset(base + 16 * i));
}

void GlRenderer::Draw(const FramePlan& plan) {
  // A new frame makes the earlier resolved copy stale, so the next Resolve has to copy again.
  resolved_ = false;
  if (!ok_) return;
  // Comes before both passes, as shadow batches and main batches index the same buffer.
  UploadInstances(plan);
  if (plan.hasCamera && plan.shadows) DrawShadowPass(plan);

  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glViewport(0, 0, width_, height_);
  // glClear obeys the write masks: with depth or colour writes off, the old contents would survive
  // the clear.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(plan.background.r, plan.background.g, plan.background.b, 1.f);
  glClearDepthf(1.f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // Without a camera the frame is just the background colour.
  if (plan.hasCamera) {
    DrawMainPass(plan);
    DrawBillboards(plan);
  }
  glBindVertexArray(0);
  // Asked once, so a recurring error does not fill the log. GL keeps errors until they are asked
  // for, so this one may also stem from setup.
  if (!checkedErrors_) {
    checkedErrors_ = true;
    if (GLenum e = glGetError(); e != GL_NO_ERROR) Log::Write("RENDER: GL error 0x%x in the first frame", e);
  }
}

// Renders the casters' depth as seen from the light into the shadow map, which DrawMainPass then
// samples; it therefore has to run first.
void GlRenderer::DrawShadowPass(const FramePlan& plan) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, FramePlanner::kShadowMapSize, FramePlanner::kShadowMapSize);
  glDepthMask(GL_TRUE);
  glClearDepthf(1.f);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  // Both faces cast, so open shapes (planes, quads) throw shadows too; the offset keeps lit faces clean.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Stored depth moves away from the light, more on surfaces steep to it, so a surface does not
  // shadow itself through rounding.
  glPolygonOffset(1.5f, 3.f);
  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(shadowViewProjection_, 1, GL_FALSE, &plan.lightViewProjection[0][0]);
  for (const DrawBatch& b : plan.shadowBatches) {
    // A fresh upload ends with no vertex array bound, so the binding must follow it, not precede
    // it.
    GpuMesh* g = Upload(*b.mesh);
    glBindVertexArray(g->vao);
    BindInstanceAttributes(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, g->indexType, nullptr, GLsizei(b.count));
    ++stats_.shadowDrawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::DrawMainPass(const FramePlan& plan) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Triangles whose cross product points outward are clockwise on screen in the left-handed frame.
  glFrontFace(GL_CW);
  glUseProgram(mesh_.id);
  glUniformMatrix4fv(mesh_.viewProjection, 1, GL_FALSE, &plan.viewProjection[0][0]);
  glUniformMatrix4fv(mesh_.lightViewProjection, 1, GL_FALSE, &plan.lightViewProjection[0][0]);
  // The offset follows the texel size: a shadow radius of 32 over 1024 texels gives 0.0625 units
  // per texel and an offset of about 0.094.
  glUniform1f(mesh_.shadowNormalOffset, plan.shadowWorldTexel * 1.5f);
  // The plan stores the way the light travels; the shader is given the opposite direction, from
  // the surface to the light.
  const glm::vec3 toLight = -plan.lightDirection;
  glUniform3fv(mesh_.toLight, 1, &toLight[0]);
  // With no light the colour is black, which leaves the ambient terms without needing another
  // shader.
  const glm::vec3 lightColor = plan.hasLight ? ToLinear(plan.lightColor) * plan.lightIntensity : glm::vec3(0.f);
  glUniform3fv(mesh_.lightColor, 1, &lightColor[0]);
  const glm::vec3 sky = ToLinear(plan.ambientSky) * plan.ambientIntensity;
  const glm::vec3 ground = ToLinear(plan.ambientGround) * plan.ambientIntensity;
  glUniform3fv(mesh_.ambientSky, 1, &sky[0]);
  glUniform3fv(mesh_.ambientGround, 1, &ground[0]);
  glUniform1f(mesh_.shadowStrength, plan.shadowStrength);
  glUniform1i(mesh_.shadows, plan.shadows ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  // A sampler uniform holds the texture unit's number, not the texture's name; 0 matches the unit
  // activated above.
  glUniform1i(mesh_.shadowMap, 0);
  const float texel = 1.f / float(FramePlanner::kShadowMapSize);
  glUniform2f(mesh_.shadowTexel, texel, texel);
  glUniform3fv(mesh_.cameraPosition, 1, &plan.cameraPosition[0]);
  glUniform3fv(mesh_.cameraForward, 1, &plan.cameraForward[0]);
  const float range = plan.fogEnd - plan.fogStart;
  // Packs start, inverse length and an on/off flag. Fog from 20 to 120 gives 20, 0.01 and 1; an
  // empty range gives 0 instead of a division by zero.
  glUniform3f(mesh_.fog, plan.fogStart, range > 0.f ? 1.f / range : 0.f, plan.fog ? 1.f : 0.f);
  glUniform3f(mesh_.fogColor, plan.fogColor.r, plan.fogColor.g, plan.fogColor.b);

  // Mirrors the GL blend state so it is switched only on a change; since the plan lists opaque
  // batches first, that happens at most once.
  bool blending = false;
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const DrawBatch& b : plan.batches) {
    if (b.transparent != blending) {
      blending = b.transparent;
      if (blending) {
        glEnable(GL_BLEND);
        // Alpha has its own factors: result = source + target * (1 - source). Over the cleared
        // alpha of 1 it therefore stays 1, whatever is blended on top.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are hidden by opaque ones but write no depth, so they cannot hide
        // one another.
        glDepthMask(GL_FALSE);
      } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      }
    }
    // A mirroring transform reverses the winding on screen; without the switch, culling would
    // remove the front faces and show the back ones.
    glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    GpuMesh* g = Upload(*b.mesh);
    glBindVertexArray(g->vao);
    BindInstanceAttributes(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, g->indexType, nullptr, GLsizei(b.count));
    ++stats_.drawCalls;
  }
  // Puts back the usual winding and depth writes, whichever batch came last.
  glFrontFace(GL_CW);
  glDepthMask(GL_TRUE);
}

// Draws the plan's sprites after the meshes, so that they blend over the finished scene and are
// hidden by its depth.
void GlRenderer::DrawBillboards(const FramePlan& plan) {
  if (plan.billboardDraws.empty()) return;
  const size_t bytes = plan.billboards.size() * sizeof(BillboardInstance);
  glBindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
  // Same growth rule as for instances, with a floor of 16 KB.
  if (bytes > billboardCapacity_) billboardCapacity_ = std::max({bytes, billboardCapacity_ * 2, size_t(16 * 1024)});
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(billboardCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), plan.billboards.data());

  glUseProgram(billboard_.id);
  glUniformMatrix4fv(billboard_.viewProjection, 1, GL_FALSE, &plan.viewProjection[0][0]);
  // The rows of the view rotation are the camera's axes in world space. glm indexes column first,
  // so the first row is [0][0], [1][0], [2][0].
  const glm::vec3 right(plan.view[0][0], plan.view[1][0], plan.view[2][0]);
  const glm::vec3 up(plan.view[0][1], plan.view[1][1], plan.view[2][1]);
  glUniform3fv(billboard_.cameraRight, 1, &right[0]);
  glUniform3fv(billboard_.cameraUp, 1, &up[0]);
  glUniform3fv(billboard_.cameraPosition, 1, &plan.cameraPosition[0]);
  glUniform3fv(billboard_.cameraForward, 1, &plan.cameraForward[0]);
  const float range = plan.fogEnd - plan.fogStart;
  glUniform3f(billboard_.fog, plan.fogStart, range > 0.f ? 1.f / range : 0.f, plan.fog ? 1.f : 0.f);
  glUniform3f(billboard_.fogColor, plan.fogColor.r, plan.fogColor.g, plan.fogColor.b);
  // The depth comparison is still the one DrawMainPass chose, so that pass must come before this
  // one.
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBindVertexArray(billboardVao_);
  for (const BillboardDraw& d : plan.billboardDraws) {
    glUniform1i(billboard_.additive, d.additive ? 1 : 0);
    // Additive sprites add their colour, scaled by alpha, to what is there; the ZERO, ONE pair
    // leaves the target's alpha untouched.
    if (d.additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const size_t base = size_t(d.first) * sizeof(BillboardInstance);
    for (GLuint i = 0; i < 3; ++i)
      glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, kBillboardStride, Offset(base + 16 * i));
    // The four corners run around the quad, so a fan turns them into two triangles without an
    // index buffer.
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, GLsizei(d.count));
    ++stats_.drawCalls;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Prepares a neutral 2D state on the scene framebuffer, keeping what is already drawn. On false
// nothing was bound, and the caller should not draw.
bool GlRenderer::BeginOverlay() {
  if (!ok_) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(0);
  // Unbinding keeps the overlay's own attribute setup from being recorded in a cached mesh's
  // vertex array.
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

bool GlRenderer::BeginWorldPass() {
  // The overlay's state over the scene's colour and depth (both still bound): a world pass may test
  // against the scene's depth but never writes it.
  return BeginOverlay();
}

void GlRenderer::EndOverlay() {
  // The overlay may leave any state behind; the next frame sets all it relies on, except these.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBindVertexArray(0);
}

// Averages the samples into the single-sample framebuffer, at most once per Draw, so ReadPixels
// and EndFrame can share the copy. Anything drawn after it is not in that copy.
void GlRenderer::Resolve() {
  if (resolved_ || msaa_ <= 1 || !ok_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
  // Source and target rectangles are identical because ES 3 does not allow scaling or flipping in
  // a multisample resolve.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  resolved_ = true;
}

// Completes the frame after Draw and any overlays: waits for the GPU when offscreen, otherwise
// copies the picture to the window's framebuffer.
void GlRenderer::EndFrame() {
  if (!ok_) return;
  if (!blitToWindow_) {
    // Offscreen nothing presents, so nothing ever waits for the driver: a software rasteriser then queues
    // frame after frame, each holding its binned commands and the buffers it reads, and memory grows by
    // hundreds of MB. Waiting for each frame keeps none queued; waiting only for the frame before still
    // held one more frame's worth, and the wait is not CPU time on this thread either way.
    glFinish();
    return;
  }
  Resolve();
  // Without multisampling there is no resolve target, and the scene framebuffer can be copied
  // directly.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_ > 1 ? resolveFbo_ : sceneFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns the current picture as tightly packed RGBA, top row first. On false the outputs are left
// as they were.
bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& widthPx, int& heightPx) {
  if (!ok_) return false;
  Resolve();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_ > 1 ? resolveFbo_ : sceneFbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  widthPx = width_;
  heightPx = height_;
  const size_t row = size_t(width_) * 4;
  rgba.resize(row * size_t(height_));
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows run bottom to top; images run top to bottom. Alpha is coverage bookkeeping, not transparency.
  std::vector<uint8_t> tmp(row);
  // Swaps rows from both ends towards the middle. With height 5, rows 0 and 1 trade places with 4
  // and 3, and row 2 stays.
  for (int y = 0; y < height_ / 2; ++y) {
    uint8_t* a = rgba.data() + size_t(y) * row;
    uint8_t* b = rgba.data() + size_t(height_ - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

// Blocks until the GPU has carried out every command issued so far.
void GlRenderer::Finish() {
  if (ok_) glFinish();
}
