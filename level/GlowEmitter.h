#pragma once
// Light halos over lamps and beacons of level meshes: screen-aligned squares
// that fade in while the lamp is in view and out when something hides it. Each
// emitter sits in the level's octree, so the object pass tells it when it was
// in view; the glow pass tests it with a ray now and then and draws it.
#include <cstdint>
#include <vector>

#include "framework/Orientation.h"
#include "spatial/BoundedObject.h"

class CMeshInstance;
class COctree;
class CRenderContext;
class TCamera;

inline constexpr int32_t kGlowFullIntensity = 255;
// World seconds between two visibility rays of one emitter.
inline constexpr float kGlowTestInterval = 0.25f;

class CGlowEmitter : public CBoundedObject {
 public:
  CGlowEmitter();
  ~CGlowEmitter() override;

  // Marks the emitter as seen in this frame; the glow pass draws it.
  void RenderVisible(CRenderContext& context) override;
  // Reads the node's text; true when the emitter is complete, in the world's
  // octree and in the registry. An emitter that answers false takes no part.
  bool Init(uint32_t reserved, CMeshInstance& instance, uint32_t nodeIndex, const char* text);
  // Same, into the given octree (none: not filed).
  bool Init(CMeshInstance& instance, uint32_t nodeIndex, const char* text, COctree* octree);

  // Moves the intensity towards the target by at most delta.
  void FadeTowardsTarget(int32_t delta);
  // The phase's colour as ARGB, its alpha scaled by the intensity.
  uint32_t PackedColor(uint32_t phase) const;

  COrientation frame;
  float size = 0.0f;
  float fieldOfView = 0.0f;
  int32_t texture = -1;
  bool seen = false;
  int32_t intensity = 0;
  int32_t target = 0;
  float colours[3][4] = {};
  float lastTest = 0.0f;

 private:
  bool ReadText(const char* text);
  void ReadColours(const char* text);
  bool registered_ = false;
};

// Every initialised emitter, in creation order.
const std::vector<CGlowEmitter*>& GlowEmitterRegistry();

// What one halo of the glow pass hands the render context.
struct GlowQuad {
  int32_t texture = -1;
  uint32_t color = 0;
  float x[4] = {};
  float y[4] = {};
  float u[4] = {};
  float v[4] = {};
};

// The view the glow pass projects with: the camera, the viewport in pixels and
// the render context's projection values.
struct GlowView {
  const TCamera* camera = nullptr;
  float viewportX = 0.0f;
  float viewportY = 0.0f;
  float viewportWidth = 0.0f;
  float viewportHeight = 0.0f;
  float perspectiveScale = 1.0f;
  float orthographicScale = 1.0f;
  float screenWidth = 0.0f;
};

// One glow pass at a world time: fades and tests every emitter of the registry
// against the octree (none: nothing hides them) and appends the halos to draw.
void RunGlowPass(const GlowView& view, double worldTime, COctree* octree, std::vector<GlowQuad>& out);
// The level's glow pass: runs the pass at the world's time from the render
// context's camera, tested against the current octree, and hands each halo
// to the context as a screen quad, so it lies over everything drawn before.
void RenderGlowPass(CRenderContext& context);
// The view of the render context's current camera and viewport.
GlowView GlowViewOf(const CRenderContext& context);
// Starts the pass clock and the colour cycle over (tests, a new program run).
void ResetGlowPassState();
