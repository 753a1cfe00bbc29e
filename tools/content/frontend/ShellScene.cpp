#include "tools/content/frontend/ShellScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "mesh/MeshData.h"
#include "render/ImageImport.h"
#include "render/Texture.h"
#include "render/TextureFile.h"
#include "mesh/MeshNode.h"
#include "tools/ImageWriter.h"
#include "tools/MeshWriter.h"
#include "tools/content/frontend/CaptionCanvas.h"
#include "tools/content/frontend/SceneArt.h"

namespace {

constexpr float kUnitsPerPixel = 0.01f;
constexpr float kFrameWidth = 640.0f;
constexpr float kFrameHeight = 480.0f;
constexpr float kCameraDistance = 10.0f;
constexpr float kLayerDepth = 0.05f;
constexpr uint32_t kCameraNode = 107;
// The mesh class of pieces that are drawn with their parent.
constexpr uint32_t kOrdinaryMesh = 0x2;
constexpr int kLargestPieceTexture = 256;
constexpr int kSmallestTexture = 128;

// Screen pixels to scene units: x to the right, y up from the frame's bottom.
TVector ScenePoint(float x, float y, float z) {
  return TVector(x * kUnitsPerPixel, (kFrameHeight - y) * kUnitsPerPixel, z * kLayerDepth);
}

int PowerOfTwoAtLeast(float pixels) {
  int size = 16;
  while (size < static_cast<int>(pixels) && size < 512) size *= 2;
  return size;
}

MeshWriterNode PropertyNode(const std::string& text) {
  MeshWriterNode node;
  node.type = kNodeProperties;
  node.data.assign(text.begin(), text.end());
  node.data.push_back(0);
  return node;
}

// The look of a toggle button while selected: lit, with dark text.
constexpr const char* kLitButton = "lit button";
// A toggle's looks as the button plays them, each with the texture it shows:
// 0 its own, 1 the lit one.
constexpr std::pair<const char*, uint32_t> kToggleLooks[] = {
    {"Normal_idle", 0}, {"Over_idle", 0}, {"Selected_idle", 1}, {"SelectedOver_idle", 1}};

// A button that stays selected once pressed (a choice of a radio group, an
// on/off switch) shows it: "toggle = yes" in its properties.
bool IsToggle(const SceneElementLine& e) {
  std::string properties = e.properties;
  return e.kind == "button" && TakeSceneProperty(properties, "toggle") == "yes";
}

// Text fields and trees are parts of their parent's piece, not pieces.
bool IsPart(const SceneElementLine& e) { return e.kind == "text" || e.kind == "tree"; }

// A text box under a node whose x axis faces the camera, y runs right and z up.
MeshWriterNode TextBoxNode(const SceneElementLine& e, const TVector& origin) {
  MeshWriterNode node;
  node.type = kNodeBoxVolume;
  const float rotation[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  std::memcpy(node.rotation, rotation, sizeof rotation);
  const TVector corner = ScenePoint(e.x, e.y + e.h, e.z);
  node.position = TVector(corner.x - origin.x, corner.y - origin.y, corner.z - origin.z);
  const float box[6] = {0, 0, 0, 0, e.w * kUnitsPerPixel, e.h * kUnitsPerPixel};
  node.data.resize(sizeof box);
  std::memcpy(node.data.data(), box, sizeof box);
  std::string text = std::string("type = ") + (e.kind == "tree" ? "tree control" : "text field") + ", ID = " + e.name;
  if (!e.caption.empty()) text += ", default_text = " + e.caption;
  if (!e.properties.empty()) text += ", " + e.properties;
  node.data.insert(node.data.end(), text.begin(), text.end());
  node.data.push_back(0);
  return node;
}

// A square of w x h pixels with its lower left corner at the origin, drawn
// with texture slot `slot` of the scene's shared texture table.
void AddSquare(MeshFileSpec& meshSpec, float w, float h, uint32_t slot) {
  const float width = w * kUnitsPerPixel;
  const float height = h * kUnitsPerPixel;
  meshSpec.vertexCount = 4;
  meshSpec.positions = {{0, 0, 0}, {width, 0, 0}, {width, height, 0}, {0, height, 0}};
  meshSpec.faces = {{{0, 1, 2}}, {{0, 2, 3}}};
  meshSpec.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  auto corner = [](uint32_t uv) { return CornerTexture{uv, kMeshNone, {255, 255, 255, 255}}; };
  meshSpec.faceTextures = {{slot, {corner(0), corner(1), corner(2)}}, {slot, {corner(0), corner(2), corner(3)}}};
  meshSpec.faceNormals = std::vector<TVector>{{0, 0, 1}, {0, 0, 1}};
}

struct KindLook {
  CanvasColour fill;
  CanvasColour edge;
  CanvasColour text;
  int edgeWidth;
};

KindLook LookOf(const std::string& kind) {
  if (kind == "button" || kind == "cycle") return {{28, 64, 112, 255}, {232, 196, 96, 255}, {248, 244, 228, 255}, 3};
  if (kind == kLitButton) return {{232, 196, 96, 255}, {248, 244, 228, 255}, {20, 36, 70, 255}, 3};
  if (kind == "group") return {{14, 34, 66, 255}, {120, 150, 190, 255}, {232, 196, 96, 255}, 2};
  if (kind == "highlight") return {{246, 214, 150, 255}, {200, 150, 70, 255}, {40, 30, 20, 255}, 1};
  return {{236, 224, 196, 255}, {120, 90, 50, 255}, {40, 30, 20, 255}, 2};
}

// The canvas as the engine's own texture record (square, a power of two on
// a side, as the device takes them), drawn unlit and from both sides. Sides
// stay small: the texture cache holds only a few of each large size.
std::vector<uint8_t> TextureRecord(const CCaptionCanvas& drawn, const std::string& name, int largest) {
  const int longer = std::max(drawn.Width(), drawn.Height());
  // Pieces picked by the pointer read their texture at the hit; the smallest
  // sizes are not read back reliably, so no piece goes below kSmallestTexture.
  const int side = std::clamp(PowerOfTwoAtLeast(static_cast<float>(longer) / 1.5f), std::min(kSmallestTexture, largest), largest);
  const CCaptionCanvas canvas = drawn.Resampled(side, side);
  const std::vector<uint8_t> tga = WriteTga(canvas.Width(), canvas.Height(), 32, canvas.Bgra());
  CTexture texture;
  std::vector<uint8_t> bytes;
  // Stored compressed as the texture cache holds it: compressing every
  // texture as it is first drawn was the largest cost of opening the menu.
  if (!CreateFromTgaData(texture, tga.data(), tga.size(), kTextureUnlit | kTextureTwoSided | kTextureClampU | kTextureClampV | kTextureMipmaps,
                         name.c_str()) ||
      texture.GetBitmap() == nullptr || !texture.GetBitmap()->ConvertToDXT3() || !texture.Serialize(bytes, kTextureModeRaw))
    bytes.clear();
  return bytes;
}

// Half the height, narrowed so that the caption fits the width.
int CaptionEm(const SceneElementLine& e, const std::string& caption) {
  if (caption.empty()) return 0;
  const float fitting = e.w * 0.9f / (0.62f * static_cast<float>(caption.size()));
  return std::min(72, std::max(8, static_cast<int>(std::min(e.h * 0.5f, fitting))));
}

// The caption at the em height given; 0 picks the caption's own.
CCaptionCanvas CaptionCanvas(const SceneElementLine& e, const std::string& caption, const std::string& kind = {},
                             int em = 0) {
  const KindLook look = LookOf(kind.empty() ? e.kind : kind);
  CCaptionCanvas canvas(static_cast<int>(e.w), static_cast<int>(e.h), look.fill);
  canvas.Frame(look.edgeWidth, look.edge);
  if (!caption.empty()) {
    canvas.DrawCentred(caption, kCaptionFace, em > 0 ? em : CaptionEm(e, caption),
                       e.kind == "button" || e.kind == "cycle", look.text, 0, 0, canvas.Width() - 1,
                       canvas.Height() - 1);
  }
  return canvas;
}

// The engine's element kind of a layout kind.
const char* ElementType(const std::string& kind) {
  if (kind == "button") return "button";
  if (kind == "group") return "button group";
  if (kind == "list") return "scroll list box";
  if (kind == "treebox") return "scroll tree control";
  if (kind == "cycle") return "cycle control";
  if (kind == "scroll") return "scroll bar";
  return "node";
}

std::string TextureName(const std::string& meshStem, const std::string& element) {
  std::string name = meshStem + "_" + element + ".tex";
  for (char& c : name) {
    if (c == ' ' || c == '/' || c == '\\') c = '_';
  }
  return name;
}

class SceneBuilder {
 public:
  SceneBuilder(const std::string& meshPath, const std::vector<SceneElementLine>& elements, const SceneArt& art)
      : meshPath_(meshPath), elements_(elements), art_(art) {
    const size_t slash = meshPath.find_last_of('/');
    folder_ = slash == std::string::npos ? std::string() : meshPath.substr(0, slash + 1);
    const std::string file = meshPath.substr(folder_.size());
    stem_ = file.substr(0, file.find('.'));
  }

  std::vector<SceneFile> Build(const SceneBackdrop& backdrop) {
    if (backdrop.shown) textures_.push_back(TextureName(stem_, "backdrop"));
    for (const SceneElementLine& e : elements_) {
      if (!IsPart(e)) textures_.push_back(TextureName(stem_, e.name));
    }
    slots_ = static_cast<uint32_t>(textures_.size());
    for (const SceneElementLine& e : elements_) {
      if (IsToggle(e)) textures_.push_back(TextureName(stem_, e.name + "_lit"));
    }
    for (const ScenePictureLine& picture : art_.pictures) {
      const std::string texture = TextureName(stem_, PictureName(picture));
      if (std::find(textures_.begin(), textures_.end(), texture) == textures_.end()) textures_.push_back(texture);
    }
    records_.assign(textures_.size(), {});
    MeshFileSpec root;
    root.name = stem_;
    // The textures past the slots are the pictures that texture swaps put in a slot.
    SetPackedTextureTable(root, PackedFileName(), textures_.size(), slots_);
    // A scene added to another has neither backdrop nor camera of its own.
    if (backdrop.shown) {
      AddSquare(root, backdrop.w, backdrop.h, 0);
      const TVector corner = ScenePoint(backdrop.x, backdrop.y + backdrop.h, backdrop.sea ? -1.0f : 0.0f);
      for (TVector& p : root.positions) p = TVector(p.x + corner.x, p.y + corner.y, p.z + corner.z);
      Keep(TextureName(stem_, "backdrop"), BackdropTexture(backdrop.sea));
      root.nodes.push_back(CameraNode());
    }
    AddChildren(root, "-", TVector(0, 0, 0), meshPath_);
    files_.insert(files_.begin(), {meshPath_, WriteMeshFile(root)});
    std::vector<PackedTexture> packed;
    // Pieces of one name share a texture: each entry of the name carries it.
    for (const std::string& texture : textures_) packed.push_back({texture, records_[TextureIndex(texture)]});
    files_.push_back({folder_ + PackedFileName(), WritePackedTextureFile(packed)});
    return files_;
  }

 private:
  std::string PackedFileName() const { return PackedTextureFileName(stem_); }

  void Keep(const std::string& texture, std::vector<uint8_t> record) { records_[TextureIndex(texture)] = std::move(record); }

  static std::vector<uint8_t> BackdropTexture(bool sea) {
    CCaptionCanvas canvas(sea ? 512 : 256, sea ? 512 : 128, {0, 0, 0, 255});
    if (sea) {
      canvas.FillGradient({120, 170, 220, 255}, {60, 120, 190, 255});
      canvas.FillRect(0, 330, 511, 511, {14, 60, 110, 255});
    } else {
      canvas.FillGradient({30, 50, 90, 240}, {12, 24, 50, 240});
      canvas.Frame(3, {232, 196, 96, 255});
    }
    return TextureRecord(canvas, "backdrop", 512);
  }

  static MeshWriterNode CameraNode() {
    MeshWriterNode node;
    node.type = kCameraNode;
    // Looking down -z; the camera's second axis points to the screen's left,
    // its third up.
    const float rotation[9] = {0, 0, -1, -1, 0, 0, 0, 1, 0};
    std::memcpy(node.rotation, rotation, sizeof rotation);
    node.position = ScenePoint(kFrameWidth / 2, kFrameHeight / 2, 0);
    node.position.z = kCameraDistance;
    const float halfWidth = kFrameWidth / 2 * kUnitsPerPixel;
    const float data[4] = {0.0f, 2.0f * std::atan(halfWidth / kCameraDistance), 1.0f, 100.0f};
    node.data.resize(sizeof data);
    std::memcpy(node.data.data(), data, sizeof data);
    return node;
  }

  // Hangs every piece whose parent is `parent` on a node of `meshSpec`, and adds
  // the text boxes that lie on it.
  void AddChildren(MeshFileSpec& meshSpec, const std::string& parent, const TVector& origin, const std::string& path) {
    uint32_t child = 0;
    for (const SceneElementLine& e : elements_) {
      if (e.parent != parent) continue;
      if (IsPart(e)) {
        meshSpec.nodes.push_back(TextBoxNode(e, origin));
        continue;
      }
      const TVector at = ScenePoint(e.x, e.y + e.h, e.z);
      MeshWriterNode hang;
      hang.position = TVector(at.x - origin.x, at.y - origin.y, at.z - origin.z);
      meshSpec.nodes.push_back(hang);
      meshSpec.linkedMeshNodes.push_back(static_cast<uint32_t>(meshSpec.nodes.size() - 1));
      AddPiece(e, at, MeshData::LinkedMeshFileName(path, child++));
    }
  }

  void AddPiece(const SceneElementLine& e, const TVector& at, const std::string& path) {
    MeshFileSpec piece;
    piece.name = e.name;
    piece.extraFlags = kOrdinaryMesh;
    const std::string texture = TextureName(stem_, e.name);
    const uint32_t slot = TextureIndex(texture);
    SetPackedTextureTable(piece, PackedFileName(), textures_.size(), slots_);
    std::string properties = e.properties;
    const SceneShape* shape = FindShape(TakeSceneProperty(properties, "shape"));
    // A part its control finds by a fixed name (a scroll bar's "Nub") is
    // named so in the scene; the layout's name keeps it apart from the
    // other controls' parts.
    const std::string id = TakeSceneProperty(properties, "id");
    TakeSceneProperty(properties, "toggle");  // the content's own: drawn as the lit look
    if (shape != nullptr) {
      AddShapeFaces(piece, *shape, e.w, e.h, kUnitsPerPixel, slot);
    } else {
      AddSquare(piece, e.w, e.h, slot);
    }
    std::string text = std::string("type = ") + ElementType(e.kind) + ", ID = " + (id.empty() ? e.name : id);
    if (!properties.empty()) text += ", " + properties;
    piece.nodes.push_back(PropertyNode(text));
    std::vector<MeshWriterSequence> moves;
    if (std::optional<PieceMotion> motion = BuildPieceMotion(art_.animations, e.name, kUnitsPerPixel)) {
      piece.keyTracks = std::move(motion->tracks);
      moves = std::move(motion->sequences);
    }
    const std::vector<MeshWriterSwapSequence> pictures =
        IsToggle(e) ? AddToggleLooks(piece, e, slot) : AddPictures(piece, e, slot);
    if (!moves.empty() || !pictures.empty()) piece.nodes.push_back(SequenceTableNode(moves, pictures));
    AddChildren(piece, e.name, at, path);
    files_.push_back({path, WriteMeshFile(piece)});
    Keep(texture, shape != nullptr ? TextureRecord(ShapePalette(*shape), e.name, kSmallestTexture) : CaptionTexture(e));
  }

  std::vector<uint8_t> CaptionTexture(const SceneElementLine& e) const {
    if (e.kind == "group") return TextureRecord(CaptionCanvas(e, {}), e.name, kLargestPieceTexture);
    return TextureRecord(CaptionCanvas(e, e.caption, e.kind, SiblingEm(e)), e.name, kLargestPieceTexture);
  }

  // The choices of a radio group set their captions at one height, the one
  // that fits the longest, so that none stands out as if chosen.
  int SiblingEm(const SceneElementLine& e) const {
    int em = CaptionEm(e, e.caption);
    const bool inGroup = std::any_of(elements_.begin(), elements_.end(), [&](const SceneElementLine& parent) {
      std::string properties = parent.properties;
      return parent.name == e.parent && parent.kind == "group" && TakeSceneProperty(properties, "style") == "radio";
    });
    if (!inGroup || e.kind != "button") return em;
    for (const SceneElementLine& sibling : elements_) {
      if (sibling.parent == e.parent && sibling.kind == "button" && !sibling.caption.empty())
        em = std::min(em, CaptionEm(sibling, sibling.caption));
    }
    return em;
  }

  // A toggle swaps its own texture for a lit one while it is selected.
  std::vector<MeshWriterSwapSequence> AddToggleLooks(MeshFileSpec& piece, const SceneElementLine& e, uint32_t slot) {
    const std::string lit = TextureName(stem_, e.name + "_lit");
    MeshWriterSwapSet set{e.name, slot, 0, {slot, TextureIndex(lit)}};
    std::vector<MeshWriterSwapSequence> sequences;
    for (const auto& [name, variant] : kToggleLooks) {
      MeshWriterSwapSequence shows;
      shows.name = name;
      shows.firstVariant = variant;
      sequences.push_back(shows);
    }
    Keep(lit, TextureRecord(CaptionCanvas(e, e.caption, kLitButton, SiblingEm(e)), e.name + "_lit", kLargestPieceTexture));
    piece.nodes.push_back(TextureSwapNode(set));
    return sequences;
  }

  uint32_t TextureIndex(const std::string& texture) const {
    return static_cast<uint32_t>(std::find(textures_.begin(), textures_.end(), texture) - textures_.begin());
  }

  // The element's pictures as one texture-swap set over its own slot, and a
  // sequence per picture that shows it. Each piece draws its pictures at its
  // own size, so that a picture two pieces show keeps its proportions on both.
  std::vector<MeshWriterSwapSequence> AddPictures(MeshFileSpec& piece, const SceneElementLine& e, uint32_t slot) {
    MeshWriterSwapSet set{e.name, slot, 0, {}};
    std::vector<MeshWriterSwapSequence> sequences;
    for (const ScenePictureLine& picture : art_.pictures) {
      if (picture.element != e.name) continue;
      const std::string texture = TextureName(stem_, PictureName(picture));
      MeshWriterSwapSequence shows;
      shows.name = picture.sequence;
      shows.firstVariant = static_cast<uint32_t>(set.textures.size());
      sequences.push_back(shows);
      set.textures.push_back(TextureIndex(texture));
      if (!drawnPictures_.insert(texture).second) continue;
      // A cycle control's looks are its captions, one for each state.
      const CCaptionCanvas canvas = e.kind == "cycle" ? CaptionCanvas(e, picture.caption)
                                                      : DrawPicture(FindShape(picture.shape), picture.caption,
                                                                    static_cast<int>(e.w), static_cast<int>(e.h));
      Keep(texture, TextureRecord(canvas, PictureName(picture), kLargestPieceTexture));
    }
    if (!sequences.empty()) piece.nodes.push_back(TextureSwapNode(set));
    return sequences;
  }

  const SceneShape* FindShape(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const SceneShape& shape : art_.shapes) {
      if (shape.name == name) return &shape;
    }
    return nullptr;
  }

  std::string meshPath_;
  const std::vector<SceneElementLine>& elements_;
  const SceneArt& art_;
  std::string folder_;
  std::string stem_;
  std::vector<SceneFile> files_;
  std::vector<std::string> textures_;
  std::vector<std::vector<uint8_t>> records_;  // textures_'s records, in their order
  uint32_t slots_ = 0;
  std::set<std::string> drawnPictures_;
};

}  // namespace

std::vector<SceneElementLine> ParseSceneLayout(const std::string& text, std::vector<std::string>& errors) {
  std::vector<SceneElementLine> elements;
  ForEachSceneLine(text, [&](int number, const std::string& trimmed) {
    const std::vector<std::string> fields = SceneLineFields(trimmed);
    // Read by ParseSceneAnimations and ParseScenePictures.
    if (fields.size() > 1 && (fields[1] == kSceneAnimationKind || fields[1] == kScenePictureKind)) return;
    SceneElementLine e;
    if (fields.size() >= 4) {
      e.name = fields[0];
      e.kind = fields[1];
      e.parent = fields[2];
      std::stringstream place(fields[3]);
      place >> e.x >> e.y >> e.w >> e.h >> e.z;
      if (!place.fail() && !e.name.empty()) {
        if (fields.size() > 4) e.caption = fields[4];
        if (fields.size() > 5) e.properties = fields[5];
        elements.push_back(e);
        return;
      }
    }
    errors.push_back("line " + std::to_string(number) + ": " + trimmed);
  });
  return elements;
}

bool FitsMeshTextureTable(const std::string& textureFile) { return textureFile.size() <= kMeshTextureNameChars; }

std::vector<SceneFile> BuildSceneFiles(const std::string& meshPath, const std::vector<SceneElementLine>& elements,
                                       const SceneBackdrop& backdrop, const SceneArt& art) {
  return SceneBuilder(meshPath, elements, art).Build(backdrop);
}
