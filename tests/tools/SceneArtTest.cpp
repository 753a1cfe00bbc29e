// How the front end's scene layouts name the pictures their pieces show, and
// which texture names a mesh's table can hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/content/frontend/SceneArt.h"
#include "tools/content/frontend/ShellScene.h"

namespace {

TEST(SceneArtTest, APictureIsNamedByItsPieceAndTheSequencesLastWord) {
  const struct {
    const char* element;
    const char* sequence;
    const char* name;
  } cases[] = {
      {"BOATPIC", "BOATPIC_SMALL", "BOATPIC_SMALL"},
      {"COURSEPIC", "COURSEPIC_A", "COURSEPIC_A"},
      {"CAREER_COURSEPIC", "COURSEPIC_A", "CAREER_COURSEPIC_A"},
      {"FLAG", "wave", "FLAG_wave"},
  };
  for (const auto& c : cases) {
    ScenePictureLine picture;
    picture.element = c.element;
    picture.sequence = c.sequence;
    EXPECT_EQ(PictureName(picture), c.name) << c.element << " " << c.sequence;
  }
}

// Two pieces may show one picture, each drawn at its own size; one piece
// may not show two sequences that would share a picture's name.
TEST(SceneArtTest, PictureLinesThatWouldShareANameAreRefused) {
  const std::string layout =
      "COURSEPIC | picture | COURSEPIC_A | Coral Ring | shape = chart\n"
      "CAREER_COURSEPIC | picture | COURSEPIC_A | Coral Ring | shape = chart\n"
      "COURSEPIC | picture | OTHER_A | Other | shape = chart\n"
      "CAREER_COURSEPIC | picture | COURSEPIC_A | Coral Reef | shape = chart\n";
  std::vector<std::string> errors;
  const std::vector<ScenePictureLine> pictures = ParseScenePictures(layout, errors);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[1].element, "CAREER_COURSEPIC");
  EXPECT_EQ(errors, (std::vector<std::string>{"line 3: COURSEPIC | picture | OTHER_A | Other | shape = chart",
                                              "line 4: CAREER_COURSEPIC | picture | COURSEPIC_A | Coral Reef | shape = chart"}));
}

TEST(SceneArtTest, TextureNamesUpToThirtyOneCharactersFitAMeshsTable) {
  const std::string at = "UI_CAREER_COURSEPIC_ABCDEFG.tex";
  ASSERT_EQ(at.size(), kMeshTextureNameChars);
  EXPECT_TRUE(FitsMeshTextureTable(at));
  EXPECT_FALSE(FitsMeshTextureTable("UI_CAREER_COURSEPIC_ABCDEFGH.tex"));
  EXPECT_TRUE(FitsMeshTextureTable("UI_CAREER_COURSEPIC_A.tex"));
}

}  // namespace
