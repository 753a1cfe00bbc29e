/*
 * Maps build button ids to catalogue records and window places, and fills the information window
 * from them. OnAdded creates the picture, text box and name field once; ShowStructureInfo then
 * rewrites them for each hovered button and moves the window. The elements stand offset_ below the
 * window's top, and the drag area and the mouse test follow that same offset.
 */
#include "screens/ingame/BuildWindow.h"

#include <array>
#include <cstdio>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "screens/frontend/FrontEndServices.h"
#include "screens/ingame/InterfaceLayout.h"
#include "ship/StructureCatalogue.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UIListBox.h"
#include "ui/UISprite.h"
#include "ui/UITextField.h"
#include "ui/image/ArtSprite.h"

namespace {

// The catalogue list of each tens digit of the build button ids.
constexpr std::array<StructureKind, 10> kButtonLists = {
    kBarKind,         kBathroomKind,   kEmployeeFacilityKind, kExteriorEntertainmentKind, kGuestRoomKind,
    kInteriorEntertainmentKind, kRestaurantKind, kRetailShopKind,  kServiceBuildingKind,   kDecorativeObjectKind,
};

// One build button's window position and picture frame, found by id and not by position in the
// table.
struct PlaceRow {
  int32_t id;
  BuildWindowPlace place;
};

// The frames do not follow the id order and must stay below kBuildingPicFrames (55): button 122
// puts the window at 145, 106 with frame 54. Ids without a row, such as 105, have no place even
// though they are valid button ids.
constexpr PlaceRow kPlaces[] = {
    {101, {194, 253, 12}}, {102, {145, 253, 33}}, {103, {96, 253, 26}},  {104, {47, 253, 38}},
    {111, {145, 204, 21}}, {112, {96, 204, 13}},  {113, {47, 204, 43}},  {121, {194, 106, 23}},
    {122, {145, 106, 54}}, {123, {96, 106, 30}},  {124, {47, 106, 24}},  {131, {243, 198, 37}},
    {132, {194, 198, 22}}, {133, {145, 198, 6}},  {134, {96, 198, 1}},   {135, {47, 198, 40}},
    {141, {390, 57, 50}},  {142, {390, 57, 49}},  {143, {390, 57, 11}},  {144, {341, 57, 10}},
    {145, {292, 57, 53}},  {146, {243, 57, 52}},  {147, {194, 57, 45}},  {148, {145, 57, 44}},
    {149, {96, 57, 42}},   {150, {47, 57, 41}},   {151, {243, 351, 8}},  {152, {194, 351, 31}},
    {153, {145, 351, 47}}, {154, {96, 351, 27}},  {155, {47, 351, 0}},   {161, {390, 302, 3}},
    {162, {390, 302, 18}}, {163, {341, 302, 51}}, {164, {292, 302, 17}}, {165, {243, 302, 16}},
    {166, {194, 302, 34}}, {167, {145, 302, 9}},  {168, {96, 302, 25}},  {169, {47, 302, 46}},
    {171, {96, 247, 7}},   {172, {47, 247, 32}},  {181, {96, 155, 14}},  {182, {47, 155, 15}},
    {191, {390, 296, 20}}, {192, {390, 296, 19}}, {193, {390, 296, 48}}, {194, {341, 296, 2}},
    {195, {292, 296, 29}}, {196, {243, 296, 28}}, {197, {194, 296, 5}},  {198, {145, 296, 4}},
    {199, {96, 296, 36}},  {200, {47, 296, 35}},
};

constexpr int kWindowWidth = 350;
constexpr int kWindowHeight = 150;
constexpr uint32_t kInfoColour = 0x1122FFu;
constexpr uint32_t kNameColour = 0xEE22FFu;

}  // namespace

CCommonStructureAttributes* GetStructureTypeForButton(int32_t buttonId) {
  // This range keeps the list index within the ten entries of kButtonLists and the subtraction
  // from going negative.
  if (buttonId < 101 || buttonId > 200) return nullptr;
  // Counting from 101 keeps the tenth button in its own list: 110 gives list 0, entry 9, and 147
  // gives 46, so list 4, entry 6. Lists may be shorter than ten, hence the size check below.
  const size_t list = static_cast<size_t>(buttonId - 101) / 10;
  const size_t entry = static_cast<size_t>(buttonId - 101) % 10;
  const std::vector<CCommonStructureAttributes*>& types = GetStructureTypes(kButtonLists[list]);
  return entry < types.size() ? types[entry] : nullptr;
}

// Leaves out untouched when the id has no row.
bool GetBuildWindowPlace(int32_t buttonId, BuildWindowPlace& out) {
  for (const PlaceRow& row : kPlaces) {
    if (row.id != buttonId) continue;
    out = row.place;
    return true;
  }
  return false;
}

std::string StructureInfoText(const CCommonStructureAttributes& type) {
  char cost[64];
  std::snprintf(cost, sizeof(cost), "Cost: %.2f\n", static_cast<double>(type.Cost));
  std::string text = cost;
  // No prerequisite and an unknown one are told apart here: an empty name reads "None", while a
  // name the catalogue cannot find reads "Bad Prerequisite".
  if (type.Prerequisite.empty()) {
    text += "Prerequisite Needed: None\n";
  } else if (const CCommonStructureAttributes* needed = FindStructureType(type.Prerequisite.c_str())) {
    text += "Prerequisite Needed: " + needed->FriendlyName + "\n";
  } else {
    text += "Bad Prerequisite\n";
  }
  return text + "Description: " + type.Description + "\n";
}

CBuildWindow::~CBuildWindow() {
  if (CUIManager* manager = GetLayerUIManager(*this)) manager->DeleteAll();
}

void CBuildWindow::OnAdded(bool added) {
  CUIDragableElement::OnAdded(added);
  CArtSet* art = GetLayerArtSet(*this);
  CUIManager* manager = GetLayerUIManager(*this);
  if (art != nullptr && art->LoadMapped(kBuildArtSet) == 0) DebugPrintf("Build window: cannot read %s\n", kBuildArtSet);
  RegisterFrontEndSound(kIngameRolloverSound);
  RegisterFrontEndSound(kDownClickSound);
  SetClearFrame(false);
  CGameWorld* world = GetGameWorld();
  offset_ = PanelRestOffsetForWidth(world != nullptr ? world->GetScreenWidth() : 0);
  const int d = offset_;
  // The window is made taller by d, since its elements start d below the top. Only the part they
  // cover can be dragged: with d = 100 the window spans 0 to 250 and the drag area 100 to 250.
  SetWindowRect(0, 0, kWindowWidth, kWindowHeight + d);
  SetDragRect(0, d, kWindowWidth, kWindowHeight + d);
  CUIResourceCache* cache = GetUIResourceCache();
  // Without a manager or font cache the window stays empty and its element pointers null, which
  // ShowStructureInfo checks for.
  if (manager == nullptr || cache == nullptr) return;
  backdrop_ = new CUISprite(1, art != nullptr ? art->CreateSprite("Background") : nullptr, 0, d, false);
  manager->AddElement(backdrop_);
  picture_ = new CUISprite(4, art != nullptr ? art->CreateSprite("BuildingPics") : nullptr, 0, d, false);
  // The frames are pictures of different structures, so the sprite must hold the one chosen by
  // SetFrame instead of playing through them.
  if (CArtSprite* pictures = picture_->GetSprite()) pictures->animating = false;
  manager->AddElement(picture_);
  CFont* infoFont = cache->GetFont("arial", 10, kInfoColour, false, false, true, 0, 1, 0, 2);
  CFont* nameFont = cache->GetFont("arial", 9, kNameColour, true, false, true, 0, 1, 0, 2);
  infoBox_ = new CUIListBox(2, infoFont, nullptr, 159, d + 25, 341, d + 132, 0, 0, 0);
  manager->AddElement(infoBox_);
  nameField_ = new CUITextField(3, nameFont, nullptr, 32, d + 119, 126, d + 147, false);
  nameField_->alignment = 1;
  nameField_->editable = false;
  manager->AddElement(nameField_);
}

bool CBuildWindow::IsMouseOver() {
  CGameWorld* world = GetGameWorld();
  InputService* input = world != nullptr ? world->GetInputManager() : nullptr;
  if (input == nullptr || !CUIDragableElement::IsMouseOver()) return false;
  int x = 0;
  int y = 0;
  input->GetCursorPos(x, y);
  UIRect rect;
  GetWindowRect(&rect);
  // With the window's top at 50 and an offset of 100, the pointer counts from y = 150 down; the
  // band from 50 to 149 does not.
  return y >= rect.top + offset_;
}

void CBuildWindow::ShowStructureInfo(int32_t buttonId) {
  const CCommonStructureAttributes* type = GetStructureTypeForButton(buttonId);
  // An id without a structure leaves the previous text, picture and position as they were.
  if (type == nullptr) return;
  if (infoBox_ != nullptr) {
    infoBox_->Clear();
    infoBox_->AddText(StructureInfoText(*type).c_str());
  }
  if (nameField_ != nullptr) {
    nameField_->Clear();
    nameField_->AddText(type->FriendlyName.c_str());
  }
  BuildWindowPlace place;
  // The text is already replaced at this point; for a button without a place, the position and
  // picture stay unchanged.
  if (!GetBuildWindowPlace(buttonId, place)) return;
  MoveWindowTo(place.x, place.y);
  if (picture_ != nullptr && picture_->GetSprite() != nullptr) picture_->GetSprite()->SetFrame(place.frame);
}
