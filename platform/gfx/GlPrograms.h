#pragma once
// The GLSL programs that stand in for the fixed-function pipeline, the
// wrapper of linked vertex programs, and where each linked program keeps its
// uniforms.
#include <epoxy/gl.h>

#include <array>
#include <compare>
#include <cstdint>
#include <string>

#include "platform/gfx/GfxTypes.h"

namespace platform::gfx {

class GlState;

struct StageKey {
  uint8_t colorOp = kTopDisable, colorArg1 = 0, colorArg2 = 0;
  uint8_t alphaOp = kTopDisable, alphaArg1 = 0, alphaArg2 = 0;
  uint8_t texCoord = 0;
  // A cube stage samples a direction: the camera-space reflection when
  // `reflection`, carried through the stage's texture matrix when `transformed`.
  uint8_t cube = 0, reflection = 0, transformed = 0;
  auto operator<=>(const StageKey&) const = default;
};

struct ProgramKey {
  uint8_t pretransformed = 0, normal = 0, diffuse = 0, specular = 0, texSets = 0;
  uint8_t lighting = 0, colorVertex = 0, diffuseSource = 0, ambientSource = 0, emissiveSource = 0;
  uint8_t specularAdd = 0, fog = 0, fogLinear = 0, rangeFog = 0, alphaFunc = kCmpAlways;
  std::array<StageKey, kMaxTextureStages> stages{};
  auto operator<=>(const ProgramKey&) const = default;
};

std::string VertexSource(const ProgramKey& key);
std::string ProgrammedVertexSource(const std::string& body);
std::string FragmentSource(const ProgramKey& key);
// 0 (with the compiler's log on the debug output) when the code is refused.
GLuint CompileShader(GLenum kind, const std::string& source);
// With `capturePositions` the program also writes its clip-space positions
// to the transform feedback buffer.
GLuint LinkProgram(const std::string& vertex, const std::string& fragment, bool capturePositions = false);

extern const char* const kPresentVertex;
extern const char* const kPresentFragment;

// The groups of uniforms a draw may have to send; the device stamps each group
// when its values change, a program remembers the stamps it was sent.
// The world transform changes per object, the camera's (view and
// projection) per scene: each is sent on its own.
enum UniformGroup { kUniformViewport, kUniformWorld, kUniformCamera, kUniformMaterial, kUniformColours,
                    kUniformLights, kUniformConstants, kUniformGroups };

// A linked program with its uniform locations, looked up once at link.
struct LinkedProgram {
  GLuint name = 0;
  GLint viewport = -1, world = -1, view = -1, viewProj = -1;
  GLint matDiffuse = -1, matAmbient = -1, matEmissive = -1, ambient = -1;
  GLint tFactor = -1, fogColour = -1, fogStart = -1, fogEnd = -1, alphaRef = -1;
  GLint lightCount = -1, lightDiffuse = -1, lightAmbient = -1, lightPosRange = -1, lightDirType = -1;
  GLint lightAtten = -1, lightSpot = -1, textureMatrices = -1;
  std::array<GLint, kVertexShaderConstantRegisters> constants{};
  std::array<uint64_t, kUniformGroups> sent{};  // 0: never
};

// Links and looks the uniforms up; the samplers are set once here. The
// program is left in use. A program whose name is 0 was refused.
LinkedProgram LinkWithUniforms(const std::string& vertex, const std::string& fragment, GlState& state,
                               bool capturePositions = false);

}  // namespace platform::gfx
