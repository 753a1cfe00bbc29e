/*
 * Gives a visible ship object its mesh, drawing and saved record, and turns saved type numbers
 * back into new objects. The mesh instance ties the parts together: effects, animation, drawing
 * and the animation block of the record all work through it, so the mesh must be loaded before a
 * record is if its animation is to resume. Saving and loading walk the same fields in the same
 * order, and a change to one needs the same change in the other. Type numbers map to slots of a
 * fixed table of maker functions, which other code can fill in at run time.
 */
#include "ship/AnimatedObject.h"

#include <array>
#include <cstring>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/DebugSwitches.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "mesh/AnimSequence.h"
#include "mesh/KeySequenceXForm.h"
#include "mesh/MeshInstance.h"
#include "scene/DebugDraw.h"
#include "spatial/SpatialServices.h"

namespace {

constexpr uint16_t kRecordVersion = 0;
constexpr uint16_t kRecordEndMark = 14;
// The end mark is checked as a range, not for equality: 0 to 14 pass and 15 or more fails the
// load.
constexpr uint16_t kRecordEndLimit = 15;
constexpr uint32_t kMeshObjectFlags = 0x201;

}  // namespace

void WriteSavedFrame(ByteWriter& writer, const COrientation& frame) {
  for (float value : frame.GetMatrix().m) writer.F32(value);
  writer.Pod(frame.GetPosition());
}

// Does no checking of its own, so the caller has to test the reader before it uses the frame.
COrientation ReadSavedFrame(ByteReader& reader) {
  COrientation frame;
  for (float& value : frame.GetMatrix().m) value = reader.F32();
  reader.ReadPod(frame.GetPosition());
  return frame;
}

CAnimatedObject::CAnimatedObject() = default;

CAnimatedObject::~CAnimatedObject() {
  // The effects may refer to the mesh instance, which the collider frees after us.
  ClearAttachObjects();
}

// The flag is kept apart from the text so that an empty name and no name stay different.
void CAnimatedObject::SetName(const char* text) {
  hasName_ = text != nullptr;
  name_ = text != nullptr ? text : "";
}

// The lookups come first, so a path that is unknown or is not a mesh returns before the present
// mesh and its effects are touched.
bool CAnimatedObject::LoadMesh(const char* meshPath, bool addToWorld) {
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
  if (registry == nullptr) return false;
  const ResourceHandle handle = registry->GetIndex(meshPath);
  if (handle == kNoResource || (registry->GetType(handle) & kResourceTypeMask) != kResourceMesh) return false;
  auto* mesh = static_cast<MeshData*>(registry->GetObject(handle));
  if (mesh == nullptr) return false;

  // A second mesh replaces the first rather than leak it.
  if (Mesh != nullptr) {
    // The effects go before the instance, since they may still refer to it.
    ClearAttachObjects();
    if (CMeshInstanceServices* services = GetMeshInstanceServices()) services->Destroy(Mesh);
    Mesh = nullptr;
  }
  COrientation placement;
  placement.SetIdentity();
  placement.TurnTowards(TVector(1.0f, 0.0f, 0.0f), true);
  Init(placement, TVector(), 0.01f, mesh, -1.0f, 0.0f, 0.0f, 100.0f);
  CGameObject::SetFlag(kMeshObjectFlags, true);
  SetQueryFlags(false, false, false, false, false);
  // Effects are made only when Init has left an instance to attach them to.
  if (Mesh != nullptr) LoadAttachEffects(Mesh);
  if (addToWorld) {
    // The world takes a unique_ptr, so the object must have been made with new and must not be
    // held by another owner when addToWorld is set.
    std::unique_ptr<CGameObject> self(this);
    world->AddObject(self);
    // Refused or nowhere to file it: the object stays with whoever made it.
    (void)self.release();
  }
  return true;
}

void CAnimatedObject::Update(float dt) {
  if (Mesh == nullptr) return;
  UpdateAttachObjects(dt);
  Mesh->UpdateOps(dt);
}

void CAnimatedObject::Draw(CRenderContext& context) {
  if (visible_ != 0) {
    // The qualified call reaches the collider's own drawing. A plain RenderVisible would land in
    // this class's override, which calls Draw again without end.
    CSphereCollisionObject::RenderVisible(context);
    RenderAttachObjects(context);
  }
  // Outside the visibility test, so the debug switch also shows the boxes of hidden objects.
  if (EngineDiagSwitch != 0) DrawDebugBox(context, Bounds, 0xFFFFFFFFu);
}

TVector CAnimatedObject::GetMeshPosition() {
  if (Mesh == nullptr) return TVector();
  Mesh->UpdateWorld();
  return Mesh->GetWorld().GetPosition();
}

void CAnimatedObject::SaveState(ByteWriter& writer) const {
  writer.U16(kRecordVersion);
  writer.U8(visible_);
  writer.CString(hasName_ ? name_ : std::string());
  writer.U16(kindFlags_);
  // LoadState rejects the record when this byte is not zero.
  writer.U8(0);
  writer.U32(GetId());
  writer.U8(GetReservedByte());
  writer.U32(GetOwnerId());
  writer.U32(GetReservedWord());
  writer.U32(CGameObject::GetFlags());
  writer.U16(kindFlags_);
  // Tells the loader that a velocity follows the frame.
  writer.U8(1);
  WriteSavedFrame(writer, Placement);
  writer.Pod(Velocity);
  writer.U8(0);
  SaveAnimation(writer);
  writer.U16(kRecordEndMark);
}

// Writes a single 0 without a mesh or sequence table, otherwise a 1 followed by name, time and
// rate. With no current sequence the name is empty and the time 0, and with no previous one the
// rate is 1, so the block keeps its shape.
void CAnimatedObject::SaveAnimation(ByteWriter& writer) const {
  if (Mesh == nullptr || Mesh->GetSequenceTable() == nullptr) {
    writer.U8(0);
    return;
  }
  writer.U8(1);
  const XFormOperandStack& stack = Mesh->OperandStack();
  const AnimSequence* current = stack.GetCurrentSequence();
  writer.CString(current != nullptr ? current->name : "");
  writer.F32(current != nullptr ? stack.GetCurrentTime() : 0.0f);
  const CKeySequenceXForm* previous = stack.GetPreviousKeySequence();
  writer.F32(previous != nullptr ? previous->GetRate() : 1.0f);
}

// Reads in stages and checks the reader before each stage is applied. Visibility is the exception,
// being stored as soon as it is read. Header fields are in place before the frame is read, so a
// record cut off there leaves the new name and id on the object.
bool CAnimatedObject::LoadState(ByteReader& reader) {
  if (reader.U16() != kRecordVersion || !reader.Ok()) return false;
  visible_ = reader.U8();
  std::string name = reader.CString();
  reader.U16();  // the first copy of the kind flags counts for nothing
  const uint8_t mustBeZero = reader.U8();
  const uint32_t id = reader.U32();
  const uint8_t reservedByte = reader.U8();
  const uint32_t owner = reader.U32();
  const uint32_t reservedWord = reader.U32();
  const uint32_t flags = reader.U32();
  const uint16_t kindFlags = reader.U16();
  if (!reader.Ok() || mustBeZero != 0) return false;
  SetName(name.c_str());
  SetId(id);
  SetReservedByte(reservedByte);
  SetOwner(owner);
  SetReservedWord(reservedWord);
  CGameObject::SetFlags(flags);
  kindFlags_ = kindFlags;

  const bool hasVelocity = reader.U8() != 0;
  const COrientation placement = ReadSavedFrame(reader);
  TVector velocity;
  // A record without a velocity leaves the default one, which then replaces the object's own
  // below.
  if (hasVelocity) reader.ReadPod(velocity);
  const uint8_t mustBeZeroToo = reader.U8();
  const bool hasAnimation = reader.U8() != 0;
  if (!reader.Ok() || mustBeZeroToo != 0) return false;
  SetPlacement(placement);
  Velocity = velocity;
  if (hasAnimation) {
    // The three fields are read even if there is no mesh to play them, because the end mark comes
    // straight after them.
    std::string sequence = reader.CString();
    const float time = reader.F32();
    const float rate = reader.F32();
    if (!reader.Ok()) return false;
    RestoreAnimation(sequence, time, rate);
  }
  const uint16_t endMark = reader.U16();
  return reader.Ok() && endMark < kRecordEndLimit;
}

// Does nothing without a mesh or sequence table, and a name the table does not know leaves the
// current animation alone.
void CAnimatedObject::RestoreAnimation(const std::string& sequence, float time, float rate) {
  if (Mesh == nullptr || Mesh->GetSequenceTable() == nullptr) return;
  const AnimSequence* found = Mesh->GetSequenceTable()->Find(sequence.c_str());
  if (found != nullptr) Mesh->PlayKeySequence(found, time, 0.0f, true, rate);
}

// --- The object factory ---

namespace {

// A type's position here is its slot in the table of makers. Slots are never saved, so the order
// may change, but the count must grow with a new type.
constexpr std::array<uint16_t, 11> kSaveTypeIds = {
    kSaveTypeMaid,  kSaveTypeGuestRoom,        kSaveTypeStaff,           kSaveTypeServer,
    kSaveTypeGuest, kSaveTypeNurse,            kSaveTypeMaintenanceGuy,  kSaveTypeActivityDirector,
    kSaveTypePlaceableObject, kSaveTypeJanitor, kSaveTypeBoatCharacter,
};

int SaveTypeSlot(uint16_t typeId) {
  for (size_t i = 0; i < kSaveTypeIds.size(); ++i) {
    if (kSaveTypeIds[i] == typeId) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// Structures come with this folder; PlaceableObject.cpp supplies the maker.
std::unique_ptr<CAnimatedObject> MakePlaceableObject();

namespace {

// Built on the first call, so a maker can be installed from another file's static initialiser.
// Slots start null except the one for structures, at index 8.
std::array<AnimatedObjectCreator, kSaveTypeIds.size()>& Creators() {
  static std::array<AnimatedObjectCreator, kSaveTypeIds.size()> creators = [] {
    std::array<AnimatedObjectCreator, kSaveTypeIds.size()> table{};
    table[static_cast<size_t>(SaveTypeSlot(kSaveTypePlaceableObject))] = &MakePlaceableObject;
    return table;
  }();
  return creators;
}

}  // namespace

// A later maker replaces an earlier one for the same number, and a null one makes
// CreateObjectByTypeId return null for it again.
bool InstallObjectCreator(uint16_t typeId, AnimatedObjectCreator creator) {
  const int slot = SaveTypeSlot(typeId);
  if (slot < 0) return false;
  Creators()[static_cast<size_t>(slot)] = creator;
  return true;
}

std::unique_ptr<CAnimatedObject> CreateObjectByTypeId(uint16_t typeId) {
  const int slot = SaveTypeSlot(typeId);
  if (slot < 0) return nullptr;
  const AnimatedObjectCreator creator = Creators()[static_cast<size_t>(slot)];
  return creator != nullptr ? creator() : nullptr;
}

// --- Deck decals ---

namespace {
uint32_t nextDecalId = 0;
}

// Takes the number before raising the counter: the first mark gets 0, the next 1. Copying a mark
// copies its number and uses up no new one.
DeckDecal::DeckDecal() : Id(nextDecalId++) { Placement.SetIdentity(); }

// Marks that already exist keep their numbers, so any still held could share one with a new mark.
void RestartDeckDecalIds() { nextDecalId = 0; }
