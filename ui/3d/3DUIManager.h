#pragma once
// One loaded 3D interface scene: its mesh instances, its element tree, its
// camera, its lighting environment, and its per-frame update, input and
// drawing. Scenes are .mesh files whose node texts say which control each
// piece is; further meshes of the same scene hang on its attach points.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Camera.h"
#include "framework/InputEvent.h"
#include "scene/lighting/EnvironmentContext.h"
#include "ui/3d/BaseUIContainer.h"

class CRenderContext;
class CUIMeshInstance;
class MeshData;

class C3DUIManager : public CEnvironmentContext, public CBaseUIContainer {
 public:
  C3DUIManager();
  ~C3DUIManager() override;

  void Update(float dt);
  // Stores the negation in inputEnabled and answers it.
  bool SetInputDisabled(bool disabled);
  void HandleInput(const InputEvent& event);
  // The index of the new mesh instance.
  int32_t Load(const char* path, bool reset);
  void Render(CRenderContext& context);
  void Clear();

  void RegisterMeshInstance(CUIMeshInstance* instance) override;
  void AddElement(std::unique_ptr<C3DUIElement> element) override;
  TCamera* GetCamera() override { return currentCamera_; }
  const float* GetViewport() override { return viewport_; }
  C3DUIManager* GetManager() override { return this; }

  // Element i of the top level when it is a camera element, else the default camera.
  void SelectCamera(int index);
  int GetCurrentCameraIndex() const { return currentCameraIndex_; }
  TCamera* GetDefaultCamera() const { return defaultCamera_.get(); }
  // Not owned; null draws to the whole screen.
  void SetViewport(const float* box) { viewport_ = box; }
  void SetClearDepth(bool clear) { clearDepth_ = clear ? 1 : 0; }
  bool IsInputEnabled() const { return inputEnabled_ != 0; }
  const std::vector<CUIMeshInstance*>& GetMeshInstances() const { return meshInstances_; }
  void LoadSounds(const char* fileName);

  float referenceWidth = 640.0f;
  float referenceHeight = 480.0f;
  float referenceScale = 1.0f;

 private:
  void CreateElements(CBaseUIContainer& container, CUIMeshInstance* root, CMeshInstance* node);
  void AttachInstance(CUIMeshInstance* instance, bool rebind);
  void MakeDefaultCamera(const MeshData* mesh);
  void MakeEnvironment();

  uint8_t clearDepth_ = 1;
  uint8_t inputEnabled_ = 1;
  // Drawn in order; the ones Load made are also in ownedInstances_.
  std::vector<CUIMeshInstance*> meshInstances_;
  std::vector<std::unique_ptr<CUIMeshInstance>> ownedInstances_;
  TCamera* currentCamera_ = nullptr;
  std::unique_ptr<TCamera> defaultCamera_;
  int currentCameraIndex_ = -1;
  const float* viewport_ = nullptr;
};

// The sound file of a scene: the path cut at its first ".mesh" (any case),
// with ".bsnd" appended.
std::string SceneSoundFileName(const char* meshPath);
