/*
 * Loads interface scenes from mesh files and runs them frame by frame. Load creates a mesh
 * instance, walks its node tree to build the matching elements, then ties in cameras, lights,
 * attach points and sounds; a load with reset starts from an empty scene and makes a new
 * environment, while one without reset adds to what is there. The instance list and the element
 * tree are parallel views of the same scene: Update and Render go through both, whereas input
 * reaches the elements alone. Render depends on a current camera, which is either a "Camera"
 * element or the default one taken from the mesh.
 */
#include "ui/3d/3DUIManager.h"

#include <strings.h>

#include <algorithm>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "level/CutScene.h"
#include "level/WeatherSystem.h"
#include "mesh/MeshInstance.h"
#include "scene/FogState.h"
#include "scene/RenderContext.h"
#include "scene/lighting/LightManager.h"
#include "ui/3d/3DUIContainer.h"
#include "ui/3d/3DUISoundFile.h"
#include "ui/3d/UIMeshInstance.h"
#include "ui/3d/UINode.h"

namespace {

// Attach effects start in their running state.
constexpr int kEffectWarmUpSteps = 600;
// Together with the step count this covers up to 600 * 0.033 = 19.8 simulated seconds.
constexpr float kEffectWarmUpStep = 0.033f;
constexpr float kSceneAspect = 1.3333334f;

}  // namespace

std::string SceneSoundFileName(const char* meshPath) {
  std::string name = meshPath != nullptr ? meshPath : "";
  // Adding 5 to i, rather than subtracting from size(), keeps the unsigned comparison right for
  // names shorter than the extension. "ui/Menu.MESH" gives "ui/Menu.bsnd", and "a.mesh.bak" gives
  // "a.bsnd".
  for (size_t i = 0; i + 5 <= name.size(); ++i) {
    if (strncasecmp(name.c_str() + i, ".mesh", 5) == 0) {
      name.resize(i);
      break;
    }
  }
  return name + ".bsnd";
}

C3DUIManager::C3DUIManager() {
  // The environment is made by the first reset load.
  delete lightManager;
  // Must be null after the delete, because Clear and MakeEnvironment delete it again. Until a
  // reset load it stays null, which Load checks before registering lights.
  lightManager = nullptr;
}

C3DUIManager::~C3DUIManager() { Clear(); }

void C3DUIManager::Clear() {
  // Elements go first, while the mesh instances and cameras still exist. currentCamera_ may point
  // into a camera element just removed or at defaultCamera_, so it is dropped along with them.
  RemoveAll();
  currentCameraIndex_ = -1;
  currentCamera_ = nullptr;
  defaultCamera_.reset();
  delete lightManager;
  lightManager = nullptr;
  delete weatherSystem;
  weatherSystem = nullptr;
  // This list also holds registered instances that the manager does not own; those are forgotten
  // here, not destroyed.
  meshInstances_.clear();
  // Later meshes hang on earlier ones: they go first.
  while (!ownedInstances_.empty()) ownedInstances_.pop_back();
}

bool C3DUIManager::SetInputDisabled(bool disabled) {
  inputEnabled_ = disabled ? 0 : 1;
  return inputEnabled_ != 0;
}

void C3DUIManager::MakeDefaultCamera(const MeshData* mesh) {
  const int node = mesh != nullptr ? mesh->FindNodeByType(kCameraNodeType) : -1;
  // Without a camera node there is no default camera, and Render draws nothing unless a "Camera"
  // element supplies the view.
  if (node < 0) return;
  defaultCamera_ = std::make_unique<TCamera>();
  defaultCamera_->SetAspect(kSceneAspect);
  SetCameraFromNode(*defaultCamera_, mesh->nodes[static_cast<size_t>(node)]);
  // A "Camera" element made from this mesh stays the view.
  if (currentCameraIndex_ == -1) currentCamera_ = defaultCamera_.get();
}

void C3DUIManager::MakeEnvironment() {
  if (fogState != nullptr) *fogState = FogState();
  delete lightManager;
  lightManager = new CLightManager(nullptr);
  delete weatherSystem;
  weatherSystem = new CWeatherSystem();
}

// The order matters: the instance is stored before its elements are created, the default camera
// comes after the elements so that it can see whether one of them took the view, and the
// environment must exist before the node lights are registered with it.
int32_t C3DUIManager::Load(const char* path, bool reset) {
  if (reset) Clear();
  const auto index = static_cast<int32_t>(meshInstances_.size());
  auto owned = std::make_unique<CUIMeshInstance>();
  CUIMeshInstance* instance = owned.get();
  instance->InitByName(path, nullptr, nullptr);
  instance->LoadAttachEffects(instance);
  // Stops early once the instance has no attach objects left, so meshes without effects cost
  // nothing here.
  for (int i = 0; i < kEffectWarmUpSteps && !instance->GetAttachObjects().empty(); ++i) {
    instance->UpdateAttachObjects(kEffectWarmUpStep);
  }
  instance->SelectLod(true);
  ownedInstances_.push_back(std::move(owned));
  meshInstances_.push_back(instance);
  CreateElements(*this, instance, instance);
  if (reset) {
    MakeDefaultCamera(instance->GetMesh());
    MakeEnvironment();
  }
  // Init made the lights that move with the instance; the rest go to the scene.
  if (lightManager != nullptr) instance->RegisterNodeLights(*lightManager, true);
  // The first mesh is the base of the scene; only later ones look for an attach point among the
  // existing elements.
  if (meshInstances_.size() > 1) AttachInstance(instance, true);
  LoadSounds(SceneSoundFileName(path).c_str());
  return index;
}

void C3DUIManager::CreateElements(CBaseUIContainer& container, CUIMeshInstance* root, CMeshInstance* node) {
  int controlNode = -1;
  std::unique_ptr<C3DUIElement> control = container.CreateControl(root, node, controlNode);
  CBaseUIContainer* target = &container;
  if (control != nullptr) {
    // The raw pointer stays valid after the move below, since only ownership changes hands. Parts
    // and children of a container go into it; those of any other control go into the surrounding
    // container.
    if (auto* nested = dynamic_cast<C3DUIContainer*>(control.get())) target = nested;
    container.AddElement(std::move(control));
  }
  target->CreateParts(root, node);
  for (const LinkedInstance& child : node->GetLinkedChildren()) {
    if (child.instance != nullptr) CreateElements(*target, root, child.instance.get());
  }
}

void C3DUIManager::AddElement(std::unique_ptr<C3DUIElement> element) {
  // The name has to be read before the move, which leaves element empty.
  const bool camera = element != nullptr && strcasecmp(element->GetName().c_str(), "Camera") == 0;
  CBaseUIContainer::AddElement(std::move(element));
  if (camera) SelectCamera(FindIndex("Camera"));
}

void C3DUIManager::SelectCamera(int index) {
  // A bad index or an element of another type falls back to the default camera; if there is none,
  // the current view stays as it was.
  if (auto* camera = dynamic_cast<CUICamera*>(GetElement(index)); camera != nullptr) {
    currentCamera_ = camera->GetCamera();
    currentCameraIndex_ = index;
  } else if (defaultCamera_ != nullptr) {
    currentCamera_ = defaultCamera_.get();
    currentCameraIndex_ = -1;
  }
}

void C3DUIManager::RegisterMeshInstance(CUIMeshInstance* instance) {
  // A second entry for the same instance would be updated and drawn twice per frame.
  if (instance == nullptr ||
      std::find(meshInstances_.begin(), meshInstances_.end(), instance) != meshInstances_.end()) {
    return;
  }
  AttachInstance(instance, false);
  meshInstances_.push_back(instance);
}

void C3DUIManager::AttachInstance(CUIMeshInstance* instance, bool rebind) {
  const std::string location = instance->GetAttachLocation();
  if (instance->GetParent() != nullptr) instance->Detach();
  if (!location.empty()) {
    if (auto* point = dynamic_cast<CUIAttachPoint*>(FindElementAny(location))) {
      instance->SetAnimationRoot(true);
      point->Attach(instance);
    }
  }
  if (!rebind) return;
  // The elements of a loaded mesh were created before it was attached, so those that refer to this
  // instance are given it again. Registered instances skip this step.
  Walk(
      [instance](C3DUIElement& element) {
        if (element.GetSceneInstance() == instance) element.SetMesh(instance, false);
        return false;
      },
      true);
}

void C3DUIManager::LoadSounds(const char* fileName) {
  if (!DataFileExists(fileName)) return;
  uint32_t size = 0;
  FileBuffer data = LoadFile(fileName, &size);
  if (data == nullptr) return;
  std::vector<UISoundRecord> records;
  if (Parse3DUISoundFile(reinterpret_cast<const uint8_t*>(data.get()), size, records)) {
    Apply3DUISounds(*this, records);
  }
}

void C3DUIManager::Update(float dt) {
  if (weatherSystem != nullptr) weatherSystem->Update(dt);
  for (const std::unique_ptr<C3DUIElement>& child : children_) {
    if (child != nullptr) child->Update(dt);
  }
  for (CUIMeshInstance* instance : meshInstances_) {
    instance->UpdateOps(dt);
    instance->UpdateAttachObjects(dt);
  }
}

void C3DUIManager::HandleInput(const InputEvent& event) {
  if (inputEnabled_ == 0) return;
  for (const std::unique_ptr<C3DUIElement>& child : children_) {
    if (child != nullptr) child->HandleInput(event);
  }
}

void C3DUIManager::Render(CRenderContext& context) {
  if (currentCamera_ == nullptr) return;
  CEnvironmentContext* previous = context.GetEnvironment();
  context.SetEnvironment(this);
  const float* box = viewport_;
  const float height = box != nullptr ? box[4] - box[1] : 0.0f;
  // The viewport box holds its minimum corner at 0 and 1 and its maximum at 3 and 4: 0, 0 to 640,
  // 480 gives 640 / 480 = 1.333. No box, or one of zero height, uses kSceneAspect and avoids the
  // division.
  currentCamera_->SetAspect(box != nullptr && height != 0.0f ? (box[3] - box[0]) / height : kSceneAspect);
  context.SetCamera(currentCamera_, box);
  context.BeginScene(box, nullptr, true);
  if (clearDepth_ != 0) context.Clear(true, false, 0xFF000000u);
  for (CUIMeshInstance* instance : meshInstances_) {
    context.DrawMesh(instance);
    instance->RenderAttachObjects(context);
  }
  for (const std::unique_ptr<C3DUIElement>& child : children_) {
    if (child != nullptr) child->Render(context);
  }
  context.Flush();
  context.EndScene();
  // The context is shared with other drawing, so the environment found on entry is put back after
  // the scene has ended.
  context.SetEnvironment(previous);
}
