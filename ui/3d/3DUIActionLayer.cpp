/*
 * Forwards the layer's update, input and drawing to the scene, skipping each until LoadScene has
 * created one; only drawing also depends on the layer being visible.
 */
#include "ui/3d/3DUIActionLayer.h"

#include "framework/GameWorld.h"
#include "scene/RenderContext.h"

C3DUIActionLayer::C3DUIActionLayer() = default;
C3DUIActionLayer::~C3DUIActionLayer() = default;

bool C3DUIActionLayer::LoadScene(const char* path) {
  if (path == nullptr || !DataFileExists(path)) return false;
  // The old scene is destroyed before the new one is constructed, so the two do not exist side by
  // side.
  scene_.reset();
  scene_ = std::make_unique<C3DUIManager>();
  scene_->Load(path, true);
  return true;
}

void C3DUIActionLayer::Update(float dt) {
  CUIActionLayer::Update(dt);
  if (scene_ != nullptr) scene_->Update(dt);
}

void C3DUIActionLayer::HandleInput(const InputEvent& event) {
  if (scene_ != nullptr) scene_->HandleInput(event);
}

void C3DUIActionLayer::Render(RenderContextService* context, CpuSurface*& lockedSurface) {
  if (IsHidden() || context == nullptr) return;
  RasterizerService* rasterizer = context->GetRasterizer();
  if (GetClearFrame() && rasterizer != nullptr) {
    // The unlock comes before the clear, and nulling the caller's pointer tells it that the
    // surface is no longer locked.
    if (lockedSurface != nullptr) {
      rasterizer->UnlockBackBuffer();
      lockedSurface = nullptr;
    }
    rasterizer->Clear(0xFF000000u, true, true);
  }
  auto* renderContext = dynamic_cast<CRenderContext*>(context);
  if (scene_ != nullptr && renderContext != nullptr) scene_->Render(*renderContext);
}
