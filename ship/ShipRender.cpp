// Drawing the ship: its decks, its attached effects and the debug overlays.
#include <cstring>
#include <string>
#include <strings.h>

#include "level/AttachObject.h"
#include "platform/InputState.h"
#include "scene/DebugDraw.h"
#include "scene/RenderContext.h"
#include "ship/Ship.h"

namespace {

// The top bit of the 16-bit key state is set while the key is down.
constexpr uint16_t kKeyHeld = 0x8000;

bool IsKeyHeld(char key) { return (platform::GetAsyncKeyState(static_cast<uint32_t>(key)) & kKeyHeld) != 0; }

// Only a particle system with a record can match, and only when its source name contains the word,
// in either case, at any position.
bool IsSmokestack(CAttachObject& effect) {
  const auto* particles = dynamic_cast<const CAttachParticleSystem*>(&effect);
  if (particles == nullptr || particles->GetRecord() == nullptr) return false;
  const std::string& name = particles->GetRecord()->source;
  constexpr const char* kWord = "smokestack";
  // The length is added to i rather than taken from size(), which is unsigned and would wrap for a
  // name shorter than the word's ten letters.
  for (size_t i = 0; i + std::strlen(kWord) <= name.size(); ++i) {
    if (strncasecmp(name.c_str() + i, kWord, std::strlen(kWord)) == 0) return true;
  }
  return false;
}

}  // namespace

void CShip::Render(CRenderContext& context) {
  for (int32_t i = 0; i <= viewedDeck_ && static_cast<size_t>(i) < decks_.size(); ++i)
    decks_[static_cast<size_t>(i)]->Render(context, i == viewedDeck_);
  for (uint32_t id : usePoints_) {
    const CUsePoint* point = UsePointTable::Find(id);
    // An ID whose point has left the table is skipped.
    if (point != nullptr && !point->IsReachable()) DrawDebugSphere(context, point->GetPlacement(), 1.0f, 0xFFFF0000u);
  }
}

// One call with true and one with false together draw each effect exactly once.
void CShip::RenderAttachments(CRenderContext& context, bool smokestacks) {
  for (const auto& effect : GetAttachObjects()) {
    if (IsSmokestack(*effect) == smokestacks) effect->Render(context);
  }
}

void CShip::RenderDebugOverlay(CRenderContext& context) {
  if (!context.BeginScene(nullptr, context.GetActiveRasterizer())) return;
  // A negative deck number becomes a huge index here, for which GetDeck returns null.
  if (CDeck* deck = GetDeck(static_cast<size_t>(viewedDeck_))) deck->DrawDebugGrid(context, IsKeyHeld('Z'));
  if (IsKeyHeld('P')) chunk_.Draw(context, 0x7FFF7Fu);
  context.EndScene();
}
