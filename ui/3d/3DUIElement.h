#pragma once
// A control of a 3D interface scene: a named object bound to one piece of the
// scene mesh, with a state code, a tooltip, mesh visibility that can follow
// the state, animations on its mesh and a pointer hit test cast from the
// scene camera. Screens find elements by name and poll their states.
#include <cstdint>
#include <string>

#include "framework/InputEvent.h"
#include "framework/Orientation.h"

class CBaseUIContainer;
class CMeshInstance;
class CRenderContext;
class CUIMeshInstance;
class CXFormNode;
struct HitRecord;
class MeshNode;
class RayInfo;
struct AnimSequence;

// State codes shared with the 2D interface, plus hidden.
enum : int32_t {
  k3DStateHidden = 0,
  k3DStateNormal = 1,
  k3DStateOver = 2,
  k3DStatePressed = 3,
  k3DStatePressedSelected = 4,
  k3DStateSelected = 5,
  k3DStateSelectedOver = 6,
  k3DStateDisabled = 7,
  k3DStateDisabledOver = 8,
  k3DStateTextEntered = 9,
};

inline constexpr int32_t kLeftButtonPressed = 0x7FFFFFFF;
inline constexpr int32_t kLeftButtonReleased = static_cast<int32_t>(0x80000001u);
inline constexpr int32_t kRightButtonReleased = static_cast<int32_t>(0x80000002u);
inline constexpr float kTooltipDelay = 0.5f;

class C3DUIElement {
 public:
  C3DUIElement();
  virtual ~C3DUIElement();
  C3DUIElement(const C3DUIElement&) = delete;
  C3DUIElement& operator=(const C3DUIElement&) = delete;

  virtual void PlayAnimation(const AnimSequence* sequence, float startTime, float blendTime, bool recursive,
                             float rate);
  virtual void SetParent(CBaseUIContainer* container) { parent_ = container; }
  virtual const char* GetTypeName() const { return "Generic Control"; }
  virtual void ReadProperties(const char* text, int nodeIndex);
  virtual bool IsSelected() const;
  virtual bool IsDown() const;
  virtual bool IsDisabled() const;
  virtual void SetSelected(bool selected);
  virtual bool HitTest(int x, int y);
  virtual void Render(CRenderContext& context) { (void)context; }
  virtual void SetState(int32_t state);
  virtual void HandleInput(const InputEvent& event) { (void)event; }
  virtual void Update(float dt);
  virtual void SetActive(bool active) { active_ = active ? 1 : 0; }
  virtual void SetParentID(const std::string& id) { parentId_ = id; }
  virtual void BindCollisionJoints(CMeshInstance* piece);
  virtual void SetMesh(CUIMeshInstance* scene, bool bind);

  void PlayAnimationByName(const char* name);
  // Null means the element's own mesh.
  void HideMesh(CMeshInstance* instance = nullptr);
  void ShowMesh(CMeshInstance* instance = nullptr);

  int32_t GetState() const { return state_; }
  const std::string& GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  bool IsActive() const { return active_ != 0; }
  bool IsMeshHidden() const { return meshHidden_ != 0; }
  bool OwnsMesh() const { return ownsMesh_ != 0; }
  bool IsContainer() const { return isContainer_ != 0; }
  const std::string& GetTooltip() const { return tooltip_; }
  void SetTooltip(const std::string& text) { tooltip_ = text; }
  float GetHoverTime() const { return hoverTime_; }
  CMeshInstance* GetMesh() const { return mesh_; }
  CMeshInstance* GetCollisionMesh() const { return collisionMesh_; }
  const std::string& GetParentID() const { return parentId_; }
  CBaseUIContainer* GetParent() const { return parent_; }
  CUIMeshInstance* GetSceneInstance() const { return sceneInstance_; }

 protected:
  // The pointer ray from the scene camera; false without parent or camera.
  bool MakePointerRay(int x, int y, RayInfo& ray) const;
  // The pointer ray against the flat text box (x0, y0, z0, x1, y1, z1) that
  // lies at x = x1 in frame under node; the hit record (surface u along the
  // text from y0, v down from z1) goes to out either way.
  bool HitTextBox(int x, int y, CXFormNode* node, const COrientation& frame, const float box[6], HitRecord& out) const;
  // The instance that shows or hides with the element; JOINT_COLLISION pieces
  // never become visible.
  static bool IsCollisionPiece(const CMeshInstance& instance);

  int32_t state_ = k3DStateNormal;
  std::string name_;
  uint8_t active_ = 1;
  uint8_t stateDrivesVisibility_ = 1;
  uint8_t meshHidden_ = 0;
  uint8_t ownsMesh_ = 1;
  float hoverTime_ = 0.0f;
  std::string tooltip_;
  CMeshInstance* mesh_ = nullptr;
  CMeshInstance* collisionMesh_ = nullptr;
  std::string parentId_;
  CBaseUIContainer* parent_ = nullptr;
  CUIMeshInstance* sceneInstance_ = nullptr;
  uint8_t isContainer_ = 0;
};

// Pointer states for the tooltip timer: over, pressed, pressed while selected,
// selected and over.
bool IsPointerOverState(int32_t state);
// The rotation and position of a mesh node as a frame.
COrientation NodeFrameOf(const MeshNode& node);
// The float at byte offset of a node's data block; fallback when it is short.
float NodeDataFloat(const MeshNode& node, size_t offset, float fallback);
