/*
 * Writes crew job records to a byte buffer and loads them back, also from older, newer and cut-off
 * data. Records lie back to back with no separators, so loads must follow the order of the saves.
 * The refusal cases also check that a failed load leaves earlier values in place.
 */
#include "people/StaffRecords.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"

namespace {

TEST(StaffRecordsTest, RoundTrips) {
  StaffJobRecord job;
  job.jobBuildingId = 12;
  job.staffArea = 3;
  job.worksForBuilding = 1;
  JanitorJobRecord janitor{4, 150};
  NurseJobRecord nurse;
  nurse.patientId = 9;
  nurse.firstAidInteractionId = 151;
  nurse.patientPosition = TVector(1, 2, 3);
  ServerOrdersRecord server;
  server.ordersTaken = {5, 6};
  server.ordersToDeliver = {7};

  ByteWriter out;
  job.Save(out);
  janitor.Save(out);
  nurse.Save(out);
  server.Save(out);
  ByteReader in(out.Buffer().data(), out.Size());
  StaffJobRecord job2;
  JanitorJobRecord janitor2;
  NurseJobRecord nurse2;
  ServerOrdersRecord server2;
  ASSERT_TRUE(job2.Load(in));
  // The janitor and nurse parts get their version from the caller, while the crew part and the
  // server orders read theirs from the stream.
  ASSERT_TRUE(janitor2.Load(in, 1));
  ASSERT_TRUE(nurse2.Load(in, 1));
  ASSERT_TRUE(server2.Load(in));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(job2.jobBuildingId, 12);
  EXPECT_EQ(job2.staffArea, 3);
  EXPECT_EQ(job2.worksForBuilding, 1);
  EXPECT_EQ(janitor2.mopInteractionId, 150);
  EXPECT_EQ(nurse2.patientPosition.z, 3.0f);
  EXPECT_EQ(server2.ordersTaken, server.ordersTaken);
  EXPECT_EQ(server2.ordersToDeliver, server.ordersToDeliver);
}

TEST(StaffRecordsTest, OlderVersionsKeepDefaults) {
  ByteWriter out;
  out.U8(0);  // crew part without the staff area
  out.I32(8);
  out.U8(1);
  out.I32(9);  // a nurse's version-0 part: patient and first aid only
  out.I32(160);
  ByteReader in(out.Buffer().data(), out.Size());
  StaffJobRecord job;
  JanitorJobRecord janitor;
  NurseJobRecord nurse;
  ASSERT_TRUE(job.Load(in));
  // A version-0 janitor part takes no bytes at all, so the nurse's 9 and 160 come directly after
  // the crew part.
  ASSERT_TRUE(janitor.Load(in, 0));
  ASSERT_TRUE(nurse.Load(in, 0));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(job.jobBuildingId, 8);
  EXPECT_EQ(job.staffArea, 0);
  EXPECT_EQ(janitor.markId, -1);
  EXPECT_EQ(nurse.patientId, 9);
  // The lowest finite float is the default position, and it stays because version 0 stores none.
  EXPECT_EQ(nurse.patientPosition.x, -3.4028235e38f);
}

TEST(StaffRecordsTest, RefusalsLeaveTheRecordAsItWas) {
  // The short case has version 1 and then three bytes of a four-byte building id.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"newer crew part", {2, 1, 0, 0, 0, 1, 0, 0, 0, 0}},
      {"short crew part", {1, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    StaffJobRecord job;
    ByteReader in(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(job.Load(in)) << c.what;
    EXPECT_EQ(job.jobBuildingId, -1) << c.what;
  }
  // Counts are little-endian, so FF FF FF 3F asks for 0x3FFFFFFF entries, almost 4 GiB, with four
  // bytes left.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } orders[] = {
      {"newer orders", {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"count past the end", {0, 0xFF, 0xFF, 0xFF, 0x3F, 1, 0, 0, 0}},
      {"second list cut", {0, 1, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0}},
  };
  for (const auto& c : orders) {
    ServerOrdersRecord server;
    server.ordersTaken = {42};
    ByteReader in(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(server.Load(in)) << c.what;
    // In the cut case the first list reads well as {5}, yet 42 must remain, so nothing may be
    // stored until both lists are in.
    EXPECT_EQ(server.ordersTaken, std::vector<uint32_t>{42}) << c.what;
  }
  uint8_t version = 0;
  const uint8_t newer[] = {2};
  ByteReader in(newer, 1);
  EXPECT_FALSE(ReadStaffKindVersion(in, 1, version));
}

}  // namespace
