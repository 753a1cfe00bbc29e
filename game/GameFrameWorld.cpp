#include "game/GameFrameWorld.h"

#include <filesystem>
#include <system_error>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/Settings.h"
#include "scene/RenderContext.h"
#include "game/RasterizerAdapter.h"
#include "render/MovieRecorder.h"
#include "platform/Window.h"

bool CGameFrameWorld::HasLayers() { return world_.HasLayers(); }

float CGameFrameWorld::GetTimeScale() { return world_.GetTimeScale(); }

bool CGameFrameWorld::IsMovieMode() { return world_.IsMovieMode(); }

float CGameFrameWorld::GetMovieRate() { return world_.GetMovieRate(); }

void CGameFrameWorld::RunMovieFrame() {
  context_.SetLodScale(1000.0f);
  const float rate = world_.GetMovieRate();
  world_.Tick(rate > 0.0f ? 1.0f / rate : 0.0f);
  ResetFrameCounters();
  Render(0.0f);
  KeepMovieFrame(static_cast<int>(rate));
}

// The frame just drawn goes to the movie in the capture folder.
void CGameFrameWorld::KeepMovieFrame(int framesPerSecond) {
  if (rasterizer_ == nullptr) return;
  const CpuSurface* frame = rasterizer_->LockBackBuffer();
  const bool kept = frame != nullptr && RecordMovieSurface(kMovieFile, framesPerSecond, *frame);
  if (frame != nullptr) rasterizer_->UnlockBackBuffer();
  if (!kept && !movieNoticeShown_) {
    DebugPrintf("CGameWorld: the movie '%s' cannot be written; frames are not kept\n", kMovieFile);
    movieNoticeShown_ = true;
  }
}

bool CGameFrameWorld::Render(float dt) {
  // The movie ends with the movie mode.
  if (!world_.IsMovieMode() && IsMovieRecording()) CloseMovieRecording();
  if (renders_ == 0) DebugPrintf("Solvantis: first frame\n");
  ++renders_;
  return world_.Render(&context_, dt);
}

bool CGameFrameWorld::Tick(float dt) { return world_.Tick(dt); }

float CGameFrameWorld::GetLastTickDuration() { return world_.GetLastTickDuration(); }

float CGameFrameWorld::GetLastRenderDuration() { return world_.GetLastRenderDuration(); }

void CGameFrameWorld::SetFrameRate(float rate) { world_.SetFrameRate(rate); }

void CGameFrameWorld::SetLodScale(float scale) { context_.SetLodScale(scale); }

void CGameFrameWorld::ResetFrameCounters() {
  context_.ResetFrameCounters();
  // The rasterizer's frame counter stamps its caches and keeps running.
  if (rasterizer_) rasterizer_->Rasterizer().polygonCount = 0;
}

bool CGameFrameWorld::ShowsStatistics() {
  return settings_.Display().fullScreen == 0 && rasterizer_ != nullptr && rasterizer_->Rasterizer().IsWindowed();
}

uint32_t CGameFrameWorld::GetPolygonCount() { return rasterizer_ ? rasterizer_->Rasterizer().polygonCount : 0; }

void CGameFrameWorld::SetWindowTitle(const char* title) { window_.SetTitle(title); }

void CGameFrameWorld::SetScreenshotName(const char* name) {
  std::error_code error;
  std::filesystem::create_directories(kCaptureFolder, error);
  if (error) DebugPrintf("CGameWorld: cannot create the folder '%s'\n", kCaptureFolder);
  if (rasterizer_) rasterizer_->Rasterizer().SetScreenshotFileName(name);
}
