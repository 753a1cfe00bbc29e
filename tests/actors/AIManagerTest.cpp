/*
 * Checks the AI manager: parsing the scripts file, starting or queueing scripts by trigger,
 * spawning from a record table, lookups by name, and loading and saving paths. TestManager
 * replaces the game's hooks with a settable trigger map, a spawn counter and a factory that makes
 * a script for each record, so results depend on the manager's own decisions. Binary input is
 * built in memory with ByteWriter, while path and file tests work in a temporary folder made the
 * current directory.
 */
#include "actors/AIManager.h"

#include <gtest/gtest.h>

#include <map>

#include "framework/ByteWriter.h"
#include "level/3DPath.h"
#include "platform/DebugSink.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;

class NamedScript : public AIScriptInstance {
 public:
  // Never finishes, so a started script stays in the running count.
  bool Update(float) override { return false; }
  const char* GetName() const override { return "named"; }
};

// A manager with set trigger values that makes an instance for every record.
class TestManager : public CAIManager {
 public:
  std::unique_ptr<AIScriptInstance> CreateScriptInstance(const AIScriptRecord&) override {
    return std::make_unique<NamedScript>();
  }
  // Puts the record straight into the waiting list, from which Tick starts it once its trigger
  // allows.
  void QueueTriggeredScript(const AIScriptRecord& record) override { GetWaitingScripts().push_back(record); }
  CGameObject* SpawnFromRecord(const uint8_t*) override {
    ++spawns;
    // No object is made, yet the spawn tests expect the entry to count as spawned.
    return nullptr;
  }
  std::map<uint32_t, float> triggers;
  int spawns = 0;

 protected:
  // The count test comes first because operator[] would insert a missing id. An unset trigger
  // reads 0, which starts nothing.
  float GetTriggerValue(uint32_t id) override { return triggers.count(id) ? triggers[id] : 0.0f; }
};

class AlwaysPredicate : public AIPredicate {
 public:
  const char* GetName() const override { return "Always"; }
  float Evaluate(uint32_t, uint32_t) override { return 1.0f; }
};

// Writes one parameter: a version, its kind, four values and the text. The values 1 to 4 differ,
// so a reader that mixes up their order shows: values[2] must be 3.
void WriteParam(ByteWriter& out, uint32_t kind, const char* text) {
  out.U16(0);
  out.U32(kind);
  out.U32(1);
  out.U32(2);
  out.U32(3);
  out.U32(4);
  out.CString(text);
}

// Two scripts: a version-2 one with a rule and an action, and a version-9 one.
std::vector<uint8_t> SampleScripts() {
  ByteWriter out;
  // The number of script records that follow.
  out.U32(2);
  out.U32(2);      // version
  out.U32(7);      // word 1
  out.CString("Guard");
  out.U32(8);      // word 2
  out.U32(9);      // word 3
  out.U32(42);     // trigger
  out.U32(10);     // word 4
  out.U8(0);       // enabled
  out.U32(0);      // body version
  out.U32(1);      // rules
  out.U32(0);      // rule version
  out.U32(5);      // predicate
  out.U32(3);      // priority
  out.U32(1);      // actions
  out.U32(0);      // action version
  WriteParam(out, 11, "main");
  // One argument follows the action's main parameter.
  out.U32(1);
  WriteParam(out, 12, "arg");
  out.U32(9);      // an unknown script version keeps its defaults
  return out.Buffer();
}

TEST(AIManagerTest, ParsesScriptsFile) {
  const std::vector<uint8_t> data = SampleScripts();
  std::vector<AIScriptRecord> records;
  ASSERT_TRUE(ParseScriptsData(data.data(), data.size(), records));
  ASSERT_EQ(records.size(), 2u);
  const AIScriptRecord& guard = records[0];
  EXPECT_EQ(guard.name, "Guard");
  EXPECT_EQ(guard.word1, 7u);
  EXPECT_EQ(guard.triggerId, 42u);
  EXPECT_EQ(guard.enabled, 0);
  ASSERT_EQ(guard.rules.size(), 1u);
  EXPECT_EQ(guard.rules[0].priority, 3);
  ASSERT_EQ(guard.rules[0].actions.size(), 1u);
  EXPECT_EQ(guard.rules[0].actions[0].main.text, "main");
  EXPECT_EQ(guard.rules[0].actions[0].main.values[2], 3u);
  EXPECT_EQ(guard.rules[0].actions[0].arguments[0].kind, 12u);
  // The second record ends right after its version, so these are the defaults of a fresh record
  // and not values from the data.
  EXPECT_EQ(records[1].word1, 2u);
  EXPECT_EQ(records[1].enabled, 1);
}

TEST(AIManagerTest, TruncatedScriptsAreRefusedWhole) {
  const std::vector<uint8_t> data = SampleScripts();
  // The cuts leave nothing, part of the script count, part of the first record, and all but the
  // last byte. In the last case the first script is complete, yet it must not be handed out.
  for (size_t cut : {size_t{0}, size_t{3}, size_t{20}, data.size() - 1}) {
    std::vector<AIScriptRecord> records;
    EXPECT_FALSE(ParseScriptsData(data.data(), cut, records)) << cut;
    EXPECT_TRUE(records.empty());
  }
}

TEST(AIManagerTest, StartScriptRunsQueuesOrIgnores) {
  struct Case {
    uint32_t trigger;
    uint8_t enabled;
    size_t running;
    size_t waiting;
  };
  // Triggers 0 and 0xFFFFFFFF start the script at once, 5 makes it wait, and a disabled script
  // neither runs nor waits.
  const Case cases[] = {{0, 1, 1, 0}, {0xFFFFFFFFu, 1, 1, 0}, {5, 1, 0, 1}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    TestManager manager;
    AIScriptRecord record;
    record.triggerId = c.trigger;
    record.enabled = c.enabled;
    manager.StartScript(record);
    EXPECT_EQ(manager.GetRunningScriptCount(), c.running) << c.trigger;
    EXPECT_EQ(manager.GetWaitingScripts().size(), c.waiting) << c.trigger;
  }
}

TEST(AIManagerTest, WaitingScriptStartsOnlyAtTriggerValueOne) {
  platform::DebugCapture capture;
  TestManager manager;
  AIScriptRecord record;
  record.triggerId = 5;
  manager.StartScript(record);
  // Above one but not equal to it, so the script must go on waiting.
  manager.triggers[5] = 1.5f;
  manager.Tick(0.3f);
  EXPECT_EQ(manager.GetRunningScriptCount(), 0u);
  manager.triggers[5] = 1.0f;
  manager.Tick(0.3f);
  EXPECT_EQ(manager.GetRunningScriptCount(), 1u);
  // A started script leaves the waiting list, so the next tick cannot start it again.
  EXPECT_TRUE(manager.GetWaitingScripts().empty());
  EXPECT_TRUE(capture.Contains("AI Script Triggered, ID = 5\n"));
}

TEST(AIManagerTest, OneSpawnPassPerTickWhateverTheStep) {
  TestManager manager;
  manager.AddPredicate(std::make_unique<AlwaysPredicate>());
  std::vector<uint8_t> records(2 * kSpawnRecordSize, 0);
  manager.GetSpawnTable().count = 2;
  // The table is given a plain pointer into the local vector, which must stay alive and unresized
  // while the manager ticks.
  manager.GetSpawnTable().records = records.data();
  // Too short a step for a spawn pass.
  manager.Tick(0.1f);
  EXPECT_EQ(manager.spawns, 0);
  // One pass visits both records once, giving 2.
  manager.Tick(1.0f);
  EXPECT_EQ(manager.spawns, 2);
  manager.Tick(1.0f);  // a spawned entry never spawns again
  EXPECT_EQ(manager.spawns, 2);
  // Makes both entries eligible again: 2 + 2 = 4.
  manager.ResetSpawns();
  manager.Tick(1.0f);
  EXPECT_EQ(manager.spawns, 4);
  // Takes the pointer out of the manager, since the vector is destroyed before it at the end of
  // the test.
  manager.GetSpawnTable() = AISpawnTable();
}

TEST(AIManagerTest, FindsScriptsAndPredicatesIgnoringCase) {
  TestManager manager;
  manager.AddPredicate(std::make_unique<AlwaysPredicate>());
  EXPECT_EQ(manager.FindPredicate("always"), 0);
  EXPECT_EQ(manager.FindType(ParamTypeList::kPredicates, "ALWAYS"), 0);
  // A predicate's name must not be found among the scripts.
  EXPECT_EQ(manager.FindScript("always"), -1);
  EXPECT_EQ(manager.GetTypeCount(ParamTypeList::kPredicates), 1u);
  EXPECT_STREQ(manager.GetTypeName(ParamTypeList::kPredicates, 0), "Always");
  // Only index 0 is registered; index 7 must give 0 instead of the 1 that the predicate returns.
  EXPECT_FLOAT_EQ(manager.EvaluateSpawnPredicate(7, 0, 0), 0.0f);
}

TEST(AIManagerTest, PathsLoadOnceByBareNameAndSaveBack) {
  TempDir dir;
  ScopedWorkingDirectory cwd(dir.Path());
  std::filesystem::create_directories(dir.Path() / "level");
  TestManager manager;
  manager.SetPathFolder("level/");
  // No file exists yet, but a path object is still expected, so that a new path can be filled and
  // saved.
  C3DPath* patrol = manager.LoadPath("Patrol");
  ASSERT_NE(patrol, nullptr);
  // Case, the extension and whatever follows a space are ignored, so these names lead to the same
  // object instead of a second copy.
  EXPECT_EQ(manager.LoadPath("patrol.path"), patrol);
  EXPECT_EQ(manager.LoadPath("PATROL extra"), patrol);
  // The name "null" stands for no path.
  EXPECT_EQ(manager.LoadPath("null"), nullptr);
  EXPECT_EQ(manager.GetPathIndex(patrol), 0);
  patrol->AddSegment(TVector(0, 0, 0), TVector(1, 0, 0), "", 0.01f, true);
  EXPECT_TRUE(manager.SavePath(*patrol));
  // Drops the loaded paths, so patrol must not be used from here on. The next load can get its two
  // nodes only from the saved file.
  manager.ClearPaths();
  C3DPath* again = manager.LoadPath("Patrol");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->NodeCount(), 2u);
}

TEST(AIManagerTest, PathNamesThatLeaveTheGameFolderAreRefused) {
  platform::DebugCapture capture;
  TestManager manager;
  manager.SetPathFolder("/etc/");  // a level folder written as an absolute path
  EXPECT_EQ(manager.LoadPath("passwd"), nullptr);
  manager.SetPathFolder("../");
  EXPECT_EQ(manager.LoadPath("outside"), nullptr);
  // A refused name must not leave an empty path behind in the list.
  EXPECT_EQ(manager.GetPathCount(), 0u);
  EXPECT_TRUE(capture.Contains("CAIManager: Refused path name"));
}

TEST(AIManagerTest, ScriptsFileErrors) {
  TempDir dir;
  ScopedWorkingDirectory cwd(dir.Path());
  platform::DebugCapture capture;
  TestManager manager;
  std::vector<AIScriptRecord> records;
  EXPECT_FALSE(manager.ReadScriptsFile("missing_scripts.bin", records));
  EXPECT_TRUE(capture.Contains("Error Loading File: 'missing_scripts.bin' - Check Path and File Exists!\n"));
  // Announces five scripts and ends there. The length is passed explicitly because the string
  // would otherwise stop at its first zero byte.
  dir.Write("short_scripts.bin", std::string("\x05\x00\x00\x00", 4));
  EXPECT_FALSE(manager.ReadScriptsFile("short_scripts.bin", records));
  EXPECT_TRUE(capture.Contains("CAIManager: Scripts file 'short_scripts.bin' is truncated or corrupt!\n"));
  manager.LoadScripts("missing_spawns.txt");
  // The name is kept even though the file could not be loaded.
  EXPECT_EQ(manager.GetScriptsFile(), "missing_spawns.txt");
  EXPECT_TRUE(manager.GetSpawnEntries().empty());
  manager.LoadScripts("/etc/passwd");
  EXPECT_TRUE(capture.Contains("CAIManager: Refused scripts file '/etc/passwd'!\n"));
}

}  // namespace
