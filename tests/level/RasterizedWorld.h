#pragma once
// A world whose render context draws on a given rasterizer (a recording fake),
// with the engine's level as object type 2, for tests of what a level asks of
// the rasterizer while it loads and draws.
#include <memory>

#include "framework/GameObjectFactory.h"
#include "framework/GameWorld.h"
#include "level/GameLevel.h"
#include "render/RasterizerInterface.h"
#include "scene/RenderContext.h"

class RasterizedWorld {
 public:
  // services: any other factories the world is to have.
  explicit RasterizedWorld(CRasterizerInterface& rasterizer, WorldServiceFactories services = {}) {
    RegisterGameLevelType();
    services.makeRenderContext = [this]() -> std::unique_ptr<RenderContextService> {
      auto context = std::make_unique<CRenderContext>();
      context_ = context.get();
      return context;
    };
    world_ = std::make_unique<CGameWorld>(nullptr, nullptr, nullptr, std::move(services));
    context_->AttachRasterizer(&rasterizer, nullptr);
  }
  ~RasterizedWorld() {
    context_->SetRasterizer(nullptr);
    world_.reset();
    UnregisterGameObjectType(kObjectTypeLevel);
  }
  RasterizedWorld(const RasterizedWorld&) = delete;
  RasterizedWorld& operator=(const RasterizedWorld&) = delete;

  CGameWorld& World() { return *world_; }
  CRenderContext& Context() { return *context_; }
  CGameLevel* Load(const char* text) {
    world_->LoadLevel(text, 0);
    return dynamic_cast<CGameLevel*>(world_->GetCurrentLevel());
  }

 private:
  CRenderContext* context_ = nullptr;  // owned by the world
  std::unique_ptr<CGameWorld> world_;
};
