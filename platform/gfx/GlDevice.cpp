#include "platform/gfx/GlDevice.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/DebugSink.h"
#include "platform/DriverResidency.h"

namespace platform::gfx {
namespace {

SDL_Window* ToSdl(WindowHandle window) { return static_cast<SDL_Window*>(static_cast<void*>(window)); }

void GlLog(const std::string& text) { DebugSinkWrite("GlDevice: " + text + "\n"); }

float FloatBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void ColourToFloats(uint32_t argb, float out[4]) {
  out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
  out[3] = static_cast<float>(argb >> 24) / 255.0f;
}

// ---------------------------------------------------------------------------
// Display modes.

uint32_t FormatFromSdl(uint32_t sdlFormat) {
  switch (sdlFormat) {
    case SDL_PIXELFORMAT_RGB565: return kFormatR5G6B5;
    case SDL_PIXELFORMAT_RGB555: return kFormatX1R5G5B5;
    case SDL_PIXELFORMAT_RGB24: return kFormatR8G8B8;
    default: break;
  }
  const int bits = SDL_BITSPERPIXEL(sdlFormat);
  if (bits == 15) return kFormatX1R5G5B5;
  if (bits == 16) return kFormatR5G6B5;
  if (bits >= 24) return kFormatX8R8G8B8;
  return kFormatUnknown;
}

// The frame is drawn into an offscreen image whatever the screen's depth, so
// every screen mode is offered at both colour depths: a 16-bit back buffer
// keeps its 16-bit layout wherever the engine sees pixels (the lock).
std::vector<DisplayMode> ListModes(int display) {
  std::vector<DisplayMode> modes;
  const int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode sdl;
    if (SDL_GetDisplayMode(display, i, &sdl) != 0) continue;
    DisplayMode mode{static_cast<uint32_t>(sdl.w), static_cast<uint32_t>(sdl.h),
                     static_cast<uint32_t>(sdl.refresh_rate), FormatFromSdl(sdl.format)};
    if (mode.format == kFormatUnknown) continue;
    modes.push_back(mode);
    DisplayMode twin = mode;
    twin.format = (mode.format == kFormatR5G6B5 || mode.format == kFormatX1R5G5B5) ? kFormatX8R8G8B8 : kFormatR5G6B5;
    modes.push_back(twin);
  }
  return modes;
}

bool IsSupportedDepth(uint32_t format) {
  return format == kFormatD16 || format == kFormatD16Lockable || format == kFormatD24X8 || format == kFormatD24S8;
}

// ---------------------------------------------------------------------------
// CPU images of locked surfaces.

uint32_t ColourBytes(uint32_t format) { return SurfaceRowBytes(format, 1); }

bool IsTextureFormat(uint32_t format) {
  switch (format) {
    case kFormatA8R8G8B8:
    case kFormatX8R8G8B8:
    case kFormatR5G6B5:
    case kFormatX1R5G5B5:
    case kFormatA1R5G5B5:
    case kFormatA4R4G4B4:
    case kFormatX4R4G4B4:
    case kFormatA8R3G3B2:
    case kFormatDXT3: return true;
    default: return false;
  }
}

bool IsRenderTargetFormat(uint32_t format) {
  return format == kFormatA8R8G8B8 || format == kFormatX8R8G8B8 || format == kFormatR5G6B5;
}

constexpr GLenum kDxt3Internal = 0x83F2;  // COMPRESSED_RGBA_S3TC_DXT3_EXT

uint8_t Expand(uint32_t value, int bits) {
  value &= (1u << bits) - 1;
  return static_cast<uint8_t>((value << (8 - bits)) | (value >> (2 * bits - 8 > 0 ? 2 * bits - 8 : 0)));
}

// bgra: 4 bytes per pixel, B G R A.
void PackPixel(uint32_t format, const uint8_t* bgra, uint8_t* out) {
  const uint32_t b = bgra[0], g = bgra[1], r = bgra[2];
  uint16_t packed = 0;
  switch (format) {
    case kFormatR5G6B5:
      packed = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
      std::memcpy(out, &packed, 2);
      return;
    case kFormatX1R5G5B5:
    case kFormatA1R5G5B5:
      packed = static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3) | (bgra[3] >= 128 ? 0x8000 : 0));
      std::memcpy(out, &packed, 2);
      return;
    case kFormatA4R4G4B4:
    case kFormatX4R4G4B4:
      packed = static_cast<uint16_t>(((bgra[3] >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
      std::memcpy(out, &packed, 2);
      return;
    case kFormatA8R3G3B2:
      packed = static_cast<uint16_t>((bgra[3] << 8) | ((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6));
      std::memcpy(out, &packed, 2);
      return;
    case kFormatR8G8B8:
      std::memcpy(out, bgra, 3);
      return;
    default:
      std::memcpy(out, bgra, 4);
      return;
  }
}

void UnpackPixel(uint32_t format, const uint8_t* in, uint8_t* bgra) {
  uint16_t packed = 0;
  switch (format) {
    case kFormatR5G6B5:
      std::memcpy(&packed, in, 2);
      bgra[0] = Expand(packed, 5);
      bgra[1] = Expand(packed >> 5, 6);
      bgra[2] = Expand(packed >> 11, 5);
      bgra[3] = 0xFF;
      return;
    case kFormatX1R5G5B5:
    case kFormatA1R5G5B5:
      std::memcpy(&packed, in, 2);
      bgra[0] = Expand(packed, 5);
      bgra[1] = Expand(packed >> 5, 5);
      bgra[2] = Expand(packed >> 10, 5);
      bgra[3] = (format == kFormatX1R5G5B5 || (packed & 0x8000)) ? 0xFF : 0;
      return;
    case kFormatR8G8B8:
      std::memcpy(bgra, in, 3);
      bgra[3] = 0xFF;
      return;
    case kFormatX8R8G8B8:
      std::memcpy(bgra, in, 3);
      bgra[3] = 0xFF;
      return;
    case kFormatA4R4G4B4:
    case kFormatX4R4G4B4:
      std::memcpy(&packed, in, 2);
      bgra[0] = Expand(packed, 4);
      bgra[1] = Expand(packed >> 4, 4);
      bgra[2] = Expand(packed >> 8, 4);
      bgra[3] = format == kFormatX4R4G4B4 ? 0xFF : Expand(packed >> 12, 4);
      return;
    case kFormatA8R3G3B2:
      std::memcpy(&packed, in, 2);
      bgra[0] = Expand(packed, 2);
      bgra[1] = Expand(packed >> 2, 3);
      bgra[2] = Expand(packed >> 5, 3);
      bgra[3] = static_cast<uint8_t>(packed >> 8);
      return;
    default:
      std::memcpy(bgra, in, 4);
      return;
  }
}

// ---------------------------------------------------------------------------
// Programs for the fixed-function states.

struct StageKey {
  uint8_t colorOp = kTopDisable, colorArg1 = 0, colorArg2 = 0;
  uint8_t alphaOp = kTopDisable, alphaArg1 = 0, alphaArg2 = 0;
  uint8_t texCoord = 0;
  auto operator<=>(const StageKey&) const = default;
};

struct ProgramKey {
  uint8_t pretransformed = 0, normal = 0, diffuse = 0, specular = 0, texSets = 0;
  uint8_t lighting = 0, colorVertex = 0, diffuseSource = 0, ambientSource = 0, emissiveSource = 0;
  uint8_t specularAdd = 0, fog = 0, fogLinear = 0, rangeFog = 0, alphaFunc = kCmpAlways;
  std::array<StageKey, kMaxTextureStages> stages{};
  auto operator<=>(const ProgramKey&) const = default;
};

const char* kVertexHeader = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aDiffuse;
layout(location = 3) in vec4 aSpecular;
layout(location = 4) in vec2 aTex0;
layout(location = 5) in vec2 aTex1;
uniform vec4 uViewport;
uniform mat4 uWorld;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform vec4 uMatDiffuse, uMatAmbient, uMatEmissive, uAmbient;
uniform int uLightCount;
uniform vec4 uLightDiffuse[8], uLightAmbient[8];
uniform vec4 uLightPosRange[8];
uniform vec4 uLightDirType[8];
uniform vec4 uLightAtten[8];
uniform vec4 uLightSpot[8];
uniform float uFogStart, uFogEnd;
out vec4 vDiffuse;
out vec4 vSpecular;
out vec2 vTex[2];
out float vFog;
)";

std::string MaterialSource(uint8_t source, const char* material, const ProgramKey& key) {
  if (key.colorVertex && source == kMaterialSourceColor1 && key.diffuse) return "aDiffuse";
  if (key.colorVertex && source == kMaterialSourceColor2 && key.specular) return "aSpecular";
  return material;
}

std::string VertexSource(const ProgramKey& key) {
  std::string s = kVertexHeader;
  s += "void main() {\n";
  s += key.diffuse ? "  vec4 diffuse = aDiffuse;\n" : "  vec4 diffuse = vec4(1.0);\n";
  s += key.specular ? "  vec4 specular = aSpecular;\n" : "  vec4 specular = vec4(0.0);\n";
  if (key.pretransformed) {
    // Screen pixels with centres on integers, depth 0..1, 1/w in the fourth.
    s += "  float w = aPosition.w > 0.0 ? 1.0 / aPosition.w : 1.0;\n"
         "  vec2 ndc = (aPosition.xy + 0.5 - uViewport.xy) / uViewport.zw * 2.0 - 1.0;\n"
         "  gl_Position = vec4(ndc * w, (aPosition.z * 2.0 - 1.0) * w, w);\n"
         "  vFog = specular.a;\n";
  } else {
    s += "  vec4 world = uWorld * vec4(aPosition.xyz, 1.0);\n"
         "  vec4 clip = uViewProj * world;\n"
         "  gl_Position = vec4(clip.x, -clip.y, clip.z * 2.0 - clip.w, clip.w);\n";
    if (key.fogLinear) {
      s += "  vec4 eye = uView * world;\n";
      s += key.rangeFog ? "  float d = length(eye.xyz);\n" : "  float d = eye.z;\n";
      s += "  vFog = clamp((uFogEnd - d) / max(uFogEnd - uFogStart, 1e-20), 0.0, 1.0);\n";
    } else {
      s += "  vFog = specular.a;\n";
    }
    if (key.lighting) {
      const std::string diffuseSource = MaterialSource(key.diffuseSource, "uMatDiffuse", key);
      const std::string ambientSource = MaterialSource(key.ambientSource, "uMatAmbient", key);
      const std::string emissiveSource = MaterialSource(key.emissiveSource, "uMatEmissive", key);
      s += "  vec4 dsrc = " + diffuseSource + ";\n";
      s += "  vec3 lit = " + emissiveSource + ".rgb + uAmbient.rgb * " + ambientSource + ".rgb;\n";
      s += "  vec3 n = " + std::string(key.normal ? "normalize(mat3(uWorld) * aNormal)" : "vec3(0.0)") + ";\n";
      s += "  for (int i = 0; i < uLightCount; ++i) {\n"
           "    float type = uLightDirType[i].w;\n"
           "    vec3 L; float atten = 1.0;\n"
           "    if (type > 2.5) { L = -normalize(uLightDirType[i].xyz); }\n"
           "    else {\n"
           "      vec3 toLight = uLightPosRange[i].xyz - world.xyz; float d = length(toLight);\n"
           "      if (d > uLightPosRange[i].w) continue;\n"
           "      L = toLight / max(d, 1e-20);\n"
           "      atten = 1.0 / max(uLightAtten[i].x + uLightAtten[i].y * d + uLightAtten[i].z * d * d, 1e-20);\n"
           "      if (type > 1.5) {\n"
           "        float rho = dot(-L, normalize(uLightDirType[i].xyz));\n"
           "        float cosTheta = uLightSpot[i].x, cosPhi = uLightSpot[i].y;\n"
           "        if (rho <= cosPhi) atten = 0.0;\n"
           "        else if (rho < cosTheta) atten *= pow((rho - cosPhi) / max(cosTheta - cosPhi, 1e-20), uLightSpot[i].z);\n"
           "      }\n"
           "    }\n"
           "    lit += atten * (uLightAmbient[i].rgb * " + ambientSource + ".rgb + uLightDiffuse[i].rgb * dsrc.rgb * max(dot(n, L), 0.0));\n"
           "  }\n"
           "  diffuse = vec4(clamp(lit, 0.0, 1.0), dsrc.a);\n";
    }
  }
  s += "  vDiffuse = diffuse;\n  vSpecular = specular;\n  vTex[0] = aTex0;\n  vTex[1] = aTex1;\n}\n";
  return s;
}

// The wrapper of a linked program: the input registers, the constant
// registers, the outputs and the temporaries the fragments share, then the
// outputs handed on to the fragment stage as the fixed programs hand theirs.
std::string ProgrammedVertexSource(const std::string& body) {
  std::string s = "#version 330 core\n";
  for (int reg = 0; reg < 16; ++reg) {
    s += "layout(location = " + std::to_string(reg) + ") in vec4 v" + std::to_string(reg) + ";\n";
  }
  s += "uniform vec4 c[" + std::to_string(kVertexShaderConstantRegisters) + "];\n"
       "out vec4 vDiffuse;\nout vec4 vSpecular;\nout vec2 vTex[2];\nout float vFog;\n"
       "void main() {\n"
       "  vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0), oD0 = vec4(1.0), oD1 = vec4(0.0);\n"
       "  vec4 oT0 = vec4(0.0), oT1 = vec4(0.0), oT2 = vec4(0.0);\n"
       "  float oFog = 1.0;\n"
       "  vec4 pos = vec4(0.0), normal = vec4(0.0), basisU = vec4(0.0), basisV = vec4(0.0);\n"
       "  vec4 uv0 = vec4(0.0), uv1 = vec4(0.0), eyeVec = vec4(0.0), diffuse = vec4(1.0);\n"
       "  vec4 lightVec = vec4(0.0), intensity = vec4(0.0), boneIndex = vec4(0.0);\n"
       "  vec4 bonePos = vec4(0.0, 0.0, 0.0, 1.0), boneNormal = vec4(0.0), skinned = vec4(0.0), skinnedNormal = vec4(0.0);\n";
  s += body;
  s += "  gl_Position = vec4(oPos.x, -oPos.y, oPos.z * 2.0 - oPos.w, oPos.w);\n"
       "  vDiffuse = oD0;\n  vSpecular = oD1;\n  vTex[0] = oT0.xy;\n  vTex[1] = oT1.xy;\n  vFog = oFog;\n}\n";
  return s;
}

std::string StageArg(uint8_t arg, int stage) {
  switch (arg) {
    case kTaDiffuse: return "vDiffuse";
    case kTaTexture: return "tex" + std::to_string(stage);
    case kTaTFactor: return "uTFactor";
    case kTaSpecular: return "vSpecular";
    default: return "current";
  }
}

std::string StageOp(uint8_t op, const std::string& a, const std::string& b, const char* swizzle) {
  const std::string x = a + swizzle, y = b + swizzle;
  switch (op) {
    case kTopSelectArg1: return x;
    case kTopSelectArg2: return y;
    case kTopModulate: return x + " * " + y;
    case kTopModulate2x: return "clamp(" + x + " * " + y + " * 2.0, 0.0, 1.0)";
    case kTopModulate4x: return "clamp(" + x + " * " + y + " * 4.0, 0.0, 1.0)";
    case kTopAdd: return "clamp(" + x + " + " + y + ", 0.0, 1.0)";
    case kTopBlendFactorAlpha: return "mix(" + y + ", " + x + ", uTFactor.a)";
    case kTopModulateAlphaAddColor: return "clamp(" + x + " + " + a + ".a * " + y + ", 0.0, 1.0)";
    default: return x + " * " + y;
  }
}

std::string FragmentSource(const ProgramKey& key) {
  std::string s = R"(#version 330 core
in vec4 vDiffuse;
in vec4 vSpecular;
in vec2 vTex[2];
in float vFog;
uniform sampler2D uSampler[4];
uniform vec4 uTFactor;
uniform vec4 uFogColour;
uniform float uAlphaRef;
out vec4 fragColour;
void main() {
  vec4 current = vDiffuse;
)";
  for (int i = 0; i < static_cast<int>(kMaxTextureStages); ++i) {
    const StageKey& stage = key.stages[i];
    if (stage.colorOp == kTopDisable) break;
    const std::string index = std::to_string(i);
    s += "  vec4 tex" + index + " = texture(uSampler[" + index + "], vTex[" + std::to_string(stage.texCoord & 1) + "]);\n";
    s += "  {\n    vec4 result = current;\n";
    s += "    result.rgb = " +
         StageOp(stage.colorOp, StageArg(stage.colorArg1, i), StageArg(stage.colorArg2, i), ".rgb") + ";\n";
    if (stage.alphaOp != kTopDisable) {
      s += "    result.a = " +
           StageOp(stage.alphaOp, StageArg(stage.alphaArg1, i), StageArg(stage.alphaArg2, i), ".a") + ";\n";
    }
    s += "    current = result;\n  }\n";
  }
  if (key.specularAdd) s += "  current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);\n";
  if (key.fog) s += "  current.rgb = mix(uFogColour.rgb, current.rgb, clamp(vFog, 0.0, 1.0));\n";
  static const char* const kCompare[] = {"", "false", "<", "==", "<=", ">", "!=", ">=", "true"};
  if (key.alphaFunc != kCmpAlways && key.alphaFunc >= 1 && key.alphaFunc <= 8) {
    if (key.alphaFunc == kCmpNever) {
      s += "  discard;\n";
    } else {
      s += std::string("  if (!(floor(current.a * 255.0 + 0.5) ") + kCompare[key.alphaFunc] + " uAlphaRef)) discard;\n";
    }
  }
  s += "  fragColour = current;\n}\n";
  return s;
}

GLuint CompileShader(GLenum kind, const std::string& source) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    GlLog(std::string("shader compile failed: ") + log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint LinkProgram(const std::string& vertex, const std::string& fragment) {
  GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex);
  GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    GlLog(std::string("program link failed: ") + log);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

GLenum BlendFactor(uint32_t blend) {
  switch (blend) {
    case kBlendZero: return GL_ZERO;
    case kBlendOne: return GL_ONE;
    case kBlendSrcColor: return GL_SRC_COLOR;
    case kBlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha: return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha: return GL_DST_ALPHA;
    case kBlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestColor: return GL_DST_COLOR;
    case kBlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
  }
}

GLenum CompareFunc(uint32_t func) {
  switch (func) {
    case kCmpNever: return GL_NEVER;
    case kCmpLess: return GL_LESS;
    case kCmpEqual: return GL_EQUAL;
    case kCmpLessEqual: return GL_LEQUAL;
    case kCmpGreater: return GL_GREATER;
    case kCmpNotEqual: return GL_NOTEQUAL;
    case kCmpGreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GLenum PrimitiveMode(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::PointList: return GL_POINTS;
    case PrimitiveType::LineList: return GL_LINES;
    case PrimitiveType::LineStrip: return GL_LINE_STRIP;
    case PrimitiveType::TriangleList: return GL_TRIANGLES;
    case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan: return GL_TRIANGLE_FAN;
  }
  return GL_TRIANGLES;
}

uint32_t VertexCountFor(PrimitiveType type, uint32_t primitives) {
  switch (type) {
    case PrimitiveType::PointList: return primitives;
    case PrimitiveType::LineList: return primitives * 2;
    case PrimitiveType::LineStrip: return primitives + 1;
    case PrimitiveType::TriangleList: return primitives * 3;
    default: return primitives + 2;
  }
}

Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix out;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[r * 4 + k] * b.m[k * 4 + c];
      out.m[r * 4 + c] = sum;
    }
  }
  return out;
}

const char* kPresentVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = vec2(p.x, 1.0 - p.y);
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kPresentFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uFrame;
uniform sampler2D uGamma;
out vec4 fragColour;
void main() {
  vec3 c = texture(uFrame, vUv).rgb;
  float r = texture(uGamma, vec2((c.r * 255.0 + 0.5) / 256.0, 0.5)).r;
  float g = texture(uGamma, vec2((c.g * 255.0 + 0.5) / 256.0, 0.5)).g;
  float b = texture(uGamma, vec2((c.b * 255.0 + 0.5) / 256.0, 0.5)).b;
  fragColour = vec4(r, g, b, 1.0);
}
)";

// ---------------------------------------------------------------------------

class GlSurface : public Surface {
 public:
  using Surface::Surface;
  std::vector<uint8_t> image;
  bool locked = false;
  // System-memory surfaces live in `image` alone and lock in place.
  bool cpuImage = false;
  // Video-memory texture levels name their texture, face target and level.
  TextureHandle texture = 0;
  GLenum target = 0;
  GLint level = 0;
  // Depth surfaces of texture targets.
  GLuint renderbuffer = 0;
};

std::shared_ptr<GlSurface> MakeCpuSurface(const SurfaceDesc& desc) {
  auto surface = std::make_shared<GlSurface>(desc);
  surface->cpuImage = true;
  surface->image.assign(static_cast<size_t>(SurfaceRowBytes(desc.format, desc.width)) *
                            SurfaceRowCount(desc.format, desc.height),
                        0);
  return surface;
}

class GlDevice : public IDevice {
 public:
  GlDevice(SDL_Window* window, const PresentParameters& parameters) : window_(window), parameters_(parameters) {
    for (size_t i = 0; i < renderStates_.size(); ++i) renderStates_[i] = DefaultRenderState(static_cast<RenderState>(i));
    for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
      for (size_t i = 0; i < stageStates_[stage].size(); ++i) {
        stageStates_[stage][i] = DefaultStageState(stage, static_cast<StageState>(i));
      }
    }
    for (int i = 0; i < 256; ++i) {
      const auto value = static_cast<uint16_t>(i * 257);
      gamma_.red[i] = gamma_.green[i] = gamma_.blue[i] = value;
    }
  }

  ~GlDevice() override {
    if (!context_) return;
    SDL_GL_MakeCurrent(window_, context_);
    DestroyFrame();
    for (auto& entry : programs_) glDeleteProgram(entry.second);
    for (auto& entry : buffers_) glDeleteBuffers(1, &entry.second.vbo);
    for (auto& entry : textures_) glDeleteTextures(1, &entry.second);
    for (auto& entry : renderbuffers_) glDeleteRenderbuffers(1, &entry.second);
    if (targetFbo_) glDeleteFramebuffers(1, &targetFbo_);
    if (presentProgram_) glDeleteProgram(presentProgram_);
    GLuint objects[] = {streamVbo_, indexVbo_};
    glDeleteBuffers(2, objects);
    glDeleteVertexArrays(1, &vao_);
    glDeleteTextures(1, &gammaTexture_);
    SDL_GL_DeleteContext(context_);
  }

  bool Init() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!ApplyWindowMode()) return false;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      GlLog(std::string("no OpenGL 3.3 context: ") + SDL_GetError());
      return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    KeepDriverModulesResident();
    SDL_GL_SetSwapInterval(parameters_.presentationInterval == kPresentIntervalImmediate ? 0 : 1);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &streamVbo_);
    glGenBuffers(1, &indexVbo_);
    presentProgram_ = LinkProgram(kPresentVertex, kPresentFragment);
    glGenTextures(1, &gammaTexture_);
    glBindTexture(GL_TEXTURE_2D, gammaTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    UploadGammaTexture();
    return presentProgram_ != 0 && CreateFrame();
  }

  Result TestCooperativeLevel() override { return kOk; }

  Result Reset(const PresentParameters& parameters) override {
    MakeCurrent();
    parameters_ = parameters;
    textureTarget_ = false;
    DestroyFrame();
    if (!ApplyWindowMode() || !CreateFrame()) return kErrNotAvailable;
    return kOk;
  }

  uint32_t GetAvailableTextureMemory() override {
    const uint32_t total = GetVideoMemorySetting();
    return total > videoBytes_ ? total - videoBytes_ : 0;
  }

  SurfacePtr GetBackBuffer() override { return backBuffer_; }
  SurfacePtr GetDepthStencilSurface() override { return depthBuffer_; }

  Result SetRenderTarget(const SurfacePtr& target, const SurfacePtr& depth) override {
    if (target == backBuffer_ && (!depth || depth == depthBuffer_)) {
      textureTarget_ = false;
      return kOk;
    }
    auto* colour = dynamic_cast<GlSurface*>(target.get());
    auto* depthSurface = dynamic_cast<GlSurface*>(depth.get());
    auto object = colour ? textureObjects_.find(colour->texture) : textureObjects_.end();
    auto name = colour ? textures_.find(colour->texture) : textures_.end();
    if (object == textureObjects_.end() || name == textures_.end() || !object->second.desc.renderTarget ||
        (depth && (!depthSurface || depthSurface->renderbuffer == 0))) {
      return kErrInvalidCall;
    }
    MakeCurrent();
    if (!targetFbo_) glGenFramebuffers(1, &targetFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, colour->target, name->second, colour->level);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (depthSurface) {
      const uint32_t format = depthSurface->Desc().format;
      const bool shallow = format == kFormatD16 || format == kFormatD16Lockable;
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, shallow ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT,
                                GL_RENDERBUFFER, depthSurface->renderbuffer);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      textureTarget_ = false;
      return kErrInvalidCall;
    }
    textureTarget_ = true;
    targetTexture_ = colour->texture;
    targetWidth_ = colour->Desc().width;
    targetHeight_ = colour->Desc().height;
    targetHasDepth_ = depthSurface != nullptr;
    return kOk;
  }

  Result GetViewport(Viewport& out) override {
    out = viewport_;
    return kOk;
  }

  Result SetViewport(const Viewport& viewport) override {
    const uint32_t width = textureTarget_ ? targetWidth_ : parameters_.backBufferWidth;
    const uint32_t height = textureTarget_ ? targetHeight_ : parameters_.backBufferHeight;
    if (viewport.width == 0 || viewport.height == 0 || viewport.x + viewport.width > width ||
        viewport.y + viewport.height > height) {
      return kErrInvalidCall;
    }
    viewport_ = viewport;
    return kOk;
  }

  Result LockSurface(Surface& surface, LockedRect& out) override {
    auto& gl = static_cast<GlSurface&>(surface);
    if (gl.locked || gl.texture != 0) return kErrInvalidCall;
    if (gl.cpuImage) {
      gl.locked = true;
      out.bits = gl.image.data();
      out.pitch = static_cast<int32_t>(SurfaceRowBytes(surface.Desc().format, surface.Desc().width));
      return kOk;
    }
    MakeCurrent();
    const SurfaceDesc& desc = surface.Desc();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const size_t pixels = static_cast<size_t>(desc.width) * desc.height;
    if (desc.kind == SurfaceKind::Colour) {
      std::vector<uint8_t> bgra(pixels * 4);
      glReadPixels(0, 0, static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height), GL_BGRA,
                   GL_UNSIGNED_BYTE, bgra.data());
      const uint32_t bytes = ColourBytes(desc.format);
      gl.image.resize(pixels * bytes);
      for (size_t i = 0; i < pixels; ++i) PackPixel(desc.format, &bgra[i * 4], &gl.image[i * bytes]);
      out.pitch = static_cast<int32_t>(desc.width * bytes);
    } else if (desc.format == kFormatD16 || desc.format == kFormatD16Lockable) {
      gl.image.resize(pixels * 2);
      glReadPixels(0, 0, static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height), GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_SHORT, gl.image.data());
      out.pitch = static_cast<int32_t>(desc.width * 2);
    } else {
      gl.image.resize(pixels * 4);
      glReadPixels(0, 0, static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height), GL_DEPTH_STENCIL,
                   GL_UNSIGNED_INT_24_8, gl.image.data());
      out.pitch = static_cast<int32_t>(desc.width * 4);
    }
    gl.locked = true;
    out.bits = gl.image.data();
    return glGetError() == GL_NO_ERROR ? kOk : kErrInvalidCall;
  }

  Result UnlockSurface(Surface& surface) override {
    auto& gl = static_cast<GlSurface&>(surface);
    if (!gl.locked) return kErrInvalidCall;
    gl.locked = false;
    if (gl.cpuImage) return kOk;
    MakeCurrent();
    const SurfaceDesc& desc = surface.Desc();
    const size_t pixels = static_cast<size_t>(desc.width) * desc.height;
    const auto width = static_cast<GLsizei>(desc.width);
    const auto height = static_cast<GLsizei>(desc.height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (desc.kind == SurfaceKind::Colour) {
      std::vector<uint8_t> bgra(pixels * 4);
      const uint32_t bytes = ColourBytes(desc.format);
      for (size_t i = 0; i < pixels; ++i) UnpackPixel(desc.format, &gl.image[i * bytes], &bgra[i * 4]);
      glBindTexture(GL_TEXTURE_2D, colourTexture_);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    } else {
      glBindTexture(GL_TEXTURE_2D, depthTexture_);
      const bool shallow = desc.format == kFormatD16 || desc.format == kFormatD16Lockable;
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, shallow ? GL_DEPTH_COMPONENT : GL_DEPTH_STENCIL,
                      shallow ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT_24_8, gl.image.data());
    }
    return glGetError() == GL_NO_ERROR ? kOk : kErrInvalidCall;
  }

  Result Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override {
    MakeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, CurrentFramebuffer());
    glDisable(GL_SCISSOR_TEST);
    GLbitfield mask = 0;
    if (flags & kClearTarget) {
      float c[4];
      ColourToFloats(colour, c);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClearColor(c[0], c[1], c[2], c[3]);
      mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearZBuffer) {
      glDepthMask(GL_TRUE);
      glClearDepth(z);
      mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kClearStencil) {
      glClearStencil(static_cast<GLint>(stencil));
      mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
    return kOk;
  }

  Result BeginScene() override {
    if (inScene_) return kErrInvalidCall;
    inScene_ = true;
    return kOk;
  }

  Result EndScene() override {
    if (!inScene_) return kErrInvalidCall;
    inScene_ = false;
    return kOk;
  }

  Result Present() override {
    MakeCurrent();
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(presentProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colourTexture_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gammaTexture_);
    glUniform1i(glGetUniformLocation(presentProgram_, "uFrame"), 0);
    glUniform1i(glGetUniformLocation(presentProgram_, "uGamma"), 1);
    glBindVertexArray(vao_);
    DisableAttributes();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glActiveTexture(GL_TEXTURE0);
    SDL_GL_SwapWindow(window_);
    return glGetError() == GL_NO_ERROR ? kOk : kErrInvalidCall;
  }

  void SetGammaRamp(const GammaRamp& ramp, bool /*calibrate*/) override {
    // A full-screen window owns the screen's ramp; a window on the desktop
    // must not change everybody's colours, so it applies the ramp itself.
    if (!parameters_.windowed && SDL_SetWindowGammaRamp(window_, ramp.red.data(), ramp.green.data(), ramp.blue.data()) == 0) {
      for (int i = 0; i < 256; ++i) {
        const auto value = static_cast<uint16_t>(i * 257);
        gamma_.red[i] = gamma_.green[i] = gamma_.blue[i] = value;
      }
    } else {
      gamma_ = ramp;
    }
    MakeCurrent();
    UploadGammaTexture();
  }

  void SetRenderState(RenderState state, uint32_t value) override {
    renderStates_[static_cast<size_t>(state)] = value;
  }
  uint32_t GetRenderState(RenderState state) override { return renderStates_[static_cast<size_t>(state)]; }
  void SetTextureStageState(uint32_t stage, StageState state, uint32_t value) override {
    if (stage < kMaxTextureStages) stageStates_[stage][static_cast<size_t>(state)] = value;
  }
  void SetTexture(uint32_t stage, TextureHandle texture) override {
    if (stage < kMaxTextureStages) stageTextures_[stage] = texture;
  }
  void SetTransform(TransformKind kind, const Matrix& matrix) override {
    transforms_[static_cast<size_t>(kind)] = matrix;
  }
  void SetLight(uint32_t index, const Light& light) override {
    if (index < kMaxDeviceLights) lights_[index] = light;
  }
  void LightEnable(uint32_t index, bool enable) override {
    if (index < kMaxDeviceLights) lightEnabled_[index] = enable;
  }
  void SetMaterial(const Material& material) override { material_ = material; }
  void SetVertexFormat(uint32_t fvf) override { vertexFormat_ = fvf; }
  void SetPixelShader(uint32_t /*handle*/) override {}

  Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount, uint32_t primitiveCount,
                                const uint16_t* indices, const void* vertices, uint32_t stride) override {
    (void)minIndex;
    if (!vertices || !indices || stride == 0 || primitiveCount == 0) return kErrInvalidCall;
    const uint32_t indexCount = VertexCountFor(type, primitiveCount);
    // An index past the caller's vertices would make GL read beyond them.
    if (*std::max_element(indices, indices + indexCount) >= vertexCount) return kErrInvalidCall;
    MakeCurrent();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount) * stride, vertices, GL_STREAM_DRAW);
    if (!PrepareDraw(stride)) return kErrInvalidCall;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexVbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount) * 2, indices, GL_STREAM_DRAW);
    glDrawElements(PrimitiveMode(type), static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
    return glGetError() == GL_NO_ERROR ? kOk : kErrInvalidCall;
  }

  VertexBufferHandle CreateVertexBuffer(uint32_t bytes, uint32_t /*fvf*/, bool /*dynamic*/) override {
    MakeCurrent();
    Buffer buffer;
    buffer.bytes.assign(bytes, 0);
    glGenBuffers(1, &buffer.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, buffer.vbo);
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
    const VertexBufferHandle handle = nextHandle_++;
    buffers_[handle] = std::move(buffer);
    return handle;
  }

  void ReleaseVertexBuffer(VertexBufferHandle handle) override {
    auto found = buffers_.find(handle);
    if (found == buffers_.end()) return;
    MakeCurrent();
    glDeleteBuffers(1, &found->second.vbo);
    buffers_.erase(found);
    if (stream_ == handle) stream_ = 0;
  }

  void* LockVertexBuffer(VertexBufferHandle handle, bool /*discard*/) override {
    auto found = buffers_.find(handle);
    if (found == buffers_.end() || found->second.locked) return nullptr;
    found->second.locked = true;
    return found->second.bytes.data();
  }

  Result UnlockVertexBuffer(VertexBufferHandle handle) override {
    auto found = buffers_.find(handle);
    if (found == buffers_.end() || !found->second.locked) return kErrInvalidCall;
    found->second.locked = false;
    MakeCurrent();
    glBindBuffer(GL_ARRAY_BUFFER, found->second.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(found->second.bytes.size()), found->second.bytes.data());
    return kOk;
  }

  void SetStreamSource(VertexBufferHandle handle, uint32_t stride) override {
    stream_ = handle;
    streamStride_ = stride;
  }

  Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override {
    auto found = buffers_.find(stream_);
    if (found == buffers_.end() || found->second.locked || streamStride_ == 0) return kErrInvalidCall;
    MakeCurrent();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, found->second.vbo);
    if (!PrepareDraw(streamStride_)) return kErrInvalidCall;
    glDrawArrays(PrimitiveMode(type), static_cast<GLint>(startVertex),
                 static_cast<GLsizei>(VertexCountFor(type, primitiveCount)));
    return glGetError() == GL_NO_ERROR ? kOk : kErrInvalidCall;
  }

  IndexBufferHandle CreateIndexBuffer(uint32_t bytes) override {
    MakeCurrent();
    Buffer buffer;
    buffer.bytes.assign(bytes, 0);
    glGenBuffers(1, &buffer.vbo);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.vbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
    const IndexBufferHandle handle = nextHandle_++;
    indexBuffers_[handle] = std::move(buffer);
    return handle;
  }

  void ReleaseIndexBuffer(IndexBufferHandle handle) override {
    auto found = indexBuffers_.find(handle);
    if (found == indexBuffers_.end()) return;
    MakeCurrent();
    glDeleteBuffers(1, &found->second.vbo);
    indexBuffers_.erase(found);
    if (indices_ == handle) indices_ = 0;
  }

  void* LockIndexBuffer(IndexBufferHandle handle) override {
    auto found = indexBuffers_.find(handle);
    if (found == indexBuffers_.end() || found->second.locked) return nullptr;
    found->second.locked = true;
    return found->second.bytes.data();
  }

  Result UnlockIndexBuffer(IndexBufferHandle handle) override {
    auto found = indexBuffers_.find(handle);
    if (found == indexBuffers_.end() || !found->second.locked) return kErrInvalidCall;
    found->second.locked = false;
    MakeCurrent();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, found->second.vbo);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(found->second.bytes.size()),
                    found->second.bytes.data());
    return kOk;
  }

  void* LockIndexRange(IndexBufferHandle handle, uint32_t offset, uint32_t bytes, LockMode /*mode*/) override {
    // The whole CPU copy is uploaded on unlock, so every mode is the same here.
    auto found = indexBuffers_.find(handle);
    if (found == indexBuffers_.end() || found->second.locked) return nullptr;
    if (static_cast<uint64_t>(offset) + bytes > found->second.bytes.size()) return nullptr;
    found->second.locked = true;
    return found->second.bytes.data() + offset;
  }

  // A linked program is GLSL over the registers; it is compiled here so that
  // code that does not compile is refused at once. Both processing modes run
  // on the GPU.
  Result CreateVertexShader(const uint32_t* declaration, const void* code, uint32_t codeBytes, uint32_t /*usage*/,
                            uint32_t& handle) override {
    handle = 0;
    if (!declaration || (!code && codeBytes != 0)) return kErrInvalidCall;
    VertexProgram program;
    for (const uint32_t* token = declaration; *token != 0xFFFFFFFFu; ++token) program.declaration.push_back(*token);
    program.source = ProgrammedVertexSource(std::string(static_cast<const char*>(code), codeBytes));
    MakeCurrent();
    const GLuint check = CompileShader(GL_VERTEX_SHADER, program.source);
    if (!check) return kErrInvalidCall;
    glDeleteShader(check);
    handle = kVertexShaderHandleFlag | nextHandle_++;
    vertexPrograms_[handle] = std::move(program);
    return kOk;
  }

  void DeleteVertexShader(uint32_t handle) override {
    auto found = vertexPrograms_.find(handle);
    if (found == vertexPrograms_.end()) return;
    MakeCurrent();
    for (const auto& [key, linked] : found->second.linked) glDeleteProgram(linked);
    vertexPrograms_.erase(found);
  }

  void SetVertexShaderConstant(uint32_t firstRegister, const float* values, uint32_t count) override {
    for (uint32_t i = 0; i < count && firstRegister + i < kVertexShaderConstantRegisters; ++i) {
      std::copy(values + i * 4, values + i * 4 + 4, shaderConstants_.begin() + (firstRegister + i) * 4);
    }
  }

  void SetIndices(IndexBufferHandle handle, uint32_t baseVertex) override {
    indices_ = handle;
    baseVertex_ = baseVertex;
  }

  Result DrawIndexedPrimitive(PrimitiveType type, uint32_t /*minIndex*/, uint32_t /*vertexCount*/,
                              uint32_t startIndex, uint32_t primitiveCount) override {
    auto stream = buffers_.find(stream_);
    auto index = indexBuffers_.find(indices_);
    if (stream == buffers_.end() || index == indexBuffers_.end() || stream->second.locked || index->second.locked ||
        streamStride_ == 0 || primitiveCount == 0) {
      return kErrInvalidCall;
    }
    const uint32_t indexCount = VertexCountFor(type, primitiveCount);
    const size_t first = static_cast<size_t>(startIndex) * 2;
    if (first + static_cast<size_t>(indexCount) * 2 > index->second.bytes.size()) return kErrInvalidCall;
    // GL would read past the stream for an index beyond it.
    const size_t streamVertices = stream->second.bytes.size() / streamStride_;
    for (uint32_t i = 0; i < indexCount; ++i) {
      uint16_t value;
      std::memcpy(&value, index->second.bytes.data() + first + static_cast<size_t>(i) * 2, 2);
      if (static_cast<size_t>(value) + baseVertex_ >= streamVertices) return kErrInvalidCall;
    }
    MakeCurrent();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, stream->second.vbo);
    if (!PrepareDraw(streamStride_)) return kErrInvalidCall;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index->second.vbo);
    glDrawElementsBaseVertex(PrimitiveMode(type), static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(first), static_cast<GLint>(baseVertex_));
    return glGetError() == GL_NO_ERROR ? kOk : kErrInvalidCall;
  }

  TextureHandle CreateTexture(uint32_t width, uint32_t height, uint32_t /*format*/) override {
    MakeCurrent();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    const TextureHandle handle = nextHandle_++;
    textures_[handle] = texture;
    textureSizes_[handle] = {width, height};
    return handle;
  }

  Result WriteTexture(TextureHandle handle, const void* bgraPixels, uint32_t pitch) override {
    auto found = textures_.find(handle);
    if (found == textures_.end() || !bgraPixels || pitch % 4 != 0) return kErrInvalidCall;
    MakeCurrent();
    glBindTexture(GL_TEXTURE_2D, found->second);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / 4));
    const auto size = textureSizes_[handle];
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(size.first), static_cast<GLsizei>(size.second),
                    GL_BGRA, GL_UNSIGNED_BYTE, bgraPixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return kOk;
  }

  void ReleaseTexture(TextureHandle handle) override {
    if (textureTarget_ && targetTexture_ == handle) textureTarget_ = false;
    auto object = textureObjects_.find(handle);
    if (object != textureObjects_.end()) {
      if (object->second.desc.pool == TexturePool::Default) videoBytes_ -= object->second.bytes;
      textureObjects_.erase(object);
    }
    auto found = textures_.find(handle);
    if (found == textures_.end()) return;
    MakeCurrent();
    glDeleteTextures(1, &found->second);
    textures_.erase(found);
    textureSizes_.erase(handle);
  }

  TextureHandle CreateTextureObject(const TextureDesc& desc) override {
    if (desc.width == 0 || desc.height == 0 || desc.levels == 0 || desc.levels > 16 || !IsTextureFormat(desc.format) ||
        (desc.renderTarget && !IsRenderTargetFormat(desc.format))) {
      return 0;
    }
    const uint32_t faces = desc.cube ? 6 : 1;
    TextureObject object;
    object.desc = desc;
    for (uint32_t face = 0; face < faces; ++face) {
      for (uint32_t level = 0; level < desc.levels; ++level) {
        const SurfaceDesc levelDesc{desc.format, SurfaceKind::Colour, std::max(desc.width >> level, 1u),
                                    std::max(desc.height >> level, 1u)};
        object.bytes += SurfaceRowBytes(levelDesc.format, levelDesc.width) *
                        SurfaceRowCount(levelDesc.format, levelDesc.height);
        object.surfaces.push_back(desc.pool == TexturePool::SystemMemory ? MakeCpuSurface(levelDesc)
                                                                          : std::make_shared<GlSurface>(levelDesc));
      }
    }
    const TextureHandle handle = nextHandle_++;
    if (desc.pool == TexturePool::Default) {
      if (object.bytes > GetAvailableTextureMemory()) return 0;
      const GLuint name = AllocateGlTexture(desc);
      if (name == 0) return 0;
      textures_[handle] = name;
      videoBytes_ += object.bytes;
      for (uint32_t i = 0; i < object.surfaces.size(); ++i) {
        GlSurface& surface = *object.surfaces[i];
        surface.texture = handle;
        surface.target = desc.cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + i / desc.levels : GL_TEXTURE_2D;
        surface.level = static_cast<GLint>(i % desc.levels);
      }
    }
    textureObjects_[handle] = std::move(object);
    return handle;
  }

  SurfacePtr GetTextureSurface(TextureHandle handle, uint32_t face, uint32_t level) override {
    auto found = textureObjects_.find(handle);
    if (found == textureObjects_.end()) return nullptr;
    const TextureDesc& desc = found->second.desc;
    if (face >= (desc.cube ? 6u : 1u) || level >= desc.levels) return nullptr;
    return found->second.surfaces[static_cast<size_t>(face) * desc.levels + level];
  }

  TextureHandle GetTexture(uint32_t stage) override { return stage < kMaxTextureStages ? stageTextures_[stage] : 0; }

  Result CopySurface(Surface& source, Surface& destination) override {
    auto& from = static_cast<GlSurface&>(source);
    auto& to = static_cast<GlSurface&>(destination);
    const SurfaceDesc& a = source.Desc();
    const SurfaceDesc& b = destination.Desc();
    if (from.locked || to.locked || a.width != b.width || a.height != b.height || a.format != b.format) {
      return kErrInvalidCall;
    }
    if (from.cpuImage && to.cpuImage) {
      to.image = from.image;
      return kOk;
    }
    MakeCurrent();
    if (from.cpuImage && to.texture != 0) return UploadLevel(from, to);
    if (from.texture != 0 && to.cpuImage) return ReadLevel(from, to);
    return kErrInvalidCall;
  }

  SurfacePtr CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format) override {
    if (width == 0 || height == 0 || !IsSupportedDepth(format)) return nullptr;
    MakeCurrent();
    ReleaseUnusedRenderbuffers();
    auto surface = std::make_shared<GlSurface>(SurfaceDesc{format, SurfaceKind::Depth, width, height});
    glGenRenderbuffers(1, &surface->renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
    const bool shallow = format == kFormatD16 || format == kFormatD16Lockable;
    glRenderbufferStorage(GL_RENDERBUFFER, shallow ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8,
                          static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    renderbuffers_.emplace_back(surface, surface->renderbuffer);
    return surface;
  }

  SurfacePtr CreateImageSurface(uint32_t width, uint32_t height, uint32_t format) override {
    if (width == 0 || height == 0 || !IsTextureFormat(format)) return nullptr;
    return MakeCpuSurface(SurfaceDesc{format, SurfaceKind::Colour, width, height});
  }

 private:
  struct Buffer {
    GLuint vbo = 0;
    std::vector<uint8_t> bytes;
    bool locked = false;
  };

  struct TextureObject {
    TextureDesc desc;
    std::vector<std::shared_ptr<GlSurface>> surfaces;  // faces x levels
    uint32_t bytes = 0;
  };

  GLuint CurrentFramebuffer() const { return textureTarget_ ? targetFbo_ : fbo_; }

  // Depth surfaces are shared with the engine; their storage goes once the
  // last holder lets go (and with the device).
  void ReleaseUnusedRenderbuffers() {
    for (auto it = renderbuffers_.begin(); it != renderbuffers_.end();) {
      if (it->first.expired()) {
        glDeleteRenderbuffers(1, &it->second);
        it = renderbuffers_.erase(it);
      } else {
        ++it;
      }
    }
  }

  GLuint AllocateGlTexture(const TextureDesc& desc) {
    MakeCurrent();
    const GLenum bindTarget = desc.cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(bindTarget, name);
    const bool compressed = desc.format == kFormatDXT3;
    std::vector<uint8_t> zeros;
    if (compressed) zeros.assign(static_cast<size_t>(SurfaceRowBytes(desc.format, desc.width)) *
                                     SurfaceRowCount(desc.format, desc.height), 0);
    for (uint32_t face = 0; face < (desc.cube ? 6u : 1u); ++face) {
      const GLenum target = desc.cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
      for (uint32_t level = 0; level < desc.levels; ++level) {
        const auto w = static_cast<GLsizei>(std::max(desc.width >> level, 1u));
        const auto h = static_cast<GLsizei>(std::max(desc.height >> level, 1u));
        if (compressed) {
          const auto size = static_cast<GLsizei>(SurfaceRowBytes(desc.format, static_cast<uint32_t>(w)) *
                                                 SurfaceRowCount(desc.format, static_cast<uint32_t>(h)));
          glCompressedTexImage2D(target, static_cast<GLint>(level), kDxt3Internal, w, h, 0, size, zeros.data());
        } else {
          glTexImage2D(target, static_cast<GLint>(level), GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        }
      }
    }
    glTexParameteri(bindTarget, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(desc.levels - 1));
    if (glGetError() != GL_NO_ERROR) {
      glDeleteTextures(1, &name);
      return 0;
    }
    return name;
  }

  // System memory into a video-memory level: DXT3 blocks go to the device as
  // they are (S3TC), other layouts as 32-bit B, G, R, A.
  Result UploadLevel(const GlSurface& from, const GlSurface& to) {
    auto found = textures_.find(to.texture);
    if (found == textures_.end()) return kErrInvalidCall;
    const SurfaceDesc& desc = to.Desc();
    const GLenum bindTarget = to.target == GL_TEXTURE_2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP;
    glBindTexture(bindTarget, found->second);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const auto w = static_cast<GLsizei>(desc.width);
    const auto h = static_cast<GLsizei>(desc.height);
    if (desc.format == kFormatDXT3) {
      glCompressedTexSubImage2D(to.target, to.level, 0, 0, w, h, kDxt3Internal, static_cast<GLsizei>(from.image.size()),
                                from.image.data());
    } else {
      const size_t pixels = static_cast<size_t>(desc.width) * desc.height;
      const uint32_t bytes = ColourBytes(desc.format);
      std::vector<uint8_t> bgra(pixels * 4);
      for (size_t i = 0; i < pixels; ++i) UnpackPixel(desc.format, &from.image[i * bytes], &bgra[i * 4]);
      glTexSubImage2D(to.target, to.level, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return glGetError() == GL_NO_ERROR ? kOk : kErrInvalidCall;
  }

  Result ReadLevel(const GlSurface& from, GlSurface& to) {
    auto found = textures_.find(from.texture);
    if (found == textures_.end()) return kErrInvalidCall;
    const SurfaceDesc& desc = from.Desc();
    const GLenum bindTarget = from.target == GL_TEXTURE_2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP;
    glBindTexture(bindTarget, found->second);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (desc.format == kFormatDXT3) {
      glGetCompressedTexImage(from.target, from.level, to.image.data());
    } else {
      const size_t pixels = static_cast<size_t>(desc.width) * desc.height;
      const uint32_t bytes = ColourBytes(desc.format);
      std::vector<uint8_t> bgra(pixels * 4);
      glGetTexImage(from.target, from.level, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
      for (size_t i = 0; i < pixels; ++i) PackPixel(desc.format, &bgra[i * 4], &to.image[i * bytes]);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return glGetError() == GL_NO_ERROR ? kOk : kErrInvalidCall;
  }

  void MakeCurrent() {
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
  }

  uint32_t State(RenderState state) const { return renderStates_[static_cast<size_t>(state)]; }
  uint32_t Stage(uint32_t stage, StageState state) const { return stageStates_[stage][static_cast<size_t>(state)]; }

  bool ApplyWindowMode() {
    if (parameters_.windowed) return SDL_SetWindowFullscreen(window_, 0) == 0;
    SDL_DisplayMode mode{};
    mode.w = static_cast<int>(parameters_.backBufferWidth);
    mode.h = static_cast<int>(parameters_.backBufferHeight);
    if (SDL_SetWindowDisplayMode(window_, &mode) != 0 || SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
      GlLog(std::string("full-screen mode refused: ") + SDL_GetError());
      return false;
    }
    return true;
  }

  bool CreateFrame() {
    const auto width = static_cast<GLsizei>(parameters_.backBufferWidth);
    const auto height = static_cast<GLsizei>(parameters_.backBufferHeight);
    if (width <= 0 || height <= 0) return false;
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenTextures(1, &colourTexture_);
    glBindTexture(GL_TEXTURE_2D, colourTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture_, 0);
    backBuffer_ = std::make_shared<GlSurface>(SurfaceDesc{parameters_.backBufferFormat, SurfaceKind::Colour,
                                                          parameters_.backBufferWidth, parameters_.backBufferHeight});
    depthBuffer_.reset();
    if (parameters_.enableAutoDepthStencil) {
      const uint32_t format = parameters_.autoDepthStencilFormat;
      const bool shallow = format == kFormatD16 || format == kFormatD16Lockable;
      glGenTextures(1, &depthTexture_);
      glBindTexture(GL_TEXTURE_2D, depthTexture_);
      glTexImage2D(GL_TEXTURE_2D, 0, shallow ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8, width, height, 0,
                   shallow ? GL_DEPTH_COMPONENT : GL_DEPTH_STENCIL, shallow ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT_24_8,
                   nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
      glFramebufferTexture2D(GL_FRAMEBUFFER, shallow ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT,
                             GL_TEXTURE_2D, depthTexture_, 0);
      depthBuffer_ = std::make_shared<GlSurface>(SurfaceDesc{format, SurfaceKind::Depth, parameters_.backBufferWidth,
                                                             parameters_.backBufferHeight});
    }
    viewport_ = Viewport{0, 0, parameters_.backBufferWidth, parameters_.backBufferHeight, 0.0f, 1.0f};
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      GlLog("the frame buffer is incomplete");
      return false;
    }
    return true;
  }

  void DestroyFrame() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colourTexture_) glDeleteTextures(1, &colourTexture_);
    if (depthTexture_) glDeleteTextures(1, &depthTexture_);
    fbo_ = colourTexture_ = depthTexture_ = 0;
  }

  void UploadGammaTexture() {
    std::vector<uint16_t> texels(256 * 3);
    for (int i = 0; i < 256; ++i) {
      texels[i * 3] = gamma_.red[i];
      texels[i * 3 + 1] = gamma_.green[i];
      texels[i * 3 + 2] = gamma_.blue[i];
    }
    glBindTexture(GL_TEXTURE_2D, gammaTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16, 256, 1, 0, GL_RGB, GL_UNSIGNED_SHORT, texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  }

  void DisableAttributes() {
    for (GLuint i = 0; i < 6; ++i) glDisableVertexAttribArray(i);
  }

  // Vertex layout of the current format, attributes bound to the array buffer.
  ProgramKey BindAttributes(uint32_t stride) {
    ProgramKey key;
    const uint32_t fvf = vertexFormat_;
    DisableAttributes();
    uintptr_t offset = 0;
    key.pretransformed = (fvf & kFvfXyzRhw) ? 1 : 0;
    const GLint positionSize = key.pretransformed ? 4 : 3;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, positionSize, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), reinterpret_cast<void*>(offset));
    offset += static_cast<uintptr_t>(positionSize) * 4;
    if (fvf & kFvfNormal) {
      key.normal = 1;
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), reinterpret_cast<void*>(offset));
      offset += 12;
    }
    if (fvf & kFvfDiffuse) {
      key.diffuse = 1;
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride), reinterpret_cast<void*>(offset));
      offset += 4;
    }
    if (fvf & kFvfSpecular) {
      key.specular = 1;
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride), reinterpret_cast<void*>(offset));
      offset += 4;
    }
    key.texSets = static_cast<uint8_t>((fvf >> 8) & 0xF);
    for (GLuint set = 0; set < key.texSets && set < 2; ++set) {
      glEnableVertexAttribArray(4 + set);
      glVertexAttribPointer(4 + set, 2, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), reinterpret_cast<void*>(offset));
      offset += 8;
    }
    glVertexAttrib2f(4, 0.0f, 0.0f);
    glVertexAttrib2f(5, 0.0f, 0.0f);
    return key;
  }

  ProgramKey CompleteKey(ProgramKey key) const {
    key.lighting = key.pretransformed ? 0 : (State(RenderState::Lighting) ? 1 : 0);
    key.colorVertex = State(RenderState::ColorVertex) ? 1 : 0;
    key.diffuseSource = static_cast<uint8_t>(State(RenderState::DiffuseMaterialSource));
    key.ambientSource = static_cast<uint8_t>(State(RenderState::AmbientMaterialSource));
    key.emissiveSource = static_cast<uint8_t>(State(RenderState::EmissiveMaterialSource));
    key.specularAdd = State(RenderState::SpecularEnable) ? 1 : 0;
    key.fog = State(RenderState::FogEnable) ? 1 : 0;
    key.fogLinear = (!key.pretransformed && State(RenderState::FogVertexMode) == kFogLinear) ? 1 : 0;
    key.rangeFog = State(RenderState::RangeFogEnable) ? 1 : 0;
    key.alphaFunc = State(RenderState::AlphaTestEnable) ? static_cast<uint8_t>(State(RenderState::AlphaFunc)) : kCmpAlways;
    for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
      StageKey& stage = key.stages[s];
      stage.colorOp = static_cast<uint8_t>(Stage(s, StageState::ColorOp));
      if (stage.colorOp == kTopDisable) break;
      stage.colorArg1 = static_cast<uint8_t>(Stage(s, StageState::ColorArg1));
      stage.colorArg2 = static_cast<uint8_t>(Stage(s, StageState::ColorArg2));
      stage.alphaOp = static_cast<uint8_t>(Stage(s, StageState::AlphaOp));
      stage.alphaArg1 = static_cast<uint8_t>(Stage(s, StageState::AlphaArg1));
      stage.alphaArg2 = static_cast<uint8_t>(Stage(s, StageState::AlphaArg2));
      stage.texCoord = static_cast<uint8_t>(Stage(s, StageState::TexCoordIndex) & 0xFFFF);
    }
    return key;
  }

  GLuint ProgramFor(const ProgramKey& key) {
    auto found = programs_.find(key);
    if (found != programs_.end()) return found->second;
    const GLuint program = LinkProgram(VertexSource(key), FragmentSource(key));
    programs_[key] = program;
    return program;
  }

  void ApplyPipelineState(bool pretransformed) {
    glBindFramebuffer(GL_FRAMEBUFFER, CurrentFramebuffer());
    glViewport(static_cast<GLint>(viewport_.x), static_cast<GLint>(viewport_.y),
               static_cast<GLsizei>(viewport_.width), static_cast<GLsizei>(viewport_.height));
    if (pretransformed) {
      glDepthRange(0.0, 1.0);
    } else {
      glDepthRange(viewport_.minZ, viewport_.maxZ);
    }
    if (State(RenderState::ZEnable) && (textureTarget_ ? targetHasDepth_ : depthBuffer_ != nullptr)) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(CompareFunc(State(RenderState::ZFunc)));
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(State(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    if (State(RenderState::AlphaBlendEnable)) {
      glEnable(GL_BLEND);
      glBlendFunc(BlendFactor(State(RenderState::SrcBlend)), BlendFactor(State(RenderState::DestBlend)));
    } else {
      glDisable(GL_BLEND);
    }
    // The frame is stored top row first, so GL's window coordinates carry the
    // screen's own numbers and a triangle that turns clockwise on the screen
    // is counter-clockwise to GL.
    switch (State(RenderState::CullMode)) {
      case kCullClockwise:
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(GL_FRONT);
        break;
      case kCullCounterClockwise:
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        break;
      default:
        glDisable(GL_CULL_FACE);
        break;
    }
    glPolygonMode(GL_FRONT_AND_BACK, State(RenderState::FillMode) == kFillWireframe ? GL_LINE : GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }

  void BindStageTextures(GLuint program) {
    GLint samplers[kMaxTextureStages];
    for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
      samplers[s] = static_cast<GLint>(s);
      glActiveTexture(GL_TEXTURE0 + s);
      // Cube textures have no place in the 2D samplers; they read white.
      auto object = textureObjects_.find(stageTextures_[s]);
      const bool cube = object != textureObjects_.end() && object->second.desc.cube;
      const uint32_t levels = object != textureObjects_.end() ? object->second.desc.levels : 1;
      auto found = cube ? textures_.end() : textures_.find(stageTextures_[s]);
      glBindTexture(GL_TEXTURE_2D, found != textures_.end() ? found->second : WhiteTexture());
      const bool linear = Stage(s, StageState::MagFilter) == kFilterLinear;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter(s, levels > 1));
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, AddressMode(Stage(s, StageState::AddressU)));
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, AddressMode(Stage(s, StageState::AddressV)));
    }
    glActiveTexture(GL_TEXTURE0);
    glUniform1iv(glGetUniformLocation(program, "uSampler"), kMaxTextureStages, samplers);
  }

  GLint MinFilter(uint32_t stage, bool mipmapped) const {
    const bool linear = Stage(stage, StageState::MinFilter) == kFilterLinear;
    const uint32_t mip = mipmapped ? Stage(stage, StageState::MipFilter) : kFilterNone;
    if (mip == kFilterPoint) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (mip == kFilterLinear) return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    return linear ? GL_LINEAR : GL_NEAREST;
  }

  static GLint AddressMode(uint32_t mode) {
    if (mode == kTaddressClamp) return GL_CLAMP_TO_EDGE;
    if (mode == kTaddressMirror) return GL_MIRRORED_REPEAT;
    return GL_REPEAT;
  }

  // Untextured stages read white, so a stage that modulates by its texture
  // keeps the vertex colour.
  GLuint WhiteTexture() {
    if (whiteTexture_) return whiteTexture_;
    const uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    textures_[0xFFFFFFFFu] = whiteTexture_;  // released with the other textures
    return whiteTexture_;
  }

  void SetUniforms(GLuint program) {
    auto location = [&](const char* name) { return glGetUniformLocation(program, name); };
    glUniform4f(location("uViewport"), static_cast<float>(viewport_.x), static_cast<float>(viewport_.y),
                static_cast<float>(viewport_.width), static_cast<float>(viewport_.height));
    const Matrix& world = transforms_[static_cast<size_t>(TransformKind::World)];
    const Matrix& view = transforms_[static_cast<size_t>(TransformKind::View)];
    const Matrix viewProj = Multiply(view, transforms_[static_cast<size_t>(TransformKind::Projection)]);
    glUniformMatrix4fv(location("uWorld"), 1, GL_FALSE, world.m.data());
    glUniformMatrix4fv(location("uView"), 1, GL_FALSE, view.m.data());
    glUniformMatrix4fv(location("uViewProj"), 1, GL_FALSE, viewProj.m.data());
    glUniform4fv(location("uMatDiffuse"), 1, &material_.diffuse.r);
    glUniform4fv(location("uMatAmbient"), 1, &material_.ambient.r);
    glUniform4fv(location("uMatEmissive"), 1, &material_.emissive.r);
    float colour[4];
    ColourToFloats(State(RenderState::Ambient), colour);
    glUniform4fv(location("uAmbient"), 1, colour);
    ColourToFloats(State(RenderState::TextureFactor), colour);
    glUniform4fv(location("uTFactor"), 1, colour);
    ColourToFloats(State(RenderState::FogColor), colour);
    glUniform4fv(location("uFogColour"), 1, colour);
    glUniform1f(location("uFogStart"), FloatBits(State(RenderState::FogStart)));
    glUniform1f(location("uFogEnd"), FloatBits(State(RenderState::FogEnd)));
    glUniform1f(location("uAlphaRef"), static_cast<float>(State(RenderState::AlphaRef) & 0xFF));
    SetLightUniforms(program);
  }

  void SetLightUniforms(GLuint program) {
    float diffuse[32] = {}, ambient[32] = {}, posRange[32] = {}, dirType[32] = {}, atten[32] = {}, spot[32] = {};
    int count = 0;
    for (uint32_t i = 0; i < kMaxDeviceLights; ++i) {
      if (!lightEnabled_[i]) continue;
      const Light& light = lights_[i];
      float* d = &diffuse[count * 4];
      d[0] = light.diffuse.r, d[1] = light.diffuse.g, d[2] = light.diffuse.b, d[3] = light.diffuse.a;
      float* a = &ambient[count * 4];
      a[0] = light.ambient.r, a[1] = light.ambient.g, a[2] = light.ambient.b, a[3] = light.ambient.a;
      float* p = &posRange[count * 4];
      p[0] = light.position.x, p[1] = light.position.y, p[2] = light.position.z, p[3] = light.range;
      float* t = &dirType[count * 4];
      t[0] = light.direction.x, t[1] = light.direction.y, t[2] = light.direction.z;
      t[3] = static_cast<float>(static_cast<uint32_t>(light.type));
      float* n = &atten[count * 4];
      n[0] = light.attenuation0, n[1] = light.attenuation1, n[2] = light.attenuation2;
      float* s = &spot[count * 4];
      s[0] = std::cos(light.theta * 0.5f), s[1] = std::cos(light.phi * 0.5f), s[2] = light.falloff;
      ++count;
    }
    glUniform1i(glGetUniformLocation(program, "uLightCount"), count);
    glUniform4fv(glGetUniformLocation(program, "uLightDiffuse"), 8, diffuse);
    glUniform4fv(glGetUniformLocation(program, "uLightAmbient"), 8, ambient);
    glUniform4fv(glGetUniformLocation(program, "uLightPosRange"), 8, posRange);
    glUniform4fv(glGetUniformLocation(program, "uLightDirType"), 8, dirType);
    glUniform4fv(glGetUniformLocation(program, "uLightAtten"), 8, atten);
    glUniform4fv(glGetUniformLocation(program, "uLightSpot"), 8, spot);
  }

  // Attributes of a program's declaration: colour words (bytes in B, G, R, A
  // order, normalised) and three-float vectors, in token order.
  void BindDeclaredAttributes(const std::vector<uint32_t>& declaration, uint32_t stride) {
    DisableAttributes();
    for (GLuint i = 6; i < 16; ++i) glDisableVertexAttribArray(i);
    uintptr_t offset = 0;
    for (uint32_t token : declaration) {
      if ((token & 0xE0000000u) != 0x40000000u) continue;
      const GLuint reg = token & 0xF;
      const uint32_t type = (token >> 16) & 0xF;
      glEnableVertexAttribArray(reg);
      if (type == 4) {
        glVertexAttribPointer(reg, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride),
                              reinterpret_cast<void*>(offset));
        offset += 4;
      } else {
        const GLint components = static_cast<GLint>(type) + 1;
        glVertexAttribPointer(reg, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<void*>(offset));
        offset += static_cast<uintptr_t>(components) * 4;
      }
    }
  }

  bool PrepareProgrammedDraw(uint32_t stride) {
    auto found = vertexPrograms_.find(vertexFormat_);
    if (found == vertexPrograms_.end()) return false;
    BindDeclaredAttributes(found->second.declaration, stride);
    ProgramKey key = CompleteKey(ProgramKey{});
    key.lighting = 0;
    key.fogLinear = 0;
    GLuint& program = found->second.linked[key];
    if (!program) program = LinkProgram(found->second.source, FragmentSource(key));
    if (!program) return false;
    ApplyPipelineState(false);
    glUseProgram(program);
    SetUniforms(program);
    glUniform4fv(glGetUniformLocation(program, "c"), static_cast<GLsizei>(kVertexShaderConstantRegisters),
                 shaderConstants_.data());
    BindStageTextures(program);
    return true;
  }

  bool PrepareDraw(uint32_t stride) {
    if (vertexFormat_ != kFvfUnset && (vertexFormat_ & kVertexShaderHandleFlag)) return PrepareProgrammedDraw(stride);
    const ProgramKey key = CompleteKey(BindAttributes(stride));
    const GLuint program = ProgramFor(key);
    if (!program) return false;
    ApplyPipelineState(key.pretransformed != 0);
    glUseProgram(program);
    SetUniforms(program);
    BindStageTextures(program);
    return true;
  }

  SDL_Window* window_;
  SDL_GLContext context_ = nullptr;
  PresentParameters parameters_;
  GLuint fbo_ = 0, colourTexture_ = 0, depthTexture_ = 0;
  GLuint vao_ = 0, streamVbo_ = 0, indexVbo_ = 0, presentProgram_ = 0, gammaTexture_ = 0, whiteTexture_ = 0;
  std::shared_ptr<GlSurface> backBuffer_;
  std::shared_ptr<GlSurface> depthBuffer_;
  Viewport viewport_;
  bool inScene_ = false;
  GammaRamp gamma_;
  std::array<uint32_t, static_cast<size_t>(RenderState::Count)> renderStates_{};
  std::array<std::array<uint32_t, static_cast<size_t>(StageState::Count)>, kMaxTextureStages> stageStates_{};
  std::array<TextureHandle, kMaxTextureStages> stageTextures_{};
  std::array<Matrix, static_cast<size_t>(TransformKind::Count)> transforms_{};
  std::array<Light, kMaxDeviceLights> lights_{};
  std::array<bool, kMaxDeviceLights> lightEnabled_{};
  Material material_;
  uint32_t vertexFormat_ = kFvfUnset;
  std::map<ProgramKey, GLuint> programs_;
  struct VertexProgram {
    std::vector<uint32_t> declaration;
    std::string source;
    std::map<ProgramKey, GLuint> linked;  // one per fragment-stage state
  };
  std::map<uint32_t, VertexProgram> vertexPrograms_;
  std::array<float, kVertexShaderConstantRegisters * 4> shaderConstants_{};
  std::map<VertexBufferHandle, Buffer> buffers_;
  std::map<IndexBufferHandle, Buffer> indexBuffers_;
  IndexBufferHandle indices_ = 0;
  uint32_t baseVertex_ = 0;
  std::map<TextureHandle, GLuint> textures_;
  std::map<TextureHandle, std::pair<uint32_t, uint32_t>> textureSizes_;
  std::map<TextureHandle, TextureObject> textureObjects_;
  uint32_t videoBytes_ = 0;
  // Rendering into a texture level instead of the frame.
  GLuint targetFbo_ = 0;
  bool textureTarget_ = false;
  bool targetHasDepth_ = false;
  TextureHandle targetTexture_ = 0;
  uint32_t targetWidth_ = 0;
  uint32_t targetHeight_ = 0;
  std::vector<std::pair<std::weak_ptr<GlSurface>, GLuint>> renderbuffers_;
  uint32_t nextHandle_ = 1;
  VertexBufferHandle stream_ = 0;
  uint32_t streamStride_ = 0;
};

class GlSystem : public ISystem {
 public:
  GlSystem() = default;
  ~GlSystem() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  uint32_t GetAdapterCount() override {
    const int count = SDL_GetNumVideoDisplays();
    return count > 0 ? static_cast<uint32_t>(count) : 0;
  }

  uint32_t GetAdapterModeCount(uint32_t adapter) override {
    return adapter < GetAdapterCount() ? static_cast<uint32_t>(ListModes(static_cast<int>(adapter)).size()) : 0;
  }

  bool EnumAdapterMode(uint32_t adapter, uint32_t index, DisplayMode& out) override {
    if (adapter >= GetAdapterCount()) return false;
    const std::vector<DisplayMode> modes = ListModes(static_cast<int>(adapter));
    if (index >= modes.size()) return false;
    out = modes[index];
    return true;
  }

  bool GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) override {
    SDL_DisplayMode sdl;
    if (adapter >= GetAdapterCount() || SDL_GetDesktopDisplayMode(static_cast<int>(adapter), &sdl) != 0) return false;
    out = DisplayMode{static_cast<uint32_t>(sdl.w), static_cast<uint32_t>(sdl.h), static_cast<uint32_t>(sdl.refresh_rate),
                      FormatFromSdl(sdl.format)};
    if (out.format == kFormatUnknown) out.format = kFormatX8R8G8B8;
    return true;
  }

  bool CheckDepthStencil(uint32_t adapter, uint32_t /*deviceType*/, uint32_t /*adapterFormat*/,
                         uint32_t depthFormat) override {
    return adapter < GetAdapterCount() && IsSupportedDepth(depthFormat);
  }

  bool GetDeviceCaps(uint32_t adapter, uint32_t /*deviceType*/, DeviceCaps& out) override {
    if (adapter >= GetAdapterCount()) return false;
    out = DeviceCaps{};
    out.devCaps = kDevCapsHardwareTnL;
    out.textureCaps = kTextureCapsCubeMap;
    out.textureFilterCaps = kFilterCapsMipLinear;
    out.textureOpCaps = kTextureOpCapsSelectArg2 | kTextureOpCapsModulate4x;
    out.maxTextureBlendStages = kMaxTextureStages;
    out.maxSimultaneousTextures = kMaxTextureStages;
    out.maxActiveLights = kMaxDeviceLights;
    // Vertex programs arrive with the shader linker; until then the fixed
    // pipeline serves every draw.
    out.vertexShaderVersion = kVertexShaderVersion11;
    out.maxVertexShaderConst = 96;
    out.pixelShaderVersion = 0;
    out.maxTextureWidth = 2048;
    out.maxTextureHeight = 2048;
    out.cubeTextureFilterCaps = kFilterCapsMipLinear;
    return true;
  }

  bool CheckDeviceFormat(uint32_t adapter, uint32_t /*deviceType*/, uint32_t /*adapterFormat*/, uint32_t usage,
                         ResourceKind kind, uint32_t format) override {
    if (adapter >= GetAdapterCount() || kind == ResourceKind::VolumeTexture || !IsTextureFormat(format)) return false;
    return (usage & kUsageRenderTarget) == 0 || IsRenderTargetFormat(format);
  }

  bool GetClientSize(WindowHandle window, uint32_t& width, uint32_t& height) override {
    if (!window) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(ToSdl(window), &w, &h);
    if (w <= 0 || h <= 0) return false;
    width = static_cast<uint32_t>(w);
    height = static_cast<uint32_t>(h);
    return true;
  }

  Result CreateDevice(uint32_t adapter, uint32_t /*deviceType*/, WindowHandle window, uint32_t /*behaviour*/,
                      const PresentParameters& parameters, DevicePtr& out) override {
    if (adapter >= GetAdapterCount() || !window) return kErrInvalidCall;
    auto device = std::make_shared<GlDevice>(ToSdl(window), parameters);
    if (!device->Init()) return kErrNotAvailable;
    out = device;
    return kOk;
  }
};

}  // namespace

SystemPtr CreateGlSystem() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    GlLog(std::string("no video: ") + SDL_GetError());
    return nullptr;
  }
  return std::make_shared<GlSystem>();
}

}  // namespace platform::gfx
