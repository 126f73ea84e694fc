/*
 * Checks how a channel specification string becomes input and output pairs, and how the channels
 * and their scratch buffers behave afterwards. The largest count on each side of the pairs sets
 * the number of channels. Connection requests are cut to that number, and a disconnected input
 * reads from its scratch buffer, whose length follows the block size.
 */
#include "tests/framework/TestEffect.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace lumeta {

namespace {

TEST(ChannelSpec, TokensBecomePairsAndCounts) {
  struct Case {
    const char* spec;
    std::vector<std::pair<int, int>> pairs;
    int inputs;
    int outputs;
  };
  // Odd spacing counts: a trailing space adds an empty pair, and a doubled space gives the pair
  // after it twice. A side that is no number reads as 0. In "0-4 3-1" the counts 3 and 4 come from
  // different pairs.
  const Case kCases[] = {
      {"1-1 2-2", {{1, 1}, {2, 2}}, 2, 2},
      {"1-1 2-2 ", {{1, 1}, {2, 2}, {0, 0}}, 2, 2},
      {"1-1  2-2", {{1, 1}, {2, 2}, {2, 2}}, 2, 2},
      {"2-x", {{2, 0}}, 2, 0},
      {"", {{0, 0}}, 0, 0},
      {"0-4 3-1", {{0, 4}, {3, 1}}, 3, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.spec);
    TestEffect effect(1, c.spec, 1);
    ASSERT_EQ(effect.ChannelPairCount(), static_cast<int>(c.pairs.size()));
    for (int i = 0; i < effect.ChannelPairCount(); ++i) {
      EXPECT_EQ(effect.Pair(i)->inputs, c.pairs[i].first);
      EXPECT_EQ(effect.Pair(i)->outputs, c.pairs[i].second);
    }
    EXPECT_EQ(effect.InputCount(), c.inputs);
    EXPECT_EQ(effect.OutputCount(), c.outputs);
  }
}

TEST(ChannelSpec, LegalIOMatchesAnyPair) {
  TestEffect effect(1, "1-1 2-2", 1);
  struct Case {
    int inputs;
    int outputs;
    bool legal;
  };
  // -1 leaves that side open. Both sides must fit the same pair, so 1-2 is illegal although 1 and
  // 2 each occur.
  const Case kCases[] = {{1, -1, true}, {2, 2, true}, {3, -1, false}, {-1, -1, true}, {1, 2, false}, {-1, 1, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.inputs << "-" << c.outputs);
    EXPECT_EQ(effect.LegalIO(c.inputs, c.outputs), c.legal);
  }
}

TEST(ChannelSpec, ConnectionRequestsStayInsideTheChannels) {
  TestEffect effect(1, "1-1 2-2", 1);
  effect.SetBlockFrames(16);
  effect.SetInputsConnected(0, 2, true);
  // The range runs far past the two inputs and must stop at the last one; only channel 1 is
  // switched off.
  effect.SetInputsConnected(1, 50, false);
  EXPECT_TRUE(effect.Input(0)->connected);
  EXPECT_FALSE(effect.Input(1)->connected);
  EXPECT_EQ(effect.InputPointers()[1], effect.Input(1)->ScratchSamples());
  // Channels -3 and -2 do not exist. Moving the start to 0 while keeping the count of 2 would
  // wrongly disconnect channel 0.
  effect.SetInputsConnected(-3, 2, false);
  EXPECT_TRUE(effect.Input(0)->connected);
}

TEST(BlockFrames, SameSizeKeepsScratchOtherSizeClearsIt) {
  TestEffect effect(1, "1-1 2-2", 1);
  effect.SetBlockFrames(8);
  double* scratch = effect.Input(0)->ScratchSamples();
  scratch[3] = 0.75;
  effect.SetBlockFrames(8);
  EXPECT_EQ(effect.Input(0)->ScratchSamples()[3], 0.75);
  // Any other size, even one frame more, clears the whole buffer. The samples are fetched through
  // Input(0) again, since the earlier pointer need not survive the change.
  effect.SetBlockFrames(9);
  EXPECT_EQ(effect.BlockFrames(), 9);
  EXPECT_EQ(effect.Input(0)->ScratchFrames(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(effect.Input(0)->ScratchSamples()[i], 0.0);
}

}  // namespace

}  // namespace lumeta
