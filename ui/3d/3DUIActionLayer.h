#pragma once
// The action layer of a screen drawn as a 3D interface scene. It owns one
// scene, passes it the layer's updates and input, and draws it.
#include <memory>

#include "framework/UIActionLayer.h"
#include "ui/3d/3DUIManager.h"

class C3DUIActionLayer : public CUIActionLayer {
 public:
  C3DUIActionLayer();
  ~C3DUIActionLayer() override;

  // False for a null or missing path (the current scene stays); otherwise
  // the scene is replaced, whatever the mesh load finds.
  bool LoadScene(const char* path);
  C3DUIManager* GetScene() const { return scene_.get(); }

  void Update(float dt) override;
  void HandleInput(const InputEvent& event) override;
  void Render(RenderContextService* context, CpuSurface*& lockedSurface) override;

 private:
  std::unique_ptr<C3DUIManager> scene_;
};
