#pragma once
// What a cursor ray may pick on the ship's decks: each deck's buildings,
// guests and crew that have a mesh, gathered on the deck's first pick and
// kept for a batch of picks within one frame, while nothing moves.
#include <cstdint>
#include <map>
#include <vector>

#include "framework/Vector.h"
#include "mesh/MeshPickList.h"

class CDeck;
class CGameObject;
class CGameWorld;

class DeckPicks {
 public:
  explicit DeckPicks(CGameWorld& world) : world_(world) {}
  // The object whose mesh the segment meets nearest on the deck, in the
  // order buildings, guests, crew on equal distances; null for none.
  CGameObject* Pick(int32_t deckIndex, const CDeck& deck, const TVector& start, const TVector& end);

 private:
  struct Candidates {
    std::vector<CGameObject*> objects;
    MeshPickList meshes;  // one entry per object
  };
  const Candidates& CandidatesOf(int32_t deckIndex, const CDeck& deck);

  CGameWorld& world_;
  std::map<int32_t, Candidates> decks_;
};
