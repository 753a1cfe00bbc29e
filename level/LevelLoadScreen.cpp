// The engine level's loading screen: one picture, chosen at random from the
// level's art set, whose frame shows how far the load has come. Its layer is
// already marked for destruction, so the world removes it at the first tick
// after the load.
#include "level/LevelLoadScreen.h"

#include <algorithm>
#include <memory>

#include "framework/GameWorld.h"
#include "framework/KeyValueReader.h"
#include "framework/UIActionLayer.h"
#include "level/GameLevel.h"
#include "render/RasterizerInterface.h"
#include "scene/RenderContext.h"

namespace {

LoadScreenArtMaker& ArtMaker() {
  static LoadScreenArtMaker maker;
  return maker;
}

}  // namespace

void InstallLoadScreenArtMaker(LoadScreenArtMaker maker) { ArtMaker() = std::move(maker); }

std::unique_ptr<CUIActionLayer> CGameLevel::MakeLoadScreenLayer() {
  auto layer = std::make_unique<CUIActionLayer>();
  layer->SetActive(true);
  layer->MarkForDestroy();
  return layer;
}

void CGameLevel::PushLoadScreen(std::unique_ptr<CUIActionLayer> layer, LoadScreenFrame frame) {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return;
  loadLayer_ = layer.get();
  loadScreenFrame_ = std::move(frame);
  world->PushLayer(layer.release());
}

bool CGameLevel::ShowLoadScreen() {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return false;
  std::unique_ptr<CUIActionLayer> layer = MakeLoadScreenLayer();
  const char* path = GetString(Settings(), "LoadScreenUI");
  if (path == nullptr || !DataFileExists(path) || !ArtMaker()) return false;
  LoadScreenFrame frame = ArtMaker()(*layer, path, world->GetScreenWidth(), world->GetScreenHeight());
  if (!frame) return false;
  PushLoadScreen(std::move(layer), std::move(frame));
  return true;
}

void CGameLevel::UpdateLoadScreen(uint32_t stage) {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr || loadLayer_ == nullptr) return;
  const auto& layers = world->GetLayers();
  // The world removes the layer at its first tick after the load.
  if (std::find(layers.begin(), layers.end(), loadLayer_) == layers.end()) {
    loadLayer_ = nullptr;
    loadScreenFrame_ = nullptr;
    return;
  }
  if (loadScreenFrame_) loadScreenFrame_(static_cast<int>(stage));
  RasterizerService* rasterizer = world->GetRasterizer();
  auto* context = dynamic_cast<CRenderContext*>(world->GetRenderContext());
  if (rasterizer == nullptr || context == nullptr) return;
  // An empty scene first, so the device has a frame to draw the picture into.
  context->BeginScene(nullptr, context->defaultRasterizer);
  context->EndScene();
  CpuSurface* locked = nullptr;
  loadLayer_->Render(context, locked);
  if (locked != nullptr) rasterizer->UnlockBackBuffer();
  rasterizer->Present();
}
