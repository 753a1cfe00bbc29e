/*
 * Declares the adapter through which particle code reaches a render context without knowing its
 * type. A view can be made on the stack for one draw or installed for checks made during
 * simulation.
 */
#pragma once
// The scene's render context as particle effects draw on it and measure
// against it.
#include "particles/ParticleServices.h"

// A forward declaration is enough here, since only references and pointers to the context appear.
class CRenderContext;

class CSceneParticleView : public CParticleRenderContext {
 public:
  explicit CSceneParticleView(CRenderContext& context) : context_(&context) {}

  uint32_t GetFrameCounter() const override;
  const COrientation& GetViewFrame() const override;
  bool IsOrthographic() const override;
  float GetNearDistance() const override;
  float GetOrthographicScale() const override;
  float GetPerspectiveScale() const override;
  ParticleProjection GetProjection() const override;
  // Null means that there is no CPU surface to write to at the moment, so ask again for each use.
  const CpuSurface* GetSoftwareSurface() const override;
  float ProjectedSize(const TVector& point, float size) const override;
  void DrawPointSprite(const TVector& point, float size, CTexture* texture, uint32_t colour) override;
  void DrawPointSpriteEx(const TVector& point, const float a[2], const float b[2], CTexture* texture,
                         uint32_t colour) override;
  void DrawOrientedSprite(const TVector& point, const TVector& axis1, const TVector& axis2, CTexture* texture,
                          uint32_t colour) override;
  void DrawStreakSprite(const TVector& start, const TVector& end, float width, CTexture* texture,
                        uint32_t startColour, uint32_t endColour, const float rect[4]) override;
  void DrawLine(const TVector& a, const TVector& b, uint32_t colour) override;

 private:
  // Not owned. It is set from a reference, and the context must outlive the view, which matters
  // most for the installed one.
  CRenderContext* context_;
};

// Makes the context the view of simulation-time checks (null removes it).
void InstallSceneParticleView(CRenderContext* context);
