/*
 * Checks the attached level effects (text, sounds, sprites, particle systems) and the carrier that
 * loads them from mesh nodes. Most tests compile a line of parameters into a binary record, load
 * it through Loaded and then step the effect with Update. Trigger values are fed in through a
 * FakeEnvironment, which also collects the messages and sound requests that come out. The
 * environment, and the particle factory where one is used, are declared before the effects so that
 * they outlive them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/ResourceRegistry.h"
#include "level/AttachObject.h"
#include "level/AttachObjectCarrier.h"
#include "level/StaticTerrainAttachment.h"
#include "LevelObjectFixtures.h"
#include "platform/DebugSink.h"
#include "support/TempDir.h"

namespace {

using level_objects::Compile;
using level_objects::EffectBlock;
using level_objects::FakeEnvironment;
using level_objects::Node;
using level_objects::ParseMesh;
using level_objects::SquareWithNodes;

TEST(AttachIntervalTest, Patterns) {
  struct Case {
    uint32_t type;
    float on, off, phase;
    double t;
    float expected;
  };
  // With on=2 and off=1 a cycle lasts 3 seconds. Type 2 is a plain switch: t=4 falls 1 second into
  // the second cycle, so it is on, and a phase of 1 is added to the time, so t=1.5 lands at 2.5,
  // in the off part. Type 3 ramps linearly up to a peak in the middle of the on part. A cycle of
  // zero length and the types 0 and 5 give 0.
  const Case cases[] = {
      {1, 0, 0, 0, 5.0, 1.0f},   {2, 2, 1, 0, 0.0, 1.0f},   {2, 2, 1, 0, 2.0, 1.0f},  {2, 2, 1, 0, 2.5, 0.0f},
      {2, 2, 1, 0, 4.0, 1.0f},   {2, 2, 1, 1, 1.5, 0.0f},   {3, 2, 1, 0, 0.0, 0.0f},  {3, 2, 1, 0, 1.0, 1.0f},
      {3, 2, 1, 0, 0.5, 0.5f},   {4, 2, 1, 0, 2.0, 0.0f},   {3, 2, 1, 0, 4.0, 1.0f},  {2, 0, 0, 0, 1.0, 0.0f},
      {0, 2, 1, 0, 1.0, 0.0f},   {5, 2, 1, 0, 1.0, 0.0f},
  };
  for (const Case& c : cases) {
    const float interval[3] = {c.on, c.off, c.phase};
    EXPECT_NEAR(GetIntervalFactor(interval, c.t, c.type), c.expected, 1e-5f) << c.type << " at " << c.t;
  }
}

// A trigger id of 0 counts as not given and falls back to kAlwaysOnTrigger. When both keys carry a
// value, triggerID wins over trigger, so the last row yields 5 and not 12.
TEST(AttachTriggerParamsTest, TextDefaults) {
  struct Case {
    const char* text;
    uint32_t trigger;
    uint32_t intervalType;
  };
  const Case cases[] = {{"", kAlwaysOnTrigger, 1},
                        {"triggerID=0 trigger=0", kAlwaysOnTrigger, 1},
                        {"trigger=12", 12, 1},
                        {"triggerID=5 trigger=12 intervalType=3", 5, 3}};
  for (const Case& c : cases) {
    const AttachTriggerParams params = AttachTriggerParams::FromText(c.text);
    EXPECT_EQ(params.triggerId, c.trigger) << c.text;
    EXPECT_EQ(params.intervalType, c.intervalType) << c.text;
  }
  // Spaces around the equals sign and after the commas must not break the parsing of the list.
  const AttachTriggerParams pattern = AttachTriggerParams::FromText("emitInterval = 2, 1, 0.5 eventType=3");
  EXPECT_EQ(pattern.interval[0], 2.0f);
  EXPECT_EQ(pattern.interval[2], 0.5f);
  EXPECT_EQ(pattern.event, 3u);
}

class EventCarrier : public CAttachObjectCarrier {
 public:
  float GetEventValue(uint32_t event) const override { return event == 2 ? 0.5f : 0.0f; }
};

// The result is a product: trigger value 0.8 times event value 0.5 gives 0.4. Halving a float is
// exact, so a plain equality check works here.
TEST(AttachTriggerParamsTest, EventsScaleTheTrigger) {
  AttachTriggerParams params;
  params.event = 2;
  EventCarrier carrier;
  EXPECT_EQ(EvaluateAttachTrigger(params, 0.0, 0.8f, &carrier), 0.4f);
  EXPECT_EQ(EvaluateAttachTrigger(params, 0.0, 0.0f, &carrier), 0.0f);
  params.event = 1;
  EXPECT_EQ(EvaluateAttachTrigger(params, 0.0, 0.8f, &carrier), 0.0f);
  // Without a carrier there is nobody to ask for the event, so the trigger value passes unscaled
  // even though event 1 is still set.
  EXPECT_EQ(EvaluateAttachTrigger(params, 0.0, 0.8f, nullptr), 0.8f);
}

// Creates an effect by kind and loads the record into it. The kind must be a known one, because
// the result is used without a null check; upper and lower case both work. Callers often pass a
// temporary record, which is gone once their statement ends, while the effect goes on being
// updated. Carrier and instance stay the property of the caller.
std::unique_ptr<CAttachObject> Loaded(const char* kind, const std::vector<uint8_t>& record,
                                      CAttachObjectCarrier* carrier = nullptr, CMeshInstance* instance = nullptr) {
  std::unique_ptr<CAttachObject> object = CreateAttachObject(kind);
  object->Load(carrier, instance, 0, record.data(), record.size());
  return object;
}

TEST(TriggeredTextTest, ShowsUpToItsCountAndWaits) {
  FakeEnvironment environment;
  environment.triggers[4] = 0.0f;
  auto text = Loaded("TEXT", Compile("text", "trigger=4 region=2 waitTime=1 maxCount=2 text=\"Welcome aboard\""));
  auto* shown = static_cast<CTriggeredText*>(text.get());
  ASSERT_NE(shown->GetRecord(), nullptr);
  text->Update(0.1f);
  EXPECT_TRUE(environment.messages.empty());
  environment.triggers[4] = 1.0f;
  text->Update(0.1f);
  ASSERT_EQ(environment.messages.size(), 1u);
  // The fake environment writes a message as region, colon, text.
  EXPECT_EQ(environment.messages[0], "2:Welcome aboard");
  // Only 0.5 of the 1 second waiting time has passed, so no second message may appear yet.
  text->Update(0.5f);
  EXPECT_EQ(environment.messages.size(), 1u);
  // Six more seconds leave room for several further messages at one per second, so it is
  // maxCount=2 that stops the text here.
  for (int i = 0; i < 10; ++i) text->Update(0.6f);
  EXPECT_EQ(environment.messages.size(), 2u);
  EXPECT_EQ(shown->GetShownCount(), 2u);
}

// Sound files in a temporary game folder, so the registry can number them.
struct SoundFolder {
  SoundFolder() : cwd(dir.Path()) {
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) dir.Write(name, "RIFF");
    environment.resources = &registry;
  }
  // The order of these members matters. The working directory needs the path of dir, and
  // destruction runs backwards: the environment goes before the registry it points to, and cwd
  // goes before the folder is removed.
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd;
  CResourceRegistry registry;
  FakeEnvironment environment;
};

TEST(TriggeredSoundTest, SequentialEntriesInOrder) {
  SoundFolder folder;
  auto sound = Loaded("sound", Compile("sound", "filename0=a.wav filename1=b.wav filename2=c.wav volume=0.5"));
  auto& played = folder.environment.sound.played;
  for (int i = 0; i < 4; ++i) {
    sound->Update(0.1f);  // plays, then waits
    // nextHandle is the handle the fake will give out next, so one less is the sound started last.
    folder.environment.sound.Finish(folder.environment.sound.nextHandle - 1);
    sound->Update(0.1f);  // notices the end
  }
  ASSERT_EQ(played.size(), 1u);  // not looping: played once, never armed again
  EXPECT_EQ(played[0].soundId, folder.registry.GetIndex("a.wav"));
  EXPECT_EQ(played[0].volume, 0.5f);
  EXPECT_FALSE(played[0].is3D);

  auto looping = Loaded("sound", Compile("sound", "looping=1 filename0=a.wav filename1=b.wav filename2=c.wav"));
  // played refers to the fake's own list, so this drops the request of the first effect and leaves
  // only those of the looping one.
  played.clear();
  for (int i = 0; i < 4; ++i) {
    looping->Update(0.1f);
    folder.environment.sound.Finish(folder.environment.sound.nextHandle - 1);
    looping->Update(0.1f);  // gone: waits for the entry's delay (0)
    looping->Update(0.1f);  // armed again
  }
  std::vector<int32_t> order;
  for (const EffectSoundRequest& request : played) order.push_back(request.soundId);
  const int32_t a = folder.registry.GetIndex("a.wav");
  const int32_t b = folder.registry.GetIndex("b.wav");
  const int32_t c = folder.registry.GetIndex("c.wav");
  EXPECT_EQ(order, (std::vector<int32_t>{a, b, c, a}));
  // With several files the effect itself does the looping by stepping through its entries. A
  // request with the loop flag would never end and would block the next file.
  for (const EffectSoundRequest& request : played) EXPECT_FALSE(request.loop);
}

// With a single file the repetition is left to the sound system through the request's loop flag,
// unlike the list of files in the test above.
TEST(TriggeredSoundTest, SingleLoopingFileLoopsInTheSoundSystem) {
  SoundFolder folder;
  auto sound = Loaded("sound", Compile("sound", "looping=1 filename=a.wav maxCount=1"));
  sound->Update(0.1f);
  ASSERT_EQ(folder.environment.sound.played.size(), 1u);
  EXPECT_TRUE(folder.environment.sound.played[0].loop);
  // Switching the trigger off stops a looping sound.
  folder.environment.triggers[3] = 0.0f;
  auto switched = Loaded("sound", Compile("sound", "trigger=3 looping=true filename=a.wav"));
  folder.environment.triggers[3] = 1.0f;
  switched->Update(0.1f);
  // Taken while the sound is running, to be compared with the stopped list once the trigger has
  // dropped.
  const int32_t handle = static_cast<CTriggeredSound*>(switched.get())->GetHandle();
  ASSERT_NE(handle, -1);
  folder.environment.triggers[3] = 0.0f;
  switched->Update(0.1f);
  EXPECT_EQ(folder.environment.sound.stopped.back(), handle);
}

TEST(TriggeredSoundTest, MissingFilesAndRecords) {
  SoundFolder folder;
  platform::DebugCapture capture;
  auto missing = Loaded("sound", Compile("sound", "filename=nothere.wav"));
  EXPECT_TRUE(capture.Contains("Sound File nothere.wav in attach effect not found!"));
  missing->Update(0.1f);
  EXPECT_TRUE(folder.environment.sound.played.empty());

  std::vector<uint8_t> record = Compile("sound", "filename=a.wav");
  // 1000 is 0x3E8 and the version is stored low byte first. Only the low byte is replaced, so the
  // byte after it must already hold 3.
  record[0] = 0xE8;  // version 1000: silent
  Loaded("sound", record)->Update(0.1f);
  record = Compile("sound", "filename=a.wav");
  record.resize(CTriggeredSound::kFixedSize + 4);  // the entry table is cut
  auto cut = Loaded("sound", record);
  EXPECT_EQ(static_cast<CTriggeredSound*>(cut.get())->GetRecord(), nullptr);
  // An effect whose record was refused still has to accept Update and simply stay quiet.
  cut->Update(0.1f);
  EXPECT_TRUE(folder.environment.sound.played.empty());
}

// Pins the byte positions of the compiled record, since data already compiled depends on them. It
// also shows the limits applied while compiling: volume 3 is stored as 1, and minRadius 25 is held
// to the node radius of 20.
TEST(TriggeredSoundTest, RecordLayout) {
  AttachCompileContext context;
  context.nodeRadius = 20.0f;
  const std::vector<uint8_t> record =
      Compile("sound", "positional=1 minRadius=25 dirMaxRadius=90 dirMinRadius=50 volume=3 filename=a.wav", context);
  ByteReader reader(record.data(), record.size());
  EXPECT_EQ(reader.U32(), kTriggeredSoundVersion);
  // Together with the 4 bytes of the version this leads to offset 32, where the volume is stored.
  reader.Skip(28);
  EXPECT_EQ(reader.F32(), 1.0f);   // an out-of-range volume
  EXPECT_EQ(reader.F32(), 20.0f);  // the node radius
  EXPECT_EQ(reader.F32(), 5.0f);
  EXPECT_EQ(reader.F32(), 45.0f);
  EXPECT_EQ(reader.F32(), 90.0f);
  reader.Seek(62);
  EXPECT_EQ(reader.U32(), 1u);
  // The entry holds the offset of its file name, which starts right behind the fixed part and the
  // single entry.
  reader.Seek(71);
  EXPECT_EQ(reader.U32(), CTriggeredSound::kFixedSize + CTriggeredSound::kEntrySize);
  // The last 6 bytes are the five characters of "a.wav" and a closing zero.
  EXPECT_EQ(record.size(), CTriggeredSound::kFixedSize + CTriggeredSound::kEntrySize + 6);
}

TEST(AttachSpriteTest, ColourBlend) {
  // Each channel is blended on its own and the fraction is cut off: half of 0xFF is 127.5 and
  // becomes 0x7F. Factors above 1 must not overflow a channel into its neighbour, which the calls
  // with 2.0 check.
  EXPECT_EQ(BlendSpriteColor(0x00000000u, 0xFF804020u, 0.5f), 0x7F402010u);
  EXPECT_EQ(BlendSpriteColor(0xFF000000u, 0x00FFFFFFu, 1.0f), 0x00FFFFFFu);
  EXPECT_EQ(BlendSpriteColor(0x10203040u, 0x10203040u, 2.0f), 0x10203040u);
  EXPECT_EQ(BlendSpriteColor(0x00000000u, 0xFFFFFFFFu, 2.0f), 0xFFFFFFFFu);
  AttachCompileContext context;
  // The sprite takes its size from this box: y from -1 to 1 gives the half width 1, z from -2 to 2
  // the half height 2, and the upper x the offset 0.5.
  context.geometryBox = TBox(TVector(0, -1, -2), TVector(0.5f, 1, 2));
  const std::vector<uint8_t> record = Compile("sprite", "colorOn=255,0,0,128 orientType=1", context);
  ASSERT_EQ(record.size(), CAttachSprite::kRecordSize);
  auto sprite = Loaded("sprite", record);
  const CAttachSprite::Record* read = static_cast<CAttachSprite*>(sprite.get())->GetRecord();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->halfWidth, 1.0f);
  EXPECT_EQ(read->halfHeight, 2.0f);
  EXPECT_EQ(read->offset, 0.5f);
  // The text lists red, green, blue, alpha, while the packed colour has alpha in the top byte: 128
  // becomes the leading 0x80.
  EXPECT_EQ(read->colorOn, 0x80FF0000u);
  EXPECT_EQ(read->colorOff, 0xFFFFFFFFu);
  TBox box;
  sprite->GetBoundingBox(box);  // a streak along z through the origin, grown by the half width
  // Half height 2 plus half width 1 reaches down to -3.
  EXPECT_EQ(box.min.z, -3.0f);
  EXPECT_EQ(box.max.x, 1.0f);
}

// Stands in for a real particle system and keeps the last intensity. The restart counter belongs
// to the factory, which must therefore outlive the system; in return the count can be read without
// reaching into the system.
class FakeSystem : public CAttachedParticleSystem {
 public:
  explicit FakeSystem(int& restarts) : restarts_(restarts) {}
  void SetIntensity(float value) override { intensity = value; }
  void RestartEmission() override { ++restarts_; }
  void Update(float) override {}
  void Render(CRenderContext&) override {}
  float intensity = 0.0f;

 private:
  int& restarts_;
};

class FakeFactory : public CAttachParticleFactory {
 public:
  // Installs itself for the whole program and takes itself out again in the destructor, so a later
  // test never meets a dangling factory.
  FakeFactory() { InstallAttachParticleFactory(this); }
  ~FakeFactory() override { InstallAttachParticleFactory(nullptr); }
  std::unique_ptr<CAttachedParticleSystem> CreateByName(const char* name, CXFormNode*, const MeshNode*,
                                                        float) override {
    names.push_back(name);
    return std::make_unique<FakeSystem>(restarts);
  }
  std::vector<std::string> names;
  int restarts = 0;
};

// The system is created only when the trigger first rises above zero. Staying on does not restart
// it; going to 0 and back restarts the same system once instead of creating another.
TEST(AttachParticleSystemTest, RestartsWhenSwitchedOnAgain) {
  FakeEnvironment environment;
  FakeFactory factory;
  std::unique_ptr<MeshData> mesh = ParseMesh(SquareWithNodes("m", {Node(1, {})}));
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  auto effect = Loaded("particlesystem", Compile("particlesystem", "trigger=6 source=smoke.psys"), nullptr,
                       &instance);
  auto* particles = static_cast<CAttachParticleSystem*>(effect.get());
  effect->Update(0.1f);
  EXPECT_EQ(particles->GetSystem(), nullptr);
  environment.triggers[6] = 0.5f;
  effect->Update(0.1f);
  ASSERT_NE(particles->GetSystem(), nullptr);
  EXPECT_EQ(factory.names, std::vector<std::string>{"smoke.psys"});
  effect->Update(0.1f);
  EXPECT_EQ(factory.restarts, 0);
  environment.triggers[6] = 0.0f;
  effect->Update(0.1f);
  environment.triggers[6] = 1.0f;
  effect->Update(0.1f);
  EXPECT_EQ(factory.restarts, 1);
  EXPECT_EQ(static_cast<FakeSystem*>(particles->GetSystem())->intensity, 1.0f);
}

TEST(AttachObjectCarrierTest, LoadsEffectNodes) {
  FakeEnvironment environment;
  const std::vector<uint8_t> text = Compile("text", "text=\"hi\"");
  struct Case {
    std::vector<uint8_t> block;
    size_t effects;
    const char* complaint;
  };
  std::vector<uint8_t> damaged = EffectBlock({{"text", text}});
  damaged[8] = 0xF0;  // the first offset points past the block
  // The first row shows that kinds match regardless of case. In the second, the unknown kind ends
  // the loading, so the valid text behind it is not read and one effect remains. A wrong version
  // or a bad offset yields no effects at all.
  const Case cases[] = {
      {EffectBlock({{"text", text}, {"Sprite", Compile("sprite", "")}}), 2, nullptr},
      {EffectBlock({{"text", text}, {"bogus", text}, {"text", text}}), 1, nullptr},
      {EffectBlock({{"text", text}}, 999), 0, "Found old version of attach effects in"},
      {damaged, 0, "Damaged attach effects"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<MeshData> mesh =
        ParseMesh(SquareWithNodes("m", {Node(1, {}), Node(kAttachEffectNodeType, c.block)}));
    ASSERT_TRUE(mesh);
    CMeshInstance instance;
    instance.Init(mesh.get(), nullptr, nullptr);
    platform::DebugCapture capture;
    CStaticTerrainAttachment carrier;
    carrier.LoadAttachEffects(&instance);
    EXPECT_EQ(carrier.GetAttachObjects().size(), c.effects);
    // Rows with a null complaint check only the number of effects, not the debug output.
    if (c.complaint) {
      EXPECT_TRUE(capture.Contains(c.complaint)) << capture.Text();
    }
    carrier.UpdateBounds();
    EXPECT_TRUE(carrier.CBoundedObject::HasFlags(bounded_flags::kHidden));
  }
}

TEST(StaticTerrainAttachmentTest, BoundsFromTheEffects) {
  FakeEnvironment environment;
  AttachCompileContext context;
  // The box is flat along x; its extent of 1 in y and z gives the sprite a half size of 1. With
  // the node at x=5 the bounds run from 4 to 6.
  context.geometryBox = TBox(TVector(0, -1, -1), TVector(0, 1, 1));
  const std::vector<uint8_t> sprite = Compile("sprite", "orientType=0", context);
  std::unique_ptr<MeshData> mesh = ParseMesh(SquareWithNodes(
      "m", {Node(kAttachEffectNodeType, EffectBlock({{"text", Compile("text", "")}, {"sprite", sprite}}),
                 TVector(5, 0, 0))}));
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  CStaticTerrainAttachment attachment;
  attachment.LoadAttachEffects(&instance);
  ASSERT_EQ(attachment.GetAttachObjects().size(), 2u);
  attachment.UpdateBounds();
  // The text's single point is left out; the sprite's cube of half size 1 stands at the node.
  EXPECT_EQ(attachment.Bounds.min.x, 4.0f);
  EXPECT_EQ(attachment.Bounds.max.x, 6.0f);
  EXPECT_TRUE(attachment.CBoundedObject::HasFlags(bounded_flags::kHidden | bounded_flags::kDynamic));
  EXPECT_STREQ(attachment.GetName(), "<Static Terrain Attachment>");
}

}  // namespace
