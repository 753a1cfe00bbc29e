#pragma once
// The ship's side of what placed structures ask: grid cells under a footprint,
// cell occupants, the decks' building lists and the use-point table. The
// in-game logic derives from it to add the running game's answers (placing
// mode, voyage state, cash) and installs it when a game starts.
#include "ship/Deck.h"
#include "ship/PlaceableObject.h"

class CShip;

class CShipStructureServices : public PlacedStructureServices {
 public:
  explicit CShipStructureServices(CShip& ship) : ship_(ship) {}

  // Under the current level's camera.
  bool PickDeckPoint(TVector& out) override;
  bool SnapToGridCell(TVector& position) override;
  void CollectFootprintCodes(const Footprint& cells, const COrientation& placement,
                             std::vector<uint32_t>& out) override;
  void SetCellOccupant(const Footprint& cells, const COrientation& placement, uint32_t structureId) override;
  void AddBuildingToDeck(float z, uint32_t structureId) override;
  void RemoveBuildingFromDeck(float z, uint32_t structureId) override;
  void CreateMeshUsePoints(CMeshInstance& mesh, std::vector<uint32_t>& ids) override;
  void RemoveUsePoint(uint32_t id) override;

 private:
  CDeck* DeckAt(float z) const;
  std::vector<WalkGridCell*> CellsUnder(const Footprint& cells, const COrientation& placement) const;

  CShip& ship_;
};

// The code of one footprint square: off the grid, or its floor kind and
// whether a structure stands there.
uint32_t FootprintCode(const WalkGridCell* cell);
