/*
 * Turns a mesh node's text into a light halo and draws all halos in one pass per frame. Init
 * parses the text, files the emitter in the octree and adds it to a global registry. RenderVisible
 * then only sets the seen flag, which RunGlowPass consumes: it fades each emitter by the elapsed
 * time, now and then casts a ray to choose the fade's target, and emits screen squares.
 * RenderGlowPass hands those squares to the render context. The object pass must therefore come
 * before the glow pass in a frame, or the halos drop to zero intensity.
 */
#include "level/GlowEmitter.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/Camera.h"
#include "framework/DecimalText.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "mesh/MeshInstance.h"
#include "render/RasterizerInterface.h"
#include "scene/RenderContext.h"
#include "spatial/GenericIntersection.h"
#include "spatial/Octree.h"

namespace {

// Borrowed pointers: a successful Init adds one and the destructor removes it, so no emitter may
// be created or destroyed while RunGlowPass walks the list.
std::vector<CGlowEmitter*> g_registry;
int64_t g_previousPassMs = 0;
uint32_t g_colourPhase = 0;

constexpr float kDegreesToRadians = 0.0174533f;
// The path buffer the texture name is built in, with its NUL.
constexpr size_t kTexturePathLimit = 256;
constexpr const char* kTextureFolder = "data\\textures\\";
constexpr uint32_t kGlowRayFlags = 0x1 | 0xA0 | 0x200;
constexpr uint32_t kGlowOccluderMask = 0x400;

// The character after the key's first occurrence, letter case ignored; null
// when the key is not in the text.
const char* FindAfterKey(const char* text, const char* key) {
  if (text == nullptr) return nullptr;
  const size_t length = std::strlen(key);
  // The key may start anywhere, even inside a longer word. In "Glow=lamp,fov=10" the key "glow="
  // yields a pointer to "lamp,fov=10", still within the caller's text.
  for (const char* at = text; *at != '\0'; ++at) {
    size_t i = 0;
    while (i < length && at[i] != '\0' &&
           std::tolower(static_cast<unsigned char>(at[i])) == std::tolower(static_cast<unsigned char>(key[i]))) {
      ++i;
    }
    if (i == length) return at + length;
  }
  return nullptr;
}

// Four values (an opening parenthesis allowed); the ones missing are 0.
void ReadFourValues(const char* at, float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = 0.0f;
  for (int i = 0; i < 4; ++i) {
    while (*at == ' ' || *at == '\t' || *at == '(' || (i > 0 && *at == ',')) ++at;
    char* end = nullptr;
    const float value = std::strtof(at, &end);
    // Text that is not a number ends the reading and leaves the rest at 0: "(255, 128)" gives 255,
    // 128, 0, 0.
    if (end == at) return;
    out[i] = value;
    at = end;
  }
}

uint32_t ToByte(float value) {
  const int32_t v = static_cast<int32_t>(value);
  // Drops the fraction and keeps the low eight bits, so values outside 0 to 255 wrap and are not
  // clamped: 300 gives 44.
  return static_cast<uint32_t>(v) & 0xFFu;
}

}  // namespace

const std::vector<CGlowEmitter*>& GlowEmitterRegistry() { return g_registry; }

void ResetGlowPassState() {
  g_previousPassMs = 0;
  g_colourPhase = 0;
}

CGlowEmitter::CGlowEmitter() { frame.SetIdentity(); }

CGlowEmitter::~CGlowEmitter() {
  // Only a registered emitter is searched for; the others keep their order.
  if (registered_) g_registry.erase(std::remove(g_registry.begin(), g_registry.end(), this), g_registry.end());
}

void CGlowEmitter::RenderVisible(CRenderContext& context) {
  (void)context;
  seen = true;
}

bool CGlowEmitter::Init(uint32_t reserved, CMeshInstance& instance, uint32_t nodeIndex, const char* text) {
  (void)reserved;
  return Init(instance, nodeIndex, text, GetCurrentOctree());
}

bool CGlowEmitter::Init(CMeshInstance& instance, uint32_t nodeIndex, const char* text, COctree* octree) {
  // Zero makes the first ray due as soon as the world time reaches kGlowTestInterval.
  lastTest = 0.0f;
  // Nothing has been filed yet, so a failure here leaves neither the octree nor the registry with
  // a pointer to this emitter.
  if (!ReadText(text)) return false;
  intensity = 0;
  instance.GetNodeWorldMatrix(nodeIndex, frame);
  const TVector& p = frame.GetPosition();
  // The box needs the size that ReadText has just read, and it is set before the octree receives
  // the object. Size 2 gives a cube with sides of 4 around the node.
  SetBounds(TBox(TVector(p.x - size, p.y - size, p.z - size), TVector(p.x + size, p.y + size, p.z + size)));
  SetQueryFlags(true, false, false, false, false);
  if (octree != nullptr) octree->SetObjectEnabled(this, true);
  // Each success appends an entry, so initialise an emitter once.
  g_registry.push_back(this);
  registered_ = true;
  ReadColours(text);
  return true;
}

bool CGlowEmitter::ReadText(const char* text) {
  const char* name = FindAfterKey(text, "glow=");
  const char* comma = name ? std::strchr(name, ',') : nullptr;
  // The comma ends the texture name, so it is required even when nothing else would follow.
  if (comma == nullptr) return false;
  std::string path = kTextureFolder;
  path.append(name, static_cast<size_t>(comma - name));
  // The folder takes 14 characters, which leaves at most 241 for the name.
  if (path.size() >= kTexturePathLimit) return false;
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world ? world->GetResourceRegistry() : nullptr;
  texture = registry ? registry->GetIndex(path.c_str()) : kNoResource;
  if (texture == kNoResource) return false;
  const char* fov = FindAfterKey(text, "fov=");
  if (fov == nullptr) return false;
  // The text gives degrees, the field holds radians: 90 becomes about 1.5708. Each key is searched
  // from the start of the text, so their order is free.
  fieldOfView = static_cast<float>(DecimalToDouble(fov)) * kDegreesToRadians;
  const char* sizeText = FindAfterKey(text, "Size=");
  if (sizeText == nullptr) return false;
  size = static_cast<float>(DecimalToDouble(sizeText));
  return true;
}

void CGlowEmitter::ReadColours(const char* text) {
  for (auto& colour : colours) std::fill(colour, colour + 4, 255.0f);
  const char* at = text;
  int read = 0;
  for (; read < 3; ++read) {
    // Searching on from the last match makes the first three RGBA entries the three phases.
    at = FindAfterKey(at, "RGBA=");
    if (at == nullptr) break;
    ReadFourValues(at, colours[read]);
  }
  // Phases without an entry repeat the one before: entries A and B give A, B, B. With none read,
  // max(read, 1) starts the copy at 1 and all three stay at 255.
  for (int i = std::max(read, 1); i < 3; ++i) std::copy(colours[i - 1], colours[i - 1] + 4, colours[i]);
}

void CGlowEmitter::FadeTowardsTarget(int32_t delta) {
  if (intensity < target) {
    // The clamp stops the fade at the target: 250 with a delta of 16 gives 255, not 266.
    intensity = std::min(target, intensity + delta);
  } else if (intensity > target) {
    intensity = std::max(target, intensity - delta);
  }
}

uint32_t CGlowEmitter::PackedColor(uint32_t phase) const {
  const float* c = colours[phase % 3];
  // The division by 256 keeps full strength just below the colour's own alpha: 255 * 255 / 256
  // gives 254, and intensity 128 gives 127.
  const uint32_t alpha = (static_cast<uint32_t>(static_cast<int32_t>(c[3] * static_cast<float>(intensity))) / 256) &
                         0xFFu;
  return alpha << 24 | ToByte(c[0]) << 16 | ToByte(c[1]) << 8 | ToByte(c[2]);
}

// ---------------------------------------------------------------- the pass

namespace {

bool IsHidden(const CGlowEmitter& emitter, const TVector& eye, COctree* octree) {
  if (octree == nullptr) return false;
  TVector end = emitter.frame.GetPosition();
  if (emitter.size != 0.0f) {
    TVector back = eye - end;
    // The ray stops one size short of the centre, so the lamp's own mesh within that distance does
    // not hide its halo. At distance 10 and size 2 it covers 8.
    if (back.Normalize()) end = end + back * emitter.size;
  }
  RayInfo ray(eye, end);
  ray.Flags = kGlowRayFlags;
  CBoundedObject* hit = nullptr;
  return octree->QueryIntersection(ray, &hit, kGlowOccluderMask, false, 0);
}

// The halo's square on screen; false when the emitter is behind the near plane.
bool ProjectHalo(const CGlowEmitter& emitter, const GlowView& view, uint32_t phase, GlowQuad& out) {
  const TCamera& camera = *view.camera;
  const TVector local = camera.frame.InverseTransformPoint(emitter.frame.GetPosition());
  const float depth = local.x;
  if (depth < camera.nearPlane) return false;
  float x = 0.0f;
  float y = 0.0f;
  if (depth != camera.nearPlane) {
    // Only the perspective scale shrinks with depth. Local y and z are subtracted because screen x
    // grows to the right and screen y downwards.
    const float k = camera.orthographic != 0 ? view.orthographicScale : view.perspectiveScale / depth;
    x = view.viewportX + view.viewportWidth * 0.5f - local.y * k;
    y = view.viewportY + view.viewportHeight * 0.5f - local.z * k;
  }
  // Half the side of the square. It ignores distance, but grows with the intensity and as the
  // camera's angle narrows: on a 640 pixel screen, an emitter with an eighth of the camera's angle
  // gets 640 / 8 / 2 = 40, times 255 / 256 at full intensity.
  const float h = view.screenWidth * emitter.fieldOfView * 0.5f / camera.fieldOfView *
                  static_cast<float>(emitter.intensity) / 256.0f;
  out.texture = emitter.texture;
  out.color = emitter.PackedColor(phase);
  const float xs[4] = {x - h, x + h, x + h, x - h};
  const float ys[4] = {y - h, y - h, y + h, y + h};
  const float us[4] = {0, 1, 1, 0};
  const float vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    out.x[i] = xs[i];
    out.y[i] = ys[i];
    out.u[i] = us[i];
    out.v[i] = vs[i];
  }
  return true;
}

}  // namespace

void RunGlowPass(const GlowView& view, double worldTime, COctree* octree, std::vector<GlowQuad>& out) {
  const int64_t now = static_cast<int64_t>(worldTime * 1000.0);
  // Milliseconds serve directly as intensity steps, so a full fade takes about a quarter of a
  // second.
  const int32_t delta = static_cast<int32_t>(now - g_previousPassMs);
  // The clock moves on even without a camera, so the next pass does not see the gap as one long
  // step.
  g_previousPassMs = now;
  g_colourPhase = (g_colourPhase + 1) % 3;
  if (view.camera == nullptr) return;
  const TVector& eye = view.camera->frame.GetPosition();
  for (CGlowEmitter* emitter : g_registry) {
    if (emitter->seen) {
      // Cleared at each pass, so RenderVisible has to set it again for the next one.
      emitter->seen = false;
      // Between rays the last target stands and the fade goes on: after a test at 10.0 the next
      // comes at 10.25 or later.
      if (worldTime - static_cast<double>(emitter->lastTest) >= kGlowTestInterval) {
        emitter->lastTest = static_cast<float>(worldTime);
        emitter->target = IsHidden(*emitter, eye, octree) ? 0 : kGlowFullIntensity;
      }
      emitter->FadeTowardsTarget(delta);
    } else {
      // Out of view there is no fade-out; the halo fades in from 0 when it is seen again.
      emitter->intensity = 0;
    }
    if (emitter->intensity == 0) continue;
    GlowQuad quad;
    if (ProjectHalo(*emitter, view, g_colourPhase, quad)) {
      out.push_back(quad);
    } else {
      emitter->intensity = 0;
    }
  }
}

GlowView GlowViewOf(const CRenderContext& context) {
  GlowView view;
  // Points at the context's own camera, so the view must not outlive it.
  view.camera = &context.GetCamera();
  view.viewportX = context.proj.left;
  view.viewportY = context.proj.top;
  view.viewportWidth = context.proj.width;
  view.viewportHeight = context.proj.height;
  view.perspectiveScale = context.proj.focal;
  view.orthographicScale = context.proj.orthoScale;
  CRasterizerInterface* rasterizer = context.GetActiveRasterizer();
  const LockedSurfaceInfo* backBuffer = rasterizer ? rasterizer->GetLockedSurfaceInfo() : nullptr;
  // Without a back buffer to measure, the viewport's width stands in.
  view.screenWidth = backBuffer ? static_cast<float>(backBuffer->width) : context.proj.width;
  return view;
}

void RenderGlowPass(CRenderContext& context) {
  CGameWorld* world = GetGameWorld();
  const double now = world ? world->GetWorldTime() : 0.0;
  // Kept between frames: the pass allocates nothing once it has seen its most halos.
  static std::vector<GlowQuad> quads;
  quads.clear();
  RunGlowPass(GlowViewOf(context), now, GetCurrentOctree(), quads);
  CResourceRegistry* registry = world ? world->GetResourceRegistry() : nullptr;
  // A halo is a screen square: neither side of it is a back.
  CRasterizerInterface* rasterizer = context.GetActiveRasterizer();
  // The state is remembered so that the pass leaves culling as it found it.
  const bool culling = rasterizer && rasterizer->IsBackfaceCullingEnabled();
  if (rasterizer) rasterizer->EnableBackfaceCulling(false);
  for (const GlowQuad& quad : quads) {
    // A level's text may name any file: only a texture is drawn with.
    const uint32_t type = registry ? registry->GetType(quad.texture) : kResourceNone;
    const bool isTexture = type == kResourceTexture || type == kResourceTarga;
    // The type check must come before the cast, which itself checks nothing; other resources give
    // a null texture.
    auto* texture = isTexture ? static_cast<CTexture*>(registry->GetObject(quad.texture)) : nullptr;
    ScreenPoint corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = ScreenPoint{quad.x[i], quad.y[i], quad.u[i], quad.v[i], quad.color};
    context.DrawScreenPolygon(corners, texture, 4);
  }
  if (rasterizer) rasterizer->EnableBackfaceCulling(culling);
}
