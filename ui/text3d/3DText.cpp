/*
 * Keeps a text's settings apart from the mesh and instances that show it, so these can be thrown
 * away and made again. Changes to the text or its clipping go through Rebuild, which asks the font
 * for a mesh and hangs new instances on the parent node; colours, alphas and placement are stored
 * and passed on to whatever instances exist. Node frame and placement give the attach matrix, and
 * that with an instance's own scale or shadow matrix gives its local matrix.
 */
#include "ui/text3d/3DText.h"

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/XFormNode.h"
#include "ui/text3d/TextureFont.h"

namespace {

constexpr float kWholeLineTop = 0.0f;
constexpr float kWholeLineBottom = -1.0f;

COrientation Identity() {
  COrientation frame;
  frame.SetIdentity();
  return frame;
}

// Takes the pointer by reference so that the member itself becomes null. Detaching comes first, so
// the parent node is not left holding a deleted child.
void DeleteInstance(CMeshInstance*& instance) {
  if (instance == nullptr) return;
  instance->Detach();
  delete instance;
  instance = nullptr;
}

}  // namespace

C3DText::C3DText(CTextureFont* font)
    : font_(font), nodeFrame_(Identity()), attachMatrix_(Identity()), placement_(Identity()) {}

C3DText::C3DText(const C3DText& other)
    : shadowOffset(other.shadowOffset),
      shadowOffsetFixed(other.shadowOffsetFixed),
      font_(other.font_),
      parent_(other.parent_),
      nodeFrame_(other.nodeFrame_),
      attachMatrix_(other.attachMatrix_),
      width_(other.width_),
      placement_(other.placement_),
      scale_(other.scale_),
      alpha_(other.alpha_),
      shadow_(other.shadow_),
      shadowAlpha_(other.shadowAlpha_),
      clip_(other.clip_),
      position_(other.position_) {
  for (int i = 0; i < 3; ++i) {
    colour_[i] = other.colour_[i];
    shadowColour_[i] = other.shadowColour_[i];
  }
  for (int i = 0; i < 4; ++i) clipRect_[i] = other.clipRect_[i];
  // Comes last because it builds: Rebuild reads the clip, colours and parent copied above. The
  // mesh and instance pointers start null, so the copy gets a mesh of its own from the shared
  // font.
  SetText(other.GetText());
}

C3DText::~C3DText() { Clear(); }

void C3DText::Clear() {
  DestroyMesh();
  text_.reset();
}

// Both instances were initialised with mesh_, so they are deleted before it. The text and settings
// stay, ready for a later Rebuild.
void C3DText::DestroyMesh() {
  DeleteInstance(instance_);
  DeleteInstance(shadowInstance_);
  if (mesh_ == nullptr) return;
  mesh_->Release();
  delete mesh_;
  mesh_ = nullptr;
}

void C3DText::SetText(const char* text) {
  if (text == nullptr ? !text_ : (text_ && *text_ == text)) return;
  text_.reset();
  DestroyMesh();
  if (text == nullptr) return;
  text_ = text;
  Rebuild();
}

void C3DText::DetachInstances() {
  if (instance_ != nullptr) instance_->Detach();
  if (shadowInstance_ != nullptr) shadowInstance_->Detach();
}

// A null node leaves the instances detached but keeps the frame, and a null matrix means identity.
// The placement is reset here, so SetPlacement or SetOrigin has to be called after attaching, not
// before.
void C3DText::AttachToNode(CXFormNode* node, const COrientation* matrix) {
  DetachInstances();
  parent_ = node;
  nodeFrame_ = matrix != nullptr ? *matrix : Identity();
  SetPlacement(Identity());
  for (CMeshInstance* each : {instance_, shadowInstance_}) {
    if (each != nullptr && node != nullptr) node->AttachChild(each, &attachMatrix_);
  }
  PlaceInstances();
}

void C3DText::SetPlacement(const COrientation& matrix) {
  placement_ = matrix;
  ComposeOrientations(nodeFrame_, placement_, attachMatrix_);
  PlaceInstances();
}

void C3DText::SetOrigin(const TVector& origin) {
  placement_.position = origin;
  ComposeOrientations(nodeFrame_, placement_, attachMatrix_);
  PlaceInstances();
}

void C3DText::SetScale(float scale) {
  scale_ = scale;
  PlaceInstances();
}

COrientation C3DText::ScaleMatrix() const {
  COrientation frame = Identity();
  frame.Scale(scale_, scale_, scale_, false);
  return frame;
}

// shadowOffset and shadowOffsetFixed are public and take effect only here, so a change to them
// shows once something calls PlaceInstances again.
COrientation C3DText::ShadowMatrix() const {
  COrientation frame = Identity();
  frame.position = shadowOffset;
  frame.Scale(scale_, scale_, scale_, !shadowOffsetFixed);
  return frame;
}

void C3DText::PlaceInstances() {
  const auto place = [this](CMeshInstance* instance, const COrientation& own) {
    if (instance == nullptr) return;
    COrientation local;
    ComposeOrientations(attachMatrix_, own, local);
    // The frame is the instance's rest matrix alone: its evaluated local
    // stays the identity, or the frame would be applied twice.
    instance->SetLocalMatrix(local, true);
    instance->SetLocalOverride(Identity(), false);
  };
  place(instance_, ScaleMatrix());
  place(shadowInstance_, ShadowMatrix());
}

void C3DText::SetColor(const float rgb[3]) {
  for (int i = 0; i < 3; ++i) colour_[i] = rgb[i];
  if (instance_ != nullptr) instance_->SetColor(colour_[0], colour_[1], colour_[2]);
}

void C3DText::SetAlpha(float alpha) {
  alpha_ = alpha;
  if (instance_ != nullptr) instance_->SetAlpha(alpha_, true);
}

void C3DText::SetShadowColor(const float rgb[3]) {
  for (int i = 0; i < 3; ++i) shadowColour_[i] = rgb[i];
  if (shadowInstance_ != nullptr) shadowInstance_->SetColor(shadowColour_[0], shadowColour_[1], shadowColour_[2]);
}

void C3DText::SetShadowAlpha(float alpha) {
  shadowAlpha_ = alpha;
  if (shadowInstance_ != nullptr) shadowInstance_->SetAlpha(shadowAlpha_, true);
}

// Turning the shadow off keeps its instance, which Draw then passes over, and turning it on again
// reuses it. Without a mesh nothing is made yet; Rebuild adds the shadow along with the next mesh.
void C3DText::SetShadow(bool on) {
  shadow_ = on;
  if (on && shadowInstance_ == nullptr) CreateShadowInstance();
}

void C3DText::EnableClip(bool on) {
  if (clip_ == on) return;
  clip_ = on;
  Rebuild();
}

void C3DText::SetClipRect(const TextPoint& topLeft, const TextPoint& bottomRight) {
  const float rect[4] = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  bool same = true;
  for (int i = 0; i < 4; ++i) same = same && clipRect_[i] == rect[i];
  if (same) return;
  for (int i = 0; i < 4; ++i) clipRect_[i] = rect[i];
  if (clip_) Rebuild();
}

// Turns the clip rectangle into mesh units: with scale 2, position y 10 and a clip from 14 down to
// 4, the values are (14 - 10) / 2 = 2 and (4 - 10) / 2 = -3. A zero, negative or NaN scale returns
// false, and Rebuild then builds without a clip.
bool C3DText::GetLocalClip(LocalClip& out) const {
  if (!clip_ || !(scale_ > 0.0f)) return false;
  out.values[0] = (clipRect_[0] - position_.x) / scale_;
  out.values[1] = (clipRect_[1] - position_.y) / scale_;
  out.values[2] = (clipRect_[2] - position_.x) / scale_;
  out.values[3] = (clipRect_[3] - position_.y) / scale_;
  return true;
}

// The position serves the clip alone and moves no instance. With allowRebuild false it is only
// stored, and the mesh keeps its old cut until the next Rebuild.
void C3DText::SetPosition(const TextPoint& position, bool allowRebuild) {
  if (position.x == position_.x && position.y == position_.y) return;
  const auto coversLine = [this] {
    LocalClip local;
    return GetLocalClip(local) && local.values[1] >= kWholeLineTop && local.values[3] <= kWholeLineBottom;
  };
  // A line the clip holds whole in height keeps its mesh while it only moves
  // vertically; a horizontal move changes where the clip cuts it.
  const bool rebuild = clip_ && allowRebuild;
  // Has to run before position_ changes, since coversLine reads it. At scale 1 with a clip from 5
  // to -5, moving y from 0 to 3 gives 2 and -8, which still covers the line; going on to 6 gives
  // -1 and -11, so the mesh is cut again.
  const bool coveredBefore = rebuild && position.x == position_.x && coversLine();
  position_ = position;
  if (rebuild && !(coveredBefore && coversLine())) Rebuild();
}

void C3DText::Rebuild() {
  DestroyMesh();
  if (font_ == nullptr || !text_) return;
  LocalClip local;
  const bool clipped = GetLocalClip(local);
  mesh_ = font_->BuildTextMesh(text_->c_str(), &width_, clipped ? local.values : nullptr);
  if (mesh_ == nullptr) return;
  CreateInstance();
  if (shadow_) CreateShadowInstance();
}

// Attaches with the bare attach matrix, so callers follow up with PlaceInstances to add the scale
// or shadow offset.
CMeshInstance* C3DText::MakeInstance(const float colour[3], float alpha) {
  auto* instance = new CMeshInstance;
  instance->SetAnimationRoot(true);
  instance->Init(mesh_, nullptr, nullptr);
  // The text's colour is carried by the corners of its glyphs.
  instance->EnableVertexColors(true);
  instance->SetColor(colour[0], colour[1], colour[2]);
  instance->SetAlpha(alpha, true);
  if (parent_ != nullptr) parent_->AttachChild(instance, &attachMatrix_);
  return instance;
}

void C3DText::CreateInstance() {
  if (mesh_ == nullptr) return;
  DeleteInstance(instance_);
  instance_ = MakeInstance(colour_, alpha_);
  PlaceInstances();
}

void C3DText::CreateShadowInstance() {
  if (mesh_ == nullptr) return;
  DeleteInstance(shadowInstance_);
  shadowInstance_ = MakeInstance(shadowColour_, shadowAlpha_);
  PlaceInstances();
}
