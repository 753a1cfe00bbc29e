#pragma once
// A node of the transform tree: a fixed rest transform in its parent's frame,
// an animated local transform computed on demand from the top of its operand
// stack, and a world transform computed on demand from the parent's. Setters
// and animation only clear valid bits; readers recompute what is stale,
// parents first.
#include <cstdint>
#include <vector>

#include "framework/Orientation.h"
#include "mesh/XFormOperandStack.h"

struct AnimSequence;
class KeyTrack;

class CXFormNode {
 public:
  // Bits of both flag words.
  static constexpr uint16_t kMatrixValid = 0x1;
  static constexpr uint16_t kNotIdentity = 0x2;
  static constexpr uint16_t kScaled = 0x4;
  static constexpr uint16_t kNonUniform = 0x8;
  static constexpr uint16_t kMirrored = 0x10;
  static constexpr uint16_t kKindMask = 0x1E;
  // World word: the derived (skin) matrix is valid. Local word: cleared by
  // invalidation together with bit 0.
  static constexpr uint16_t kDerivedValid = 0x20;
  static constexpr int kOperandWarningCount = 30;

  CXFormNode();
  CXFormNode(const CXFormNode&) = delete;
  CXFormNode& operator=(const CXFormNode&) = delete;

  virtual void EvaluateLocal();
  virtual float EvaluateWeight();
  virtual ~CXFormNode();
  virtual const char* GetName() const { return nullptr; }

  // Tree.
  void AttachChild(CXFormNode* child, const COrientation* matrix);
  void DetachChild(CXFormNode* child);
  void Detach();
  CXFormNode* GetRoot();
  CXFormNode* GetParent() const { return parent_; }
  const std::vector<CXFormNode*>& GetChildren() const { return children_; }

  // Matrices.
  void SetLocalMatrix(const COrientation& matrix, bool classify);
  void SetLocalOverride(const COrientation& matrix, bool keepAnimating);
  const COrientation& GetRestLocal() const { return restLocal_; }
  const COrientation& GetLocal();
  void UpdateWorld();
  const COrientation& GetWorld();
  float GetWorldScale();
  const COrientation& GetPreviousWorld() const { return previousWorld_; }
  void InvalidateWorld();
  void InvalidateAll();
  // The operand stack is evaluated again at the next read.
  void InvalidateLocal();
  uint16_t GetWorldFlags() const { return worldFlags_; }
  uint16_t GetLocalFlags() const { return localFlags_; }
  // Bones keep their skin matrix valid through world bit 5.
  void SetDerivedValid() { worldFlags_ |= kDerivedValid; }

  // Animation data.
  KeyTrack* GetKeyTrack() const { return keyTrack_; }
  void SetKeyTrack(KeyTrack* track) { keyTrack_ = track; }
  bool IsAnimationRoot() const { return animationRoot_ != 0; }
  void SetAnimationRoot(bool root) { animationRoot_ = root ? 1 : 0; }
  void SetFrameSnap(uint8_t snap, bool recursive);
  bool IsAnimated() const;

  // Operand stack.
  XFormOperandStack& OperandStack() { return stack_; }
  const XFormOperandStack& OperandStack() const { return stack_; }
  void AddOwnedOp(CXFormControlOp* operation);
  int PushOperand(CXFormControlOp* operation, int layerId, bool removeReplaced, bool recursive);
  int FindInputOperand(int index, int n) const;
  // Index of the first operand of operation, or -1.
  int FindOperandOf(const CXFormControlOp* operation) const;
  void EvaluateInput(COrientation& out, int index, int n);
  // The weight of input n of operand index; 1.0 when that input is missing.
  float EvaluateInputWeight(int index, int n);
  int RemoveOperand(int index);
  void RemoveBlendOperand(int index, int keptInput, size_t nodeSlot);
  void ClearOperands(bool recursive);
  void UpdateOps(float dt);

  // Sequences and markers.
  void PlayKeySequence(const AnimSequence* sequence, float startTime, float blendTime, bool recursive, float rate);
  void PushMarker(uint32_t markerId, bool recursive, int layerId);

 private:
  bool HasValidBits() const;
  void ClassifyRestMatrix();
  void ComputeWorldScale();
  int FindInsertionPoint(int layerId) const;
  void LinkInputs(int index);
  int RemoveReplaced(int index);

  uint16_t worldFlags_ = kMatrixValid;
  uint16_t localFlags_ = kMatrixValid;
  COrientation restLocal_;
  COrientation world_;
  CXFormNode* parent_ = nullptr;
  std::vector<CXFormNode*> children_;
  COrientation evaluatedLocal_;
  float worldScale_ = 1.0f;
  COrientation previousWorld_;
  XFormOperandStack stack_;
  KeyTrack* keyTrack_ = nullptr;
  uint8_t animationRoot_ = 0;
};
