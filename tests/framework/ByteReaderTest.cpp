/*
 * Feeds ByteReader with bytes from ByteWriter or from small arrays and checks both the values and
 * the error state. Reads advance a cursor, so they must follow the order of the writes. A failed
 * read returns an empty value and marks the reader as failed from then on, which lets a caller run
 * a series of reads and ask Ok() once at the end.
 */
#include "framework/ByteReader.h"

#include <gtest/gtest.h>

#include "framework/ByteWriter.h"

TEST(ByteReaderTest, RoundTripsLittleEndianScalarsAndStrings) {
  ByteWriter w;
  w.U8(0xAB);
  w.U16(0x1234);
  w.U32(0xDEADBEEF);
  w.I32(-7);
  w.F32(1.5f);
  w.F64(-2.25);
  // The field takes 8 bytes whatever the text's length, so the reader must be given the same width
  // to stay in step.
  w.FixedString("deck", 8);
  w.CString("tail");
  const std::vector<uint8_t>& bytes = w.Buffer();
  EXPECT_EQ(bytes[1], 0x34);  // little-endian on disk
  EXPECT_EQ(bytes[2], 0x12);

  ByteReader r(bytes.data(), bytes.size());
  EXPECT_EQ(r.U8(), 0xAB);
  EXPECT_EQ(r.U16(), 0x1234);
  EXPECT_EQ(r.U32(), 0xDEADBEEFu);
  EXPECT_EQ(r.I32(), -7);
  EXPECT_EQ(r.F32(), 1.5f);
  EXPECT_EQ(r.F64(), -2.25);
  EXPECT_EQ(r.FixedString(8), "deck");
  EXPECT_EQ(r.CString(), "tail");
  EXPECT_TRUE(r.Ok());
  EXPECT_TRUE(r.AtEnd());
}

TEST(ByteReaderTest, FailureIsStickyAndYieldsZeros) {
  const uint8_t bytes[] = {1, 2, 3};
  ByteReader r(bytes, sizeof(bytes));
  EXPECT_EQ(r.U16(), 0x0201);
  // A failed reader also reports nothing remaining, and even requests for zero bytes are refused.
  EXPECT_EQ(r.U32(), 0u);  // only one byte left
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.U8(), 0);  // the byte that was left is not handed out after a failure
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_EQ(r.Take(0), nullptr);
  EXPECT_FALSE(r.Skip(0));
}

TEST(ByteReaderTest, RefusesBadFieldsAndLengths) {
  const uint8_t noNul[] = {'a', 'b', 'c', 'd'};
  ByteReader fixed(noNul, sizeof(noNul));
  // By default a fixed field must contain a NUL; passing false accepts a field filled to its last
  // byte.
  EXPECT_EQ(fixed.FixedString(4), "");
  EXPECT_FALSE(fixed.Ok());

  ByteReader lenient(noNul, sizeof(noNul));
  EXPECT_EQ(lenient.FixedString(4, false), "abcd");
  EXPECT_TRUE(lenient.Ok());

  ByteReader unterminated(noNul, sizeof(noNul));
  EXPECT_EQ(unterminated.CString(), "");
  EXPECT_FALSE(unterminated.Ok());

  ByteWriter w;
  w.U32(1000);  // claims far more than is there
  w.Bytes("xy", 2);
  ByteReader prefixed(w.Buffer().data(), w.Size());
  EXPECT_EQ(prefixed.LengthPrefixedString(4096), "");
  EXPECT_FALSE(prefixed.Ok());
}

TEST(ByteReaderTest, SubReadersAndSeeksStayInBounds) {
  const uint8_t bytes[] = {1, 2, 3, 4, 5};
  ByteReader r(bytes, sizeof(bytes));
  // Sub takes its two bytes out of the parent, whose next read is therefore 3. Overrunning the
  // part fails the part alone.
  ByteReader part = r.Sub(2);
  EXPECT_EQ(part.U16(), 0x0201);
  EXPECT_EQ(part.U8(), 0);
  EXPECT_FALSE(part.Ok());
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.U8(), 3);
  // Seeking to the size itself is valid and means the end; one further fails the reader.
  EXPECT_TRUE(r.Seek(5));
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.Seek(6));
  EXPECT_FALSE(r.Ok());

  ByteReader big(bytes, sizeof(bytes));
  // When Sub asks for more than is left, both the returned reader and the parent fail.
  EXPECT_FALSE(big.Sub(SIZE_MAX).Ok());
  EXPECT_FALSE(big.Ok());
}
