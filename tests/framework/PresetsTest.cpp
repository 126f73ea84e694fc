/*
 * Exercises an effect's preset slots: filling, recalling, modifying, and saving or loading them as
 * chunks. Slots hold values as given, and recall passes them through the parameters, which limit
 * them to their ranges. A slot that is not initialised behaves differently on recall: it takes the
 * current values instead of supplying its own. The tests observe this through parameter values,
 * slot names and the effect's log of changed indices.
 */
#include "tests/framework/TestEffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace lumeta {

namespace {

// The test framework builds a new fixture for each test, so slots, current index and change log
// start fresh each time.
class Presets : public testing::Test {
 protected:
  void SetUp() override {
    effect.Param(0)->DefineContinuous("A", 0.5, 0.0, 1.0, 0.01);
    effect.Param(1)->DefineInteger("B", 3, 0, 5);
    effect.Param(2)->DefineContinuous("C", 0.0, -1.0, 1.0, 0.1);
  }
  std::vector<double> Values() const {
    return {effect.Param(0)->Value(), effect.Param(1)->Value(), effect.Param(2)->Value()};
  }
  // Packs bare doubles of 8 bytes each, with no header or count, which is the layout
  // UnserializeParams reads.
  static StateChunk Chunk(const std::vector<double>& values) {
    StateChunk c;
    for (double v : values) c.PutDouble(v);
    return c;
  }
  TestEffect effect;  // 3 parameters, 4 slots
};

TEST_F(Presets, FactoryPresetsFillSlotsInOrderAndStoreValuesUnchanged) {
  effect.AddFactoryPreset("One", 0.1, 2, 0.5);
  // All three values lie outside their ranges, so the recall below shows the limits 1, 5 and -1.
  effect.AddFactoryPreset("Two", 9.0, 7, -3.0);
  EXPECT_STREQ(effect.PresetName(0), "One");
  EXPECT_STREQ(effect.PresetName(1), "Two");
  EXPECT_TRUE(effect.PresetInitialised(1));
  EXPECT_FALSE(effect.PresetInitialised(2));
  EXPECT_TRUE(effect.changed.empty());
  // Limiting happens on recall.
  EXPECT_TRUE(effect.RecallPreset(1));
  EXPECT_EQ(Values(), (std::vector<double>{1.0, 5.0, -1.0}));
  EXPECT_EQ(effect.CurrentPresetIndex(), 1);
}

TEST_F(Presets, FactoryPresetWhenAllSlotsAreTakenDoesNothing) {
  for (int i = 0; i < 4; ++i) effect.AddFactoryPreset("P", 0.1, 1, 0.1);
  effect.AddFactoryPreset("Extra", 0.9, 1, 0.1);
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(effect.PresetName(i), "P");
}

TEST_F(Presets, FillEmptyTakesTheCurrentValues) {
  effect.AddFactoryPreset("One", 0.1, 2, 0.5);
  effect.Param(0)->SetClamped(0.75);
  // The count of 2 covers slots 1 and 2; slot 3 keeps the default name in lower case, which tells
  // the two apart.
  effect.FillEmptyPresets("Empty", 2);
  EXPECT_STREQ(effect.PresetName(1), "Empty");
  EXPECT_STREQ(effect.PresetName(2), "Empty");
  EXPECT_STREQ(effect.PresetName(3), "empty");
  // Changing the parameter afterwards must not reach the slot, which holds its own copy of 0.75.
  effect.Param(0)->SetClamped(0.0);
  EXPECT_TRUE(effect.RecallPreset(2));
  EXPECT_EQ(effect.Param(0)->Value(), 0.75);
}

TEST_F(Presets, RecallingAFreshSlotNamesItUserPresetN) {
  effect.Param(0)->SetClamped(0.3);
  // The first recall of a fresh slot stores the current values in it. The number in the name
  // counts such recalls and is not the slot index: slot 2 gets 1, slot 0 gets 2.
  EXPECT_TRUE(effect.RecallPreset(2));
  EXPECT_STREQ(effect.PresetName(2), "user preset 1");
  EXPECT_TRUE(effect.RecallPreset(0));
  EXPECT_STREQ(effect.PresetName(0), "user preset 2");
  effect.Param(0)->SetClamped(0.9);
  EXPECT_TRUE(effect.RecallPreset(2));
  EXPECT_EQ(effect.Param(0)->Value(), 0.3);
}

TEST_F(Presets, RecallWithABadIndexChangesNothing) {
  // One index below the slots, one just past the last, and one so large that multiplying it by a
  // small size would overflow a 32-bit int.
  for (int index : {-1, 4, 1 << 30}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(effect.RecallPreset(index));
  }
  EXPECT_EQ(effect.CurrentPresetIndex(), 0);
  EXPECT_TRUE(effect.changed.empty());
  EXPECT_STREQ(effect.PresetName(7), "");
}

TEST_F(Presets, ModifyStoresStateAndRenamesOnlyWithANonEmptyName) {
  effect.AddFactoryPreset("One", 0.1, 2, 0.5);
  effect.Param(0)->SetClamped(0.66);
  // No recall has happened, so the current slot is still 0.
  effect.ModifyCurrentPreset("");
  EXPECT_STREQ(effect.PresetName(0), "One");
  effect.ModifyCurrentPreset("Renamed");
  EXPECT_STREQ(effect.PresetName(0), "Renamed");
  effect.Param(0)->SetClamped(0.0);
  effect.RecallPreset(0);
  EXPECT_EQ(effect.Param(0)->Value(), 0.66);
  // 300 characters are cut to 255.
  std::string longName(300, 'n');
  effect.ModifyCurrentPreset(longName.c_str());
  EXPECT_EQ(std::string(effect.PresetName(0)).size(), 255u);
}

TEST_F(Presets, ShortStateSetsTheBreakingParameterToZeroLimited) {
  effect.Param(2)->SetClamped(0.7);
  // Two doubles fill 16 bytes, so the third read fails: C drops from 0.7 to 0, the answer is -1,
  // and all three indices are still reported as changed.
  StateChunk c = Chunk({0.2, 4.0});
  EXPECT_EQ(effect.UnserializeParams(c, 0), -1);
  EXPECT_EQ(Values(), (std::vector<double>{0.2, 4.0, 0.0}));
  EXPECT_EQ(effect.changed, (std::vector<int>{0, 1, 2}));
}

TEST_F(Presets, StateAboveTheRangeStoresMax) {
  StateChunk c = Chunk({5.0, 99.0, -7.0});
  // The answer is the position after the last value read, 3 * 8 = 24.
  EXPECT_EQ(effect.UnserializeParams(c, 0), 24);
  EXPECT_EQ(Values(), (std::vector<double>{1.0, 5.0, -1.0}));
}

TEST_F(Presets, NegativePositionReadsNothingButReportsAll) {
  StateChunk c = Chunk({0.2, 1.0, 0.1});
  EXPECT_EQ(effect.UnserializeParams(c, -1), -1);
  // Unlike a state that merely ends early, a negative position leaves this value as it was, though
  // a change is still reported for each parameter.
  EXPECT_EQ(effect.Param(0)->Value(), 0.5);
  EXPECT_EQ(effect.changed.size(), 3u);
}

TEST_F(Presets, BankRoundTripsNamesFlagsAndStates) {
  effect.AddFactoryPreset("One", 0.1, 1, 0.1);
  effect.AddFactoryPreset("Two", 0.2, 2, 0.2);
  StateChunk bank;
  ASSERT_TRUE(effect.SerializePresets(bank));
  // 4 + 3 + 1 + 24, twice, then two empty slots of 4 + 5 + 1.
  EXPECT_EQ(bank.Size(), 2 * 32 + 2 * 10);

  // A bank carries names, flags and values but no ranges, so the reading effect needs the same
  // definitions first.
  TestEffect other;
  other.Param(0)->DefineContinuous("A", 0.5, 0.0, 1.0, 0.01);
  other.Param(1)->DefineInteger("B", 3, 0, 5);
  other.Param(2)->DefineContinuous("C", 0.0, -1.0, 1.0, 0.1);
  EXPECT_EQ(other.UnserializePresets(bank, 0), bank.Size());
  EXPECT_STREQ(other.PresetName(1), "Two");
  EXPECT_STREQ(other.PresetName(3), "empty");
  EXPECT_FALSE(other.PresetInitialised(3));
  // The parameters end with the current slot's values, not the last read.
  EXPECT_EQ(other.Param(0)->Value(), 0.1);
}

TEST_F(Presets, BankWithEmptyNameAndClearedFlag) {
  effect.AddFactoryPreset("One", 0.1, 1, 0.1);
  effect.AddFactoryPreset("Two", 0.2, 2, 0.2);
  StateChunk bank;
  // Slot 0 is initialised but has an empty name; slot 1 has a cleared flag, so no state follows
  // it.
  bank.PutText("");
  bank.PutByte(1);
  for (double v : {0.4, 1.0, 0.0}) bank.PutDouble(v);
  bank.PutText("Gone");
  bank.PutByte(0);
  EXPECT_LT(effect.UnserializePresets(bank, 0), 0);  // the third slot's name is missing
  EXPECT_STREQ(effect.PresetName(0), "");
  EXPECT_STREQ(effect.PresetName(1), "Gone");
  EXPECT_FALSE(effect.PresetInitialised(1));
  effect.Param(0)->SetClamped(0.9);
  // The cleared flag makes slot 1 fresh again, so this recall renames it and stores 0.9 rather
  // than restoring anything.
  EXPECT_TRUE(effect.RecallPreset(1));
  EXPECT_STREQ(effect.PresetName(1), "user preset 1");
  EXPECT_EQ(effect.Param(0)->Value(), 0.9);
}

TEST_F(Presets, TruncatedBankNeverReadsOutsideItsData) {
  for (int i = 0; i < 4; ++i) effect.AddFactoryPreset("Name", 0.1 * i, i, 0.1);
  StateChunk bank;
  ASSERT_TRUE(effect.SerializePresets(bank));
  // Every proper prefix has to fail, from no bytes up to one short of the whole. A new reader each
  // time keeps a partial load from affecting the next.
  for (int length = 0; length < bank.Size(); ++length) {
    SCOPED_TRACE(length);
    StateChunk cut;
    cut.PutRaw(bank.Bytes(), length);
    TestEffect reader;
    EXPECT_LT(reader.UnserializePresets(cut, 0), 0);
  }
}

TEST_F(Presets, NegativeNameLengthInABankFails) {
  StateChunk bank;
  // The length field itself is complete, so the failure comes from its negative value and not from
  // missing bytes.
  bank.PutInt(-5);
  bank.PutByte(1);
  EXPECT_EQ(effect.UnserializePresets(bank, 0), -1);
}

}  // namespace

}  // namespace lumeta
