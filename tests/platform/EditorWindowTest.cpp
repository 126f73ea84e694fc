// The editor window's life cycle on Windows. The tests cannot reach a
// host's window, so they use the system's message-only parent (the value
// of HWND_MESSAGE); painting and input need a visible window and are left
// to the test host that opens the plug-in as a host would.

#include "editor/IBitmapControl.h"
#include "platform/win/IEditorWin.h"
#include "tests/framework/TestEffect.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace lumeta {

namespace {

void* const kMessageOnlyParent = reinterpret_cast<void*>(static_cast<long long>(-3));

TEST(EditorWindow, FailedCreationLeavesTheClassUnused) {
  TestEffect plugin(1);
  IEditorWin editor(&plugin, 424, 104, 25);
  EXPECT_EQ(editor.OpenInParent(nullptr), nullptr);  // a child window needs a parent
  EXPECT_EQ(editor.WindowHandle(), nullptr);
  EXPECT_EQ(IEditorWin::ClassUseCount(), 0);
}

TEST(EditorWindow, WindowsOfAllInstancesShareOneClassRegistration) {
  TestEffect plugin(1);
  IEditorWin first(&plugin, 424, 104, 25);
  IEditorWin second(&plugin, 424, 104, 25);
  void* window = first.OpenInParent(kMessageOnlyParent);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(first.WindowHandle(), window);
  EXPECT_EQ(IEditorWin::ClassUseCount(), 1);
  ASSERT_NE(second.OpenInParent(kMessageOnlyParent), nullptr);
  EXPECT_EQ(IEditorWin::ClassUseCount(), 2);

  // Opening again while open replaces the window and keeps the count.
  void* again = first.OpenInParent(kMessageOnlyParent);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(first.WindowHandle(), again);
  EXPECT_EQ(IEditorWin::ClassUseCount(), 2);

  first.CloseEditorWindow();
  EXPECT_EQ(first.WindowHandle(), nullptr);
  EXPECT_EQ(IEditorWin::ClassUseCount(), 1);
  first.CloseEditorWindow();  // closing twice is harmless
  EXPECT_EQ(IEditorWin::ClassUseCount(), 1);
  second.CloseEditorWindow();
  EXPECT_EQ(IEditorWin::ClassUseCount(), 0);
}

TEST(EditorWindow, OpensAndClosesRepeatedlyMarksControlsAndClosesOnDestruction) {
  TestEffect plugin(1);
  {
    IEditorWin editor(&plugin, 424, 104, 25);
    int control = editor.AddControl(new IBitmapControl(&plugin, 0, 0, -1, IBitmapStrip{}, IBlendMode{}));
    editor.DrawArea(IRectangle{0, 0, 424, 104});
    ASSERT_FALSE(editor.Control(control)->NeedsRedraw());
    ASSERT_NE(editor.OpenInParent(kMessageOnlyParent), nullptr);
    EXPECT_TRUE(editor.Control(control)->NeedsRedraw());  // so the first tick repaints it
    editor.CloseEditorWindow();
    for (int round = 0; round < 50; ++round) {
      ASSERT_NE(editor.OpenInParent(kMessageOnlyParent), nullptr) << round;
      editor.CloseEditorWindow();
    }
    EXPECT_EQ(IEditorWin::ClassUseCount(), 0);
    ASSERT_NE(editor.OpenInParent(kMessageOnlyParent), nullptr);
    EXPECT_EQ(IEditorWin::ClassUseCount(), 1);
  }
  EXPECT_EQ(IEditorWin::ClassUseCount(), 0);
}

TEST(EditorWindow, NewDensityResizesTheWindowWhereTheHostAgrees) {
  TestEffect plugin(1);
  IEditorWin editor(&plugin, 424, 104, 25);
  editor.PrepareSurfaces();
  HWND window = static_cast<HWND>(editor.OpenInParent(kMessageOnlyParent));
  ASSERT_NE(window, nullptr);
  RECT client = {0, 0, 0, 0};
  struct Case {
    UINT message;
    WPARAM dpi;
    bool agrees;
    double scale;
    LONG width, height;
  };
  // WM_DPICHANGED gives the DPI; after the parent's change the window asks
  // for its own, which a message-only parent keeps at the system's.
  const Case kCases[] = {{0x02E0, MAKEWPARAM(192, 192), true, 2.0, 848, 208},
                         {0x02E0, MAKEWPARAM(144, 144), false, 2.0, 848, 208},
                         {0x02E0, MAKEWPARAM(144, 144), true, 1.5, 636, 156},
                         {0x02E3, 0, true, 1.0, 424, 104}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<unsigned>(c.dpi));
    plugin.acceptsSize = c.agrees;
    SendMessageA(window, c.message, c.dpi, 0);
    EXPECT_EQ(editor.ScaleFactor(), c.scale);
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, c.width);
    EXPECT_EQ(client.bottom, c.height);
  }
  editor.CloseEditorWindow();
}

}  // namespace

}  // namespace lumeta
