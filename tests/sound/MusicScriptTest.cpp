/*
 * Covers music scripts from their text form to the music that is heard. The reader tests parse
 * text into variables and routines, including the script that ships with the game. The remaining
 * tests start a small script through the manager, then call routines and set variables on it.
 * Steps in a routine act on the manager's performance object, which plays one segment at a time
 * through a buffer of the fake device. The volume takes the same road: manager to script variable,
 * then script routine to performance.
 */
#include "SoundManFixture.h"
#include "framework/FileUtils.h"
#include "framework/Settings.h"
#include "platform/DebugSink.h"
#include "sound/DMusicScript.h"
#include "sound/MusicPerformance.h"
#include "sound/MusicScriptReader.h"

namespace {

using namespace sound_testing;

// Returns the data on failure too, so that callers can check what a refused script leaves behind.
// The text is printed when the result is not the expected one.
MusicScriptData Read(const std::string& text, bool expectOk = true) {
  MusicScriptData data;
  EXPECT_EQ(ReadMusicScript(text.data(), text.size(), data), expectOk) << text;
  return data;
}

// The text mixes the forms the reader has to accept: comments on their own line and after a value,
// a negative number, a line ending in CRLF, and a last line with no newline.
TEST(MusicScriptReader, ReadsRoutinesVariablesAndGuards) {
  const MusicScriptData data = Read(
      "# music\n"
      "var volume 0\n"
      "var port_location -3   # trailing comment\n"
      "routine DM_enter_port\n"
      "  when port_location 2 play port_2.ogg loop\n"
      "  set volume -500\n"
      "  volume volume\n"
      "  stop\n"
      "end\n"
      "routine Empty\r\n"
      "end");
  ASSERT_EQ(data.variables.size(), 2u);
  EXPECT_EQ(data.variables[1].initial, -3);
  const MusicScriptRoutine* routine = data.FindRoutine("DM_enter_port");
  ASSERT_NE(routine, nullptr);
  // The guard belongs to the play step and is not a step of its own, so the routine has four:
  // play, set, volume and stop.
  ASSERT_EQ(routine->steps.size(), 4u);
  EXPECT_EQ(routine->steps[0].kind, MusicStepKind::kPlay);
  EXPECT_EQ(routine->steps[0].segment, "port_2.ogg");
  EXPECT_TRUE(routine->steps[0].loop);
  // Guards refer to variables by index. port_location was declared second, which makes it 1.
  EXPECT_EQ(routine->steps[0].guardVariable, 1);
  EXPECT_EQ(routine->steps[0].guardValue, 2);
  EXPECT_EQ(routine->steps[1].value, -500);
  EXPECT_NE(data.FindRoutine("Empty"), nullptr);
  // Routine names are matched with their case.
  EXPECT_EQ(data.FindRoutine("empty"), nullptr);
}

// Each text breaks one rule, such as a missing end, a name used twice, a number that is too large
// or not a plain integer, a segment path that leaves the music folder, or a step outside a
// routine. A refusal must empty the result, even where earlier lines were read correctly, and
// write a message to the debug log.
TEST(MusicScriptReader, RefusesBrokenScripts) {
  const char* broken[] = {
      "routine A\n play a.ogg\n",  // no end
      "routine A\nend\nroutine A\nend\n",
      "var x 1\nvar x 2\n",
      "var x 99999999999\n",
      "var x 1e3\n",
      "routine A\n play ../secret.ogg\nend\n",
      "routine A\n play /etc/passwd\nend\n",
      "routine A\n play a.ogg forever\nend\n",
      "routine A\n volume nothing\nend\n",
      "routine A\n when nothing 1 stop\nend\n",
      "routine A\n routine B\nend\n",
      "routine bad-name\nend\n",
      "play a.ogg\n",
      "end\n",
  };
  for (const char* text : broken) {
    platform::DebugCapture capture;
    const MusicScriptData data = Read(text, false);
    EXPECT_TRUE(data.routines.empty() && data.variables.empty()) << text;
    EXPECT_TRUE(capture.Contains("CMusicScript: ")) << text;
  }
  // The script is well formed apart from its length: 65 steps exceed what one routine may hold.
  std::string tooMany;
  for (int i = 0; i < 65; ++i) tooMany += "stop\n";
  Read("routine A\n" + tooMany + "end\n", false);
}

// Reads the real data file from the source tree, so renaming a routine or variable there fails
// here. Names are looked up as text at run time, which no compiler would check.
TEST(MusicScriptReader, TheGameScriptHasEveryRoutine) {
  uint32_t size = 0;
  FileBuffer text = LoadFile(SOLVANTIS_SOURCE_DIR "/data/sounds/music/Keelmara.spt", &size);
  ASSERT_TRUE(text);
  MusicScriptData data;
  ASSERT_TRUE(ReadMusicScript(text.get(), size, data));
  for (const char* routine :
       {"DM_music_menu", "DM_ingame_normal", "DM_interlude", "DM_book_room", "DM_end_interlude", "DM_leave_port",
        "DM_ingame_busy", "DM_enter_port", "DM_ingame_place_building", "DM_all_music_stop", "DM_volume"}) {
    EXPECT_NE(data.FindRoutine(routine), nullptr) << routine;
  }
  // Index 0 is a valid variable, hence the comparison with zero and not a test for nonzero.
  EXPECT_GE(data.FindVariable("volume"), 0);
  EXPECT_GE(data.FindVariable("port_location"), 0);
}

// Sets up a short script with one routine for each behavior tested. Both segments are copies of
// the same tone under different names, so tests tell them apart by path.
class MusicScriptTest : public SoundManFixture {
 protected:
  void SetUp() override {
    SoundManFixture::SetUp();
    CopyFixture("tone_mono_22050.ogg", "music/menu.ogg");
    CopyFixture("tone_mono_22050.ogg", "music/port_2.ogg");
    dir_.Write("music/Keelmara.spt",
               "var volume 0\n"
               "var port_location 0\n"
               "routine DM_volume\n volume volume\nend\n"
               "routine DM_music_menu\n play menu.ogg loop\nend\n"
               "routine DM_enter_port\n when port_location 2 play port_2.ogg\nend\n"
               "routine DM_all_music_stop\n stop\nend\n");
    // The volumes are set before a script is started, so its start already has 0.5 to pass on.
    CGameSettings settings;  // music at 0.5
    manager_->SetCategoryVolumes(settings);
  }
  CDMusicScript* Music() { return manager_->GetMusicScript(); }
  // The performance exists before a script is started, so it can be examined in that state too.
  CMusicPerformance& Performance() { return *manager_->GetPerformance(); }
};

TEST_F(MusicScriptTest, StartSetsTheVolumeThroughTheScript) {
  const SoundHandle handle = manager_->PlayMusicScript("music/Keelmara.spt", kSoundMusic, true);
  ASSERT_NE(handle, kNoSound);
  EXPECT_EQ(manager_->GetMusicHandle(), handle);
  CDMusicScript* music = Music();
  ASSERT_NE(music, nullptr);
  int32_t volume = 0;
  ASSERT_TRUE(music->GetNumber("volume", volume));
  // 0.5 on the volume curve gives -1250. The script declares the variable as 0, so this value was
  // put there by the start.
  EXPECT_EQ(volume, -1250);
  // Shows that DM_volume ran as well, since that routine is what carries the variable to the
  // performance.
  EXPECT_EQ(Performance().GetVolume(), -1250);
  EXPECT_EQ(music->GetScriptVolume(), 0.5f);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_EQ(music->kind, kSoundKindMusicScript);

  // An unchanged volume calls nothing; a changed one reaches the script at the next update.
  Performance().SetVolume(-7);
  ListenAt(TVector());
  EXPECT_EQ(Performance().GetVolume(), -7);
  // Zero maps to -10000. Silent music is still kept alive, so raising the volume later needs no
  // restart.
  CGameSettings silent;
  silent.Options().musicVolume = 0.0f;
  manager_->SetCategoryVolumes(silent);
  ListenAt(TVector(), 1.0);
  EXPECT_EQ(Performance().GetVolume(), -10000);
  EXPECT_NE(manager_->FindActiveSound(handle), nullptr);
}

TEST_F(MusicScriptTest, RoutinesPlaySegmentsAndVariablesChooseThem) {
  ASSERT_NE(manager_->PlayMusicScript("music/Keelmara.spt", kSoundMusic, true), kNoSound);
  Music()->CallRoutine("DM_music_menu");
  EXPECT_NE(Performance().GetSegmentPath().find("menu.ogg"), std::string::npos);
  EXPECT_TRUE(Performance().IsSegmentLooping());
  ASSERT_EQ(log_->buffers.size(), 1u);
  // Music gets a buffer without pan control, on which the fake would refuse SetPan.
  EXPECT_EQ(log_->Buffer(0).desc.flags & platform::audio::kCtrlPan, 0u);
  // The segment's buffer takes over the volume the performance already had.
  EXPECT_EQ(log_->Buffer(0).volume, -1250);

  Music()->CallRoutine("DM_enter_port");  // port_location 0: nothing to play
  EXPECT_NE(Performance().GetSegmentPath().find("menu.ogg"), std::string::npos);
  // The guard compares with the value at the time of the call, so setting the variable first now
  // lets the play step run.
  Music()->SetNumber("port_location", 2);
  Music()->CallRoutine("DM_enter_port");
  EXPECT_NE(Performance().GetSegmentPath().find("port_2.ogg"), std::string::npos);
  // A new segment replaces the old one, whose buffer is destroyed. The new buffer has the next
  // index in the log.
  EXPECT_FALSE(log_->Buffer(0).alive);

  Music()->CallRoutine("No_such_routine");
  platform::DebugCapture capture;
  Music()->SetNumber("no_such_variable", 1);
  EXPECT_TRUE(capture.Contains("CDMusicScript::SetVariable() - The variable does not exist in this script.\n"));
  Music()->CallRoutine("DM_all_music_stop");
  EXPECT_TRUE(Performance().GetSegmentPath().empty());
}

// Goes through the manager's own entry point, which finds the current music script itself, so
// callers need no script pointer.
TEST_F(MusicScriptTest, TheManagerRunsRoutinesOfItsScriptOnly) {
  manager_->CallMusicRoutine("DM_music_menu");  // no script yet: nothing happens
  EXPECT_TRUE(Performance().GetSegmentPath().empty());
  ASSERT_NE(manager_->PlayMusicScript("music/Keelmara.spt", kSoundMusic, true), kNoSound);
  manager_->CallMusicRoutine("DM_music_menu");
  EXPECT_NE(Performance().GetSegmentPath().find("menu.ogg"), std::string::npos);
  manager_->CallMusicRoutine("DM_all_music_stop");
  EXPECT_TRUE(Performance().GetSegmentPath().empty());
}

// A script started under another category gets a handle of its own but neither becomes the music
// nor disturbs it. Starting one as music takes over the music handle and deletes the previous
// script.
TEST_F(MusicScriptTest, ReplacingNeedsTheMusicCategory) {
  const SoundHandle first = manager_->PlayMusicScript("music/Keelmara.spt", kSoundMusic, true);
  const SoundHandle other = manager_->PlayMusicScript("music/Keelmara.spt", kSoundEffects, true);
  EXPECT_NE(other, kNoSound);
  EXPECT_EQ(manager_->GetMusicHandle(), first);
  EXPECT_NE(manager_->FindActiveSound(first), nullptr);
  const SoundHandle second = manager_->PlayMusicScript("music/Keelmara.spt", kSoundMusic, true);
  EXPECT_EQ(manager_->GetMusicHandle(), second);
  EXPECT_EQ(manager_->FindActiveSound(first), nullptr);
}

TEST_F(MusicScriptTest, StopAllKeepsTheScriptOnlyWhenAsked) {
  const SoundHandle handle = manager_->PlayMusicScript("music/Keelmara.spt", kSoundMusic, true);
  manager_->StopAllSounds(true);
  EXPECT_NE(manager_->FindActiveSound(handle), nullptr);
  // Without the request to keep it, the script is deleted and the music handle is reset, so no
  // stale handle remains.
  manager_->StopAllSounds(false);
  EXPECT_EQ(manager_->FindActiveSound(handle), nullptr);
  EXPECT_EQ(manager_->GetMusicHandle(), kNoSound);
}

// A file that cannot be opened and one that cannot be parsed give different messages, but both
// return no handle and leave no sound in the active list.
TEST_F(MusicScriptTest, MissingOrBrokenScriptsAreRefused) {
  platform::DebugCapture capture;
  EXPECT_EQ(manager_->PlayMusicScript("music/none.spt", kSoundMusic, true), kNoSound);
  EXPECT_TRUE(capture.Contains("CDMusicScript::LoadScript() - DMUS_E_LOADER_FAILEDOPEN\n"));
  dir_.Write("music/bad.spt", "routine A\n");
  EXPECT_EQ(manager_->PlayMusicScript("music/bad.spt", kSoundMusic, true), kNoSound);
  EXPECT_TRUE(capture.Contains("CDMusicScript::LoadScript() - DMUS_E_LOADER_FORMATNOTSUPPORTED\n"));
  EXPECT_EQ(manager_->GetActiveCount(), 0u);
}

}  // namespace
