/*
 * Checks that changes made from the host's side, by parameter, text, program or audio, arrive in
 * the panel's controls while no window is open. A change goes through the effect into the plug-in,
 * and the test reads the result from the control by its fixed index. The first test pins down the
 * indices of the rings and bars that the later ones use as plain numbers.
 */
#include "editor/IControl.h"
#include "editor/IEditor.h"
#include "tests/product/LumetaFixture.h"

#include <cstring>
#include <vector>

namespace lumeta {

namespace {

class EditorReactions : public LumetaFixture {
 protected:
  // An unchecked downcast, valid as long as the product attaches an IEditor.
  IEditor* Panel() { return static_cast<IEditor*>(plugin->Editor()); }
  double ControlValue(int index) { return Panel()->Control(index)->Value(); }
  // Sets a plain value as a double, without the float rounding of setParameter, which lets the
  // tests compare exactly. The text must fit in 15 characters.
  void SetText(int parameter, const char* value) {
    char text[16];
    std::strcpy(text, value);
    Dispatch(effString2Parameter, parameter, 0, text);
  }
};

TEST_F(EditorReactions, PanelIsAttachedWithItsIndices) {
  ASSERT_NE(Panel(), nullptr);
  // The editor flag is honest: set only where the build has a window.
  EXPECT_EQ(effect->flags, LUMETA_HAS_WINDOW ? 0x1019 : 0x1018);
  EXPECT_EQ(Panel()->ControlCount(), 18);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(plugin->RingControl(k), k);
  EXPECT_EQ(plugin->FreqMaskControl(), 7);
  EXPECT_EQ(plugin->DepthMaskControl(), 8);
  EXPECT_EQ(plugin->LfoMaskControl(), 9);
}

TEST_F(EditorReactions, OneRingShowsTheMixForTheCurrentSections) {
  Open();
  struct Case {
    const char* stages;
    int lit;
  };
  // The ring lit is the stage value plus one: "2" lights ring 3. Mix is set once before, so each
  // change of Stages has to move it to the new ring and zero the old one.
  const Case kCases[] = {{"2", 3}, {"0", 1}, {"5", 6}};
  SetText(Lumeta::kMix, "0.7");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stages);
    SetText(Lumeta::kStages, c.stages);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(ControlValue(k), k == c.lit ? 0.7 : 0.0) << "ring " << k;
  }
}

TEST_F(EditorReactions, BarsShowFreqAndTheTopOfTheSweep) {
  Open();
  SetText(Lumeta::kFreq, "0.25");
  SetText(Lumeta::kDepth, "0.5");
  EXPECT_EQ(ControlValue(7), 0.25);
  // The top of the sweep is Freq plus Depth's share of the range above it: 0.25 + 0.5 * (1 - 0.25)
  // = 0.625.
  EXPECT_EQ(ControlValue(8), 0.625);
}

TEST_F(EditorReactions, MixZeroGraysTheOtherParameterControls) {
  Open();
  effect->setParameter(effect, Lumeta::kMix, 0.0f);
  for (int i = 0; i < 18; ++i) {
    // Controls 11 to 16 belong to the six parameters other than Mix, which must stay usable to
    // leave zero again.
    bool expected = i >= 11 && i <= 16;
    EXPECT_EQ(Panel()->Control(i)->Grayed(), expected) << "control " << i;
  }
  effect->setParameter(effect, Lumeta::kMix, 0.01f);
  for (int i = 0; i < 18; ++i) EXPECT_FALSE(Panel()->Control(i)->Grayed()) << "control " << i;
}

TEST_F(EditorReactions, SweptFrequencyBarFollowsProcessing) {
  Open();
  std::vector<double> buffer(64, 0.2), out(64);
  double* in[] = {buffer.data(), buffer.data()};
  double* outs[] = {out.data(), out.data()};
  // One short block is enough, as the indicator refreshes on the first frame processed.
  effect->processDoubleReplacing(effect, in, outs, 64);
  EXPECT_EQ(ControlValue(9), plugin->IndicatorValue());
}

TEST_F(EditorReactions, HostAndProgramChangesMoveTheBoundControls) {
  Open();
  effect->setParameter(effect, Lumeta::kRate, 0.8f);
  EXPECT_EQ(ControlValue(15), 0.800000011920929);  // the float the host sent
  Dispatch(effSetProgram, 0, 1);                    // "One Stage"
  EXPECT_DOUBLE_EQ(ControlValue(12), 0.22);
  EXPECT_DOUBLE_EQ(ControlValue(11), 0.0);
  EXPECT_EQ(ControlValue(1), 0.5);  // one section: ring 1 shows Mix
}

// A host value far below 0 is limited to 0 before it reaches the record,
// so the selector and the engine show the lowest stage count.
TEST_F(EditorReactions, HugeNegativeStagesRunsOneSection) {
  Open();
  effect->setParameter(effect, Lumeta::kStages, -1e30f);
  // Converting -1e30 to an int is undefined in C++, so the limit has to come before any such
  // conversion.
  EXPECT_EQ(plugin->Engine().Snapshot().stageIndex, 0);
  EXPECT_EQ(Value(Lumeta::kStages), 0.0);
}

}  // namespace

}  // namespace lumeta
