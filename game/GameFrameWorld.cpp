/*
 * Connects the frame loop to the world, the render context, the window and the rasterizer, largely
 * by passing calls on. In movie mode RunMovieFrame sets its own time step: it ticks the world,
 * renders, and then adds the saved bitmap to the movie. Render closes a recording once the movie
 * mode is off. The rasterizer may be absent, so each method that reaches it tests rasterizer_
 * first.
 */
#include "game/GameFrameWorld.h"

#include <filesystem>
#include <system_error>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/WorldServices.h"
#include "framework/Settings.h"
#include "scene/RenderContext.h"
#include "game/RasterizerAdapter.h"
#include "render/MovieRecorder.h"
#include "ui/image/DibImage.h"
#include "platform/Window.h"

namespace {
// An image's rows as the recorder reads a locked frame: top row first.
CpuSurface SurfaceOf(const CDibImage& image) {
  // The surface borrows the image's pixels, so the image must outlive it; KeepMovieFrame holds its
  // reference until the frame is recorded.
  CpuSurface surface;
  surface.bits = image.Pixels();
  surface.width = static_cast<uint32_t>(image.Width());
  surface.height = static_cast<uint32_t>(image.Height());
  surface.pitch = static_cast<uint32_t>(image.Pitch());
  surface.bitsPerPixel = static_cast<uint32_t>(image.BitsPerPixel());
  return surface;
}
}  // namespace

bool CGameFrameWorld::HasLayers() { return world_.HasLayers(); }

float CGameFrameWorld::GetTimeScale() { return world_.GetTimeScale(); }

bool CGameFrameWorld::IsMovieMode() { return world_.IsMovieMode(); }

float CGameFrameWorld::GetMovieRate() { return world_.GetMovieRate(); }

void CGameFrameWorld::RunMovieFrame() {
  context_.SetLodScale(1000.0f);
  const float rate = world_.GetMovieRate();
  // The step depends on the movie's rate and not on how long the frame takes: a rate of 25 ticks
  // by 0.04. A rate of zero or below ticks by 0, which avoids dividing by zero.
  world_.Tick(rate > 0.0f ? 1.0f / rate : 0.0f);
  ResetFrameCounters();
  // The frame goes the screenshots' way: the present saves it as a bitmap.
  SetScreenshotName(kMovieFrameFile);
  Render(0.0f);
  KeepMovieFrame(static_cast<int>(rate));
}

// The bitmap the present saved, read back as an image, is the movie's next
// frame in the capture folder.
void CGameFrameWorld::KeepMovieFrame(int framesPerSecond) {
  uint32_t size = 0;
  FileBuffer bytes = LoadFile(kMovieFrameFile, &size);
  // A file that could not be loaded becomes an empty reference, so every failure ends in the same
  // test below.
  const DibRef image = bytes ? CreateDibFromData(reinterpret_cast<uint8_t*>(bytes.get()), size) : DibRef();
  // The order matters: SurfaceOf dereferences the image, so it may run only after the null and
  // validity tests.
  const bool kept = image && image->IsValid() && RecordMovieSurface(kMovieFile, framesPerSecond, SurfaceOf(*image));
  // The notice is printed once for this object. Later frames are still tried, and their failures
  // stay silent.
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
  // The stored choice and the running device can disagree, so both must say windowed. The null
  // test has to come before the rasterizer is asked.
  return settings_.Display().fullScreen == 0 && rasterizer_ != nullptr && rasterizer_->Rasterizer().IsWindowed();
}

uint32_t CGameFrameWorld::GetPolygonCount() { return rasterizer_ ? rasterizer_->Rasterizer().polygonCount : 0; }

void CGameFrameWorld::SetWindowTitle(const char* title) { window_.SetTitle(title); }

void CGameFrameWorld::SetScreenshotName(const char* name) {
  std::error_code error;
  // With an error_code this does not throw, and a folder that already exists is no error, so it
  // can run before every movie frame. After a failure the name is still set.
  std::filesystem::create_directories(kCaptureFolder, error);
  if (error) DebugPrintf("CGameWorld: cannot create the folder '%s'\n", kCaptureFolder);
  if (rasterizer_) rasterizer_->Rasterizer().SetScreenshotFileName(name);
}
