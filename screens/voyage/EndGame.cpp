/*
 * Ends a voyage in two layers. The first stops the others, plays the movie of the cause and, on
 * its last frame, pushes the second, a dialog with the message. When the dialog is done it wakes
 * the layers, removes the first and either tows the ship into port or returns to the front end.
 */
#include "screens/voyage/EndGame.h"

#include <algorithm>
#include <memory>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "ingame/IngameLogic.h"
#include "screens/voyage/VoyagePanel.h"
#include "ship/Voyage.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UISprite.h"
#include "ui/image/ArtSet.h"

namespace {

constexpr const char* kIcebergSound = "data/sounds/other/movie_iceberg.wav";
constexpr const char* kRockMovie = "Data/ui/endgame/Rockend.bin";

// Indexed by the cause number, so the order is fixed: the row for running out of fuel has to stay
// at kOutOfFuelCause. Rows 0, 5 and 7 have no movie, sound or text.
constexpr EndCause kCauses[kEndCauseCount] = {
    {nullptr, nullptr, ""},
    {"Data/ui/endgame/Iceend.bin", kIcebergSound,
     "You've run into an iceberg and lost your entire ship and crew!\n\nBetter luck next time."},
    {kRockMovie, kIcebergSound,
     "You've run into some rock outcroppings and lost your entire ship and crew!\n\nBetter luck next time."},
    {"Data/ui/endgame/Edgeend.bin", "data/sounds/other/movie_destination.wav",
     "You are lost at sea with no way home.\n\nBetter luck next time."},
    {"Data/ui/endgame/Squidend.bin", "data/sounds/other/movie_squid.wav",
     "You and your ship have been become lunch for our primordial friend.\n\nBetter luck next time"},
    {nullptr, nullptr, ""},
    {"Data/ui/endgame/tugend.bin", "data/sounds/other/movie_tug.wav",
     "You've run out of fuel and supplies.\n\nYou limp into the next port under a costly tug."},
    {nullptr, nullptr, ""},
    {kRockMovie, kIcebergSound, "You've run your ship aground and totaled it.\n\nWatch where you are going next time!"},
};

// Compares addresses only and never reads through the pointer, so it can be asked about a layer
// that may be gone.
bool OnStack(const CGameWorld& world, const CGameActionLayer* layer) {
  const auto& layers = world.GetLayers();
  return std::find(layers.begin(), layers.end(), layer) != layers.end();
}

}  // namespace

const EndCause& EndCauseOf(int32_t cause) { return kCauses[cause >= 0 && cause < kEndCauseCount ? cause : 0]; }

void ChargeTow(CBoatProfile& economy, float fuelConsumption, float distanceToPort) {
  // A consumption of 2 over a distance of 500 costs 1000, so 3000 is taken from the cash.
  const float cost = fuelConsumption * distanceToPort;
  if (economy.reputation >= 0.0f) economy.AddReputation(-2.0f);
  economy.AddCash(-3.0 * static_cast<double>(cost));
}

void CEndGame::OnAdded(bool addedNew) {
  (void)addedNew;
  CGameWorld* world = GetGameWorld();
  // The movie should run at normal speed whatever speed the game was set to.
  if (world != nullptr) world->SetTimeScale(1.0f);
  const EndCause& cause = EndCauseOf(cause_);
  CArtSet* art = GetLayerArtSet(*this);
  CUIManager* manager = GetLayerUIManager(*this);
  // Without a loaded movie there is no sound either; movie_ stays null and Update goes straight to
  // the message.
  if (cause.movie != nullptr && art != nullptr && art->LoadMapped(cause.movie) != 0 && manager != nullptr) {
    if (CIngameLogic* logic = GetIngameLogic()) logic->PlaySound2D(cause.sound, 1.0f);
    if (CArtSprite* sprite = art->CreateSprite("EndMovie")) {
      // Update waits for the last frame, so the movie must stop there instead of starting over.
      sprite->looping = false;
      const uint32_t width = world != nullptr ? world->GetScreenWidth() : 0;
      const uint32_t height = world != nullptr ? world->GetScreenHeight() : 0;
      const auto x = static_cast<int>((width - static_cast<uint32_t>(sprite->GetFrameWidth())) / 2);
      const auto y = static_cast<int>((height - static_cast<uint32_t>(sprite->GetFrameHeight())) / 2);
      movie_ = new CUISprite(-1, sprite, x, y, false);
      manager->AddElement(movie_);
    }
  }
  if (world != nullptr) world->DeactivateLayers();
  // Comes after DeactivateLayers so that this layer is active whichever layers that call put to
  // sleep.
  SetActive(true);
  SetClearFrame(true);
  messageShown_ = false;
  DebugPrintf("Window: end of game %i\n", static_cast<int>(cause_));
}

void CEndGame::Update(float dt) {
  CUIActionLayer::Update(dt);
  if (messageShown_) return;
  CArtSprite* sprite = movie_ != nullptr ? movie_->GetSprite() : nullptr;
  if (sprite != nullptr && sprite->frameIndex != sprite->FrameCount() - 1) return;
  // Holds the last frame behind the message.
  if (sprite != nullptr) sprite->speed = 0.0f;
  auto message = std::make_unique<CEndGameMessage>(cause_, *this, voyage_);
  message->SetMessage(EndCauseOf(cause_).message);
  messageShown_ = true;
  // The layer stack takes the message over only when there is a world; otherwise the unique_ptr
  // frees it.
  if (CGameWorld* world = GetGameWorld()) world->PushLayer(message.release());
}

void CEndGameMessage::Update(float dt) {
  if (!UpdateDialog(dt)) return;
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return;
  world->ActivateLayers();
  // The end screen is touched only while it is still on the stack.
  if (OnStack(*world, &endGame_)) endGame_.MarkForDestroy();
  if (cause_ == kOutOfFuelCause) {
    TowIntoPort();
  } else {
    ReturnToFrontEnd(false);
  }
}

void CEndGameMessage::TowIntoPort() {
  // Set before the logic is tested, so the ship approaches port even when there is no one to bill.
  voyage_.SetState(CVoyage::kApproach);
  CIngameLogic* logic = GetIngameLogic();
  CruiseRoute* route = voyage_.GetRoute();
  if (logic == nullptr) return;
  // Without a route the distance is 0: the tow costs no cash, but the reputation is still charged.
  ChargeTow(logic->Profile(), logic->GetShipSailing().fuelConsumption,
            route != nullptr ? route->DistanceToNextPort() : 0.0f);
  DebugPrintf("End of game: towed into port\n");
}
