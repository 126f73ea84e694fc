/*
 * Pins down the byte layout of a state chunk and how its reads fail. Writers are compared with
 * golden bytes, while FromBytes builds truncated or malformed chunks directly for the readers.
 * Reads take a position and answer the one after the item, or -1 on failure, so callers can chain
 * them; the header reader updates its position in place instead.
 */
#include "framework/StateChunk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace lumeta {

namespace {

std::vector<unsigned char> Bytes(const StateChunk& c) { return {c.Bytes(), c.Bytes() + c.Size()}; }

StateChunk FromBytes(const std::vector<unsigned char>& bytes) {
  StateChunk c;
  c.ResizeZeroFilled(static_cast<int>(bytes.size()));
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!bytes.empty()) std::memcpy(c.Bytes(), bytes.data(), bytes.size());
  return c;
}

TEST(StateChunk, WritesLittleEndianGoldenBytes) {
  StateChunk c;
  c.PutInt(0x01020304);
  c.PutInt(-2);
  c.PutByte(1);
  c.PutDouble(1.0);
  c.PutText("Ab");
  // -2 is stored as FE FF FF FF, the double 1.0 ends in F0 3F, and the text is its length 2
  // followed by the characters without a terminator.
  const std::vector<unsigned char> kGolden = {
      0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0xF0, 0x3F, 0x02, 0x00, 0x00, 0x00, 'A',  'b'};
  EXPECT_EQ(Bytes(c), kGolden);
}

TEST(StateChunk, HeaderIsTagThenVersion) {
  StateChunk c;
  c.PutInt(99);
  // Writing the header discards what the chunk held, so the 99 does not appear in the bytes.
  StateChunk::WriteChunkHeader(c);
  const std::vector<unsigned char> kGolden = {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00};
  EXPECT_EQ(Bytes(c), kGolden);
  int position = 0;
  EXPECT_EQ(StateChunk::ReadChunkHeader(c, position), 0x00010000);
  EXPECT_EQ(position, 8);
}

TEST(StateChunk, HeaderReadingCases) {
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    int version;
    int position;
  };
  // Without a tag the position stays at 0, so the data can still be read from its start. A tag
  // with no version after it sets the position to -1.
  const Case kCases[] = {
      {"no header", {1, 2, 3, 4, 5, 6, 7, 8}, 0, 0},
      {"too short for a tag", {0x74, 0x66}, 0, 0},
      {"tag without version", {0x74, 0x66, 0x66, 0x70}, 0, -1},
      {"old version", {0x74, 0x66, 0x66, 0x70, 0xFF, 0xFF, 0x00, 0x00}, 0xFFFF, 8},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    StateChunk chunk = FromBytes(c.bytes);
    int position = 0;
    EXPECT_EQ(StateChunk::ReadChunkHeader(chunk, position), c.version);
    EXPECT_EQ(position, c.position);
  }
}

TEST(StateChunk, ReadsAreBoundsChecked) {
  StateChunk c = FromBytes({1, 2, 3, 4, 5, 6, 7});
  std::int32_t i = 42;
  double d = 4.2;
  std::uint8_t b = 9;
  // An int at 3 takes bytes 3 to 6 and ends exactly at the size, 7; at 4 it would need one byte
  // more.
  EXPECT_EQ(c.GetInt(i, 3), 7);
  EXPECT_EQ(c.GetInt(i, 4), -1);
  EXPECT_EQ(c.GetInt(i, -1), -1);
  EXPECT_EQ(c.GetDouble(d, 0), -1);
  EXPECT_EQ(d, 4.2);
  EXPECT_EQ(c.GetByte(b, 6), 7);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(c.GetByte(b, 7), -1);
  // Adding the item size to this position would overflow an int, so a check on that sum alone
  // could be fooled.
  EXPECT_EQ(c.GetByte(b, 0x7fffffff), -1);
}

TEST(StateChunk, TextReadingCases) {
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    const char* text;  // what the result holds afterwards, starting from "old"
    int answer;
  };
  // A length past the end leaves the result alone but still answers 4 + 9 = 13, a position beyond
  // the data. The huge length would overflow that sum and gives -1.
  const Case kCases[] = {
      {"plain", {3, 0, 0, 0, 'a', 'b', 'c'}, "abc", 7},
      {"empty", {0, 0, 0, 0}, "", 4},
      {"stops at a zero byte", {3, 0, 0, 0, 'a', 0, 'c'}, "a", 7},
      {"runs past the end", {9, 0, 0, 0, 'a'}, "old", 13},
      {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, "old", -1},
      {"no length", {3, 0}, "old", -1},
      {"huge length", {0xFF, 0xFF, 0xFF, 0x7F}, "old", -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    StateChunk chunk = FromBytes(c.bytes);
    char text[16] = "old";
    EXPECT_EQ(chunk.GetText(text, sizeof text, 0), c.answer);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(StateChunk, TextIsCutToTheResultBuffer) {
  StateChunk c;
  c.PutText("abcdefgh");
  char text[4];
  // The answer counts the whole stored text, 4 + 8 = 12, even though only three characters fit, so
  // the next item is still found.
  EXPECT_EQ(c.GetText(text, sizeof text, 0), 12);
  EXPECT_STREQ(text, "abc");
}

TEST(StateChunk, ResizeZeroFillsAndAnswersTheOldSize) {
  StateChunk c;
  c.PutByte(5);
  EXPECT_EQ(c.ResizeZeroFilled(4), 1);
  EXPECT_EQ(Bytes(c), (std::vector<unsigned char>{5, 0, 0, 0}));
  // A negative size is refused and leaves the chunk at its 4 bytes.
  EXPECT_EQ(c.ResizeZeroFilled(-1), -1);
  EXPECT_EQ(c.Size(), 4);
}

}  // namespace

}  // namespace lumeta
