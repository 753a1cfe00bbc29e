/*
 * Checks the readers that turn the raw bytes of level nodes into records. The xref tests build
 * their bytes in XrefNode and then damage copies of them, while the pickup test writes its fields
 * in order with a ByteWriter. Path building is checked from a table of holder and referenced
 * names.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/ByteWriter.h"
#include "level/LevelActorServices.h"
#include "level/LevelNodeRecords.h"
#include "mesh/MeshNode.h"

namespace {

// Lays out four 32-bit words, then both texts, each with a closing zero. For "crate.mesh" the name
// starts at 16 and the properties at 16 + 10 + 1 = 27.
MeshNode XrefNode(uint32_t header, uint32_t flags, const std::string& name, const std::string& properties) {
  std::vector<uint8_t> bytes(16);
  const uint32_t nameOffset = 16;
  const uint32_t propertiesOffset = nameOffset + static_cast<uint32_t>(name.size()) + 1;
  const uint32_t words[4] = {header, flags, nameOffset, propertiesOffset};
  std::memcpy(bytes.data(), words, sizeof words);
  bytes.insert(bytes.end(), name.begin(), name.end());
  bytes.push_back(0);
  bytes.insert(bytes.end(), properties.begin(), properties.end());
  bytes.push_back(0);
  MeshNode node;
  node.type = 1020;
  node.SetData(bytes.data(), bytes.size());
  return node;
}

TEST(LevelNodeRecordsTest, XrefRecordReadsNameFlagsAndProperties) {
  XrefRecord record;
  ASSERT_TRUE(ReadXrefRecord(XrefNode(16, 3, "art\\door.mesh", "type = Door, id = 3.7"), record));
  EXPECT_EQ(record.flags, 3u);
  EXPECT_EQ(record.meshName, "art\\door.mesh");
  EXPECT_EQ(record.properties, "type = Door, id = 3.7");
  // A first word of 12 instead of 16 makes the reader ignore the properties, though their text is
  // in the bytes. The record is reused, so the text from the read above must be cleared too.
  ASSERT_TRUE(ReadXrefRecord(XrefNode(12, 0, "crate.mesh", "type = door"), record));
  EXPECT_TRUE(record.properties.empty());
}

TEST(LevelNodeRecordsTest, DamagedXrefRecordsAreRefused) {
  MeshNode good = XrefNode(16, 0, "crate.mesh", "type = none");
  MeshNode shortHead;
  // Twelve bytes cut off the fourth word, the properties offset.
  shortHead.SetData(good.Data(), 12);
  MeshNode noTerminator = good;
  noTerminator.data.pop_back();  // the properties text runs to the end
  MeshNode farName = good;
  const uint32_t far = 4096;
  // Byte 8 holds the name offset; 4096 lies far past the node's 39 bytes.
  std::memcpy(farName.data.data() + 8, &far, 4);
  XrefRecord record;
  for (const MeshNode* node : {&shortHead, &noTerminator, &farName}) EXPECT_FALSE(ReadXrefRecord(*node, record));
}

struct PathCase {
  const char* holder;
  const char* referenced;
  const char* path;
};

TEST(LevelNodeRecordsTest, XrefPathUsesTheHolderFolderAndTheBareName) {
  const PathCase cases[] = {
      {"data/levels/bay.mesh", "c:\\art\\props\\crate.mesh", "data/levels/crate.mesh"},
      {"data\\levels\\bay.mesh", "crate.mesh", "data\\levels\\crate.mesh"},
      {"bay.mesh", "props/crate.mesh", "crate.mesh"},
      {"/bay.mesh", "crate.mesh", "crate.mesh"},
  };
  // The holder's folder keeps its own separators, and a lone leading slash counts as no folder.
  for (const PathCase& c : cases) EXPECT_EQ(XrefMeshPath(c.holder, c.referenced), c.path) << c.holder;
}

TEST(LevelNodeRecordsTest, PickupRecordDefaultsAndItemModulo) {
  MeshNode empty;
  PickupRequest request;
  ASSERT_TRUE(ReadPickupRecord(empty, 4, request));
  EXPECT_EQ(request.respawnTime, 20.0f);
  EXPECT_EQ(request.amount, 0);
  EXPECT_EQ(request.itemIndex, 0u);
  EXPECT_EQ(request.scale, 0.5f);
  EXPECT_EQ(request.option, -1);

  ByteWriter writer;
  writer.I32(7);
  writer.U32(9);
  writer.I32(2);
  writer.F32(1.5f);
  writer.F32(30.0f);
  MeshNode full;
  full.SetData(writer.Buffer().data(), writer.Buffer().size());
  ASSERT_TRUE(ReadPickupRecord(full, 4, request));
  EXPECT_EQ(request.amount, 7);
  // The item wraps round the item count: 9 % 4 = 1. A count of 0 gives item 0 instead of a
  // division by zero.
  EXPECT_EQ(request.itemIndex, 1u);
  EXPECT_EQ(request.option, 2);
  EXPECT_EQ(request.scale, 1.5f);
  EXPECT_EQ(request.respawnTime, 30.0f);
  ASSERT_TRUE(ReadPickupRecord(full, 0, request));
  EXPECT_EQ(request.itemIndex, 0u);

  MeshNode cut;
  // Ten bytes end inside the third field. Only a node with no data gets the defaults; a partial
  // one is refused.
  cut.SetData(writer.Buffer().data(), 10);
  EXPECT_FALSE(ReadPickupRecord(cut, 4, request));
}

}  // namespace
