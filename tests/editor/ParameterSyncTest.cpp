/*
 * Checks how parameter values and the grayed state travel from the plug-in side to the controls
 * bound to a parameter. The fixture's editor holds four probes, and each test pushes through the
 * editor and then reads the probes back. Pushes go one way: they must not come back to the plug-in
 * as host calls or change notices. The last test builds its own effect and editor, because it
 * checks what attaching does to controls that have had no value yet.
 */
#include "tests/editor/EditorFixture.h"

namespace lumeta {

namespace {

// Probes bound to parameters 0, 2 and 2 again, one without a parameter.
class ParameterSyncTest : public EditorFixture {
 protected:
  void SetUp() override {
    // The range is 10 to 50 with shape 2, so the normalized value is the square root of the linear
    // position: 20 lies a quarter of the way up and gives 0.5.
    plugin.Param(2)->DefineContinuous("Range", 10.0, 10.0, 50.0, 0.0, "", 2.0);
    first = editor.AddControl(new ProbeControl(&plugin, IRectangle{0, 0, 5, 5}, 0, nullptr, "a"));
    second = editor.AddControl(new ProbeControl(&plugin, IRectangle{5, 0, 10, 5}, 2, nullptr, "b"));
    third = editor.AddControl(new ProbeControl(&plugin, IRectangle{10, 0, 15, 5}, 2, nullptr, "c"));
    unbound = editor.AddControl(new ProbeControl(&plugin, IRectangle{15, 0, 20, 5}, -1, nullptr, "d"));
    // A control keeps the first value it takes from the plug-in as its default, so this uses up
    // that first time before the tests push their own values.
    for (int i = 0; i < editor.ControlCount(); ++i) editor.Control(i)->TakeValueFromPlugin(0.0);
  }
  double Value(int index) const { return editor.Control(index)->Value(); }

  int first = -1, second = -1, third = -1, unbound = -1;
};

TEST_F(ParameterSyncTest, ValuesReachEveryControlBoundToTheParameter) {
  struct Case {
    const char* name;
    int parameter;
    double value;
    bool normalized;
    double expected[4];
  };
  // The expected values follow the order in which SetUp adds the probes: first, second, third,
  // unbound. Plain values are clamped to the range before they are normalized, so 90 gives 1 and
  // -5 gives 0.
  const Case kCases[] = {
      {"normalized value as given", 2, 0.4, true, {0.0, 0.4, 0.4, 0.0}},
      {"plain value through the shape", 2, 20.0, false, {0.0, 0.5, 0.5, 0.0}},
      {"plain value clamped into the range", 2, 90.0, false, {0.0, 1.0, 1.0, 0.0}},
      {"plain value below the range", 2, -5.0, false, {0.0, 0.0, 0.0, 0.0}},
      {"other parameter", 0, 0.7, true, {0.7, 0.0, 0.0, 0.0}},
      {"parameter no control is bound to", 1, 0.9, true, {0.0, 0.0, 0.0, 0.0}},
      {"plain value of a parameter that does not exist", 9, 0.9, false, {0.0, 0.0, 0.0, 0.0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Values persist in the controls, so each case starts from zero again.
    for (int i = 0; i < editor.ControlCount(); ++i) editor.Control(i)->TakeValueFromPlugin(0.0);
    editor.PushParameterToControls(c.parameter, c.value, c.normalized);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(Value(i), c.expected[i], 1e-12) << i;
  }
  EXPECT_TRUE(plugin.calls.empty());
  EXPECT_TRUE(plugin.changed.empty());
}

TEST_F(ParameterSyncTest, ValueForOneControlIgnoresIndicesOutsideTheList) {
  editor.PushValueToControl(unbound, 0.6);
  EXPECT_EQ(Value(unbound), 0.6);
  editor.PushValueToControl(-1, 0.9);
  // ControlCount() is one past the last valid index, the nearest wrong index at the upper end.
  editor.PushValueToControl(editor.ControlCount(), 0.9);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Value(i), 0.0) << i;
}

TEST_F(ParameterSyncTest, GrayingReachesEveryControlOfTheParameterOnly) {
  editor.SetParameterControlsGrayed(2, true);
  EXPECT_FALSE(editor.Control(first)->Grayed());
  EXPECT_TRUE(editor.Control(second)->Grayed());
  EXPECT_TRUE(editor.Control(third)->Grayed());
  EXPECT_FALSE(editor.Control(unbound)->Grayed());
  // No control is bound to parameter 7, so this must gray nothing; the loop below would find any
  // control left grayed.
  editor.SetParameterControlsGrayed(7, true);
  editor.SetParameterControlsGrayed(2, false);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(editor.Control(i)->Grayed()) << i;
}

TEST_F(ParameterSyncTest, AttachingGivesEveryBoundControlItsFirstValueAsDefault) {
  TestEffect host(3);
  host.Param(0)->DefineContinuous("A", 0.25, 0.0, 1.0, 0.01);
  host.Param(1)->DefineInteger("B", 3, 0, 5);
  host.Param(2)->DefineContinuous("C", 1.0, 0.0, 1.0, 0.01);
  // Allocated with new because AttachEditor hands the editor over to the host.
  IEditorHeadless* attached = new IEditorHeadless(&host, 64, 32, 25);
  int a = attached->AddControl(new ProbeControl(&host, IRectangle{0, 0, 5, 5}, 0, nullptr, "a"));
  int b = attached->AddControl(new ProbeControl(&host, IRectangle{0, 0, 5, 5}, 1, nullptr, "b"));
  host.AttachEditor(attached);
  EXPECT_EQ(attached->Control(a)->DefaultValue(), 0.25);
  // Integer 3 in the range 0 to 5 reaches the control normalized, as 3 / 5 = 0.6.
  EXPECT_DOUBLE_EQ(attached->Control(b)->DefaultValue(), 0.6);
  ASSERT_NE(attached->Surface(), nullptr);
  EXPECT_EQ(attached->Surface()->Width(), 64);
  EXPECT_EQ(attached->Surface()->Height(), 32);
  EXPECT_TRUE(host.calls.empty());  // the host owns the editor from here
}

}  // namespace

}  // namespace lumeta
