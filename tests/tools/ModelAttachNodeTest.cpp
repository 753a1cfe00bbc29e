// A model's attach-effect lines become one node of compiled records each,
// which the game's carrier loads back effect by effect.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "level/AttachObjectCarrier.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "tools/content/Model.h"

namespace {

// The model's root mesh as the game parses it.
std::unique_ptr<MeshData> RootMesh(const Model& model) {
  // The pair's second member is the file image, copied into a local so it outlives the temporary
  // list Write returns. The mesh is handed back after this buffer is gone, so callers rely on
  // Parse leaving no pointer into it.
  const std::vector<uint8_t> bytes = model.Write().front().second;
  auto mesh = std::make_unique<MeshData>();
  if (!mesh->Parse(bytes.data(), bytes.size(), false)) return nullptr;
  return mesh;
}

TEST(ModelAttachNodeTest, EachLineIsANodeOfItsCompiledEffects) {
  // Sixty-three characters is the longest name expected to survive whole; the case that appends an
  // x makes 64 and must load back as these same 63.
  const std::string name63(63, 'n');
  struct Case {
    std::string source;
    bool compiles;
    std::vector<std::string> particleSources;  // of the effects loaded, in order
    // Counts the loaded effects of every kind, so the first case expects 3 here but lists a single
    // particle source.
    size_t effects;
  };
  const Case cases[] = {
      {"particlesystem; source: smoke.psys | sprite; texture: lamp | sound; filename: hum.wav", true, {"smoke.psys"},
       3},
      {"text; text: \"Ahoy\"; triggerID: 7", true, {}, 1},
      // The definition's name fills its field up to 63 characters and is cut past them.
      {"particlesystem; source: " + name63, true, {name63}, 1},
      {"particlesystem; source: " + name63 + "x", true, {name63}, 1},
      {"bogus; key: 1", false, {}, 0},
      {"sprite; texture: nosuchmaterial", false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Model model("ships/test/test.mesh");
    model.Material("hull", PaintColour{200, 200, 200, 255});
    // The returned index is kept because the sprite line names its texture as text while the
    // loaded record holds a number. The name nosuchmaterial is never added, which is why that line
    // must fail.
    const uint32_t lamp = model.Material("lamp", PaintColour{255, 240, 200, 255});
    ModelPart& part = model.Part("hull");
    model.Box(part, TVector(0, 0, 0), TVector(1, 1, 1), 0);
    // The 4.0f reach passed here comes back below as the particle radius and the sprite's half
    // width.
    ASSERT_EQ(model.AttachNode(part, TVector(1, 2, 3), 4.0f, c.source), c.compiles);
    if (!c.compiles) {
      // A refused line must leave the part untouched, with no half-built node behind.
      EXPECT_TRUE(part.nodes.empty());
      continue;
    }
    std::unique_ptr<MeshData> mesh = RootMesh(model);
    ASSERT_NE(mesh, nullptr);
    CMeshInstance instance;
    // The instance is given a bare pointer, so the mesh is declared first and is destroyed after
    // it.
    instance.Init(mesh.get(), nullptr, nullptr);
    CAttachObjectCarrier carrier;
    carrier.LoadAttachEffects(&instance);
    ASSERT_EQ(carrier.GetAttachObjects().size(), c.effects);
    std::vector<std::string> sources;
    for (const auto& effect : carrier.GetAttachObjects()) {
      // The casts sort the effects by kind. A sound matches none of them and is covered by the
      // count alone.
      if (const auto* particles = dynamic_cast<const CAttachParticleSystem*>(effect.get())) {
        EXPECT_EQ(particles->GetRecord()->radius, 4.0f) << "the node's reach";
        sources.push_back(particles->GetRecord()->source);
      }
      if (const auto* sprite = dynamic_cast<const CAttachSprite*>(effect.get())) {
        EXPECT_EQ(sprite->GetRecord()->texture, lamp);
        EXPECT_EQ(sprite->GetRecord()->halfWidth, 4.0f) << "the cube of the reach";
      }
      if (const auto* text = dynamic_cast<const CTriggeredText*>(effect.get())) {
        EXPECT_EQ(text->GetRecord()->text, "Ahoy");
        EXPECT_EQ(text->GetRecord()->params.triggerId, 7u);
      }
    }
    EXPECT_EQ(sources, c.particleSources);
  }
}

}  // namespace
