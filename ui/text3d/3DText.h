#pragma once
// A piece of text in the 3D scene: a quad mesh cut from a texture font's glyph
// texture, drawn through a mesh instance (and an optional drop shadow)
// attached to a node of the 3D interface. The mesh is built again when the
// text, the clip rectangle or the scroll position change; it and the
// instances exist only while the text has a visible glyph.
#include <optional>
#include <string>

#include "framework/Orientation.h"
#include "framework/Vector.h"

class CMeshInstance;
class CRenderContext;
class CTextureFont;
class CXFormNode;
class MeshData;

struct TextPoint {
  float x = 0.0f;
  float y = 0.0f;
};

class C3DText {
 public:
  explicit C3DText(CTextureFont* font);
  // Every setting but no mesh or instance; the text is then set, which builds.
  C3DText(const C3DText& other);
  C3DText& operator=(const C3DText&) = delete;
  ~C3DText();

  void Clear();
  void DestroyMesh();
  void SetText(const char* text);
  void AttachToNode(CXFormNode* node, const COrientation* matrix);
  void SetPlacement(const COrientation& matrix);
  void SetOrigin(const TVector& origin);
  void SetScale(float scale);
  void SetColor(const float rgb[3]);
  void SetAlpha(float alpha);
  void SetShadowColor(const float rgb[3]);
  void SetShadowAlpha(float alpha);
  void SetShadow(bool on);
  void EnableClip(bool on);
  void SetClipRect(const TextPoint& topLeft, const TextPoint& bottomRight);
  void SetPosition(const TextPoint& position, bool allowRebuild);
  void Draw(CRenderContext* context);

  // Null while there is no text.
  const char* GetText() const { return text_ ? text_->c_str() : nullptr; }
  float GetWidth() const { return width_; }
  MeshData* GetMesh() const { return mesh_; }
  CMeshInstance* GetInstance() const { return instance_; }
  CMeshInstance* GetShadowInstance() const { return shadowInstance_; }
  // The frame under the parent that the text's own scale and the shadow's
  // offset are applied in.
  const COrientation& GetAttachMatrix() const { return attachMatrix_; }
  const COrientation& GetPlacement() const { return placement_; }

  TVector shadowOffset{-0.0001f, 0.08f, -0.04f};
  bool shadowOffsetFixed = false;

 private:
  struct LocalClip {
    float values[4];
  };
  void Rebuild();
  bool GetLocalClip(LocalClip& out) const;
  void CreateInstance();
  void CreateShadowInstance();
  CMeshInstance* MakeInstance(const float colour[3], float alpha);
  COrientation ScaleMatrix() const;
  COrientation ShadowMatrix() const;
  // Each instance's local frame: the attach frame applied to its own matrix.
  void PlaceInstances();
  void DetachInstances();

  CTextureFont* font_;
  CXFormNode* parent_ = nullptr;
  MeshData* mesh_ = nullptr;
  // The frame of the text's place on its node (a text box's own frame); the
  // placement is applied within it.
  COrientation nodeFrame_;
  CMeshInstance* instance_ = nullptr;
  CMeshInstance* shadowInstance_ = nullptr;
  COrientation attachMatrix_;
  float width_ = 0.0f;
  std::optional<std::string> text_;
  COrientation placement_;
  float scale_ = 1.0f;
  float alpha_ = 1.0f;
  float colour_[3] = {1.0f, 1.0f, 1.0f};
  bool shadow_ = false;
  float shadowAlpha_ = 1.0f;
  float shadowColour_[3] = {0.0f, 0.0f, 0.0f};
  bool clip_ = false;
  float clipRect_[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
  TextPoint position_;
};
