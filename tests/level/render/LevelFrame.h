#pragma once
// A level drawn by its own passes into a window of its own, with the frame's
// pixels read back where a test looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Camera.h"
#include "framework/GameObjectFactory.h"
#include "framework/GameWorld.h"
#include "level/GameLevel.h"
#include "level/GlowEmitter.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstanceServices.h"
#include "mesh/MeshTerrainServices.h"
#include "render/TextureResources.h"
#include "scene/RenderContext.h"
#include "scene/SceneServices.h"
#include "support/GlRasterizer.h"

namespace level_frame {

inline constexpr uint32_t kWidth = 320;
inline constexpr uint32_t kHeight = 240;

class LevelFrameTest {
 protected:
  // Starts the device and the world (the engine's when none is given) in the
  // current folder and loads the level text.
  bool Start(const char* title, const std::string& levelText, std::unique_ptr<CGameWorld> world = nullptr) {
    if (!gl_.Open(title, kWidth, kHeight)) return false;
    // Terrain faces become the octree's collision faces, which hide lamps.
    InstallMeshInstanceServices();
    InstallMeshSurfaceServices();
    InstallSceneServices();
    RegisterGameLevelType();
    world_ = world ? std::move(world) : std::make_unique<CGameWorld>(nullptr, nullptr, nullptr);
    RegisterMeshLoader(*world_->GetResourceRegistry());
    RegisterTextureLoaders(*world_->GetResourceRegistry());
    world_->LoadLevel(levelText.c_str(), 0);
    level_ = dynamic_cast<CGameLevel*>(world_->GetCurrentLevel());
    ResetGlowPassState();
    context_.AttachRasterizer(gl_.rasterizer.get(), nullptr);
    return level_ != nullptr;
  }

  void Stop() {
    context_.SetRasterizer(nullptr);
    world_.reset();
    UnregisterGameObjectType(kObjectTypeLevel);
    gl_.Close();
  }

  // One frame of the given passes after `seconds` more of world time: the
  // frame's pixel at each world point (0 where it falls off the frame).
  std::vector<uint32_t> DrawAfter(float seconds, uint32_t passes, const std::vector<TVector>& points) {
    world_->Tick(seconds);
    context_.SetCamera(&camera_, nullptr);
    level_->Render(context_, nullptr, passes);
    ReadFrame();
    std::vector<uint32_t> samples(points.size(), 0);
    for (size_t i = 0; i < points.size(); ++i) {
      int x = 0, y = 0;
      if (OnScreen(points[i], x, y)) samples[i] = frame_[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
    }
    return samples;
  }

  // How many pixels of the last frame within `reach` pixels of the world
  // point (a square about it) pass the test.
  int CountNear(const TVector& point, int reach, const std::function<bool(uint32_t)>& test) {
    int x = 0, y = 0, count = 0;
    if (!OnScreen(point, x, y)) return 0;
    for (int row = std::max(y - reach, 0); row <= std::min(y + reach, static_cast<int>(kHeight) - 1); ++row) {
      for (int column = std::max(x - reach, 0); column <= std::min(x + reach, static_cast<int>(kWidth) - 1); ++column) {
        if (test(frame_[static_cast<size_t>(row) * kWidth + static_cast<size_t>(column)])) ++count;
      }
    }
    return count;
  }

  testing_support::GlRasterizer gl_;
  std::unique_ptr<CGameWorld> world_;
  CGameLevel* level_ = nullptr;
  CRenderContext context_;
  TCamera camera_;  // at the origin, looking along +x
  std::vector<uint32_t> frame_;

 private:
  bool OnScreen(const TVector& point, int& x, int& y) {
    float fx = 0, fy = 0, z = 0, rhw = 0;
    if (!context_.Project(context_.ToCameraSpace(point), fx, fy, z, rhw)) return false;
    if (fx < 0 || fy < 0 || fx >= kWidth || fy >= kHeight) return false;
    x = static_cast<int>(fx);
    y = static_cast<int>(fy);
    return true;
  }

  // The back buffer into frame_ (0x00RRGGBB in the low bytes), then presented.
  void ReadFrame() {
    frame_.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    LockedSurfaceInfo* info = gl_.rasterizer->LockBackBuffer();
    EXPECT_NE(info, nullptr);
    if (info == nullptr) return;
    for (uint32_t row = 0; row < kHeight; ++row) {
      std::memcpy(&frame_[static_cast<size_t>(row) * kWidth],
                  static_cast<const uint8_t*>(info->bits) + static_cast<size_t>(row) * info->pitch, kWidth * 4);
    }
    gl_.rasterizer->UnlockBackBuffer();
    gl_.rasterizer->Present();
  }
};

}  // namespace level_frame
