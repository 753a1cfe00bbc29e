// What a linked shader loads into its constant registers: once per
// activation, per mesh instance and per render group.
#include <bit>
#include <cmath>

#include "framework/Camera.h"
#include "framework/GameWorld.h"
#include "render/D3DRasterizer.h"
#include "render/DynamicShader.h"
#include "render/RasterizerLight.h"
#include "render/Texture.h"

using namespace platform::gfx;

namespace {

// Loaded into registers that have nothing to contribute, so no values from an earlier mesh stay
// there.
constexpr float kZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
// The exact bits of a float near 0.003891. Activate must reinterpret them with bit_cast, since a
// numeric conversion would give a huge integer value.
constexpr uint32_t kOneOver257Bits = 0x3B7F00FFu;

using Rows4 = std::array<float, 16>;

// Row-major product: out[r][c] is row r of a times column c of b. With row vectors a applies
// first, so the caller multiplies world by view-projection in that order.
Rows4 Multiply(const float* a, const float* b) {
  Rows4 out{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a[r * 4 + k] * b[k * 4 + c];
      out[r * 4 + c] = sum;
    }
  }
  return out;
}

// The transpose: column i of the matrix in row i.
std::array<float, 16> Transposed(const float* matrix) {
  // Each register then holds one matrix column, which a program can apply with one dot product.
  // For example matrix[12] lands in out[3], the w of the first register.
  std::array<float, 16> out{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) out[r * 4 + c] = matrix[c * 4 + r];
  }
  return out;
}

}  // namespace

void CDynamicShader::SetRegister(uint32_t reg, const float value[4]) {
  // Light registers arrive here without a Uses check, so this bound is what drops a number outside
  // the register file, 0xFFFFFFFF included.
  if (reg >= kVertexShaderConstantRegisters) return;
  if (IDevice* device = rasterizer_.GetDevice()) device->SetVertexShaderConstant(reg, value, 1);
}

// A constant the linked program does not have is skipped, so callers can offer values without
// knowing which fragments were chosen.
void CDynamicShader::SetConstant(uint32_t constant, const float value[4]) {
  if (Uses(constant)) SetRegister(constantRegisters[constant], value);
}

// Rows are looked up one by one, so their registers need not be adjacent and a program may use
// just some of them.
void CDynamicShader::SetConstantRows(uint32_t constant, const float* rows, uint32_t count) {
  // Each row is a constant of its own (c_world_0, c_world_1, ...).
  for (uint32_t i = 0; i < count; ++i) SetConstant(constant + i, rows + i * 4);
}

void CDynamicShader::Activate() {
  IDevice* device = rasterizer_.GetDevice();
  if (!device) return;
  // The fixed-function mesh shaders leave linear vertex fog and device lighting switched on; these
  // states take them off again before the linked program draws.
  device->SetRenderState(RenderState::FogVertexMode, kFogNone);
  device->SetRenderState(RenderState::FogTableMode, kFogNone);
  device->SetRenderState(RenderState::Lighting, 0);
  device->SetRenderState(RenderState::SpecularEnable, 0);
  device->SetRenderState(RenderState::ColorVertex, 0);
  // Each of the three stages reads the coordinate set of its own number, with no texture transform
  // by the device. Any transform comes from kConstUvTransform instead.
  for (uint32_t stage = 0; stage < 3; ++stage) {
    device->SetTextureStageState(stage, StageState::TexCoordIndex, stage);
    device->SetTextureStageState(stage, StageState::TextureTransformFlags, 0);
  }
  const float constants[4] = {0.0f, 1.0f, 2.0f, 256.0f};
  SetConstant(kConstConstants, constants);
  const TCamera* camera = rasterizer_.GetCamera();
  // Without a camera the view counts as square. The y factor shrinks with the aspect: at 2.0 it is
  // -0.25, at 1.0 it is -0.5.
  const float aspect = camera ? camera->aspect : 1.0f;
  const float screen[4] = {0.5f, -0.5f / aspect, std::bit_cast<float>(kOneOver257Bits), 1.0f};
  SetConstant(kConstScreen, screen);
}

// Must run before SetMaterial for an instance: it sets lightsLoaded and forgets the bone palette,
// and SetMaterial relies on both to decide what to reload.
void CDynamicShader::SetObjectConstants(CXFormNode* instance) {
  if (!services_ || !instance) return;
  float colour[3];
  services_->GetColour(instance, colour);
  rasterizer_.SetMaterialColour(colour, services_->GetAlpha(instance));

  const Matrix world = services_->GetWorldMatrix(instance);
  // View-projection is built first and reused, so the combined matrix and the separate one agree.
  const Rows4 viewProjection = Multiply(rasterizer_.GetView().m, rasterizer_.GetProjection().m);
  const Rows4 worldViewProjection = Multiply(world.m.data(), viewProjection.data());
  const auto worldRows = Transposed(world.m.data());
  // Three rows are enough for an affine world matrix, as its fourth transposed row would be 0, 0,
  // 0, 1.
  SetConstantRows(kConstWorld, worldRows.data(), 3);
  SetConstantRows(kConstViewProjection, Transposed(viewProjection.data()).data(), 4);
  SetConstantRows(kConstWorldViewProjection, Transposed(worldViewProjection.data()).data(), 4);

  ShaderWarpBlock* warp = services_->GetWarpBlock(instance);
  // A refracting mesh without a warp block bends nothing.
  const float refraction[4] = {0.75f, warp ? 0.1f * warp->refractionFactor : 0.0f, 0.7f, 0.0f};
  SetConstant(kConstRefraction, refraction);

  const COrientation frame = services_->GetWorldFrame(instance);
  // Only the first of the six wave constants is tested here; SetConstant still checks each one
  // before it is written.
  if (Uses(kConstWaveWarp) && services_->SceneHasWeather()) SetWindConstants(instance, frame);

  float decompress[4];
  services_->GetDecompressionFactors(instance, decompress);
  SetConstant(kConstDecompressScale, decompress);
  SetConstantRows(kConstCubeMatrix, worldRows.data(), 3);
  if (const TCamera* camera = rasterizer_.GetCamera()) {
    // The eye is moved into the instance's own space. The position goes through the full inverse
    // transform, while the view direction is treated as a vector and ignores translation.
    const TVector eye = frame.InverseTransformPoint(camera->frame.GetPosition());
    const TVector forward = frame.InverseTransformVector(camera->frame.GetAxis(0));
    const float eyePosition[4] = {eye.x, eye.y, eye.z, 0.0f};
    const float eyeVector[4] = {forward.x, forward.y, forward.z, 0.0f};
    SetConstant(kConstObjectEyePosition, eyePosition);
    SetConstant(kConstObjectEyeVector, eyeVector);
  }
  if (Uses(kConstAmbientLight)) {
    const bool unlit = DrawsUnlit(instance);
    SetLightConstants(instance, unlit);
    // Records what the light registers now hold, so SetMaterial reloads them only when a group
    // needs the other kind.
    lightsLoaded = unlit ? 0 : 1;
  }
  if (key.fogMode == 2 && Uses(kConstHeightFog)) SetHeightFogConstants(frame);
  // Palette numbers belong to a mesh instance. Without this reset, a new instance whose palette
  // has the same number would keep the previous instance's bones.
  currentPalette = 0xFFFFFFFFu;
}

// Fills three constants for each of two wind channels and advances the warp block's phases.
// Directions are turned into object space with the instance's frame.
void CDynamicShader::SetWindConstants(CXFormNode* instance, const COrientation& frame) {
  ShaderWarpBlock* warp = services_->GetWarpBlock(instance);
  if (!warp) {
    for (uint32_t i = 0; i < 6; ++i) SetConstant(kConstWaveWarp + i, kZero);
    return;
  }
  ShaderWindChannel channels[2];
  const bool present[2] = {services_->GetWindChannel(0, channels[0]), services_->GetWindChannel(1, channels[1])};
  const CGameWorld* world = GetGameWorld();
  const double now = world ? world->GetWorldTime() : 0.0;
  // The phases move once per world time, so setting the same warp block again at an unchanged time
  // does not speed up the motion.
  if (now != warp->lastTime) {
    const double dt = now - warp->lastTime;
    warp->lastTime = now;
    for (int k = 0; k < 2; ++k) {
      warp->phase[k] += static_cast<float>(channels[k].reciprocalStrength * warp->phaseFactor * warp->amount * dt);
      // Keeps only the fraction, so the phase stays small and precise however long the world runs.
      // 0.9 plus 0.25 becomes 0.15, and a negative phase keeps its sign.
      warp->phase[k] -= std::trunc(warp->phase[k]);
    }
  }
  const float scale = services_->GetInstanceScale(instance);
  for (uint32_t k = 0; k < 2; ++k) {
    // Channel 0 uses constants 50 to 52 and channel 1 uses 53 to 55.
    const uint32_t base = kConstWaveWarp + 3 * k;
    if (!present[k]) {
      for (uint32_t i = 0; i < 3; ++i) SetConstant(base + i, kZero);
      continue;
    }
    const ShaderWindChannel& channel = channels[k];
    const float a = channel.reciprocalStrength * warp->amount;
    const float b = channel.strength * warp->bendFactor;
    const TVector d = frame.InverseTransformVector(channel.frame.GetAxis(0));
    // The sway vector goes from object space to the world, through the channel's frame and back to
    // object space, so it follows the wind's orientation however the mesh is turned.
    const TVector v =
        frame.InverseTransformVector(channel.frame.TransformVector(frame.TransformVector(warp->sway[k])));
    // All factors multiply, so a zero in one stops the sway. With time 2, sway factor 0.5, b 0.4
    // and scale 1 the result is 2 * 0.5 * 0.4 * 2.5 = 1.
    const float s = channel.animationTime * warp->swayFactor * b * scale * 2.5f;
    const float reference[4] = {d.x * a, d.y * a, d.z * a, warp->phase[k]};
    const float amount[4] = {v.x * s, v.y * s, v.z * s, 0.0f};
    const float direction[4] = {d.x, d.y, d.z, a};
    SetConstant(base, reference);
    SetConstant(base + 1, amount);
    SetConstant(base + 2, direction);
  }
}

void CDynamicShader::SetHeightFogConstants(const COrientation& frame) {
  ShaderFogState fog;
  // Missing or disabled fog is written as zeros rather than skipped, as the registers may still
  // hold another instance's fog.
  if (!services_->GetFogState(fog) || !fog.enabled) {
    SetConstant(kConstHeightFog, kZero);
    SetConstant(kConstHeightFogPlane, kZero);
    return;
  }
  const float constants[4] = {fog.invZeroVisibility, fog.fogFloor, 0.0f, 0.0f};
  SetConstant(kConstHeightFog, constants);
  if (fog.constant) {
    // With a position whose w is 1 this plane gives 1 everywhere, so height has no effect.
    const float plane[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    SetConstant(kConstHeightFogPlane, plane);
    return;
  }
  // Builds a plane that gives 1 at the start elevation and 0 at the end elevation, for positions
  // in object space. With an identity frame, start 0 and end 100, d is (0, 0, -100) and the plane
  // is (0, 0, -0.01, 1), so height 25 gives 0.75.
  const TVector p1 = frame.InverseTransformPoint(TVector(0.0f, 0.0f, fog.fogStartElevation));
  const TVector p2 = frame.InverseTransformPoint(TVector(0.0f, 0.0f, fog.fogEndElevation));
  const TVector d = p1 - p2;
  // The lower limit avoids a division by zero when both elevations are equal.
  const float q = std::max(d.Dot(d), 0.00001f);
  const float plane[4] = {d.x / q, d.y / q, d.z / q, -p2.Dot(d) / q};
  SetConstant(kConstHeightFogPlane, plane);
}

// Lightmapped meshes carry their light in the lightmap; a scene without
// lights draws its meshes unlit, as the fixed shaders and the software path do.
bool CDynamicShader::DrawsUnlit(CXFormNode* instance) const {
  return services_->HasLightmapRecords(instance) || !services_->WantsLights(instance);
}

// Loads either flat light or the instance's collected lights. Both paths end by clearing the light
// slots they did not fill.
void CDynamicShader::SetLightConstants(CXFormNode* instance, bool unlit) {
  if (!services_ || !instance) return;
  const float scale = GetLightingModulation().lightingScale;
  const float alpha = services_->GetAlpha(instance);
  uint32_t directional = 0, point = 0;
  if (unlit) {
    // Flat light is the lighting scale in all three channels with the instance's alpha in w; the
    // instance's colour is not multiplied in.
    const float ambient[4] = {scale, scale, scale, alpha};
    SetConstant(kConstAmbientLight, ambient);
  } else {
    float colour[4];
    services_->GetColour(instance, colour);
    colour[3] = alpha;
    const COrientation frame = services_->GetWorldFrame(instance);
    float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The list keeps its capacity between calls to avoid allocating per object. It is shared, so
    // calls must not overlap.
    static std::vector<const RasterizerLight*> lights;
    lights.clear();
    services_->CollectLights(instance, lights);
    for (const RasterizerLight* light : lights) {
      if (!light) continue;
      const float factor = light->factor * scale;
      float lit[4] = {light->colour[0] * factor, light->colour[1] * factor, light->colour[2] * factor, 1.0f};
      // Ambient lights need no slot of their own. They are summed here and multiplied by the
      // instance colour once after the loop: 0.2 and 0.3 under colour 0.5 give 0.25.
      if (light->kind == RasterizerLightKind::Ambient) {
        for (int c = 0; c < 3; ++c) ambient[c] += lit[c];
        continue;
      }
      // The fourth component starts at 1, so it becomes the instance's alpha.
      for (int c = 0; c < 4; ++c) lit[c] *= colour[c];
      if (light->kind == RasterizerLightKind::Directional) {
        // The program has only as many slots as its key asked for. Further lights are dropped, so
        // the order from CollectLights decides which ones count.
        if (directional >= key.directionalLights || directional >= kMaxShaderLights) continue;
        const TVector away = frame.InverseTransformVector(light->direction);
        // The sign is flipped, so the register holds the opposite of the light's own direction, in
        // object space.
        const float direction[4] = {-away.x, -away.y, -away.z, 0.0f};
        SetRegister(directionalLightRegisters[directional][0], direction);
        SetRegister(directionalLightRegisters[directional][1], lit);
        ++directional;
      } else {
        if (point >= key.pointLights || point >= kMaxShaderLights) continue;
        const TVector at = frame.InverseTransformPoint(light->position);
        const float position[4] = {at.x, at.y, at.z, 0.0f};
        SetRegister(pointLightRegisters[point][0], position);
        SetRegister(pointLightRegisters[point][1], lit);
        ++point;
      }
    }
    for (int c = 0; c < 4; ++c) ambient[c] *= colour[c];
    SetConstant(kConstAmbientLight, ambient);
  }
  // Slots left over would otherwise keep the lights of an earlier mesh. In the unlit case both
  // counters are still 0, so all the key's slots are cleared.
  for (; directional < key.directionalLights && directional < kMaxShaderLights; ++directional) {
    SetRegister(directionalLightRegisters[directional][0], kZero);
    SetRegister(directionalLightRegisters[directional][1], kZero);
  }
  for (; point < key.pointLights && point < kMaxShaderLights; ++point) {
    SetRegister(pointLightRegisters[point][0], kZero);
    SetRegister(pointLightRegisters[point][1], kZero);
  }
}

void CDynamicShader::SetMaterial(CXFormNode* instance, int32_t group) {
  if (!services_ || !instance) return;
  const int32_t textureIndex = services_->GetGroupTextureIndex(instance, group);
  CTexture* texture = textureIndex >= 0 ? services_->GetGroupTexture(instance, group) : nullptr;
  // Groups of a lit mesh may mix lit and unlit textures, and the constants change only when the
  // kind does. An instance drawn unlit also has lightsLoaded at 0, so without the DrawsUnlit test
  // its first ordinary texture would load lights.
  if (Uses(kConstAmbientLight) && !DrawsUnlit(instance)) {
    const bool unlitTexture = texture && (texture->flags & kTextureUnlit);
    if (unlitTexture && lightsLoaded) {
      SetLightConstants(instance, true);
      lightsLoaded = 0;
    } else if (!unlitTexture && !lightsLoaded) {
      SetLightConstants(instance, false);
      lightsLoaded = 1;
    }
  }
  BindMaterialTextures(instance, group, texture, textureIndex);
  // A texture is fetched only for an index of 0 or more, so the cast below cannot wrap a negative
  // index.
  if (Uses(kConstUvTransform) && texture) {
    float rows[2][4];
    services_->GetTextureTransform(instance, static_cast<uint32_t>(textureIndex), rows);
    SetConstantRows(kConstUvTransform, &rows[0][0], 2);
  }
  if (paletteSize > 0) SetBoneConstants(instance, group);
}

void CDynamicShader::BindMaterialTextures(CXFormNode* instance, int32_t group, CTexture* texture,
                                          int32_t /*textureIndex*/) {
  TextureHandle reflection = 0;
  // Both the linked program and this group's texture must be reflective; otherwise no environment
  // map is bound.
  if (key.reflective && texture && (texture->material & kMaterialReflective)) {
    reflection = services_->GetReflectionTexture(instance, texture);
  }
  CTexture* refractionTexture = key.refraction && texture ? services_->GetRefractionTexture() : nullptr;
  // The refraction texture takes the place of the group's own texture, which passes on only its
  // reflectivity.
  if (refractionTexture) {
    refractionTexture->SetReflectivity(texture->reflectivity);
    rasterizer_.SetTextures(refractionTexture, nullptr, reflection);
  } else if (key.lightmapUV) {
    rasterizer_.SetTextures(texture, services_->GetGroupLightmap(instance, group), reflection);
  } else {
    rasterizer_.SetTextures(texture, nullptr, reflection);
  }
}

// Bone matrices take three registers each from register 0 up, so palette entry 5 fills registers
// 15 to 17.
void CDynamicShader::SetBoneConstants(CXFormNode* instance, int32_t group) {
  static constexpr float kIdentity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  // A mesh without a skeleton gets an identity matrix in entry 0 only.
  if (!services_->HasSkeleton(instance)) {
    for (uint32_t row = 0; row < 3; ++row) SetRegister(row, kIdentity[row]);
    return;
  }
  const uint32_t palette = services_->GetSectionPalette(instance, group);
  // Consecutive groups that share a palette skip the upload. This holds only within one instance,
  // as SetObjectConstants resets the number.
  if (palette == currentPalette) return;
  currentPalette = palette;
  // A mesh palette larger than the program's would write over the named
  // constants above the bone registers; it is cut at the program's size.
  const uint32_t bones = std::min(services_->GetPaletteSize(instance), paletteSize);
  for (uint32_t position = 0; position < bones; ++position) {
    float rows[3][4];
    const bool present = services_->GetPaletteBoneMatrix(instance, palette, position, rows);
    // An empty entry gets the identity, so its registers do not keep a bone from an earlier
    // palette.
    for (uint32_t row = 0; row < 3; ++row) SetRegister(3 * position + row, present ? rows[row] : kIdentity[row]);
  }
}
