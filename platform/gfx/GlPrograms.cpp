/*
 * Writes the GLSL for a draw from its ProgramKey, then compiles and links it. VertexSource builds
 * the fixed vertex stage and ProgrammedVertexSource wraps a ready body; both write the same
 * outputs, so either one can be paired with FragmentSource. LinkWithUniforms takes the two texts,
 * looks up the uniform locations and ties each stage's sampler to the texture unit of its number.
 * The names in the text are the contract between these steps: a uniform or output renamed in one
 * place must be renamed in the others.
 */
#include "platform/gfx/GlPrograms.h"

#include "platform/DebugSink.h"
#include "platform/gfx/GlState.h"

namespace platform::gfx {
namespace {

void GlLog(const std::string& text) { DebugSinkWrite("GlDevice: " + text + "\n"); }

// Declared in full for every key. What a main does not use, the GLSL compiler may drop; its
// location is then -1, which glUniform calls ignore. The light arrays hold eight entries, so
// uLightCount must not exceed 8.
const char* const kVertexHeader = R"(#version 330 core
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
uniform mat4 uTextureMatrix[4];
out vec4 vDiffuse;
out vec4 vSpecular;
out vec2 vTex[2];
out vec3 vCube[4];
out float vFog;
)";

// Names the GLSL value a material colour is read from. A vertex colour is taken only if the vertex
// really brings it; otherwise the material's uniform stands in.
std::string MaterialSource(uint8_t source, const char* material, const ProgramKey& key) {
  if (key.colorVertex && source == kMaterialSourceColor1 && key.diffuse) return "aDiffuse";
  if (key.colorVertex && source == kMaterialSourceColor2 && key.specular) return "aSpecular";
  return material;
}

// The names returned are locals and inputs of FragmentSource's main. A texture argument gives the
// stage's own sample, such as tex1 in stage 1, so that local must be declared before the
// expression is used.
std::string StageArg(uint8_t arg, int stage) {
  switch (arg) {
    case kTaDiffuse: return "vDiffuse";
    case kTaTexture: return "tex" + std::to_string(stage);
    case kTaTFactor: return "uTFactor";
    case kTaSpecular: return "vSpecular";
    default: return "current";
  }
}

// The swizzle picks the colour or the alpha half, so one table serves both. The expression comes
// back without outer brackets and has to be used as a whole right-hand side. Results that can
// leave 0..1 are clamped: 0.8 and 0.75 under modulate 2x make 1.2, which becomes 1.0.
std::string StageOp(uint8_t op, const std::string& a, const std::string& b, const char* swizzle) {
  const std::string x = a + swizzle, y = b + swizzle;
  switch (op) {
    case kTopSelectArg1: return x;
    case kTopSelectArg2: return y;
    case kTopModulate: return x + " * " + y;
    case kTopModulate2x: return "clamp(" + x + " * " + y + " * 2.0, 0.0, 1.0)";
    case kTopModulate4x: return "clamp(" + x + " * " + y + " * 4.0, 0.0, 1.0)";
    case kTopAdd: return "clamp(" + x + " + " + y + ", 0.0, 1.0)";
    // The factor's alpha weighs the first argument: at 0.25 the result is a quarter of x and three
    // quarters of y.
    case kTopBlendFactorAlpha: return "mix(" + y + ", " + x + ", uTFactor.a)";
    case kTopModulateAlphaAddColor: return "clamp(" + x + " + " + a + ".a * " + y + ", 0.0, 1.0)";
    default: return x + " * " + y;
  }
}

// A screen vertex carries no direction to look a cube map up by, unless it
// brings its folded normal for a reflection (FoldNormal); other cube stages
// of screen vertices read white, as if the map showed nothing but light.
bool ReadsCube(const ProgramKey& key, const StageKey& stage) {
  // The vertex and the fragment text both ask this, so that a cube is sampled just where its
  // coordinates were written.
  return stage.cube && (!key.pretransformed || stage.reflection);
}

// The eye's ray through a screen vertex, from the pixel back through the
// camera's projection, and the normal unfolded from the stage's set.
std::string ScreenReflectionInputs(const StageKey& stage) {
  // The y is negated because rows count downwards while the camera's y points up. Depths 0 and 1
  // give a near and a far point on the ray; their difference is a direction, so only the 3x3 part
  // of the view matrix applies.
  std::string s = "    vec2 ndc = (aPosition.xy + 0.5 - uViewport.xy) / uViewport.zw * 2.0 - 1.0;\n"
                  "    mat4 screenToWorld = inverse(uViewProj);\n"
                  "    vec4 nearPoint = screenToWorld * vec4(ndc.x, -ndc.y, 0.0, 1.0);\n"
                  "    vec4 farPoint = screenToWorld * vec4(ndc.x, -ndc.y, 1.0, 1.0);\n"
                  "    vec3 eyePosition = mat3(uView) * (farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);\n";
  s += std::string("    vec2 folded = ") + (stage.texCoord & 1 ? "aTex1" : "aTex0") + ";\n";
  // The set holds a normal folded onto a square. For (0.75, 0.5) z is 1 - 1.25 = -0.25, so the
  // point lies in a folded corner and x, y become 1 - 0.5 = 0.5 and 1 - 0.75 = 0.25.
  s += "    vec3 n = vec3(folded, 1.0 - abs(folded.x) - abs(folded.y));\n"
       "    if (n.z < 0.0) n.xy = (1.0 - abs(n.yx)) * vec2(n.x >= 0.0 ? 1.0 : -1.0, n.y >= 0.0 ? 1.0 : -1.0);\n"
       "    vec3 eyeNormal = normalize(mat3(uView) * n);\n";
  return s;
}

// The eye-space position and normal of a transformed vertex.
std::string VertexReflectionInputs(const ProgramKey& key) {
  std::string s = "    vec3 eyePosition = (uView * uWorld * vec4(aPosition.xyz, 1.0)).xyz;\n";
  // Without a normal the zero vector stays unnormalized, as its length would divide by zero.
  // reflect then returns the eye's ray unchanged.
  s += key.normal ? "    vec3 eyeNormal = normalize(mat3(uView) * mat3(uWorld) * aNormal);\n"
                  : "    vec3 eyeNormal = vec3(0.0);\n";
  return s;
}

// Direction coordinates of the cube stages: the reflection of the eye's ray
// about the normal, both in camera space (taken from the vertex, the viewer
// being local), or the stage's own coordinate set as a direction.
std::string CubeCoordinates(const ProgramKey& key) {
  std::string s;
  for (int i = 0; i < static_cast<int>(kMaxTextureStages); ++i) {
    const StageKey& stage = key.stages[i];
    // The first disabled stage ends the chain, whatever later stages hold; FragmentSource stops at
    // the same one.
    if (stage.colorOp == kTopDisable) break;
    if (!ReadsCube(key, stage)) continue;
    const std::string index = std::to_string(i);
    if (!stage.reflection) {
      s += "  vCube[" + index + "] = vec3(" + (stage.texCoord & 1 ? "aTex1" : "aTex0") + ", 1.0);\n";
      continue;
    }
    // Each reflecting stage gets its own block, since the inputs declare the same local names
    // every time.
    s += "  {\n";
    s += key.pretransformed ? ScreenReflectionInputs(stage) : VertexReflectionInputs(key);
    s += "    vec3 r = reflect(normalize(eyePosition), eyeNormal);\n";
    // The matrix works on the finished reflection, with w at 1 so that its translation counts too.
    if (stage.transformed) s += "    r = (uTextureMatrix[" + index + "] * vec4(r, 1.0)).xyz;\n";
    s += "    vCube[" + index + "] = r;\n  }\n";
  }
  return s;
}

}  // namespace

// Builds main in order: the vertex colours, the position and fog, the lighting that may replace
// the diffuse colour, and last the cube coordinates and outputs.
std::string VertexSource(const ProgramKey& key) {
  std::string s = kVertexHeader;
  s += "void main() {\n";
  s += key.diffuse ? "  vec4 diffuse = aDiffuse;\n" : "  vec4 diffuse = vec4(1.0);\n";
  s += key.specular ? "  vec4 specular = aSpecular;\n" : "  vec4 specular = vec4(0.0);\n";
  // The position is scaled by w so that the device's own divide brings back the same pixel, while
  // the other outputs are interpolated in perspective. With a viewport 640 wide, x = 319.5 lands
  // at 0, the middle. A fourth component of 0 or less counts as w = 1.
  if (key.pretransformed) {
    // Screen pixels with centres on integers, depth 0..1, 1/w in the fourth.
    s += "  float w = aPosition.w > 0.0 ? 1.0 / aPosition.w : 1.0;\n"
         "  vec2 ndc = (aPosition.xy + 0.5 - uViewport.xy) / uViewport.zw * 2.0 - 1.0;\n"
         "  gl_Position = vec4(ndc * w, (aPosition.z * 2.0 - 1.0) * w, w);\n"
         "  vFog = specular.a;\n";
  } else {
    // Clip y is negated to put the image's top in the frame's first row, and depth goes from 0..w
    // to OpenGL's -w..w: z = 0 becomes -w, z = w stays w.
    s += "  vec4 world = uWorld * vec4(aPosition.xyz, 1.0);\n"
         "  vec4 clip = uViewProj * world;\n"
         "  gl_Position = vec4(clip.x, -clip.y, clip.z * 2.0 - clip.w, clip.w);\n";
    // The factor is the share of the colour that remains: with start 100 and end 300, a distance
    // of 150 gives 0.75. The lower bound on the divisor covers an end equal to the start. Without
    // linear fog the vertex brings the factor in its specular alpha.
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
      // Light that needs no source comes first; the loop adds each light to it.
      s += "  vec3 lit = " + emissiveSource + ".rgb + uAmbient.rgb * " + ambientSource + ".rgb;\n";
      // A zero normal makes every dot product 0, so such a vertex gets no diffuse light but still
      // its ambient and emissive parts.
      s += "  vec3 n = " + std::string(key.normal ? "normalize(mat3(uWorld) * aNormal)" : "vec3(0.0)") + ";\n";
      // The type is a float, so it is told apart at half steps: above 2.5 directional, above 1.5 a
      // spot, otherwise a point light. A light out of range is skipped, its ambient part included.
      // Between the cones a spot fades: with cosines 0.9 and 0.7 and rho 0.8, the base is 0.1 /
      // 0.2 = 0.5, raised to the falloff. The sum is clamped only after the last light, and alpha
      // comes from the diffuse source alone.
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
  s += CubeCoordinates(key);
  s += "  vDiffuse = diffuse;\n  vSpecular = specular;\n  vTex[0] = aTex0;\n  vTex[1] = aTex1;\n}\n";
  return s;
}

// The wrapper of a linked program: the input registers, the constant
// registers, the outputs and the temporaries the fragments share, then the
// outputs handed on to the fragment stage as the fixed programs hand theirs
// (a cube stage reads all three components of the set with its number).
std::string ProgrammedVertexSource(const std::string& body) {
  std::string s = "#version 330 core\n";
  for (int reg = 0; reg < 16; ++reg) {
    s += "layout(location = " + std::to_string(reg) + ") in vec4 v" + std::to_string(reg) + ";\n";
  }
  // Every output and temporary starts with a value, because a body may read one it never wrote. A
  // body that leaves oD0 and oFog alone gives white without fog.
  s += "uniform vec4 c[" + std::to_string(kVertexShaderConstantRegisters) + "];\n"
       "out vec4 vDiffuse;\nout vec4 vSpecular;\nout vec2 vTex[2];\nout vec3 vCube[4];\nout float vFog;\n"
       "void main() {\n"
       "  vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0), oD0 = vec4(1.0), oD1 = vec4(0.0);\n"
       "  vec4 oT0 = vec4(0.0), oT1 = vec4(0.0), oT2 = vec4(0.0);\n"
       "  float oFog = 1.0;\n"
       "  vec4 pos = vec4(0.0), normal = vec4(0.0), basisU = vec4(0.0), basisV = vec4(0.0);\n"
       "  vec4 uv0 = vec4(0.0), uv1 = vec4(0.0), eyeVec = vec4(0.0), diffuse = vec4(1.0);\n"
       "  vec4 lightVec = vec4(0.0), intensity = vec4(0.0), boneIndex = vec4(0.0);\n"
       "  vec4 bonePos = vec4(0.0, 0.0, 0.0, 1.0), boneNormal = vec4(0.0), skinned = vec4(0.0), skinnedNormal = vec4(0.0);\n";
  // The body is pasted into main as statements; it must leave its results in the o registers and
  // not declare the names above again.
  s += body;
  // The same turn of y and depth as in VertexSource, so that fixed and programmed draws agree on
  // rows and depth.
  s += "  gl_Position = vec4(oPos.x, -oPos.y, oPos.z * 2.0 - oPos.w, oPos.w);\n"
       "  vDiffuse = oD0;\n  vSpecular = oD1;\n  vTex[0] = oT0.xy;\n  vTex[1] = oT1.xy;\n  vFog = oFog;\n"
       "  vCube[0] = oT0.xyz;\n  vCube[1] = oT1.xyz;\n  vCube[2] = oT2.xyz;\n  vCube[3] = vec3(0.0);\n}\n";
  return s;
}

std::string FragmentSource(const ProgramKey& key) {
  std::string s = R"(#version 330 core
in vec4 vDiffuse;
in vec4 vSpecular;
in vec2 vTex[2];
in vec3 vCube[4];
in float vFog;
uniform vec4 uTFactor;
uniform vec4 uFogColour;
uniform float uAlphaRef;
out vec4 fragColour;
)";
  // One sampler per stage, of the kind of the texture bound there.
  for (int i = 0; i < static_cast<int>(kMaxTextureStages) && key.stages[i].colorOp != kTopDisable; ++i) {
    // A cube stage that reads white takes no sample, so it needs no sampler.
    if (key.stages[i].cube && !ReadsCube(key, key.stages[i])) continue;
    s += std::string("uniform ") + (key.stages[i].cube ? "samplerCube" : "sampler2D") + " uStage" + std::to_string(i) + ";\n";
  }
  s += "void main() {\n  vec4 current = vDiffuse;\n";
  for (int i = 0; i < static_cast<int>(kMaxTextureStages); ++i) {
    const StageKey& stage = key.stages[i];
    if (stage.colorOp == kTopDisable) break;
    const std::string index = std::to_string(i);
    if (stage.cube && !ReadsCube(key, stage)) {
      s += "  vec4 tex" + index + " = vec4(1.0);\n";
    } else {
      // A cube takes the coordinates with its stage's number; a flat texture takes whichever of
      // the two sets the low bit of texCoord picks.
      const std::string coordinates = stage.cube ? "vCube[" + index + "]" : "vTex[" + std::to_string(stage.texCoord & 1) + "]";
      s += "  vec4 tex" + index + " = texture(uStage" + index + ", " + coordinates + ");\n";
    }
    // The result is kept apart from current so that the alpha operation still reads the stage's
    // input. With alpha disabled, the incoming alpha passes through.
    s += "  {\n    vec4 result = current;\n";
    s += "    result.rgb = " +
         StageOp(stage.colorOp, StageArg(stage.colorArg1, i), StageArg(stage.colorArg2, i), ".rgb") + ";\n";
    if (stage.alphaOp != kTopDisable) {
      s += "    result.a = " +
           StageOp(stage.alphaOp, StageArg(stage.alphaArg1, i), StageArg(stage.alphaArg2, i), ".a") + ";\n";
    }
    s += "    current = result;\n  }\n";
  }
  // Specular goes on after all stages and before the fog, so fog covers highlights too.
  if (key.specularAdd) s += "  current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);\n";
  if (key.fog) s += "  current.rgb = mix(uFogColour.rgb, current.rgb, clamp(vFog, 0.0, 1.0));\n";
  // Indexed by the compare function's own number, from 1 to 8; the empty entry fills the unused 0.
  static const char* const kCompare[] = {"", "false", "<", "==", "<=", ">", "!=", ">=", "true"};
  // Values outside 1 to 8 are stopped here, before they can index the table, and leave the test
  // out.
  if (key.alphaFunc != kCmpAlways && key.alphaFunc >= 1 && key.alphaFunc <= 8) {
    if (key.alphaFunc == kCmpNever) {
      s += "  discard;\n";
    } else {
      // Alpha is rounded to a whole step of 255 first, so equality can hold; uAlphaRef must be on
      // that scale. An alpha of 0.25 compares as 64.
      s += std::string("  if (!(floor(current.a * 255.0 + 0.5) ") + kCompare[key.alphaFunc] + " uAlphaRef)) discard;\n";
    }
  }
  s += "  fragColour = current;\n}\n";
  return s;
}

// Returns 0 after logging the compiler's message; otherwise the caller owns the shader.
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

GLuint LinkProgram(const std::string& vertex, const std::string& fragment, bool capturePositions) {
  GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex);
  // Compiled even if the vertex shader failed, so that one run logs the errors of both.
  GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // Captured outputs take effect only at the next link, so they are named before it. gl_Position
  // gives the four floats per vertex that GlPositionCapture reads.
  if (capturePositions) {
    const char* const varyings[] = {"gl_Position"};
    glTransformFeedbackVaryings(program, 1, varyings, GL_INTERLEAVED_ATTRIBS);
  }
  glLinkProgram(program);
  // An attached shader is only marked here and goes away with the program.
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

// Draws without vertex data: ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), one triangle over
// the whole screen. The texture's y is turned, as the frame's first row is its top.
const char* const kPresentVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = vec2(p.x, 1.0 - p.y);
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Each channel looks up its own curve in a table 256 texels wide. The offset hits texel centres: 0
// reads at 0.5 / 256 and 1 at 255.5 / 256, so filtering would not mix in neighbours.
const char* const kPresentFragment = R"(#version 330 core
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

// Check the name first: it is 0 after a failed link, and no location has been looked up then.
LinkedProgram LinkWithUniforms(const std::string& vertex, const std::string& fragment, GlState& state,
                               bool capturePositions) {
  LinkedProgram linked;
  linked.name = LinkProgram(vertex, fragment, capturePositions);
  const GLuint program = linked.name;
  if (!program) return linked;
  auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
  linked.viewport = at("uViewport");
  linked.world = at("uWorld");
  linked.view = at("uView");
  linked.viewProj = at("uViewProj");
  linked.matDiffuse = at("uMatDiffuse");
  linked.matAmbient = at("uMatAmbient");
  linked.matEmissive = at("uMatEmissive");
  linked.ambient = at("uAmbient");
  linked.tFactor = at("uTFactor");
  linked.fogColour = at("uFogColour");
  linked.fogStart = at("uFogStart");
  linked.fogEnd = at("uFogEnd");
  linked.alphaRef = at("uAlphaRef");
  linked.lightCount = at("uLightCount");
  linked.lightDiffuse = at("uLightDiffuse");
  linked.lightAmbient = at("uLightAmbient");
  linked.lightPosRange = at("uLightPosRange");
  linked.lightDirType = at("uLightDirType");
  linked.lightAtten = at("uLightAtten");
  linked.lightSpot = at("uLightSpot");
  linked.textureMatrices = at("uTextureMatrix");
  // Each register is asked for by its own name, so one the program does not use gets -1 by itself.
  for (uint32_t i = 0; i < kVertexShaderConstantRegisters; ++i) {
    linked.constants[i] = at(("c[" + std::to_string(i) + "]").c_str());
  }
  // 21 is the number of single lookups above; it must follow when one is added or removed.
  state.CountCalls(21 + kVertexShaderConstantRegisters + kMaxTextureStages);
  // glUniform1i writes to the program in use, so this has to come before the samplers are set.
  state.UseProgram(program);
  for (GLint unit = 0; unit < static_cast<GLint>(kMaxTextureStages); ++unit) {
    const GLint sampler = at(("uStage" + std::to_string(unit)).c_str());
    // Stages the fragment text never samples have no such uniform. The others keep their unit in
    // the program, so setting it once is enough.
    if (sampler < 0) continue;
    glUniform1i(sampler, unit);
    state.CountUniform();
  }
  return linked;
}

}  // namespace platform::gfx
