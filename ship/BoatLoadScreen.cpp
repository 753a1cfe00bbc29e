// The cruise level's loading screen: the progress picture and the picture of
// the chosen course, centred, on a layer that lives only while the level loads.
#include <algorithm>

#include "framework/GameWorld.h"
#include "framework/UIActionLayer.h"
#include "ship/BoatLevel.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UIManager.h"
#include "ui/UISprite.h"
#include "ui/image/ArtSet.h"
#include "ui/image/ArtSprite.h"

namespace {

constexpr int32_t kProgressElementId = 1;
constexpr int32_t kCoursesElementId = 2;
constexpr int kCourseFrames[] = {15, 6, 4, 10, 13, 7, 1, 9, 2, 11, 8, 3, 12, 5, 0, 14, 16};

CourseSelectionQuery g_courseSelection = nullptr;

// The sprite's frame 0 centred on the screen, handed to the layer's manager.
CUISprite* AddCentredSprite(CGameWorld& world, CArtSet& art, CUIManager& manager, const char* name, int32_t id) {
  CArtSprite* sprite = art.CreateSprite(name);
  if (sprite == nullptr) return nullptr;
  sprite->SetFrame(0);
  const uint32_t width = world.GetScreenWidth();
  const uint32_t height = world.GetScreenHeight();
  const int x = static_cast<int>((width - static_cast<uint32_t>(sprite->GetFrameWidth())) / 2);
  const int y = static_cast<int>((height - static_cast<uint32_t>(sprite->GetFrameHeight())) / 2);
  auto* element = new CUISprite(id, sprite, x, y, false);
  manager.AddElement(element);
  return element;
}

}  // namespace

int LoadScreenCourseFrame(int selection) {
  if (selection < 0 || selection >= static_cast<int>(std::size(kCourseFrames))) return 0;
  return kCourseFrames[selection];
}

void InstallCourseSelectionQuery(CourseSelectionQuery query) { g_courseSelection = query; }

bool CBoatLevel::ShowLoadScreen() {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return false;
  auto layer = std::make_unique<CUIActionLayer>();
  layer->SetActive(true);
  layer->MarkForDestroy();
  CArtSet* art = GetLayerArtSet(*layer);
  CUIManager* manager = GetLayerUIManager(*layer);
  if (!DataFileExists(kLoadScreenArt) || art == nullptr || manager == nullptr ||
      art->Load(kLoadScreenArt) == 0) {
    return false;
  }
  loadProgress_ = AddCentredSprite(*world, *art, *manager, "Progress", kProgressElementId);
  if (CUISprite* courses = AddCentredSprite(*world, *art, *manager, "Courses", kCoursesElementId)) {
    courses->GetSprite()->SetFrame(LoadScreenCourseFrame(g_courseSelection != nullptr ? g_courseSelection() : -1));
  }
  loadScreen_ = layer.get();
  world->PushLayer(layer.release());
  return true;
}

void CBoatLevel::UpdateLoadScreen(uint32_t stage) {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr || loadScreen_ == nullptr) return;
  const auto& layers = world->GetLayers();
  // The world removes the layer at its first tick after the load.
  if (std::find(layers.begin(), layers.end(), loadScreen_) == layers.end()) {
    loadScreen_ = nullptr;
    loadProgress_ = nullptr;
    return;
  }
  if (loadProgress_ != nullptr) loadProgress_->GetSprite()->SetFrame(static_cast<int>(stage));
  RasterizerService* rasterizer = world->GetRasterizer();
  if (rasterizer == nullptr) return;
  CpuSurface* locked = nullptr;
  loadScreen_->Render(world->GetRenderContext(), locked);
  if (locked != nullptr) rasterizer->UnlockBackBuffer();
  rasterizer->Present();
}
