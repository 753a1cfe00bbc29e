/*
 * Turns mesh faces, curved patches and sphere trees into primitives that a spatial query can hit.
 * CreateTerrainCollision walks an instance and its children; for each, one builder makes the
 * polygons and another the patches, handing the arrays to the mesh services and filing the
 * primitives hidden. Init condenses texture and owner flags into Flags, and the polygon test later
 * combines those bits with the query's own. Geometry stays with the services, so polygons and
 * patches report no hit while there are none.
 */
#include "spatial/StaticCollisionPrimative.h"

#include "framework/FileUtils.h"
#include "spatial/PatchTree.h"
#include "spatial/SpacialHeirarchy.h"
#include "spatial/SpatialServices.h"
#include "spatial/SphereTree.h"
#include "spatial/SurfaceMaterial.h"
#include "spatial/TerrainMeshServices.h"

using namespace static_flags;

namespace {

constexpr uint32_t kCollidable = collision_flags::kCollidable;
constexpr uint32_t kDynamic = bounded_flags::kDynamic;
constexpr uint32_t kQuery400 = bounded_flags::kQuery400;
constexpr uint32_t kQuery800 = bounded_flags::kQuery800;
constexpr uint32_t kQuery1000 = bounded_flags::kQuery1000;
constexpr uint32_t kQuery10000000 = bounded_flags::kQuery10000000;

// Texture flag words read by the primitives.
constexpr uint32_t kTextureNoDynamicLight = 0x800400;
constexpr uint32_t kTextureNoLight = 0x400;
constexpr uint32_t kTextureTwoSided = 0x800;
constexpr uint32_t kTextureNotCollidable = 0x1000;
constexpr uint32_t kTextureAlphaKeyed = 0x2000;
constexpr uint32_t kTextureLiquid = 0x4000;
constexpr uint32_t kMaterialNoShadow = 0x10000;
constexpr uint32_t kBitmapKeepsColour = 0x4 | 0x8;
constexpr uint8_t kOpaqueAlphaLimit = 230;
constexpr uint8_t kAlphaTestLimit = 64;

// Query flags the terrain polygon reads.
constexpr uint32_t kQueryActiveOnly = 0x20;
constexpr uint32_t kQueryAlphaTest = 0x80;
constexpr uint32_t kQueryKeyedHits = 0x100;
// Some of these values, such as 0x400 and 0x800, also occur among the texture flags above. They
// belong to a different word, so a query constant must only be tested against query.Flags.
constexpr uint32_t kQuerySampleColour = 0x400;
constexpr uint32_t kQueryTwoSided = 0x800;
constexpr uint32_t kQueryBitmapColour = 0x2000;

void SetBit(uint32_t& flags, uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

// The surface index is the top byte of the texture flags: 0x10001000 gives index 16 and also
// carries the not-collidable bit 0x1000. The byte can exceed the surface table; GetSurface handles
// that.
uint32_t SurfaceIndex(const TerrainTexture& texture) { return texture.TextureFlags >> 24; }

// True when the face must be skipped: no instance is active, or the query wants the active one
// only and this is another. Without that query flag an inactive instance still passes, as long as
// some instance is active.
bool ActiveInstanceRejects(CTerrainMeshServices& services, CMeshInstance& instance, uint32_t queryFlags) {
  CMeshInstance* active = services.GetActiveInstance(instance);
  return active == nullptr || ((queryFlags & kQueryActiveOnly) != 0 && active != &instance);
}

// The filed bits are set even when both destinations are null. The list receives a bare pointer,
// so the array holding the primitive must outlive its use there.
void EnterPrimitive(CStaticCollisionPrimative& primitive, CSpacialHeirarchy* hierarchy, BoundedObjectList* list) {
  primitive.Flags |= kFiledFlags;
  if (hierarchy != nullptr) hierarchy->SetObjectEnabled(&primitive, false);
  if (list != nullptr) list->push_back(&primitive);
}

void CreateFacePolygons(CTerrainMeshServices& services, CSpacialHeirarchy* hierarchy, CMeshInstance& instance,
                        BoundedObjectList* list, CBoundedObject* owner, bool flag400) {
  const uint32_t count = services.GetFaceCount(instance);
  if (count == 0) return;
  auto polygons = std::make_unique<CTerrainPolygon[]>(count);
  // The address is taken before the array is handed over, because the moved-from pointer can no
  // longer be relied on in the loop.
  CTerrainPolygon* array = polygons.get();
  services.AdoptTerrainPolygons(instance, std::move(polygons), count);
  for (uint32_t face = 0; face < count; ++face) {
    TVector corners[3];
    TVector normal;
    // A zero-length normal marks a face without area. Its slot stays in the array with face index
    // -1, which TestIntersection rejects, so slot numbers keep matching face numbers.
    if (!services.GetFace(instance, face, corners, normal) || normal.Dot(normal) == 0.0f) {
      DebugPrintf("Degenerate Polygon at Face %i\n", static_cast<int>(face));
      continue;
    }
    CTerrainPolygon& polygon = array[face];
    polygon.Init(&instance, face, owner);
    // Init can clear this bit for some materials, so flag400 is applied after it and has the last
    // word.
    SetBit(polygon.Flags, kQuery400, flag400);
    EnterPrimitive(polygon, hierarchy, list);
  }
}

void CreatePatchPrimitives(CTerrainMeshServices& services, CSpacialHeirarchy* hierarchy, CMeshInstance& instance,
                           BoundedObjectList* list, CBoundedObject* owner) {
  PatchLodState* state = services.GetPatchLodState(instance);
  if (state == nullptr) return;
  const uint32_t count = services.GetPatchCount(*state);
  if (count == 0) return;
  auto patches = std::make_unique<CTerrainPatch[]>(count);
  CTerrainPatch* array = patches.get();
  services.AdoptTerrainPatches(*state, std::move(patches), count);
  // Unlike faces, patches get no degenerate check, and flag400 does not reach them.
  for (uint32_t patch = 0; patch < count; ++patch) {
    array[patch].Init(&instance, patch, owner);
    EnterPrimitive(array[patch], hierarchy, list);
  }
}

}  // namespace

// ---- CStaticCollisionPrimative ----

CStaticCollisionPrimative::CStaticCollisionPrimative() {
  Info.Kind = kStaticPrimitiveInfo;
  Info.Object = this;
}

// The mesh instance is shared with the mesh's owner: it must not be deleted here.
CStaticCollisionPrimative::~CStaticCollisionPrimative() { Mesh = nullptr; }

// Whoever asks gets the same record. It lives inside the primitive, so it is valid only as long as
// the primitive is.
CollisionInfo* CStaticCollisionPrimative::GetCollisionInfo(CCollisionObject*) { return &Info; }

bool CStaticCollisionPrimative::OnCollision(CollisionInfo* record, const HitRecord& hit) {
  if (Info.Owner == nullptr || (Info.Owner->Flags & kCollidable) == 0) return false;
  // The owner is held as a plain bounded object, which need not be able to take collisions; the
  // cast filters those out, and the report then counts as unhandled.
  auto* owner = dynamic_cast<CCollisionObject*>(Info.Owner);
  return owner != nullptr && owner->OnCollision(record, hit);
}

// ---- CTerrainPolygon ----

CTerrainPolygon::CTerrainPolygon() { Flags = 0; }

// The surface and owner are set before the early return, so a polygon without services or instance
// still has valid values there. After that the order matters: general flags come first, texture
// flags override them, and the solid bit is derived from the outcome.
void CTerrainPolygon::Init(CMeshInstance* instance, uint32_t face, CBoundedObject* owner) {
  Info.Surface = &GetSurface(kSurfaceConcrete);
  Info.Owner = owner;
  Mesh = instance;
  FaceIndex = static_cast<int32_t>(face);
  CTerrainMeshServices* services = GetTerrainMeshServices();
  if (services == nullptr || instance == nullptr) return;

  TerrainTexture texture;
  const bool textured = services->GetFaceTexture(*instance, face, texture);
  if (textured) Info.Surface = &GetSurface(SurfaceIndex(texture));

  bool groupHasAlpha = false;
  // Sidedness starts from the material of the first face in the group, not from this face's own. A
  // group with alpha can be hit from both sides; when no group face or texture is found, the
  // polygon starts one-sided.
  const int32_t groupFace = services->GetFirstFaceOfGroup(*instance, face);
  TerrainTexture groupTexture;
  if (groupFace >= 0 && services->GetFaceTexture(*instance, static_cast<uint32_t>(groupFace), groupTexture))
    groupHasAlpha = (groupTexture.MaterialFlags & kTextureMaterialHasAlpha) != 0;
  SetBit(Flags, kOneSided, !groupHasAlpha);

  SetCollisionFlags(true, false, false, false, true, false);
  const uint32_t ownerFlags = owner != nullptr ? owner->Flags : 0;
  if (owner != nullptr) Flags |= kHasOwner;
  // An untextured face counts as opaque. The limit itself does not: a smallest mip alpha of 230 is
  // translucent, 231 is opaque.
  const bool opaque = !(textured && texture.SmallestMipAlpha <= kOpaqueAlphaLimit);
  SetQueryFlags(services->HasGroupLightSlots(*instance), true, (ownerFlags & kQuery400) == 0,
                opaque && (owner == nullptr || (ownerFlags & kQuery1000) != 0), false);
  if ((ownerFlags & kQuery800) != 0) Flags &= ~kQuery10000000;

  const uint32_t w = textured ? texture.TextureFlags : 0;
  if (textured) {
    // The mask holds two bits, 0x800000 and 0x400, and either one is enough to clear kDynamic.
    // Patches test 0x400 alone.
    if ((w & kTextureNoDynamicLight) != 0) Flags &= ~kDynamic;
    if ((w & kTextureTwoSided) != 0) Flags &= ~kOneSided;
    if ((w & kTextureNotCollidable) != 0) Flags &= ~kCollidable;
    if ((w & kTextureLiquid) != 0) Flags |= kLiquid;
    if ((texture.MaterialFlags & kMaterialNoShadow) != 0) Flags &= ~(kQuery10000000 | kQuery800 | kQuery400);
    // Water is liquid by its surface index, even when the texture lacks the liquid bit.
    if (SurfaceIndex(texture) == kSurfaceWater) Flags |= kLiquid;
  }
  // Tested only now because the texture may have cleared kCollidable above. An untextured face
  // never gets kSolidFace here.
  if ((Flags & kCollidable) != 0) {
    Flags |= kStaticGeometry;
    if (textured && (w & (kTextureNoLight | kTextureLiquid)) == 0) Flags |= kSolidFace;
  }
  Flags |= kStaticGeometry;
  if (owner != nullptr) Flags |= kOwnedPolygon;

  TVector corners[3];
  TVector normal;
  if (services->GetFace(*instance, face, corners, normal)) {
    TBox box;
    box.FromTriangle(corners[0], corners[1], corners[2]);
    SetBounds(box);
  }
  // Only a face without a given owner takes the section found for it, so that collision reports
  // have a receiver. kHasOwner and kOwnedPolygon are not set in that case.
  if (owner == nullptr) Info.Owner = services->FindSectionByFace(*instance, face);
  Flags |= kTerrainPolygon;
}

bool CTerrainPolygon::TestIntersection(GenericIntersection& query) {
  CTerrainMeshServices* services = GetTerrainMeshServices();
  if (services == nullptr || Mesh == nullptr || FaceIndex < 0) return false;
  if (ActiveInstanceRejects(*services, *Mesh, query.Flags)) return false;
  const uint32_t face = static_cast<uint32_t>(FaceIndex);
  TVector p[3];
  TVector normal;
  if (!services->GetFace(*Mesh, face, p, normal)) return false;
  // The query can override the polygon: its two-sided or alpha-test flag makes back faces count
  // even when kOneSided is set.
  const bool twoSided = (Flags & kOneSided) == 0 || (query.Flags & (kQueryTwoSided | kQueryAlphaTest)) != 0;
  const bool hit = twoSided ? query.IntersectPolygon2Sided(p[0], p[1], p[2], normal, false, 0, &Bounds)
                            : query.IntersectPolygon(p[0], p[1], p[2], normal, false, 0, &Bounds);
  if (!hit) return false;

  HitRecord& record = query.Hit;
  // The modes below exclude each other, and the first match wins: colour sampling, then bitmap
  // colour, then alpha test. The first two only fill the record and keep the hit; the alpha test
  // alone can turn it down. All of them sample at the surface coordinates in the hit record, so
  // they must follow the intersection.
  if ((query.Flags & kQuerySampleColour) != 0) {
    services->SampleSurfaceColor(*Mesh, face, record.SurfaceU, record.SurfaceV, record.SurfaceBytes);
    return true;
  }
  TerrainTexture texture;
  if ((query.Flags & kQueryBitmapColour) != 0) {
    if (services->GetFaceTexture(*Mesh, face, texture) && (texture.BitmapFlags & kBitmapKeepsColour) != 0)
      services->SampleSurfaceColor(*Mesh, face, record.SurfaceU, record.SurfaceV, record.SurfaceBytes);
    else
      record.SurfaceBytes[3] = 255;
    return true;
  }
  if ((query.Flags & kQueryAlphaTest) != 0) {
    // A face without a texture has no alpha to test and stays a hit. A keyed texture is also
    // accepted unsampled when the query asks for keyed hits.
    if (!services->GetFaceTexture(*Mesh, face, texture)) return true;
    if ((texture.TextureFlags & kTextureAlphaKeyed) != 0 && (query.Flags & kQueryKeyedHits) != 0) return true;
    // Sampling goes into a local array, so the record's own colour bytes stay untouched. An alpha
    // of 64 lets the query through the face; 65 stops it.
    uint8_t colour[4] = {0, 0, 0, 0};
    services->SampleSurfaceColor(*Mesh, face, record.SurfaceU, record.SurfaceV, colour);
    return colour[3] > kAlphaTestLimit;
  }
  return true;
}

void CTerrainPolygon::RenderVisible(CRenderContext& context) {
  CTerrainMeshServices* services = GetTerrainMeshServices();
  if (services != nullptr && Mesh != nullptr && FaceIndex >= 0 && services->HasGroupLightSlots(*Mesh)) {
    const GroupLightList group = services->GetGroupLights(*Mesh, static_cast<uint32_t>(FaceIndex));
    // The count is shared through a pointer and bounded by the group's size: with 12 members,
    // slots 0 to 11 can be filled, and a thirteenth face is logged and dropped instead of being
    // written past the end.
    if (group.Count != nullptr && group.Faces != nullptr && *group.Count < group.MemberCount) {
      group.Faces[*group.Count] = static_cast<uint32_t>(FaceIndex);
      ++*group.Count;
    } else {
      DebugPrintf("Error - Adding active face twice in partial render!\n");
    }
  } else {
    DebugPrintf("Error! Trying to partial render a non-partial render mesh!\n");
  }
  if (CSpatialRenderServices* render = GetSpatialRenderServices()) {
    const uint32_t key = render->CurrentPassKey(context);
    // The links are stamped with the pass key even when the face could not be queued above.
    for (LinkRecord* record = LinkChain; record != nullptr; record = record->Next) record->Key = key;
  }
}

// ---- CTerrainPatch ----

void CTerrainPatch::Init(CMeshInstance* instance, uint32_t patch, CBoundedObject* owner) {
  Info.Surface = &GetSurface(kSurfaceConcrete);
  Info.Owner = owner;
  Mesh = instance;
  FaceIndex = static_cast<int32_t>(patch);
  CTerrainMeshServices* services = GetTerrainMeshServices();
  if (services == nullptr || instance == nullptr) return;

  TerrainTexture texture;
  const bool textured = services->GetPatchTexture(*instance, patch, texture);
  if (textured) Info.Surface = &GetSurface(SurfaceIndex(texture));
  PatchLodState* state = services->GetPatchLodState(*instance);
  // A patch looks at its own material for alpha. Without LOD state it counts as having none, and
  // it gets no bounds further down.
  const bool hasAlpha = state != nullptr && services->PatchMaterialHasAlpha(*state, patch);
  SetBit(Flags, kOneSided, !hasAlpha);

  SetCollisionFlags(true, false, false, false, true, false);
  const uint32_t ownerFlags = owner != nullptr ? owner->Flags : 0;
  SetQueryFlags(services->HasGroupLightSlots(*instance), true, (ownerFlags & kQuery400) == 0, !hasAlpha, false);
  if ((ownerFlags & kQuery800) != 0) Flags &= ~kQuery10000000;

  // Without a texture the word is 0, so none of the tests below changes a flag.
  const uint32_t w = textured ? texture.TextureFlags : 0;
  if ((w & kTextureNoLight) != 0) Flags &= ~kDynamic;
  if ((w & kTextureTwoSided) != 0) Flags &= ~kOneSided;
  if ((w & kTextureNotCollidable) != 0) Flags &= ~kCollidable;
  if ((w & kTextureLiquid) != 0) Flags |= kLiquid;
  if ((Flags & kCollidable) != 0) {
    Flags |= kStaticGeometry;
    // The solid test reads kDynamic after the no-light bit may have cleared it. Unlike a face, a
    // patch needs no texture to qualify.
    if ((Flags & kDynamic) != 0 && (w & kTextureLiquid) == 0) Flags |= kSolidFace;
  }
  Flags |= kPatch;
  if (state != nullptr) SetBounds(services->GetPatchBounds(*state, patch));
  if (owner == nullptr) Info.Owner = services->FindPatchGroup(*instance, patch);
}

bool CTerrainPatch::TestIntersection(GenericIntersection& query) {
  CTerrainMeshServices* services = GetTerrainMeshServices();
  if (services == nullptr || Mesh == nullptr || FaceIndex < 0) return false;
  PatchLodState* state = services->GetPatchLodState(*Mesh);
  if (state == nullptr) return false;
  // FaceIndex holds the patch index here. The patch tree decides the hit alone, with no check for
  // the active instance and no alpha sampling.
  return GetPatchTree(state, static_cast<uint32_t>(FaceIndex)).Intersect(query);
}

// ---- CStaticObstacle ----

CStaticObstacle::CStaticObstacle() = default;

CStaticObstacle::~CStaticObstacle() = default;

void CStaticObstacle::Init(const SphereTreeNode& spheres, const COrientation& frame, CMeshInstance* instance,
                           CBoundedObject* owner) {
  CTerrainMeshServices* services = GetTerrainMeshServices();
  Info.Surface = &GetSurface(kSurfaceConcrete);
  TerrainTexture texture;
  if (services != nullptr && instance != nullptr && services->GetFirstMeshTexture(*instance, texture))
    Info.Surface = &GetSurface(SurfaceIndex(texture));
  Info.Owner = owner;
  // The spheres are fixed in world space at this moment, so a later change of the frame does not
  // reach them; Init must run again, and reset then frees the earlier copy.
  Spheres.reset(SphereTreeNode::CopyTransformed(spheres, &frame, nullptr));
  TBox box = Spheres->GetBoundingBox();
  if (instance != nullptr) {
    Mesh = instance;
    // The bounds cover both the spheres and the mesh, although only the spheres are tested for
    // hits.
    if (services != nullptr) box.Merge(services->GetWorldBounds(*instance));
  }
  SetBounds(box);
  SetCollisionFlags(true, false, false, false, true, false);
  const bool alone = owner == nullptr;
  SetQueryFlags(alone, alone, alone, alone, false);
  Flags |= kSolidFace | kStaticGeometry;
}

bool CStaticObstacle::TestIntersection(GenericIntersection& query) {
  if (Spheres == nullptr) return false;
  // Only an active-only query looks at the mesh, and an obstacle without one then fails, as it
  // cannot be the active instance.
  if ((query.Flags & kQueryActiveOnly) != 0) {
    CTerrainMeshServices* services = GetTerrainMeshServices();
    if (Mesh == nullptr || services == nullptr || services->GetActiveInstance(*Mesh) != Mesh) return false;
  }
  SphereTreeInstance instance;
  // Both roots name the same tree because its centres are already in world space and need no
  // further placing.
  instance.ModelRoot = Spheres.get();
  instance.WorldRoot = Spheres.get();
  return query.TraverseSphereTree(instance);
}

// ---- building ----

void CreateTerrainCollision(CSpacialHeirarchy* hierarchy, CMeshInstance* instance, BoundedObjectList* list,
                            uint32_t passThrough, CBoundedObject* owner, bool grow, bool flag400) {
  CTerrainMeshServices* services = GetTerrainMeshServices();
  if (services == nullptr || instance == nullptr) return;
  // World geometry must be settled before the primitives are built: Init takes their bounds from
  // it once and does not follow later changes.
  if (!services->UsesLocalAsWorld(*instance)) services->FreezeWorldGeometry(*instance);
  CreateFacePolygons(*services, hierarchy, *instance, list, owner, flag400);
  CreatePatchPrimitives(*services, hierarchy, *instance, list, owner);
  const uint32_t children = services->GetChildCount(*instance);
  // Children inherit the same owner, list and flags, and their primitives follow the parent's in
  // the list. A null child is skipped.
  for (uint32_t i = 0; i < children; ++i) {
    if (CMeshInstance* child = services->GetChild(*instance, i))
      CreateTerrainCollision(hierarchy, child, list, passThrough, owner, grow, flag400);
  }
}
