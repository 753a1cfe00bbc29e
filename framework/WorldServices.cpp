/*
 * Supplies null versions of the world's services and the area arithmetic behind partial locks of
 * the frame. The null classes stay private here and are reached through factory functions that
 * return the service interface, so callers need no separate path for a missing service. Most of
 * them ignore what they are told, but the render context and the radar client keep state. For
 * drawing, UiContainer asks a callback for a frame covering its area, and RasterizerService keeps
 * the current lock if it covers that area or replaces it if not.
 */
#include "framework/WorldServices.h"

#include <algorithm>
#include <utility>

namespace {

class NullInput final : public InputService {
 public:
  void ClearBindings() override {}
  void SetMouseSensitivity(float, float) override {}
  void AddBinding(const InputBinding&) override {}
  void Sample(float) override {}
  // The caller's vector is left as it came, neither cleared nor extended.
  void CollectEvents(std::vector<InputEvent>&) override {}
  void ClearEvents() override {}
  void SetBoundEventsOff(bool) override {}
  bool IsMouseInputActive(uint32_t) override { return false; }
  // Both coordinates are written, so a caller never reads uninitialised values; the pointer seems
  // to rest at the origin.
  void GetCursorPos(int& x, int& y) override { x = y = 0; }
  bool IsKeyDown(uint32_t) override { return false; }
};

class NullSound final : public SoundService {
 public:
  // Reports success, so a caller that checks the result can carry on without sound.
  bool Init(CResourceRegistry*, void*, CSettings*) override { return true; }
  void Update(float, const TCamera*, double) override {}
  void StopAndUnloadAll(bool) override {}
  void ReapplyAll() override {}
  void CallMusicRoutine(const char*) override {}
};

// Holds and owns whichever rasterizer is attached, so drawing can work through it. GetRasterizer
// answers null before the first attach and after a detach, and CUIActionLayer::Render then draws
// nothing.
class NullRenderContext final : public RenderContextService {
 public:
  RasterizerService* GetRasterizer() override { return rasterizer_.get(); }
  // Attaching destroys a rasterizer that is still held; detach it first to keep it.
  void AttachRasterizer(std::unique_ptr<RasterizerService> rasterizer) override { rasterizer_ = std::move(rasterizer); }
  // The move leaves the member null and hands ownership to the caller.
  std::unique_ptr<RasterizerService> DetachRasterizer() override { return std::move(rasterizer_); }
  void SetTextureDetail(float) override {}
  const TCamera* GetListenerCamera() const override { return nullptr; }

 private:
  std::unique_ptr<RasterizerService> rasterizer_;
};

class NullCursor final : public MouseCursorService {
 public:
  void SetShape(int) override {}
  void Update() override {}
  bool IsVisible() const override { return false; }
  void ClearPixelsSaved() override {}
  void Draw(RenderContextService*, CpuSurface*&) override {}
};

// This interface and the next demand no overrides, so empty classes are enough for the factories
// to construct.
class NullUiResourceCache final : public UiResourceCacheService {};
class NullFontRegistry final : public FontRegistryService {};

class NullParamManager final : public ParamManagerService {
 public:
  void RegisterStandardKinds() override {}
  void RegisterEnumKind(uint32_t, const char*) override {}
  bool IsEditorOpen() const override { return false; }
  void CloseEditor() override {}
};

class NullNetHost final : public NetHostService {
 public:
  // Reports failure, unlike the null sound's Init, so a caller does not take the game for hosted.
  bool Start(const char*, const uint8_t*, uint32_t) override { return false; }
  void SetAnnouncing(bool) override {}
  void Poll(uint32_t) override {}
  void Close() override {}
  // The counters are filled in even here, because the caller's array may be uninitialised.
  void GetByteCounters(uint32_t counters[4]) const override { counters[0] = counters[1] = counters[2] = counters[3] = 0; }
  void Send(int32_t, const ObjectMessage&, bool, bool) override {}
  void FinishPeer(int32_t) override {}
  void PeerJoined(int32_t) override {}
  void MarkPeerUnused(int32_t) override {}
};

class NullNetClient final : public NetClientService {
 public:
  void Poll(uint32_t) override {}
  void Close() override {}
  void GetByteCounters(uint32_t counters[4]) const override { counters[0] = counters[1] = counters[2] = counters[3] = 0; }
  void Send(const ObjectMessage&, bool, bool) override {}
  // Connecting has no effect: IsConnected stays false afterwards.
  void Connect(uint32_t) override {}
  bool IsConnected() const override { return false; }
  void SetScanning(bool) override {}
  size_t GetHostCount() const override { return 0; }
};

class NullMatchmaker final : public MatchmakerService {
 public:
  void Start(const char*, const char*, uint16_t) override {}
  void Update(float) override {}
  void SetGameName(const char*) override {}
  void SetGameData(const uint8_t*, uint32_t) override {}
  void Activate() override {}
  void Deactivate() override {}
};

// Keeps the range and the shown switch so the player's radar keys behave.
class NullRadarClient final : public RadarClientService {
 public:
  void AddTime(float) override {}
  void SetBlips(const uint8_t*, uint32_t) override {}
  float GetRange() const override { return range_; }
  void SetRange(float range) override { range_ = range; }
  void ToggleShown() override { shown_ = !shown_; }

 private:
  // The starting range, returned until SetRange replaces it; values are stored without limits.
  float range_ = 100.0f;
  bool shown_ = true;
};

class NullRadarTable final : public RadarTableService {
 public:
  // The vector is not touched, so the returned 0, not the vector's size, tells that there are no
  // blips.
  uint32_t BuildBlips(const CPlayer&, std::vector<uint8_t>&) override { return 0; }
};

// CUIActionLayer falls back on this when there is no world, which gives it a container to call.
class NullUiContainer final : public UiContainer {
 public:
  void UpdateMouse(int, int, int) override {}
  void Animate(uint32_t) override {}
  void HandleKey(int, int) override {}
  void Draw(const CpuSurface&, int, int) override {}
};

class NullArtSet final : public UiArtSet {
 public:
  void ReloadIfDeviceReset() override {}
  void Release() override {}
};

}  // namespace

// This and the factories below make a new object per call, owned by the caller, so two null radar
// clients do not share a range.
std::unique_ptr<InputService> MakeNullInput() { return std::make_unique<NullInput>(); }
std::unique_ptr<SoundService> MakeNullSound() { return std::make_unique<NullSound>(); }
std::unique_ptr<RenderContextService> MakeNullRenderContext() { return std::make_unique<NullRenderContext>(); }
std::unique_ptr<MouseCursorService> MakeNullCursor() { return std::make_unique<NullCursor>(); }
std::unique_ptr<UiResourceCacheService> MakeNullUiResourceCache() { return std::make_unique<NullUiResourceCache>(); }
std::unique_ptr<FontRegistryService> MakeNullFontRegistry() { return std::make_unique<NullFontRegistry>(); }
std::unique_ptr<ParamManagerService> MakeNullParamManager() { return std::make_unique<NullParamManager>(); }
std::unique_ptr<NetHostService> MakeNullNetHost() { return std::make_unique<NullNetHost>(); }
std::unique_ptr<NetClientService> MakeNullNetClient() { return std::make_unique<NullNetClient>(); }
std::unique_ptr<MatchmakerService> MakeNullMatchmaker() { return std::make_unique<NullMatchmaker>(); }
std::unique_ptr<RadarClientService> MakeNullRadarClient() { return std::make_unique<NullRadarClient>(); }
std::unique_ptr<RadarTableService> MakeNullRadarTable() { return std::make_unique<NullRadarTable>(); }
std::unique_ptr<UiContainer> MakeNullUiContainer() { return std::make_unique<NullUiContainer>(); }
std::unique_ptr<UiArtSet> MakeNullArtSet() { return std::make_unique<NullArtSet>(); }

namespace {

// Whether [outer, outer + outerCount) holds [inner, inner + innerCount).
bool HoldsRun(uint32_t outer, uint32_t outerCount, uint32_t inner, uint32_t innerCount) {
  // The ends are added in 64 bits because a 32-bit sum could wrap: 0xFFFFFFF0 + 0x20 would become
  // 0x10 and seem to fit. A run of 20 from 10 holds 15 from 15, since both end at 30, but not 16
  // from 15.
  return outer <= inner && uint64_t{inner} + innerCount <= uint64_t{outer} + outerCount;
}

bool IsEmpty(FrameRows rows) { return rows.count == 0 || rows.width == 0; }

}  // namespace

bool HoldsRows(FrameRows outer, FrameRows inner) {
  // An empty area lies within any other, even an empty one; otherwise both the rows and the
  // columns must fit.
  return IsEmpty(inner) || (HoldsRun(outer.first, outer.count, inner.first, inner.count) &&
                            HoldsRun(outer.left, outer.width, inner.left, inner.width));
}

namespace {

FrameRows HeldRows(const CpuSurface& surface) {
  // The values are positional: rows come first, then columns.
  return FrameRows{surface.firstRow, surface.rowCount, surface.firstColumn, surface.columnCount};
}

}  // namespace

bool LockHoldsRows(const CpuSurface* surface, FrameRows rows) {
  // A missing surface or one without pixels holds nothing, not even an empty area, because these
  // tests come before HoldsRows.
  return surface != nullptr && surface->bits != nullptr && HoldsRows(HeldRows(*surface), rows);
}

void UiContainer::DrawByArea(uint32_t, uint32_t, const AreaFrame& frameFor) {
  const FrameRows rows = DrawnRows();
  // Returning before the callback matters, since asking for a frame may take a lock.
  if (rows.count == 0 || rows.width == 0) return;
  // Everything is drawn as one area at offset 0, 0; a null frame means the lock failed and the
  // drawing is skipped.
  if (const CpuSurface* frame = frameFor(rows)) Draw(*frame, 0, 0);
}

// The result replaces held, which must not be used after a relock. With full-width rows 0 to 99
// held, 20 rows from 40 keep the lock, while 20 rows from 90 end at 110, so the lock is released
// and rows 90 to 109 are locked alone.
CpuSurface* RasterizerService::LockRowsFor(CpuSurface* held, FrameRows rows) {
  if (LockHoldsRows(held, rows)) return held;
  // Two locks read back and send only their own pixels, where one lock of
  // both would read back all that lies between them as well.
  if (held != nullptr && held->bits != nullptr) UnlockBackBuffer();
  // The order differs from FrameRows: the left column and first row, then the width and row count.
  return LockBackBufferArea(rows.left, rows.first, rows.width, rows.count);
}
