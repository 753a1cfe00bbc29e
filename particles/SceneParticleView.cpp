/*
 * Forwards the drawing and measuring calls of particle effects to the scene's render context and
 * translates its projection constants into the particle side's own struct. Most methods pass
 * straight through; the surface lookup adds conditions, and the install function keeps one
 * long-lived view in the particle services.
 */
#include "particles/SceneParticleView.h"

#include <memory>

#include "framework/Camera.h"
#include "framework/WorldServices.h"
#include "scene/RenderContext.h"

uint32_t CSceneParticleView::GetFrameCounter() const { return context_->frameCounter; }

const COrientation& CSceneParticleView::GetViewFrame() const { return context_->GetCamera().frame; }

bool CSceneParticleView::IsOrthographic() const { return context_->proj.orthographic; }

float CSceneParticleView::GetNearDistance() const { return context_->proj.nearDistance; }

float CSceneParticleView::GetOrthographicScale() const { return context_->proj.orthoScale; }

float CSceneParticleView::GetPerspectiveScale() const { return context_->proj.focal; }

// Copies the constants field by field under the particle side's names, for instance nearTimesFar
// into nearTerm. The result is a snapshot and does not follow later changes of the context.
ParticleProjection CSceneParticleView::GetProjection() const {
  const ProjectionConstants& p = context_->proj;
  ParticleProjection out;
  out.centreX = p.centreX;
  out.centreY = p.centreY;
  out.depthScale = p.depthScale;
  out.depthOffset = p.minDepth;
  out.nearTerm = p.nearTimesFar;
  out.farTerm = p.farDistance;
  out.orthographicFactor = p.orthoScale;
  return out;
}

const CpuSurface* CSceneParticleView::GetSoftwareSurface() const {
  // The surface is offered only outside a scene. A missing rasterizer, a missing record or a
  // record without bits also gives null, so a caller that gets a surface can rely on its bits
  // being set.
  if (context_->inScene != 0) return nullptr;
  RasterizerService* rasterizer = context_->GetRasterizer();
  const CpuSurface* surface = rasterizer != nullptr ? rasterizer->GetBackBufferRecord() : nullptr;
  return surface != nullptr && surface->bits != nullptr ? surface : nullptr;
}

float CSceneParticleView::ProjectedSize(const TVector& point, float size) const {
  return context_->ProjectedSize(point, size);
}

void CSceneParticleView::DrawPointSprite(const TVector& point, float size, CTexture* texture, uint32_t colour) {
  context_->DrawPointSprite(point, size, texture, colour);
}

void CSceneParticleView::DrawPointSpriteEx(const TVector& point, const float a[2], const float b[2],
                                           CTexture* texture, uint32_t colour) {
  context_->DrawPointSpriteEx(point, a, b, texture, colour);
}

void CSceneParticleView::DrawOrientedSprite(const TVector& point, const TVector& axis1, const TVector& axis2,
                                            CTexture* texture, uint32_t colour) {
  context_->DrawOrientedSprite(point, axis1, axis2, texture, colour);
}

void CSceneParticleView::DrawStreakSprite(const TVector& start, const TVector& end, float width, CTexture* texture,
                                          uint32_t startColour, uint32_t endColour, const float rect[4]) {
  // The rectangle is passed on as four separate values, so rect must point to at least four
  // floats.
  context_->DrawStreakSprite(start, end, width, texture, startColour, endColour, rect[0], rect[1], rect[2], rect[3]);
}

void CSceneParticleView::DrawLine(const TVector& a, const TVector& b, uint32_t colour) {
  context_->DrawLine(a, b, colour);
}

void InstallSceneParticleView(CRenderContext* context) {
  static std::unique_ptr<CSceneParticleView> installed;
  // The static pointer owns the installed view, and assigning it destroys the previous one. The
  // services pointer is replaced right after, so nothing may use the view between the two lines.
  installed = context != nullptr ? std::make_unique<CSceneParticleView>(*context) : nullptr;
  GetParticleServices().view = installed.get();
}
