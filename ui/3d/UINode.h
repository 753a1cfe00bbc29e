#pragma once
// Three small scene elements that are not clicked: a node that screens move
// (its rest placement composed between two frames), a camera that follows an
// animated camera node, and an attach point onto which a later mesh of the
// same scene is hung.
#include <cstdint>
#include <memory>

#include "framework/Camera.h"
#include "ui/3d/3DUIElement.h"

class CUINode : public C3DUIElement {
 public:
  const char* GetTypeName() const override { return "Node"; }
  void ReadProperties(const char* text, int nodeIndex) override;
  void BindCollisionJoints(CMeshInstance* piece) override;
  void SetMesh(CUIMeshInstance* scene, bool bind) override;

  // The mesh's rest placement becomes pre x rest x post.
  void ApplyTransform();
  COrientation& PreFrame() { return preFrame_; }
  COrientation& PostFrame() { return postFrame_; }
  const COrientation& RestFrame() const { return restFrame_; }

 private:
  COrientation restFrame_;
  COrientation preFrame_;
  COrientation postFrame_;
};

class CUICamera : public C3DUIElement {
 public:
  CUICamera() { ownsMesh_ = 0; }
  const char* GetTypeName() const override { return "Camera"; }
  void ReadProperties(const char* text, int nodeIndex) override;
  void Update(float dt) override;

  TCamera* GetCamera() const { return camera_.get(); }
  int GetCameraNode() const { return cameraNode_; }

 private:
  std::unique_ptr<TCamera> camera_;
  int cameraNode_ = -1;
};

class CUIAttachPoint : public C3DUIElement {
 public:
  CUIAttachPoint() { ownsMesh_ = 0; }
  const char* GetTypeName() const override { return "Attach Point"; }
  void ReadProperties(const char* text, int nodeIndex) override;

  // Hangs the instance so that its attach node sits on this point's node.
  void Attach(CUIMeshInstance* instance);
  int GetNodeIndex() const { return nodeIndex_; }

 private:
  int nodeIndex_ = -1;
};

// The camera of a type-107 node: lens from its data block, frame from the node.
void SetCameraFromNode(TCamera& camera, const MeshNode& node);
