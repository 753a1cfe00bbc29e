#include "tools/content/frontend/FrontEndContent.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "tools/content/frontend/CaptionCanvas.h"
#include "tools/content/frontend/ShellScene.h"
#include "tools/content/frontend/SplashArt.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kModuleFolder = "tools/content/frontend";
constexpr const char* kSystemFaceFolder = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kFaces[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

struct SceneSource {
  const char* layout;    // under scenes/
  const char* meshPath;  // under the data root
  SceneBackdrop backdrop;
};

constexpr SceneBackdrop kAddedScene{0, 0, 640, 480, false, false};

const SceneSource kScenes[] = {
    {"UI.scene", "ui/Shell/UI.mesh", {}},
    // Added to the main menu's scene, which gives them its camera.
    {"water.scene", "ui/Shell/water.mesh", kAddedScene},
    {"dolphins.scene", "ui/Shell/dolphins.mesh", kAddedScene},
    {"book.scene", "ui/Shell/book.mesh", kAddedScene},
    {"shell_yesno.scene", "ui/shell_yesno/shell_yesno.mesh", {150, 150, 340, 180, false}},
    {"shell_entername.scene", "ui/shell_entername/shell_entername.mesh", {130, 130, 380, 200, false}},
    {"CAREER_CONGRATS.scene", "ui/CAREER_CONGRATS/CAREER_CONGRATS.mesh", {120, 110, 400, 260, false}},
    {"CAREER_COMPETITORS.scene", "ui/CAREER_COMPETITORS/CAREER_COMPETITORS.mesh", {80, 70, 480, 390, false}},
};

// Text files copied as they stand: source under text/, destination under the data root.
constexpr const char* kTextFiles[][2] = {
    {"Credits.ini", "challenge/Credits.ini"},
    {"levelinfo.ini", "challenge/levelinfo.ini"},
};

bool ReadText(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

class ContentWriter {
 public:
  ContentWriter(const fs::path& dataRoot, std::vector<std::string>& written) : dataRoot_(dataRoot), written_(written) {}

  bool Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
    const fs::path path = dataRoot_ / relative;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return Fail("cannot write " + path.string());
    written_.push_back(relative);
    return true;
  }

  bool Copy(const fs::path& from, const std::string& relative) {
    std::string text;
    if (!ReadText(from, text)) return Fail("cannot read " + from.string());
    return Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
  }

  bool Fail(const std::string& message) {
    std::fprintf(stderr, "frontend content: %s\n", message.c_str());
    return false;
  }

 private:
  fs::path dataRoot_;
  std::vector<std::string>& written_;
};

bool WriteScenes(const fs::path& module, ContentWriter& writer) {
  bool ok = true;
  SceneArt art;
  std::string shapes;
  if (ReadText(module / "scenes" / "shapes.txt", shapes)) {
    std::vector<std::string> errors;
    art.shapes = ParseSceneShapes(shapes, errors);
    for (const std::string& error : errors) ok = writer.Fail("shapes.txt " + error);
  } else {
    ok = writer.Fail("missing shapes.txt");
  }
  for (const SceneSource& scene : kScenes) {
    std::string text;
    if (!ReadText(module / "scenes" / scene.layout, text)) {
      ok = writer.Fail(std::string("missing layout ") + scene.layout);
      continue;
    }
    std::vector<std::string> errors;
    const std::vector<SceneElementLine> elements = ParseSceneLayout(text, errors);
    art.animations = ParseSceneAnimations(text, errors);
    art.pictures = ParseScenePictures(text, errors);
    for (const std::string& error : errors) ok = writer.Fail(std::string(scene.layout) + " " + error);
    for (const SceneFile& file : BuildSceneFiles(scene.meshPath, elements, scene.backdrop, art)) {
      const std::string name = fs::path(file.path).filename().string();
      if (fs::path(name).extension() == ".tex" && !FitsMeshTextureTable(name))
        ok = writer.Fail(name + " is too long a name for a mesh's texture table");
      ok = writer.Write(file.path, file.bytes) && ok;
    }
  }
  return ok;
}

}  // namespace

bool WriteFrontEndContent(const fs::path& sourceRoot, const fs::path& dataRoot, std::vector<std::string>& written) {
  ContentWriter writer(dataRoot, written);
  const fs::path module = sourceRoot / kModuleFolder;
  bool ok = true;
  // The game's text fields and the art's captions are set in the same faces.
  for (const char* face : kFaces) ok = writer.Copy(fs::path(kSystemFaceFolder) / face, std::string("fonts/") + face) && ok;
  if (RegisterCaptionFaces((dataRoot / "fonts").string()) == 0) ok = writer.Fail("no TrueType face to draw with");
  ok = writer.Write("ui/splashscreen/open.bin", WritePublisherSplashArt()) && ok;
  ok = writer.Write("ui/splashscreen/splashscreen.bin", WriteMakerSplashArt()) && ok;
  ok = WriteScenes(module, writer) && ok;
  for (const auto& [from, to] : kTextFiles) ok = writer.Copy(module / "text" / from, to) && ok;
  return ok;
}
