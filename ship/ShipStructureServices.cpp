/*
 * Turns a height or a placement into a deck and its grid cells, and answers placed structures from
 * what it finds there. Grid and building-list requests start by choosing the deck from the z
 * value; with no deck they report failure, hand out null cells or change nothing. Use-point
 * requests skip the decks and go to the game-wide functions.
 */
#include "ship/ShipStructureServices.h"

#include <algorithm>

#include "framework/GameWorld.h"
#include "ship/Ship.h"

namespace {
constexpr float kPlacementLift = 0.02f;
}  // namespace

// An occupied cell also gets the not-buildable bit, so testing that bit alone covers both
// unsuitable floor and a standing structure. A null cell carries the off-grid code and nothing
// else.
uint32_t FootprintCode(const WalkGridCell* cell) {
  if (cell == nullptr) return kFootprintOffGrid;
  uint32_t code = 0;
  if ((cell->Flags & walk_cell::kOpen) != 0) code |= kFootprintOpen;
  if ((cell->Flags & walk_cell::kCovered) != 0) code |= kFootprintCovered;
  if ((cell->Flags & walk_cell::kBuildable) == 0) code |= kFootprintNotBuildable;
  if (cell->Occupant != kNoOccupant) code |= kFootprintOccupied | kFootprintNotBuildable;
  return code;
}

CDeck* CShipStructureServices::DeckAt(float z) const { return ship_.GetDeck(ship_.FindDeckByHeight(z)); }

std::vector<WalkGridCell*> CShipStructureServices::CellsUnder(const Footprint& cells,
                                                              const COrientation& placement) const {
  std::vector<WalkGridCell*> found;
  if (CDeck* deck = DeckAt(placement.GetPosition().z)) {
    deck->CollectFootprintCells(cells, placement, found);
  } else {
    // One null per square keeps the result as long as the footprint, so each square then reads as
    // off the grid.
    found.assign(cells.size(), nullptr);
  }
  return found;
}

bool CShipStructureServices::PickDeckPoint(TVector& out) {
  LevelService* level = GetCurrentLevel();
  const TCamera* camera = level != nullptr ? level->GetCurrentCamera() : nullptr;
  return camera != nullptr && ship_.PickDeckPoint(*camera, out);
}

// On failure the position is left as it was.
bool CShipStructureServices::SnapToGridCell(TVector& position) {
  CDeck* deck = DeckAt(position.z);
  WalkGridCell* cell = deck != nullptr ? deck->GetGridCell(position) : nullptr;
  if (cell == nullptr) return false;
  position = TVector(cell->Position.x, cell->Position.y, cell->Position.z + kPlacementLift);
  return true;
}

void CShipStructureServices::CollectFootprintCodes(const Footprint& cells, const COrientation& placement,
                                                   std::vector<uint32_t>& out) {
  out.clear();
  for (const WalkGridCell* cell : CellsUnder(cells, placement)) out.push_back(FootprintCode(cell));
}

void CShipStructureServices::SetCellOccupant(const Footprint& cells, const COrientation& placement,
                                             uint32_t structureId) {
  for (WalkGridCell* cell : CellsUnder(cells, placement)) {
    if (cell != nullptr) cell->SetOccupant(structureId);
  }
}

void CShipStructureServices::AddBuildingToDeck(float z, uint32_t structureId) {
  CDeck* deck = DeckAt(z);
  // A loaded structure is in the list its deck's record brought already.
  if (deck != nullptr && std::find(deck->Buildings.begin(), deck->Buildings.end(), structureId) == deck->Buildings.end()) {
    deck->Buildings.push_back(structureId);
  }
}

// The z must lead to the same deck as when the building was added; otherwise that deck keeps the
// ID.
void CShipStructureServices::RemoveBuildingFromDeck(float z, uint32_t structureId) {
  if (CDeck* deck = DeckAt(z)) std::erase(deck->Buildings, structureId);
}

// The leading :: picks the free function; without it the method would call itself.
void CShipStructureServices::CreateMeshUsePoints(CMeshInstance& mesh, std::vector<uint32_t>& ids) {
  ::CreateMeshUsePoints(mesh, ids);
}

void CShipStructureServices::RemoveUsePoint(uint32_t id) { UsePointTable::Remove(id); }
