#pragma once
// The frame clock: turns wall-clock time into fixed simulation steps. Each
// pass of the main loop asks it whether a frame is due; a frame renders once
// (a layer may run one tick inside the render) and then ticks in steps of at
// most 99 ms until less than 33 ms of the elapsed time remain. At most 500 ms
// of backlog are simulated per pass; a longer stall is dropped. A frame the
// steps allow waits, its time kept in the backlog, until the display can show
// it (at a time scale above 1 the steps alone would allow more).
#include <cstdint>
#include <string>

#include "framework/FramePacer.h"

// What a frame drives: the world's render and ticks and the developer outputs
// around them (window title statistics, screenshot series, movie frames).
class FrameWorld {
 public:
  virtual ~FrameWorld() = default;
  virtual bool HasLayers() = 0;
  virtual float GetTimeScale() = 0;
  virtual bool IsMovieMode() = 0;
  virtual float GetMovieRate() = 0;
  virtual void RunMovieFrame() = 0;
  // Answers whether a layer ran a tick during the render.
  virtual bool Render(float dt) = 0;
  // False ends the frame at once.
  virtual bool Tick(float dt) = 0;
  // Seconds.
  virtual float GetLastTickDuration() = 0;
  virtual float GetLastRenderDuration() = 0;
  virtual void SetFrameRate(float rate) = 0;
  // The render context's level-of-detail scale.
  virtual void SetLodScale(float scale) = 0;
  // The render context's and the rasterizer's per-frame counters.
  virtual void ResetFrameCounters() = 0;
  // Windowed in the settings and on the rasterizer.
  virtual bool ShowsStatistics() = 0;
  virtual uint32_t GetPolygonCount() = 0;
  virtual void SetWindowTitle(const char* title) = 0;
  // The file the rasterizer saves the next presented frame to.
  virtual void SetScreenshotName(const char* name) = 0;
};

// What the clock needs of the program around the world.
class FrameClockHost {
 public:
  virtual ~FrameClockHost() = default;
  virtual uint32_t TimeGetTime() = 0;
  // Whether the game window (or a window inside it) has the keyboard focus.
  virtual bool HasFocus() = 0;
  // Null when no world exists.
  virtual FrameWorld* GetFrameWorld() = 0;
  // Destroys the world and the settings, shows the system cursor and asks the program to quit.
  virtual void Shutdown() = 0;
};

inline constexpr uint32_t kMinimumStepMs = 33;
inline constexpr uint32_t kMaximumStepMs = 99;
inline constexpr uint32_t kBacklogCapMs = 500;
// Added to every reading of the millisecond clock, so it wraps early in a run.
inline constexpr uint32_t kClockOffset = 0x7FFFFFFF;
// The screenshot series' file names, in the game folder.
inline constexpr const char* kCaptureFolder = "captures";
inline constexpr const char* kScreenshotPattern = "captures/Scr%05i.BMP";

// The scaled time (ms) up to which simulation time has been consumed. Other
// code may set it (the splash screen does); the next pass then resynchronises.
uint32_t GetFrameTimeBase();
void SetFrameTimeBase(uint32_t timeBase);

// t x scale in 32.32 fixed point.
uint32_t ScaleTime(uint32_t t, float scale);

class CFrameClock {
 public:
  explicit CFrameClock(FrameClockHost& host) : host_(host) {}

  // False once there is nothing more to run (no world, or its last layer left).
  bool FrameTick();
  // Answers the milliseconds of elapsed time consumed.
  uint32_t RunFrame(FrameWorld& world, uint32_t elapsed, uint32_t minimum, uint32_t maximum);

  // Whether the last FrameTick ran a frame; the main loop rests when it did not.
  bool RanFrame() const { return ranFrame_; }
  // The display's refresh, which no frame rate exceeds.
  CFramePacer& Pacer() { return pacer_; }
  bool IsCapturingScreenshots() const { return capturing_; }
  uint32_t GetScreenshotCount() const { return screenshotCount_; }

 private:
  FrameClockHost& host_;
  CFramePacer pacer_;
  bool capturing_ = false;
  bool ranFrame_ = false;
  uint32_t screenshotCount_ = 0;
  float frameRate_ = 0.0f;  // the world's, as last set
};
