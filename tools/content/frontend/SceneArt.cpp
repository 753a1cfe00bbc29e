/*
 * Turns layout text into animation, picture and shape records, and turns those records into key
 * tracks, mesh faces and drawn canvases. The parsers share ForEachSceneLine and SceneLineFields; a
 * malformed line goes to the caller's error list with its number and is left out, while the rest
 * are kept. The builders rely on what the parsers have checked, such as rising key times and
 * polygons of at least three corners. AddShapeFaces and ShapePalette have to agree on polygon
 * order, because a face finds its colour by position in the palette.
 */
#include "tools/content/frontend/SceneArt.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "mesh/AnimSequence.h"

namespace {

constexpr float kFramesPerSecond = 30.0f;
constexpr float kPolygonStep = 0.002f;  // well inside one layer of the layout
constexpr int kPaletteCell = 16;
constexpr float kPi = 3.14159265f;
constexpr int kSmallestCaption = 8;  // em pixels, still legible
constexpr int kCaptionMargin = 4;

bool ParseLoopMode(const std::string& word, uint32_t& mode) {
  if (word == "once") mode = AnimSequence::kOnce;
  else if (word == "loop") mode = AnimSequence::kLoop;
  else if (word == "pingpong") mode = AnimSequence::kPingPong;
  else return false;
  return true;
}

// Reads "0 0 0; 1 10 0 90" as two keys, the first with no turn given and so 0. Times must rise
// strictly, because BuildPieceMotion divides by the gap between neighbours, and the first must be
// exactly 0 so that the sequence has a pose from its start. An empty list is refused, which lets
// SequenceFrames take the last key unchecked.
bool ParseKeys(const std::string& text, std::vector<SceneAnimationKey>& keys) {
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ';')) {
    std::stringstream numbers(item);
    SceneAnimationKey key;
    numbers >> key.time >> key.dx >> key.dy;
    if (numbers.fail()) return false;
    if (!(numbers >> key.turn)) key.turn = 0;
    if (!keys.empty() && key.time <= keys.back().time) return false;
    keys.push_back(key);
  }
  return !keys.empty() && keys.front().time == 0.0f;
}

// Once-played sequences hold their last frame, so the last key gets a frame
// of its own; looping ones wrap at the last key's time.
uint32_t SequenceFrames(const SceneAnimationLine& line) {
  // A last key at 1.0 s gives a span of 30: 31 frames when played once, 30 otherwise. A single key
  // at time 0 still yields one frame in either case.
  const auto span = static_cast<uint32_t>(std::lround(line.keys.back().time * kFramesPerSecond));
  if (line.loopMode == AnimSequence::kOnce) return span + 1;
  return span > 0 ? span : 1;
}

std::string LineError(int number, const std::string& line) { return "line " + std::to_string(number) + ": " + line; }

}  // namespace

std::string TrimSceneText(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Blank fields between bars are kept as empty strings, but a bar at the very end adds none: "a | |
// b" gives three fields and "a | b |" two. The parsers' field counts depend on this.
std::vector<std::string> SceneLineFields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '|')) fields.push_back(TrimSceneText(field));
  return fields;
}

void ForEachSceneLine(const std::string& text, const std::function<void(int, const std::string&)>& visit) {
  std::stringstream in(text);
  std::string line;
  // Skipped lines are counted too, so reported numbers match the text as an editor shows it.
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string trimmed = TrimSceneText(line);
    if (!trimmed.empty() && trimmed[0] != '#') visit(number, trimmed);
  }
}

std::vector<SceneAnimationLine> ParseSceneAnimations(const std::string& text, std::vector<std::string>& errors) {
  std::vector<SceneAnimationLine> animations;
  ForEachSceneLine(text, [&](int number, const std::string& line) {
    const std::vector<std::string> fields = SceneLineFields(line);
    // Lines of another kind are not errors here, since several parsers read the same layout text.
    if (fields.size() < 2 || fields[1] != kSceneAnimationKind) return;
    SceneAnimationLine animation;
    if (fields.size() == 5 && !fields[0].empty() && !fields[2].empty() && ParseLoopMode(fields[3], animation.loopMode) &&
        ParseKeys(fields[4], animation.keys)) {
      animation.element = fields[0];
      animation.sequence = fields[2];
      animations.push_back(animation);
    } else {
      errors.push_back(LineError(number, line));
    }
  });
  return animations;
}

std::vector<ScenePictureLine> ParseScenePictures(const std::string& text, std::vector<std::string>& errors) {
  std::vector<ScenePictureLine> pictures;
  ForEachSceneLine(text, [&](int number, const std::string& line) {
    const std::vector<std::string> fields = SceneLineFields(line);
    if (fields.size() < 2 || fields[1] != kScenePictureKind) return;
    ScenePictureLine picture;
    std::string properties = fields.size() > 4 ? fields[4] : std::string();
    // Taking the shape out leaves properties empty when nothing else was given, so the check below
    // can refuse unknown items.
    picture.shape = TakeSceneProperty(properties, "shape");
    bool ok = (fields.size() == 4 || fields.size() == 5) && !fields[0].empty() && !fields[2].empty() && properties.empty();
    if (ok) {
      picture.element = fields[0];
      picture.sequence = fields[2];
      picture.caption = fields[3];
      // Compares with the accepted lines only. If two pieces name the same sequence with different
      // captions or shapes, the later line is refused and the earlier one stands.
      for (const ScenePictureLine& earlier : pictures) {
        if (earlier.sequence == picture.sequence && (earlier.caption != picture.caption || earlier.shape != picture.shape)) ok = false;
        // Two of a piece's sequences may not end in the same word: their pictures would share a name.
        if (earlier.element == picture.element && earlier.sequence != picture.sequence &&
            PictureName(earlier) == PictureName(picture))
          ok = false;
      }
    }
    if (ok) {
      pictures.push_back(picture);
    } else {
      errors.push_back(LineError(number, line));
    }
  });
  return pictures;
}

std::string PictureName(const ScenePictureLine& picture) {
  // A sequence name without an underscore is used whole: OPEN on PANEL gives PANEL_OPEN.
  const size_t cut = picture.sequence.find_last_of('_');
  return picture.element + "_" + (cut == std::string::npos ? picture.sequence : picture.sequence.substr(cut + 1));
}

std::vector<SceneShape> ParseSceneShapes(const std::string& text, std::vector<std::string>& errors) {
  std::vector<SceneShape> shapes;
  ForEachSceneLine(text, [&](int number, const std::string& trimmed) {
    // Starts a new shape, to which the polygon lines below it belong. A polygon line before the
    // first shape has no owner and is an error.
    if (trimmed.rfind("shape ", 0) == 0) {
      shapes.push_back({TrimSceneText(trimmed.substr(6)), {}});
      return;
    }
    const std::vector<std::string> fields = SceneLineFields(trimmed);
    ScenePolygon polygon;
    int r = -1, g = -1, b = -1;
    bool ok = !shapes.empty() && fields.size() == 2;
    if (ok) {
      std::stringstream colour(fields[0]);
      colour >> r >> g >> b;
      std::stringstream points(fields[1]);
      for (float value = 0; points >> value;) polygon.points.push_back(value);
      // The reading loop stops at the end of the text or at the first word that is not a number;
      // eof() tells the two apart, so "0 0 1 0 x" is refused. Six values are the three corners of
      // the smallest polygon, and an odd count would leave an x without its y.
      ok = !colour.fail() && r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255 && points.eof() &&
           polygon.points.size() >= 6 && polygon.points.size() % 2 == 0;
    }
    if (!ok) {
      errors.push_back(LineError(number, trimmed));
      return;
    }
    polygon.colour = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255};
    shapes.back().polygons.push_back(polygon);
  });
  return shapes;
}

// Lays the element's sequences end to end on one track, each starting at firstFrame, so key times
// become absolute while the text gives them from each sequence's start. A once-played sequence of
// 1.0 s fills frames 0 to 30, and the next starts at frame 32.
std::optional<PieceMotion> BuildPieceMotion(const std::vector<SceneAnimationLine>& animations,
                                            const std::string& element, float unitsPerPixel) {
  PieceMotion motion;
  KeyTrack& track = motion.tracks.Tracks().emplace_back();
  track.SetName(element.c_str());
  track.SetFramesPerSecond(kFramesPerSecond);
  std::vector<MeshWriterSequence> sequences;
  uint32_t firstFrame = 0;
  for (const SceneAnimationLine& line : animations) {
    if (line.element != element) continue;
    const uint32_t frames = SequenceFrames(line);
    sequences.push_back({line.sequence, line.loopMode, firstFrame, frames, kFramesPerSecond});
    const float start = static_cast<float>(firstFrame) / kFramesPerSecond;
    for (const SceneAnimationKey& key : line.keys) {
      const float time = start + key.time;
      // Half the turn in radians, as a rotation quaternion about z needs: 90 degrees gives pi / 4,
      // so sine and cosine are both about 0.707.
      const float half = key.turn * kPi / 360.0f;
      // The layout's y runs down and the mesh's runs up, hence the minus sign.
      track.PositionKeys().push_back({time, 0.0f, key.dx * unitsPerPixel, -key.dy * unitsPerPixel, 0.0f});
      track.RotationKeys().push_back({time, 0.0f, 0.0f, 0.0f, std::sin(half), std::cos(half)});
    }
    // A spare frame between sequences, so that no two keys share a time.
    firstFrame += frames + 1;
  }
  if (sequences.empty()) return std::nullopt;
  auto link = [](auto& keys) {
    // Stores the reciprocal of the time to the next key; keys 0.5 s apart get 2. This has to wait
    // until every sequence is in, since the last key of one is linked to the first key of the
    // next. The final key has no successor and is passed over.
    for (size_t k = 0; k + 1 < keys.size(); ++k) keys[k].inverseInterval = 1.0f / (keys[k + 1].time - keys[k].time);
  };
  link(track.PositionKeys());
  link(track.RotationKeys());
  motion.sequences = std::move(sequences);
  return motion;
}

// Expects piece.uvs to be empty on entry, because corners refer to UV p by the polygon's own
// index. Positions may already hold vertices, as each polygon's indices start from the current
// count.
void AddShapeFaces(MeshFileSpec& piece, const SceneShape& shape, float w, float h, float unitsPerPixel,
                   uint32_t slot) {
  const size_t colours = shape.polygons.size();
  for (size_t p = 0; p < colours; ++p) {
    // Aims at the middle of the polygon's palette cell, so filtering does not pick up a
    // neighbour's colour: with four polygons u is 0.125, 0.375, 0.625 and 0.875.
    piece.uvs.push_back({(static_cast<float>(p) + 0.5f) / static_cast<float>(colours), 0.5f});
    const ScenePolygon& polygon = shape.polygons[p];
    const auto first = static_cast<uint16_t>(piece.positions.size());
    for (size_t i = 0; i + 1 < polygon.points.size(); i += 2) {
      piece.positions.emplace_back(polygon.points[i] * w * unitsPerPixel, (1.0f - polygon.points[i + 1]) * h * unitsPerPixel,
                                   static_cast<float>(p) * kPolygonStep);
    }
    const auto corner = CornerTexture{static_cast<uint32_t>(p), kMeshNone, {255, 255, 255, 255}};
    const auto count = static_cast<uint16_t>(polygon.points.size() / 2);
    // Splits the polygon into a fan around its first corner, which covers it correctly because it
    // is convex. Four corners give the triangles 0 1 2 and 0 2 3.
    for (uint16_t k = 1; k + 1 < count; ++k) {
      piece.faces.push_back({{first, static_cast<uint16_t>(first + k), static_cast<uint16_t>(first + k + 1)}});
      piece.faceTextures.push_back({slot, {corner, corner, corner}});
    }
  }
  piece.vertexCount = static_cast<uint32_t>(piece.positions.size());
  // Replaces the normals of the whole piece, one for each face, all along +z.
  piece.faceNormals = std::vector<TVector>(piece.faces.size(), TVector(0, 0, 1));
}

CCaptionCanvas ShapePalette(const SceneShape& shape) {
  const int cells = static_cast<int>(shape.polygons.size());
  // A shape without polygons still gets one black cell; three polygons give a canvas of 48 by 16.
  CCaptionCanvas canvas(kPaletteCell * std::max(cells, 1), kPaletteCell, {0, 0, 0, 255});
  for (int p = 0; p < cells; ++p) {
    canvas.FillRect(p * kPaletteCell, 0, (p + 1) * kPaletteCell - 1, kPaletteCell - 1, shape.polygons[p].colour);
  }
  return canvas;
}

// Matches the key only as a whole item name, so "shape" is not found inside "reshape = X" or
// "shapes = X". The first match is removed from the list, and a missing key leaves the list
// unchanged. An empty answer stands for a missing key as well as an empty value.
std::string TakeSceneProperty(std::string& properties, const std::string& key) {
  for (size_t at = properties.find(key); at != std::string::npos; at = properties.find(key, at + 1)) {
    // The nearest character before the key that is not a blank must be a comma. Finding none means
    // that the key opens the list.
    const size_t before = at == 0 ? std::string::npos : properties.find_last_not_of(" \t", at - 1);
    if (before != std::string::npos && properties[before] != ',') continue;  // inside another item
    const size_t equals = properties.find_first_not_of(" \t", at + key.size());
    if (equals == std::string::npos || properties[equals] != '=') continue;
    const size_t end = properties.find(',', equals);
    const std::string value =
        TrimSceneText(properties.substr(equals + 1, end == std::string::npos ? std::string::npos : end - equals - 1));
    // The item goes with the comma before it, or the first item with the comma after it.
    if (before != std::string::npos) {
      // Taking shape from "a = 1, shape = X, b = 2" leaves "a = 1, b = 2".
      properties.erase(before, end == std::string::npos ? std::string::npos : end - before);
    } else {
      properties.erase(0, end == std::string::npos ? std::string::npos : end + 1);
    }
    properties = TrimSceneText(properties);
    return value;
  }
  return std::string();
}

CCaptionCanvas DrawPicture(const SceneShape* shape, const std::string& caption, int w, int h) {
  CCaptionCanvas canvas(w, h, {0, 0, 0, 255});
  canvas.FillGradient({150, 195, 235, 255}, {70, 130, 200, 255});
  // For a height of 100 the band takes 20 rows, the sea starts at row 48 and the caption band at
  // row 80. Shape points are scaled to the 80 rows above the band, not to the full height.
  const int band = std::max(12, h / 5);
  const int horizon = (h - band) * 3 / 5;
  canvas.FillRect(0, horizon, w - 1, h - band - 1, {24, 80, 140, 255});
  if (shape != nullptr) {
    for (const ScenePolygon& polygon : shape->polygons) {
      std::vector<float> points;
      for (size_t i = 0; i + 1 < polygon.points.size(); i += 2) {
        points.push_back(polygon.points[i] * static_cast<float>(w));
        points.push_back(polygon.points[i + 1] * static_cast<float>(h - band));
      }
      canvas.FillPolygon(points, polygon.colour);
    }
  }
  // Painted after the shape so that it covers anything reaching below the picture area; the frame
  // comes last, over all edges.
  canvas.FillRect(0, h - band, w - 1, h - 1, {236, 224, 196, 255});
  // Even the smallest band of 12 rows starts at 9, above the legible minimum. The size then drops
  // until the caption fits or reaches 8, where a longer caption runs off both sides and is
  // clipped.
  int em = band * 3 / 4;
  while (em > kSmallestCaption && CCaptionCanvas::TextWidth(caption, kCaptionFace, em, true) > w - 2 * kCaptionMargin) --em;
  canvas.DrawCentred(caption, kCaptionFace, em, true, {40, 30, 20, 255}, 0, h - band, w - 1, h - 1);
  canvas.Frame(2, {120, 90, 50, 255});
  return canvas;
}
