/*
 * Checks how a mesh picks up sound triggers from a text (.sndt) or binary (.snds) companion beside
 * its .mesh file. The fixture writes a door mesh with one linked mesh into a temporary folder; the
 * loading tests add companions made by the writers, load the door and look at which mesh received
 * which trigger. A companion must be on disk before MeshData::Load runs, because that call reads
 * it. The remaining tests hand text or bytes straight to SoundTriggerFile to reach defaults and
 * rejected input.
 */
#include <gtest/gtest.h>

#include "mesh/MeshData.h"
#include "mesh/SoundTrigger.h"
#include "platform/DebugSink.h"
#include "support/TempDir.h"
#include "tools/MeshWriter.h"

namespace {

// Leaves m_bFadesWithDistance at its default, which ExpectFields wants to be 0. The radii 30, 40,
// 2 and 3 differ from the 60 and 5 expected of version 1.0, so a fallback cannot pass for a stored
// value.
SoundTriggerDesc Trigger(const std::string& wav, const std::string& joint) {
  SoundTriggerDesc t;
  t.m_WavFilename = wav;
  t.m_AnimationName = "open";
  t.m_TriggerNameReference = "creak";
  t.m_JointName = joint;
  t.m_LocalAnimationTriggerTime = 0.75f;
  t.m_bLooping = 1;
  t.m_bStackablePlayedSound = 1;
  t.m_VolumeScalar = 0.5f;
  t.m_OrthoRadius = 30.0f;
  t.m_PerspectiveRadius = 40.0f;
  t.m_MinOrthoRadius = 2.0f;
  t.m_MinPerspectiveRadius = 3.0f;
  t.m_OldValue = 9.0f;
  return t;
}

class SoundTriggerTest : public ::testing::Test {
 protected:
  // door.mesh with one linked mesh "hinge".
  std::string SaveDoor() {
    MeshFileSpec door = MakeGridMesh(1, 1);
    door.name = "door";
    door.nodes.resize(1);
    // Node 0 is the attachment point of the linked mesh, so the nodes must be resized before this
    // index means anything.
    door.linkedMeshNodes = {0};
    MeshFileSpec hinge = MakeGridMesh(1, 1);
    hinge.name = "hinge";
    // The linked mesh is found under the door's file stem plus "-a", while triggers are routed by
    // its internal name "hinge".
    EXPECT_TRUE(SaveBytes((dir_.Path() / "door-a.mesh").string(), WriteMeshFile(hinge)));
    const std::string path = (dir_.Path() / "door.mesh").string();
    EXPECT_TRUE(SaveBytes(path, WriteMeshFile(door)));
    return path;
  }
  std::string Companion(const char* extension) const { return (dir_.Path() / "door.").string() + extension; }

  testing_support::TempDir dir_;
};

// Pass false for version 1.0 data, which brings no minimum radii: the four radii then come back as
// 60, 60, 5 and 5 instead of the written ones, and m_OldValue keeps its 9. The joint name and wave
// name differ per trigger and are left to the caller.
void ExpectFields(const SoundTriggerDesc& t, bool minimumRadii) {
  EXPECT_EQ(t.m_AnimationName, "open");
  EXPECT_EQ(t.m_TriggerNameReference, "creak");
  EXPECT_FLOAT_EQ(t.m_LocalAnimationTriggerTime, 0.75f);
  EXPECT_EQ(t.m_bLooping, 1);
  EXPECT_EQ(t.m_bFadesWithDistance, 0);
  EXPECT_EQ(t.m_bStackablePlayedSound, 1);
  EXPECT_FLOAT_EQ(t.m_VolumeScalar, 0.5f);
  if (minimumRadii) {
    EXPECT_FLOAT_EQ(t.m_OrthoRadius, 30.0f);
    EXPECT_FLOAT_EQ(t.m_PerspectiveRadius, 40.0f);
    EXPECT_FLOAT_EQ(t.m_MinOrthoRadius, 2.0f);
    EXPECT_FLOAT_EQ(t.m_MinPerspectiveRadius, 3.0f);
  } else {
    EXPECT_FLOAT_EQ(t.m_OrthoRadius, 60.0f);
    EXPECT_FLOAT_EQ(t.m_PerspectiveRadius, 60.0f);
    EXPECT_FLOAT_EQ(t.m_MinOrthoRadius, 5.0f);
    EXPECT_FLOAT_EQ(t.m_MinPerspectiveRadius, 5.0f);
    EXPECT_FLOAT_EQ(t.m_OldValue, 9.0f);
  }
}

TEST_F(SoundTriggerTest, TextFormRoutesByJointAndCutsTheWaveName) {
  const std::string path = SaveDoor();
  const std::vector<SoundTriggerDesc> triggers = {
      Trigger("C:\\Games\\Solvantis\\Data\\Sounds\\creak.wav", ""),
      Trigger("hinge.wav", "hinge"),
      Trigger("thud.wav", "nobody"),
  };
  ASSERT_TRUE(SaveText(Companion("sndt"), WriteSoundTriggerText("1.2", triggers)));
  MeshData mesh;
  ASSERT_TRUE(mesh.Load(path.c_str(), nullptr, 0, false, false, false));
  // Of the three triggers, the one without a joint and the one for "nobody" stay on the door; the
  // one for "hinge" moves to the linked mesh.
  ASSERT_EQ(mesh.soundTriggers.size(), 2u);
  EXPECT_EQ(mesh.soundTriggers[0]->m_WavFilename, "Data\\Sounds\\creak.wav");
  EXPECT_EQ(mesh.soundTriggers[1]->m_WavFilename, "thud.wav");  // no such joint: stays here
  ASSERT_EQ(mesh.linkedMeshes[0]->soundTriggers.size(), 1u);
  EXPECT_EQ(mesh.linkedMeshes[0]->soundTriggers[0]->m_JointName, "hinge");
  for (const auto& t : mesh.soundTriggers) ExpectFields(*t, true);

  // Loading again replaces the triggers rather than adding to them.
  ASSERT_TRUE(mesh.Load(path.c_str(), nullptr, 0, false, false, false));
  EXPECT_EQ(mesh.soundTriggers.size(), 2u);
  EXPECT_EQ(mesh.linkedMeshes[0]->soundTriggers.size(), 1u);
}

TEST_F(SoundTriggerTest, EveryBinaryVersion) {
  struct Case {
    float version;
    size_t recordSize;
    bool joint;
    bool minimumRadii;
  };
  // Record sizes grow with the fields: 796 bytes, then 799 once minimum radii are stored, then
  // 1055 (256 more) once the joint is stored too.
  for (const Case& c : {Case{1.0f, 796, false, false}, Case{1.1f, 799, false, true}, Case{1.15f, 799, false, true},
                        Case{1.2f, 1055, true, true}, Case{1.3f, 1055, true, true}}) {
    SCOPED_TRACE(c.version);
    const std::string path = SaveDoor();
    const std::vector<uint8_t> bytes =
        WriteSoundTriggerBinary(c.version, {Trigger("data/a.wav", "hinge"), Trigger("b.wav", "")});
    // An 8-byte head comes before the records, so two triggers take 8 + 2 * 796 = 1600 bytes in
    // version 1.0 and 8 + 2 * 1055 = 2118 in version 1.2.
    EXPECT_EQ(bytes.size(), 8 + 2 * c.recordSize);
    EXPECT_EQ(SoundTriggerFile::RecordSize(c.version), c.recordSize);
    ASSERT_TRUE(SaveBytes(Companion("snds"), bytes));
    MeshData mesh;
    ASSERT_TRUE(mesh.Load(path.c_str(), nullptr, 0, false, false, false));
    // Without a stored joint both triggers stay on the door (2 here, 0 on the hinge); with it, one
    // goes to each mesh.
    const size_t here = c.joint ? 1 : 2;
    ASSERT_EQ(mesh.soundTriggers.size(), here);
    ASSERT_EQ(mesh.linkedMeshes[0]->soundTriggers.size(), 2 - here);
    for (const auto& t : mesh.soundTriggers) {
      ExpectFields(*t, c.minimumRadii);
      EXPECT_EQ(t->m_JointName, "");
    }
  }
}

TEST_F(SoundTriggerTest, TextWinsOverBinaryAndMissingCompanionsAreSilent) {
  const std::string path = SaveDoor();
  {
    // The capture lives in its own block so that it covers just the load without companions.
    platform::DebugCapture capture;
    MeshData mesh;
    ASSERT_TRUE(mesh.Load(path.c_str(), nullptr, 0, false, false, false));
    EXPECT_TRUE(mesh.soundTriggers.empty());
    EXPECT_FALSE(capture.Contains("Error"));
  }
  ASSERT_TRUE(SaveText(Companion("sndt"), WriteSoundTriggerText("1.2", {Trigger("text.wav", "")})));
  ASSERT_TRUE(SaveBytes(Companion("snds"), WriteSoundTriggerBinary(1.2f, {Trigger("binary.wav", "")})));
  MeshData mesh;
  ASSERT_TRUE(mesh.Load(path.c_str(), nullptr, 0, false, false, false));
  // One trigger, not two: the binary companion is ignored when the text one exists, rather than
  // merged with it.
  ASSERT_EQ(mesh.soundTriggers.size(), 1u);
  EXPECT_EQ(mesh.soundTriggers[0]->m_WavFilename, "text.wav");
}

TEST_F(SoundTriggerTest, TextDetails) {
  MeshData mesh;
  // A count of 0 or less reads nothing; missing keys give the getters' defaults.
  EXPECT_TRUE(SoundTriggerFile::ReadText("SOUND_TRIGGER_VERSION = 1.2\nNumTriggers = -1\n", mesh));
  EXPECT_TRUE(mesh.soundTriggers.empty());
  // Only the wave name is given; the filler lines stand where other keys would be and must not
  // make the read fail.
  std::string text = "SOUND_TRIGGER_VERSION = 1.2\nNumTriggers = 1\nTrigger0\nm_WavFilename = mydata.wav\n";
  for (int i = 0; i < 12; ++i) text += "nothing here\n";
  EXPECT_TRUE(SoundTriggerFile::ReadText(text.c_str(), mesh));
  ASSERT_EQ(mesh.soundTriggers.size(), 1u);
  const SoundTriggerDesc& t = *mesh.soundTriggers[0];
  EXPECT_EQ(t.m_WavFilename, "data.wav");  // cut at the first "data", inside a word too
  EXPECT_EQ(t.m_AnimationName, "");
  EXPECT_EQ(t.m_VolumeScalar, 0.0f);
  EXPECT_EQ(t.m_OrthoRadius, 0.0f);
  EXPECT_EQ(t.m_bLooping, 0);
}

TEST_F(SoundTriggerTest, DamagedAndUnsafeCompanionsAreRefused) {
  MeshData mesh;
  // The name is set by hand because nothing is loaded here, and the error message checked below
  // quotes it.
  mesh.fileName = "door.mesh";
  platform::DebugCapture capture;
  // More triggers announced than the text or the binary holds.
  EXPECT_FALSE(SoundTriggerFile::ReadText("SOUND_TRIGGER_VERSION = 1.2\nNumTriggers = 100000000\nx\n", mesh));
  std::vector<uint8_t> bytes = WriteSoundTriggerBinary(1.2f, {Trigger("a.wav", "")});
  // Raises the announced count from 1 to 2 while the buffer still holds a single record.
  bytes[4] = 2;
  EXPECT_FALSE(SoundTriggerFile::ReadBinary(bytes.data(), bytes.size(), mesh));
  EXPECT_TRUE(mesh.soundTriggers.empty());
  // A name field without its NUL.
  bytes = WriteSoundTriggerBinary(1.2f, {Trigger("a.wav", "")});
  // Skips the 8-byte head and fills the first record's 260-byte name field to its end, so a reader
  // that looks for the terminator would run into the next field.
  std::fill(bytes.begin() + 8, bytes.begin() + 8 + 260, 'a');
  EXPECT_FALSE(SoundTriggerFile::ReadBinary(bytes.data(), bytes.size(), mesh));
  EXPECT_TRUE(mesh.soundTriggers.empty());
  EXPECT_TRUE(capture.Contains("SoundTriggerFile: 'door.mesh' announces more triggers than it holds\n"));

  // Names that would leave the game folder are dropped.
  bytes = WriteSoundTriggerBinary(1.2f, {Trigger("../../etc/passwd", ""), Trigger("/etc/data/x.wav", ""),
                                         Trigger("/home/me/Data/ok.wav", "")});
  ASSERT_TRUE(SoundTriggerFile::ReadBinary(bytes.data(), bytes.size(), mesh));
  // A dropped name costs neither its trigger nor the file: all three triggers arrive, the first
  // with an empty name. The other two are cut at "data" in either case, which turns their absolute
  // paths into relative ones.
  ASSERT_EQ(mesh.soundTriggers.size(), 3u);
  EXPECT_EQ(mesh.soundTriggers[0]->m_WavFilename, "");
  EXPECT_EQ(mesh.soundTriggers[1]->m_WavFilename, "data/x.wav");
  EXPECT_EQ(mesh.soundTriggers[2]->m_WavFilename, "Data/ok.wav");
  EXPECT_FALSE(mesh.soundTriggers[0]->ResolveWavPath());
  EXPECT_TRUE(capture.Contains("names sound '../../etc/passwd' outside the game folder"));
}

}  // namespace
