/*
 * Produces the front end's data files in one pass: fonts first, then splash art, scenes and plain
 * text files. Each step runs even if an earlier one failed, and the shared ok flag turns the final
 * answer false, so one run reports as many problems as it can. A false result can therefore leave
 * part of the content already written. Fonts have to come first because the art that follows draws
 * its captions with them.
 */
#include "tools/content/frontend/FrontEndContent.h"

#include <cstdio>

#include "tools/content/frontend/CaptionCanvas.h"
#include "tools/content/frontend/ShellScene.h"
#include "tools/content/frontend/SplashArt.h"
#include "tools/content/output/ContentOutput.h"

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

// One row for each scene mesh, built in this order. Empty braces take SceneBackdrop's own default
// values.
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

bool Fail(const std::string& message) {
  std::fprintf(stderr, "frontend content: %s\n", message.c_str());
  return false;
}

bool WriteScenes(const fs::path& module, ContentOutput& out) {
  bool ok = true;
  // Shared by all the scenes: shapes are read once, while animations and pictures are replaced for
  // each layout below. Leaving out either replacement would carry one scene's lines into the next.
  SceneArt art;
  std::string shapes;
  if (ReadSourceText(module / "scenes" / "shapes.txt", shapes)) {
    std::vector<std::string> errors;
    art.shapes = ParseSceneShapes(shapes, errors);
    for (const std::string& error : errors) ok = Fail("shapes.txt " + error);
  } else {
    ok = Fail("missing shapes.txt");
  }
  for (const SceneSource& scene : kScenes) {
    std::string text;
    if (!ReadSourceText(module / "scenes" / scene.layout, text)) {
      ok = Fail(std::string("missing layout ") + scene.layout);
      continue;
    }
    std::vector<std::string> errors;
    const std::vector<SceneElementLine> elements = ParseSceneLayout(text, errors);
    art.animations = ParseSceneAnimations(text, errors);
    art.pictures = ParseScenePictures(text, errors);
    // All three parsers add to the same list. Errors make the result false, but the scene is still
    // built from the lines that did parse.
    for (const std::string& error : errors) ok = Fail(std::string(scene.layout) + " " + error);
    for (const SceneFile& file : BuildSceneFiles(scene.meshPath, elements, scene.backdrop, art)) {
      const std::string name = fs::path(file.path).filename().string();
      // Only .mob files are held to the name limit. A name that is too long fails the run, yet the
      // file is still written.
      if (fs::path(name).extension() == ".mob" && !FitsMeshTextureTable(name))
        ok = Fail(name + " is too long a name for a mesh's texture table");
      ok = out.Bytes(file.path, file.bytes) && ok;
    }
  }
  return ok;
}

}  // namespace

bool WriteFrontEndContent(const fs::path& sourceRoot, const fs::path& dataRoot, std::vector<std::string>& written) {
  ContentOutput out(dataRoot, written);
  const fs::path module = sourceRoot / kModuleFolder;
  bool ok = true;
  // The game's text fields and the art's captions are set in the same faces.
  for (const char* face : kFaces) ok = out.Copy(fs::path(kSystemFaceFolder) / face, std::string("fonts/") + face) && ok;
  // Has to follow the copies above, since it searches the folder they fill, and precede the splash
  // art and scenes.
  if (RegisterCaptionFaces((dataRoot / "fonts").string()) == 0) ok = Fail("no TrueType face to draw with");
  ok = out.Bytes("ui/splashscreen/open.bin", WritePublisherSplashArt()) && ok;
  ok = out.Bytes("ui/splashscreen/splashscreen.bin", WriteMakerSplashArt()) && ok;
  ok = WriteScenes(module, out) && ok;
  for (const auto& [from, to] : kTextFiles) ok = out.Copy(module / "text" / from, to) && ok;
  return ok;
}
