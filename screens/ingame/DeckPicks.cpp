/*
 * Answers cursor picks on a deck by testing the ray against mesh candidates cached per deck index.
 */
#include "screens/ingame/DeckPicks.h"

#include "ship/AnimatedObject.h"
#include "framework/GameWorld.h"
#include "mesh/MeshInstance.h"
#include "ship/Deck.h"
#include "spatial/GenericIntersection.h"

CGameObject* DeckPicks::Pick(int32_t deckIndex, const CDeck& deck, const TVector& start, const TVector& end) {
  const Candidates& candidates = CandidatesOf(deckIndex, deck);
  const int hit = candidates.meshes.Pick(start, end, query_flags::kMeshRayTest);
  // The hit is an index into the mesh list, valid for objects because both lists grow together.
  return hit >= 0 ? candidates.objects[static_cast<size_t>(hit)] : nullptr;
}

const DeckPicks::Candidates& DeckPicks::CandidatesOf(int32_t deckIndex, const CDeck& deck) {
  auto [at, added] = decks_.try_emplace(deckIndex);
  Candidates& candidates = at->second;
  // A deck's candidates are gathered once, so later changes to its lists go unseen, and the stored
  // pointers must not outlive their objects. Use a new DeckPicks for each batch.
  if (!added) return candidates;
  for (const std::vector<uint32_t>* list : {&deck.Buildings, &deck.Guests, &deck.Staff}) {
    for (const uint32_t id : *list) {
      auto* object = dynamic_cast<CAnimatedObject*>(world_.FindObject(id));
      // Skipped before either list grows, which keeps their indexes matched.
      if (object == nullptr || object->Mesh == nullptr) continue;
      candidates.objects.push_back(object);
      candidates.meshes.Add(*object->Mesh);
    }
  }
  return candidates;
}
