/*
 * Saves and loads plug-in state through effGetChunk and effSetChunk, checking the byte layout, the
 * answers to damaged data and the handling of the plug-in's own buffer. Take() copies a chunk out
 * and Give() hands one in, with a flag choosing program or bank; Doubles() writes chunks by hand.
 * Most tests change the state between saving and loading, so that the expected values can only
 * have come from the chunk.
 */
#include "tests/product/LumetaFixture.h"

#include <cstring>
#include <limits>
#include <vector>

namespace lumeta {

namespace {

using StateChunks = LumetaFixture;

// Returns a copy, so later requests cannot change a chunk that a test has kept. A missing pointer
// or a size of 0 or less gives an empty vector.
std::vector<unsigned char> Take(AEffect* effect, bool program) {
  void* data = nullptr;
  VstIntPtr size = effect->dispatcher(effect, effGetChunk, program ? 1 : 0, 0, &data, 0.0f);
  if (size <= 0 || !data) return {};
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  return {bytes, bytes + size};
}

VstIntPtr Give(AEffect* effect, bool program, std::vector<unsigned char> bytes) {
  unsigned char none = 0;  // an empty chunk still comes with a pointer
  return effect->dispatcher(effect, effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(bytes.size()),
                            bytes.empty() ? &none : bytes.data(), 0.0f);
}

// The values go in parameter order, Mix first and Depth last. Without the header the result is
// bare state, which the loader must accept too.
std::vector<unsigned char> Doubles(std::vector<double> values, bool header) {
  StateChunk c;
  if (header) StateChunk::WriteChunkHeader(c);
  for (double v : values) c.PutDouble(v);
  return {c.Bytes(), c.Bytes() + c.Size()};
}

TEST_F(StateChunks, ProgramChunkIsHeaderPlus56Bytes) {
  std::vector<unsigned char> chunk = Take(effect, true);
  // 8 bytes of header and seven doubles of 8 bytes each.
  ASSERT_EQ(chunk.size(), 64u);
  const std::vector<unsigned char> kHeader = {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00};
  EXPECT_EQ(std::vector<unsigned char>(chunk.begin(), chunk.begin() + 8), kHeader);
  // Mix 0.5 then Stages 3 as little-endian doubles.
  const std::vector<unsigned char> kMixAndStages = {0, 0, 0, 0, 0, 0, 0xE0, 0x3F, 0, 0, 0, 0, 0, 0, 0x08, 0x40};
  EXPECT_EQ(std::vector<unsigned char>(chunk.begin() + 8, chunk.begin() + 24), kMixAndStages);
}

TEST_F(StateChunks, BankChunkSizeFollowsTheNames) {
  std::vector<unsigned char> chunk = Take(effect, false);
  std::size_t expected = 8;
  for (const char* name : {"Zaridiz Uzuvu", "One Stage", "Twin", "Tri Force", "Winds", "Hexagon", "Init", "Init",
                           "Init", "Init"}) {
    // Each program takes its name's length plus 5 bytes, and 56 bytes of values. "Twin" adds 4 + 4
    // + 1 + 56 = 65, and all ten with the header come to 681.
    expected += 4 + std::strlen(name) + 1 + 56;
  }
  EXPECT_EQ(chunk.size(), expected);
}

TEST_F(StateChunks, BankAfterEditsHoldsTheEditsInTheCurrentProgram) {
  effect->setParameter(effect, Lumeta::kFreq, 0.75f);
  std::vector<unsigned char> bank = Take(effect, false);
  // Overwrites the edit, so that 0.75 must come back from the bank. Both numbers are exact in
  // single precision, which allows the exact comparison.
  effect->setParameter(effect, Lumeta::kFreq, 0.0f);
  ASSERT_EQ(Give(effect, false, bank), 1);
  EXPECT_EQ(Value(Lumeta::kFreq), 0.75);
}

TEST_F(StateChunks, ProgramRoundTripsByteForByte) {
  effect->setParameter(effect, Lumeta::kRate, 0.125f);
  effect->setParameter(effect, Lumeta::kStages, 1.0f);
  std::vector<unsigned char> saved = Take(effect, true);
  // Loading into another program than the one saved shows that the chunk goes to whichever slot is
  // current.
  Dispatch(effSetProgram, 0, 5);
  ASSERT_EQ(Give(effect, true, saved), 1);
  EXPECT_EQ(Take(effect, true), saved);
  EXPECT_EQ(Value(Lumeta::kStages), 5.0);
  // The loaded state went into the current slot.
  Dispatch(effSetProgram, 0, 0);
  Dispatch(effSetProgram, 0, 5);
  EXPECT_EQ(Value(Lumeta::kRate), 0.125);
}

TEST_F(StateChunks, ReadingCases) {
  struct Case {
    const char* name;
    bool program;
    std::vector<unsigned char> bytes;
    VstIntPtr answer;
    double mix;
    double depth;
  };
  std::vector<unsigned char> oldVersion = Doubles({0.1, 2, 0.2, 0.3, 0.4, 0.5, 0.6}, true);
  // Bytes 4 to 7 go from 0x00010000 to 0x0000FFFF, read as little-endian: one below the version
  // the plug-in writes.
  oldVersion[4] = 0xFF;
  oldVersion[5] = 0xFF;
  oldVersion[6] = 0;
  // An answer of 0 does not mean that nothing changed. With six doubles Mix is already 0.3 and
  // Depth, where the data ran out, becomes 0. An empty chunk runs out at Mix, which becomes 0,
  // while the expected Depth of 1.0 comes from no byte of the chunk. NaN is stored as 0 and 9 as
  // the parameter's maximum.
  const Case kCases[] = {
      {"program without header", true, Doubles({0.1, 2, 0.2, 0.3, 0.4, 0.5, 0.6}, false), 1, 0.1, 0.6},
      {"bank without header reads one program", false, Doubles({0.2, 2, 0.2, 0.3, 0.4, 0.5, 0.7}, false), 1, 0.2,
       0.7},
      {"bank with old version reads a program after the header", false, oldVersion, 1, 0.1, 0.6},
      {"values above max store max", true, Doubles({9, 9, 9, 9, 9, 9, 9}, true), 1, 1.0, 1.0},
      {"short program state", true, Doubles({0.3, 1, 0.2, 0.3, 0.4, 0.5}, true), 0, 0.3, 0.0},
      {"NaN values", true, Doubles({std::numeric_limits<double>::quiet_NaN(), 1, 0.2, 0.3, 0.4, 0.5, 0.5}, true), 1, 0.0, 0.5},
      {"empty", true, {}, 0, 0.0, 1.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Lumeta fresh(&HostRecorder::Callback);
    EXPECT_EQ(Give(fresh.EffectRecord(), c.program, c.bytes), c.answer);
    EXPECT_EQ(fresh.Param(Lumeta::kMix)->Value(), c.mix);
    EXPECT_EQ(fresh.Param(Lumeta::kDepth)->Value(), c.depth);
  }
}

TEST_F(StateChunks, TruncatedChunksNeverReadOutsideTheirData) {
  for (bool program : {true, false}) {
    std::vector<unsigned char> full = Take(effect, program);
    for (std::size_t length = 0; length < full.size(); ++length) {
      SCOPED_TRACE(testing::Message() << (program ? "program " : "bank ") << length);
      // Each cut is a vector of just that length, so a memory checker can notice a read beyond it.
      // The answers are not compared; the full chunk must still load after all the cuts.
      std::vector<unsigned char> cut(full.begin(), full.begin() + static_cast<long>(length));
      Give(effect, program, cut);
    }
    EXPECT_EQ(Give(effect, program, full), 1);
  }
}

TEST_F(StateChunks, HostMayHandBackOurOwnBuffer) {
  void* data = nullptr;
  VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
  ASSERT_GT(size, 0);
  EXPECT_EQ(Dispatch(effSetChunk, 0, size, data), 1);
  EXPECT_EQ(Dispatch(effSetChunk, 0, -3, data), 0);
}

// A host may hand back any part of the buffer our effGetChunk gave it:
// the bytes are read as they were, exactly as if they had been copied.
TEST_F(StateChunks, HostMayHandBackAnyPartOfOurOwnBuffer) {
  Lumeta twin(&HostRecorder::Callback);
  AEffect* copied = twin.EffectRecord();
  const std::vector<unsigned char> start = Take(effect, false);
  for (bool program : {true, false}) {
    const std::size_t size = Take(effect, program).size();
    ASSERT_GT(size, 8u);
    int mismatches = 0;
    for (std::size_t offset = 0; offset < size; ++offset) {
      for (std::size_t length = 0; offset + length <= size; ++length) {
        // Both plug-ins return to the same bank before each round, since a partial load may have
        // changed either one.
        ASSERT_EQ(Give(effect, false, start), 1);
        ASSERT_EQ(Give(copied, false, start), 1);
        void* data = nullptr;
        ASSERT_EQ(static_cast<std::size_t>(Dispatch(effGetChunk, program ? 1 : 0, 0, &data)), size);
        unsigned char* own = static_cast<unsigned char*>(data);
        // The copy is made before the load, which may write to the buffer it reads from.
        std::vector<unsigned char> part(own + offset, own + offset + length);
        VstIntPtr answer = Dispatch(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(length), own + offset);
        VstIntPtr expected = Give(copied, program, part);
        // Comparing whole banks covers the names and all programs, not just the current one.
        if (answer != expected || Take(effect, false) != Take(copied, false)) {
          ADD_FAILURE() << (program ? "program" : "bank") << " chunk at offset " << offset << ", length " << length
                        << " answered " << answer << ", its copy " << expected;
          // Gives up at the sixth mismatch; the program pass alone has 2144 pairs of offset and
          // length.
          if (++mismatches > 5) return;
        }
      }
    }
  }
}

}  // namespace

}  // namespace lumeta
