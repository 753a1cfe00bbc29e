#pragma once
// The base of everything on board that the player can see and select: placed
// structures and the people. It is a game object whose mesh instance lives in
// a sphere collider, with the effects attached to that mesh, a display name
// and a word of kind flags that tells buildings, guests and the crew kinds
// apart without a type query. Every heir writes this class's save record
// first; the saved-game reader recreates heirs by their 16-bit type numbers.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/GameObject.h"
#include "framework/Orientation.h"
#include "level/AttachObjectCarrier.h"
#include "spatial/SphereCollisionObject.h"

class ByteReader;
class ByteWriter;
class CRenderContext;

// Bits of the kind flags; test with (flags & bit) == bit.
enum ObjectKindFlags : uint16_t {
  kKindBuilding = 0x0001,
  kKindCharacter = 0x0002,
  kKindGuest = 0x0004,
  kKindCrew = 0x0008,
  kKindServer = 0x0010,
  kKindCabin = 0x0020,
  kKindNurse = 0x0040,
  kKindJanitor = 0x0080,
  kKindActivityDirector = 0x0100,
};

// The type numbers of saved objects. 0xFFFF ends a saved object list and is
// never a type number.
enum SaveObjectTypeId : uint16_t {
  kSaveTypeMaid = 0x0AED,
  kSaveTypeGuestRoom = 0x4004,
  kSaveTypeStaff = 0x57AF,
  kSaveTypeServer = 0x5EF4,
  kSaveTypeGuest = 0x6E57,
  kSaveTypeNurse = 0x9345,
  kSaveTypeMaintenanceGuy = 0xABCD,
  kSaveTypeActivityDirector = 0xAC7D,
  kSaveTypePlaceableObject = 0xB11D,
  kSaveTypeJanitor = 0xC134,
  kSaveTypeBoatCharacter = 0xEEEE,
};
inline constexpr uint16_t kSaveObjectListEnd = 0xFFFF;

class CAnimatedObject : public CGameObject, public CSphereCollisionObject, public CAttachObjectCarrier {
 public:
  CAnimatedObject();
  ~CAnimatedObject() override;

  // Attachments, then the mesh's animation; nothing without a mesh.
  void Update(float dt) override;
  // The collider's drawing: the octree's visible pass lands in Draw.
  void RenderVisible(CRenderContext& context) override { Draw(context); }
  virtual void Draw(CRenderContext& context);

  virtual uint16_t GetSaveTypeId() const { return 0; }
  // The record below; heirs call these first and append their own fields. A
  // false load may leave part of the record applied: the caller deletes the object.
  virtual bool LoadState(ByteReader& reader);
  virtual void SaveState(ByteWriter& writer) const;
  // Characters open their statistics window, buildings their structure window.
  virtual bool OnSelected() { return false; }
  // Buildings answer their open-floor restriction, characters false.
  virtual bool RefusesOpenFloor() const = 0;
  // The mesh instance's world position (world matrix brought up to date);
  // the origin without a mesh.
  virtual TVector GetMeshPosition();
  // Characters answer whether they lie fallen.
  virtual bool IsFallen() const { return false; }
  // The object leaves the game for good (a guest whose cruise ended, one lost
  // at sea): heirs give back what they hold in other objects, then the world
  // deletes it at its next tick.
  virtual void LeaveWorld() { MarkForDestroy(); }

  // False, changing nothing, when the registry knows no mesh of that path.
  // Otherwise the collider is set up around the mesh facing +X at the origin
  // (a ghost sphere that takes part in no physics), the attached effects of
  // the mesh are made, and with addToWorld the object files itself with the
  // world under a new id: the world then owns it.
  bool LoadMesh(const char* meshPath, bool addToWorld);

  // A null text leaves the object without a name.
  void SetName(const char* text);
  // Null when the name was cleared.
  const char* GetDisplayName() const { return hasName_ ? name_.c_str() : nullptr; }

  uint16_t GetKindFlags() const { return kindFlags_; }
  bool HasKind(uint16_t bits) const { return (kindFlags_ & bits) == bits; }
  // Drawn only while set (the collider's SetVisible is another flag).
  bool IsObjectVisible() const { return visible_ != 0; }
  void SetObjectVisible(bool visible) { visible_ = visible ? 1 : 0; }

  // The game-object flag word (the collider has a flag word of its own).
  uint32_t GetObjectFlags() const { return CGameObject::GetFlags(); }

 protected:
  // Each heir's constructor ORs its bit in.
  void AddKindFlags(uint16_t bits) { kindFlags_ |= bits; }

 private:
  void SaveAnimation(ByteWriter& writer) const;
  void RestoreAnimation(const std::string& sequence, float time, float rate);

  uint8_t visible_ = 1;
  std::string name_ = "No Name";
  bool hasName_ = true;
  uint16_t kindFlags_ = 0;
};

// The 48-byte frame of the save records: nine floats of the 3 x 3 matrix as
// stored, then the position.
void WriteSavedFrame(ByteWriter& writer, const COrientation& frame);
COrientation ReadSavedFrame(ByteReader& reader);

// Makes a new, unregistered object of one type number.
using AnimatedObjectCreator = std::unique_ptr<CAnimatedObject> (*)();
// The folders that own the classes of the type numbers install their makers;
// a number outside the table of SaveObjectTypeId is refused (false).
bool InstallObjectCreator(uint16_t typeId, AnimatedObjectCreator creator);
// A new object of the type number, null for a number outside the table or one
// whose maker is not installed. Structures are known from the start.
std::unique_ptr<CAnimatedObject> CreateObjectByTypeId(uint16_t typeId);

// A mark left on a deck (vomit), kept in the ship's decal table.
struct DeckDecal {
  DeckDecal();
  COrientation Placement;  // identity orientation, zero position
  uint32_t Id = 0;          // from a counter that starts at 0
  uint32_t Reserved = 0xFFFFFFFFu;
  int32_t DeckIndex = -1;   // set by the creator
  float Scale = 1.0f;
};
// A new game numbers its marks from 0 again.
void RestartDeckDecalIds();
