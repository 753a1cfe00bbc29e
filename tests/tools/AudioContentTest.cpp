// The sample game's sounds and music: every file the game names is written,
// and each loads through the game's own readers.
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "framework/FileUtils.h"
#include "framework/ResourceRegistry.h"
#include "sound/MusicScriptReader.h"
#include "sound/OggFile.h"
#include "sound/SoundLoaders.h"
#include "sound/WaveFile.h"
#include "tools/content/audio/AudioContent.h"

namespace {

using content_testing::ContentTest;

// The sounds the game opens by name (as the code spells them); a "*" names a
// numbered series, of which one file is played.
constexpr const char* kNamedSounds[] = {
    "data/sounds/ui/rollover.wav",
    "data/sounds/ui/downclick.wav",
    "data/sounds/ui/ingame_rollover.wav",
    "data/sounds/ui/alt_rollover.wav",
    "data/sounds/ui/popup_menu_a.wav",
    "data/sounds/ui/popup_menu_b.wav",
    "data/sounds/ui/popup_menu_c.wav",
    "data/sounds/UI/popup_menu_b.wav",
    "data/sounds/ui/navigate_ship.wav",
    "data/sounds/ui/menu_popup_long.wav",
    "data/sounds/ui/menu_popup_long_r.wav",
    "data/sounds/ui/menu_popup_medium.wav",
    "data/sounds/ui/menu_popup_medium_r.wav",
    "data/sounds/ui/menu_popup_short.wav",
    "data/sounds/ui/menu_popup_short_r.wav",
    "data/sounds/ui/cannot_do.wav",
    "data/sounds/ui/alt_cannot_do.wav",
    "data/sounds/ui/place_building.wav",
    "data/sounds/ui/sell_building.wav",
    "data/sounds/ui/message_alert.wav",
    "data/sounds/UI/destroy_building.wav",
    "data/sounds/UI/open_lid.wav",
    "data/sounds/UI/close_lid.wav",
    "data/sounds/other/splash_varnholt.wav",
    "data/sounds/other/quill_splash.wav",
    "data/sounds/other/movie_iceberg.wav",
    "data/sounds/other/movie_destination.wav",
    "data/sounds/other/movie_squid.wav",
    "data/sounds/other/movie_tug.wav",
    "data/sounds/general/storm_*.wav",
    "data/sounds/general/ship_horn_alert.wav",
    "data/sounds/Peeps/shared/Falldown/fall_*.wav",
    "data/sounds/Peeps/shared/Falldown/fall_hard_and_fat.wav",
    "data/sounds/Peeps/shared/Swimming/dive_*.wav",
    "data/sounds/Peeps/shared/Puke/puke_*.wav",
    "data/sounds/people/male/slip_*.wav",
    "data/sounds/people/male/angry_*.wav",
    "data/sounds/people/male/hurt_*.wav",
    "data/sounds/people/female/slip_*.wav",
    "data/sounds/people/female/angry_*.wav",
    "data/sounds/people/female/hurt_*.wav",
    "data/sounds/biplane.wav",
    "data/sounds/planecrash.wav",
    "data/sounds/hit_wall.wav",
    "data/sounds/music/music_win.ogg",
};

// The routines the game calls on the music script.
constexpr const char* kMusicRoutines[] = {
    "DM_music_menu", "DM_ingame_normal",         "DM_interlude",      "DM_book_room",
    "DM_end_interlude", "DM_leave_port",         "DM_ingame_busy",    "DM_enter_port",
    "DM_ingame_place_building", "DM_all_music_stop", "DM_volume",
};

// Google Test builds a new fixture for each test, so each one gets its own temporary folder,
// filled by the audio writer before the body runs. The base makes that folder the working
// directory, which is why the tests can open "data/..." paths as they stand. If the writer fails,
// the assertion in Write is a fatal failure during SetUp, and the body is skipped.
class AudioContentTest : public ContentTest {
 protected:
  void SetUp() override { Write(WriteAudioContent); }
};

TEST_F(AudioContentTest, EveryNamedSoundLoadsThroughTheRegistry) {
  CResourceRegistry registry;
  InstallSoundLoaders(registry);
  for (const char* path : kNamedSounds) {
    // The lookup is handed a writable copy, because the literals in the table are const.
    std::string name = path;
    const ResourceHandle handle = registry.GetIndex(name.data());
    // This has to stop the test: a negative handle means the name was not found, and the next
    // calls would use it to ask for a count and a list.
    ASSERT_GE(handle, 0) << path;
    const uint32_t count = registry.GetObjectCount(handle);
    // A name with a star must bring in at least two files, or there would be no series to choose
    // from: storm_*.wav needs 2 objects, while fall_hard_and_fat.wav needs 1.
    EXPECT_GE(count, std::string(path).find('*') != std::string::npos ? 2u : 1u) << path;
    void* const* objects = registry.GetObjectList(handle);
    for (uint32_t i = 0; i < count; ++i) EXPECT_NE(objects[i], nullptr) << path << " #" << i;
  }
}

TEST_F(AudioContentTest, EveryWaveIsMonoPcmAndEveryOggAVorbisStream) {
  const std::vector<std::string> waves = WrittenEndingWith(".wav");
  // The floor keeps the loop below from passing on an empty or badly shortened list.
  EXPECT_GE(waves.size(), 60u);
  for (const std::string& path : waves) {
    uint32_t size = 0;
    // The image is declared before the wave reader and so destroyed after it, which keeps the
    // bytes valid for as long as the reader exists.
    const FileBuffer image = LoadFile(path.c_str(), &size);
    ASSERT_NE(image, nullptr) << path;
    CWaveFile wave;
    ASSERT_TRUE(wave.Open(image.get(), size)) << path;
    // Mono, so that the game can place it in 3D.
    EXPECT_TRUE(wave.IsMono()) << path;
    // A file with a good header and no samples would still get past the checks above.
    EXPECT_GT(wave.GetDataSize(), 0u) << path;
  }
  for (const std::string& path : WrittenEndingWith(".ogg")) {
    COggFile ogg;
    ASSERT_TRUE(ogg.Open(path.c_str(), 0)) << path;
    EXPECT_TRUE(ogg.HasFormat()) << path;
    EXPECT_EQ(ogg.GetFormat().channels, 1u) << path;
  }
}

TEST_F(AudioContentTest, EveryMusicRoutineFindsItsSegments) {
  uint32_t size = 0;
  // The script comes from the source tree by full path, while the segments further down are opened
  // relative to the temporary folder. The test therefore holds the repository's script against
  // freshly written music.
  const FileBuffer text = LoadFile(SOLVANTIS_SOURCE_DIR "/data/sounds/music/Keelmara.spt", &size);
  ASSERT_NE(text, nullptr);
  MusicScriptData script;
  ASSERT_TRUE(ReadMusicScript(text.get(), size, script));
  for (const char* routine : kMusicRoutines) EXPECT_NE(script.FindRoutine(routine), nullptr) << routine;
  // Variables are found by index, so zero is a valid answer and a negative one means the script
  // lacks the name.
  EXPECT_GE(script.FindVariable("volume"), 0);
  EXPECT_GE(script.FindVariable("port_location"), 0);
  int segments = 0;
  for (const MusicScriptRoutine& routine : script.routines) {
    for (const MusicScriptStep& step : routine.steps) {
      // Steps of other kinds are passed over and do not count towards the total at the end.
      if (step.kind != MusicStepKind::kPlay) continue;
      COggFile segment;
      // This check does not stop the test, so one run lists each segment that fails to open, with
      // the routine that plays it.
      EXPECT_TRUE(segment.Open(("data/sounds/music/" + step.segment).c_str(), 0) && segment.HasFormat())
          << routine.name << ": " << step.segment;
      ++segments;
    }
  }
  // The count is of play steps, not of different files: a segment played by two routines adds 2.
  // The floor shows that the loops above really found steps to check.
  EXPECT_GE(segments, 10);
}

}  // namespace
