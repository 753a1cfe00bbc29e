/*
 * Supplies the base behaviour of objects filed in the hierarchy: box tests, flag changes and
 * bounds updates. The query methods for parts do nothing here, so only container classes need to
 * override them. Bounds of a filed object should change through SetBounds, which lets the
 * hierarchy move it.
 */
#include "spatial/BoundedObject.h"

#include "spatial/GenericIntersection.h"
#include "spatial/SpacialHeirarchy.h"
#include "spatial/SpatialServices.h"

using namespace bounded_flags;

CBoundedObject::CBoundedObject() { Bounds.Zero(); }

// The records are not deleted, only detached and reset to their default state, so their holders
// can keep them. Next is read before it is cleared, or the walk would stop after one record.
CBoundedObject::~CBoundedObject() {
  LinkRecord* record = LinkChain;
  while (record != nullptr) {
    LinkRecord* next = record->Next;
    if (record->Previous != nullptr) record->Previous->Next = record->Next;
    if (record->Next != nullptr) record->Next->Previous = record->Previous;
    record->Next = nullptr;
    record->Previous = nullptr;
    record->Key = 0xFFFFFFFFu;
    record = next;
  }
}

bool CBoundedObject::TestIntersection(GenericIntersection& query) { return query.IntersectBox(Bounds); }

void CBoundedObject::RenderVisible(CRenderContext&) {}

void CBoundedObject::QueryRegionParts(const TBox&, BoundedObjectList&, uint32_t, uint32_t) {}
void CBoundedObject::CollectAllParts(BoundedObjectList&, uint32_t) {}
void CBoundedObject::QueryConditionParts(VisibilityCondition&, BoundedObjectList&, uint32_t) {}
bool CBoundedObject::QueryIntersectionParts(GenericIntersection&, CBoundedObject**, uint32_t, bool, uint32_t) {
  return false;
}

void CBoundedObject::SetBounds(const TBox& box) {
  CSpacialHeirarchy* hierarchy = GetCurrentHierarchy();
  if ((Flags & kFiled) != 0 && hierarchy != nullptr) {
    hierarchy->MoveObject(this, box);
  } else {
    Bounds.Assign(box);
  }
}

namespace {
void SetBit(uint32_t& flags, uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
}  // namespace

void CBoundedObject::SetQueryFlags(bool dynamic, bool s2000, bool s400, bool s1000, bool s800) {
  SetBit(Flags, kDynamic, dynamic);
  SetBit(Flags, kQuery2000, s2000);
  SetBit(Flags, kQuery400, s400);
  SetBit(Flags, kQuery1000, s1000);
  SetBit(Flags, kQuery800, s800);
  // This bit is the opposite of kQuery800, so exactly one of the two is set after the call.
  // Queries that require bits can therefore select either group.
  SetBit(Flags, kQuery10000000, !s800);
}

void CBoundedObject::SetVisible(bool visible) { SetBit(Flags, kHidden, !visible); }

const char* CBoundedObject::MeshName() const {
  if (Mesh == nullptr) return nullptr;
  CMeshInstanceServices* services = GetMeshInstanceServices();
  return services != nullptr ? services->GetName(*Mesh) : "";
}
