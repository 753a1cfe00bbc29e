#pragma once
// The frame clock's view of the running game: the world's render and ticks,
// and the developer outputs on the window, the render context and the
// rasterizer.
#include <cstdint>

#include "framework/FrameClock.h"

class CGameWorld;
class CRenderContext;
class CRasterizerAdapter;
class CSettings;
namespace platform {
class Window;
}

class CGameFrameWorld final : public FrameWorld {
 public:
  CGameFrameWorld(CGameWorld& world, CRenderContext& context, CRasterizerAdapter* rasterizer, CSettings& settings,
                  platform::Window& window)
      : world_(world), context_(context), rasterizer_(rasterizer), settings_(settings), window_(window) {}

  bool HasLayers() override;
  float GetTimeScale() override;
  bool IsMovieMode() override;
  float GetMovieRate() override;
  void RunMovieFrame() override;
  bool Render(float dt) override;
  bool Tick(float dt) override;
  float GetLastTickDuration() override;
  float GetLastRenderDuration() override;
  void SetFrameRate(float rate) override;
  void SetLodScale(float scale) override;
  void ResetFrameCounters() override;
  bool ShowsStatistics() override;
  uint32_t GetPolygonCount() override;
  void SetWindowTitle(const char* title) override;
  void SetScreenshotName(const char* name) override;

  uint32_t GetRenderCount() const { return renders_; }

  static constexpr const char* kMovieFile = "captures/movie.avi";
  // Where each movie frame is saved on its way into the movie.
  static constexpr const char* kMovieFrameFile = "captures/temp.bmp";

 private:
  void KeepMovieFrame(int framesPerSecond);

  CGameWorld& world_;
  CRenderContext& context_;
  CRasterizerAdapter* rasterizer_;
  CSettings& settings_;
  platform::Window& window_;
  uint32_t renders_ = 0;
  bool movieNoticeShown_ = false;
};
