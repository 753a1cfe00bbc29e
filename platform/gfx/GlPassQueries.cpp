#include "platform/gfx/GlPassQueries.h"

#include "platform/Clock.h"

namespace platform::gfx {

// A frame cut short by the switch is left out of the table.
void GlPassQueries::SetMeasuring(bool on, GlState& state) {
  if (on == measuring_) return;
  if (running_) End(state);
  used_ = 0;
  measuring_ = on;
  if (measuring_) Begin(current_, state);
}

void GlPassQueries::Mark(RenderPass pass, GlState& state) {
  if (pass == current_) return;
  current_ = pass;
  if (!measuring_) return;
  End(state);
  Begin(pass, state);
}

void GlPassQueries::Begin(RenderPass pass, GlState& state) {
  if (used_ == pool_.size()) {
    Pair pair;
    glGenQueries(1, &pair.time);
    glGenQueries(1, &pair.samples);
    pool_.push_back(pair);
    state.CountCalls(2);
  }
  Pair& pair = pool_[used_++];
  pair.pass = pass;
  started_ = PerformanceCounter();
  glBeginQuery(GL_TIME_ELAPSED, pair.time);
  glBeginQuery(GL_SAMPLES_PASSED, pair.samples);
  state.CountCalls(2);
  running_ = true;
}

void GlPassQueries::End(GlState& state) {
  if (!running_) return;
  // A renderer that gathers a frame's draws and shades them at its next flush
  // would bill them to whichever pass was running then: the pass's draws are
  // finished inside its own queries.
  glFinish();
  pool_[used_ - 1].wallMilliseconds =
      static_cast<double>(PerformanceCounter() - started_) * 1000.0 / static_cast<double>(PerformanceFrequency());
  glEndQuery(GL_TIME_ELAPSED);
  glEndQuery(GL_SAMPLES_PASSED);
  state.CountCalls(3);
  running_ = false;
}

void GlPassQueries::EndFrame(uint32_t screenPixels, GlState& state) {
  current_ = RenderPass::kLayers2D;
  if (!measuring_) return;
  End(state);
  for (size_t i = 0; i < used_; ++i) {
    GLuint64 nanoseconds = 0, samples = 0;
    glGetQueryObjectui64v(pool_[i].time, GL_QUERY_RESULT, &nanoseconds);
    glGetQueryObjectui64v(pool_[i].samples, GL_QUERY_RESULT, &samples);
    PassCost& cost = table_[pool_[i].pass];
    cost.gpuMilliseconds += static_cast<double>(nanoseconds) * 1e-6;
    cost.samples += static_cast<double>(samples);
    cost.wallMilliseconds += pool_[i].wallMilliseconds;
  }
  state.CountCalls(2 * used_);
  ++table_.frames;
  table_.screenPixels = screenPixels;
  used_ = 0;
  Begin(current_, state);
}

PassTable GlPassQueries::Take() {
  PassTable taken = table_;
  table_ = PassTable{};
  return taken;
}

void GlPassQueries::Release() {
  for (const Pair& pair : pool_) {
    glDeleteQueries(1, &pair.time);
    glDeleteQueries(1, &pair.samples);
  }
  pool_.clear();
  used_ = 0;
  running_ = false;
  measuring_ = false;
}

}  // namespace platform::gfx
