#pragma once
// The structure information window beside the build menu: the picture, name,
// cost, prerequisite and description of the structure under the mouse. The
// interface creates one, pushes it hidden and fills it on hover; the player
// can drag it. Also the numbering of the build buttons: id 100 + 10 t + k is
// entry k (from 1) of the catalogue's list t.
#include <cstdint>
#include <string>

#include "ui/UIDragableElement.h"

class CCommonStructureAttributes;
class CUIListBox;
class CUISprite;
class CUITextField;

inline constexpr const char* kBuildArtSet = "Data/UI/BUILD2D/Build2D.bin";
inline constexpr int kBuildingPicFrames = 55;

// The structure type of a build button (101-200); null for any other id and
// for an entry past the end of its list. The catalogue owns the record.
CCommonStructureAttributes* GetStructureTypeForButton(int32_t buttonId);

// Where the window stands (800 x 600 layout) and which picture it shows for a
// build button; false for an id without a place.
struct BuildWindowPlace {
  int x = 0;
  int y = 0;
  int frame = 0;
};
bool GetBuildWindowPlace(int32_t buttonId, BuildWindowPlace& out);

// The info box's text for a type: cost, prerequisite and description lines.
std::string StructureInfoText(const CCommonStructureAttributes& type);

class CBuildWindow final : public CUIDragableElement {
 public:
  CBuildWindow() = default;
  ~CBuildWindow() override;
  CBuildWindow(const CBuildWindow&) = delete;
  CBuildWindow& operator=(const CBuildWindow&) = delete;

  void OnAdded(bool added) override;
  void Update(float dt) override { CUIDragableElement::Update(dt); }
  const char* GetName() const override { return "<Build Window>"; }
  // Only where the window draws: on the larger screens its elements stand
  // the rest offset lower than its top, and the empty band above them lies
  // over the build menu's rows, which keep the pointer there.
  bool IsMouseOver() override;

  void ShowStructureInfo(int32_t buttonId);

  CUIListBox* GetInfoBox() const { return infoBox_; }
  CUITextField* GetNameField() const { return nameField_; }
  CUISprite* GetPicture() const { return picture_; }
  int GetOffset() const { return offset_; }

 private:
  CUIListBox* infoBox_ = nullptr;
  CUITextField* nameField_ = nullptr;
  CUISprite* backdrop_ = nullptr;
  CUISprite* picture_ = nullptr;
  int offset_ = 0;
};
