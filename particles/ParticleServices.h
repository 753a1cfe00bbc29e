#pragma once
// What particle effects need of the scene renderer, the level's lights and
// weather, and the player-facing message box. The scene's render context
// implements CParticleRenderContext and the level installs the rest; with
// nothing installed, particles are simulated headless: no view checks, no
// lighting, no wind.
#include <cstdint>
#include <functional>

#include "framework/Orientation.h"
#include "framework/Vector.h"

class CResourceRegistry;
class CTexture;
struct CpuSurface;

// Terms of the render context's projection (the software splat combines them).
struct ParticleProjection {
  float centreX = 0.0f;
  float centreY = 0.0f;
  float depthScale = 1.0f;
  float depthOffset = 0.0f;
  float nearTerm = 0.0f;
  float farTerm = 0.0f;
  float orthographicFactor = 1.0f;
};

class CParticleRenderContext {
 public:
  virtual ~CParticleRenderContext() = default;
  // 1000 at start, one more at every end of scene.
  virtual uint32_t GetFrameCounter() const = 0;
  // The camera: forward, left (the horizontal screen axis), up, eye position.
  virtual const COrientation& GetViewFrame() const = 0;
  virtual bool IsOrthographic() const = 0;
  virtual float GetNearDistance() const = 0;
  virtual float GetOrthographicScale() const = 0;
  virtual float GetPerspectiveScale() const = 0;
  virtual ParticleProjection GetProjection() const = 0;
  // The locked software surface while the rasterizer is outside a scene; null otherwise.
  virtual const CpuSurface* GetSoftwareSurface() const = 0;
  // Screen pixels of a world size at a point.
  virtual float ProjectedSize(const TVector& point, float size) const = 0;
  virtual void DrawPointSprite(const TVector& point, float size, CTexture* texture, uint32_t colour) = 0;
  // Corners at the projected point + (±a ± b) x the projection factor; a, b are screen vectors.
  virtual void DrawPointSpriteEx(const TVector& point, const float a[2], const float b[2], CTexture* texture,
                                 uint32_t colour) = 0;
  virtual void DrawOrientedSprite(const TVector& point, const TVector& axis1, const TVector& axis2,
                                  CTexture* texture, uint32_t colour) = 0;
  // rect: u0, v0, u1, v1.
  virtual void DrawStreakSprite(const TVector& start, const TVector& end, float width, CTexture* texture,
                                uint32_t startColour, uint32_t endColour, const float rect[4]) = 0;
  virtual void DrawLine(const TVector& a, const TVector& b, uint32_t colour) = 0;
};

struct ParticleServices {
  // The registry definitions and art come from; null: the current world's.
  CResourceRegistry* resources = nullptr;
  // The view that simulation-time checks (visibility at creation, the
  // generators' screen factor, nearby-visible collision) measure against.
  CParticleRenderContext* view = nullptr;
  // Red, green and blue factors the scene lights give a point seen along normal.
  std::function<bool(const TVector& point, const TVector& normal, float rgb[3])> lightAt;
  // The weather system's wind; zero when absent.
  std::function<TVector()> wind;
};

ParticleServices& GetParticleServices();
// The installed registry, else the current world's; null without either.
CResourceRegistry* GetParticleResources();
