// Lighting model: colours are picked in sRGB and lit in linear space; a soft (half-Lambert) sun whose
// shadows only take part of its light, hemispheric ambient, a faint rim so primitive-built characters
// keep their outline against the floor, then linear fog toward the background in display space.
#include "platform/render/GlShaders.h"

namespace GlShaders {

// Holds the shader text for three kinds of drawing: depth as seen from the light, lit meshes and
// round camera-facing billboards. The depth pass has to run first, because the mesh fragment
// shader compares against the map it fills. Both mesh programs rebuild world positions from the
// same three instance rows, so a change to that transform in one must be made in the other, or
// shadows drift from their casters. Meshes and billboards measure fog depth alike, along the
// camera's forward axis.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmission;
out vec4 vShadow;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  vec3 cx = vec3(iRow0.x, iRow1.x, iRow2.x);
  vec3 cy = vec3(iRow0.y, iRow1.y, iRow2.y);
  vec3 cz = vec3(iRow0.z, iRow1.z, iRow2.z);
  // Inverse-transpose of rotation times scale, without an inverse: divide by the squared axis lengths.
  vec3 n = aNormal / max(vec3(dot(cx, cx), dot(cy, cy), dot(cz, cz)), vec3(1e-12));
  vec3 wn = normalize(cx * n.x + cy * n.y + cz * n.z);
  vWorld = world;
  vNormal = wn;
  vColor = iColor;
  vEmission = iEmission;
  vShadow = uLightViewProjection * vec4(world + wn * uShadowNormalOffset, 1.0);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The alpha of the emission carries flag bits, rounded by adding 0.5: 1 takes the shadow map, 2
// skips lighting and wins when both are set. With the sun at right angles to the normal, ndl is 0,
// so diffuse is 0.25 and sun is 0; a shadow strength of 0.75 then leaves direct at 0.25 * 0.25 =
// 0.0625. Points outside the map count as sunlit. Fog is mixed in after ToDisplay because
// uFogColor is already sRGB.
const char* const kMeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vEmission;
in vec4 vShadow;
uniform vec3 uToLight;        // unit vector toward the sun
uniform vec3 uLightColor;     // linear, times intensity
uniform vec3 uAmbientSky;     // linear, times intensity
uniform vec3 uAmbientGround;
uniform float uShadowStrength;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform vec3 uFog;            // start, 1 / (end - start), 1 when on
uniform vec3 uFogColor;       // sRGB
out vec4 fragColor;

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToDisplay(vec3 c) { return pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2)); }

float Sunlit() {
  vec3 c = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (c.z >= 1.0 || c.x <= 0.0 || c.y <= 0.0 || c.x >= 1.0 || c.y >= 1.0) return 1.0;
  // Nine bilinear comparisons: a soft edge about four texels wide.
  float s = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) s += texture(uShadowMap, vec3(c.xy + vec2(x, y) * uShadowTexel, c.z));
  return s / 9.0;
}

void main() {
  int flags = int(vEmission.a + 0.5);
  vec3 albedo = ToLinear(vColor.rgb);
  vec3 lit;
  if ((flags & 2) != 0) {
    lit = albedo;
  } else {
    vec3 N = normalize(vNormal);
    if (!gl_FrontFacing) N = -N;
    vec3 V = normalize(uCameraPosition - vWorld);
    float ndl = dot(N, uToLight);
    float wrap = 0.5 * ndl + 0.5;
    float diffuse = wrap * wrap;
    // Faces turned away are in their own shadow; fading the map's answer in across the terminator keeps
    // the shadowed side and the cast shadow the same colour.
    float sun = smoothstep(0.0, 0.25, ndl);
    if (uShadows != 0 && (flags & 1) != 0) sun = min(sun, Sunlit());
    float direct = diffuse * mix(1.0, sun, uShadowStrength);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, N.y * 0.5 + 0.5);
    vec3 H = normalize(uToLight + V);
    float specular = pow(max(dot(N, H), 0.0), 48.0) * 0.12 * sun;
    float rim = pow(1.0 - max(dot(N, V), 0.0), 4.0) * 0.22;
    lit = albedo * (ambient + uLightColor * direct) + uLightColor * specular + uAmbientSky * rim * (0.4 + 0.6 * sun);
  }
  lit += ToLinear(vEmission.rgb);
  vec3 display = ToDisplay(lit);
  float depth = dot(vWorld - uCameraPosition, uCameraForward);
  float fog = clamp((depth - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
  fragColor = vec4(mix(display, uFogColor, fog), vColor.a);
}
)";

// Attribute locations 0 and 3 to 5 match kMeshVertex, so one vertex layout can feed both programs.
// Each row's w is the translation: row (1, 0, 0, 5) takes x = 2 to 7. The normal offset is absent
// here, since kMeshVertex applies it at lookup.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
uniform mat4 uLightViewProjection;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  gl_Position = uLightViewProjection * vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
}
)";

// Writes no colour because the pass needs depth alone, which the rasteriser supplies; the program
// still needs a fragment stage to link.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// iSpin.xy acts as a cosine and sine: (0, 1) turns corner (0.5, 0) to (0, 0.5), and a pair not of
// unit length would also resize the quad. iPositionSize.w is the full edge length, as corners
// reach half a unit either way.
const char* const kBillboardVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;        // -0.5 .. 0.5
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iSpin;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
out vec2 vUv;
out vec4 vColor;
out float vDepth;
void main() {
  vec2 c = vec2(aCorner.x * iSpin.x - aCorner.y * iSpin.y, aCorner.x * iSpin.y + aCorner.y * iSpin.x);
  vec3 world = iPositionSize.xyz + (uCameraRight * c.x + uCameraUp * c.y) * iPositionSize.w;
  vUv = aCorner * 2.0;
  vColor = iColor;
  vDepth = dot(world - uCameraPosition, uCameraForward);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The disc touches the quad's edges; halfway out r2 is 0.25, giving a softness of 0.75 * 0.75 =
// 0.5625. Colours are used as given, without the linear conversion meshes get.
const char* const kBillboardFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vDepth;
uniform vec3 uFog;
uniform vec3 uFogColor;
uniform int uAdditive;
out vec4 fragColor;
void main() {
  float r2 = dot(vUv, vUv);
  if (r2 >= 1.0) discard;
  float soft = (1.0 - r2) * (1.0 - r2);
  float fog = clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
  float a = vColor.a * soft;
  // Added light fades out with distance; covering particles fade toward the fog colour.
  if (uAdditive != 0) fragColor = vec4(vColor.rgb, a * (1.0 - fog));
  else fragColor = vec4(mix(vColor.rgb, uFogColor, fog), a);
}
)";

}  // namespace GlShaders
