// GLSL ES 3.00 sources of the GL backend (the same text runs on Mesa, phones and WebGL2).
#pragma once

namespace GlShaders {
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kBillboardVertex;
extern const char* const kBillboardFragment;
}  // namespace GlShaders
