// The character's place on the ship: its deck's guest or crew list, its
// visibility against the viewed deck, and its look-ups of use points.
#include <algorithm>

#include "framework/FileUtils.h"

#include "people/BoatCharacter.h"
#include "ship/Deck.h"
#include "ship/Ship.h"
#include "ship/WalkGrid.h"

namespace {

BoatCharacterGame g_noGame;
// Never null: installing null puts g_noGame back, so GetBoatCharacterGame can hand out a reference
// without a check.
BoatCharacterGame* g_game = &g_noGame;

void RemoveId(std::vector<uint32_t>& ids, uint32_t id) { ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end()); }

}  // namespace

void InstallBoatCharacterGame(BoatCharacterGame* game) { g_game = game != nullptr ? game : &g_noGame; }

BoatCharacterGame& GetBoatCharacterGame() { return *g_game; }

CUsePoint* CBoatCharacter::GetTargetUsePoint() const { return UsePointTable::Find(target_); }

// The character's kind picks the list, with guest tested first. Null means there is no list to
// edit: no ship, a negative index, no such deck, or a character that is neither guest nor crew.
std::vector<uint32_t>* CBoatCharacter::DeckList(int32_t deckIndex) const {
  CShip* ship = GetBoatCharacterGame().GetShip();
  // The sign is tested before the cast, because -1 as a size_t would become a huge index.
  CDeck* deck = ship != nullptr && deckIndex >= 0 ? ship->GetDeck(static_cast<size_t>(deckIndex)) : nullptr;
  if (deck == nullptr) return nullptr;
  if (HasKind(kKindGuest)) return &deck->Guests;
  if (HasKind(kKindCrew)) return &deck->Staff;
  return nullptr;
}

// The id must leave the old list before deckIndex_ changes, since deckIndex_ is what finds that
// list. Passing the current deck again moves the id to the end of its list and does not enter it
// twice.
void CBoatCharacter::ChangeDeck(int32_t deckIndex) {
  if (std::vector<uint32_t>* old = DeckList(deckIndex_)) RemoveId(*old, GetId());
  deckIndex_ = deckIndex;
  if (std::vector<uint32_t>* now = DeckList(deckIndex_)) now->push_back(GetId());
  UpdateVisibility();
}

void CBoatCharacter::FollowDeck() {
  CShip* ship = GetBoatCharacterGame().GetShip();
  if (ship == nullptr || ship->GetDeckCount() == 0) return;
  const int32_t deck = static_cast<int32_t>(ship->FindDeckByHeight(Placement.GetPosition().z));
  if (deck != deckIndex_) {
    ChangeDeck(deck);
  } else {
    // Needed even without a change of deck, because the cell underfoot or the viewed deck may have
    // changed since the last call.
    UpdateVisibility();
  }
}

void CBoatCharacter::UpdateVisibility() {
  CShip* ship = GetBoatCharacterGame().GetShip();
  if (ship == nullptr) return;
  const int32_t viewed = ship->GetViewedDeck();
  bool visible = deckIndex_ == viewed;
  // With deck 3 viewed, a character on deck 4 is hidden and one on deck 1 shows unless its grid
  // cell is covered. Where no cell is found, as with index -1, a character below the viewed deck
  // stays visible.
  if (deckIndex_ < viewed) {
    const CDeck* deck = deckIndex_ >= 0 ? ship->GetDeck(static_cast<size_t>(deckIndex_)) : nullptr;
    const WalkGridCell* cell = deck != nullptr ? deck->GetGridCell(Placement.GetPosition()) : nullptr;
    visible = cell == nullptr || (cell->Flags & walk_cell::kCovered) == 0;
  }
  SetObjectVisible(visible);
}

void CBoatCharacter::LeaveDeckLists() {
  CShip* ship = GetBoatCharacterGame().GetShip();
  if (ship == nullptr) return;
  // Every deck, not only the one the index or the height names: a stale id
  // would count in the ship's figures.
  for (size_t deck = 0; deck < ship->GetDeckCount(); ++deck) {
    if (std::vector<uint32_t>* list = DeckList(static_cast<int32_t>(deck))) RemoveId(*list, GetId());
  }
}

// One path found wipes all memory of earlier failures, so points and buildings once given up can
// be tried again. A failure is remembered only when it concerns a known use point.
void CBoatCharacter::OnPathResult(bool started, CUsePoint* point) {
  if (started) {
    failureCount_ = 0;
    waitTime_ = 0.0f;
    unreachableUsePoints_.clear();
    unreachableBuildings_.clear();
    return;
  }
  if (point == nullptr) return;
  RememberUnreachable(*point);
  const TVector& at = point->GetPlacement().GetPosition();
  CShip* ship = GetBoatCharacterGame().GetShip();
  const int deckOfPoint = ship != nullptr ? static_cast<int>(ship->FindDeckByHeight(at.z)) : -1;
  const int deckOfCharacter = ship != nullptr ? static_cast<int>(ship->FindDeckByHeight(Placement.GetPosition().z)) : -1;
  DebugPrintf("Can't get to use point using this name: %s. On deck %i. \n", point->GetIniPath().c_str(), deckOfPoint);
  DebugPrintf("Person is on deck %i, and is %f meters away. \n", deckOfCharacter,
              static_cast<double>((at - Placement.GetPosition()).Length()));
}
