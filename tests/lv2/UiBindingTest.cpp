// The UI binding with a recording host, on the X display the test runs
// under (tests/realhost/check-lv2-hosts.sh with-xvfb gives it a private one).

#include <gtest/gtest.h>

#include <lv2/atom/atom.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "editor/IControl.h"
#include "editor/IEditor.h"
#include "kit/KitSysBitmap.h"
#include "lv2/uibundle/LumetaUiEffect.h"
#include "lv2/ui/ILv2Ui.h"

// Last: Xlib's macros (None among them) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace lumeta {

namespace {

// What a host hears from the UI.
struct Recorder {
  struct Write {
    std::uint32_t port;
    float value;
  };
  struct Touch {
    std::uint32_t port;
    bool grabbed;
  };
  std::vector<Write> writes;
  std::vector<Touch> touches;
  int width = 0, height = 0;
  int resizeAnswer = 0;  // 0: the host resized
  std::vector<std::string> uris;

  // The host's callbacks are plain function pointers, so they are static and find their Recorder
  // through the handle. A failed ASSERT returns early, and a malformed write is then not recorded.
  static void OnWrite(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t format,
                      const void* buffer) {
    ASSERT_EQ(size, sizeof(float));
    // Format 0 is LV2's plain float for a control port.
    ASSERT_EQ(format, 0u);
    float v;
    std::memcpy(&v, buffer, sizeof v);
    static_cast<Recorder*>(controller)->writes.push_back({port, v});
  }
  static void OnTouch(LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed) {
    static_cast<Recorder*>(handle)->touches.push_back({port, grabbed});
  }
  static int OnResize(LV2UI_Feature_Handle handle, int w, int h) {
    // The wanted size is noted even when the answer refuses it, so width and height tell what was
    // asked for, not what was granted.
    static_cast<Recorder*>(handle)->width = w;
    static_cast<Recorder*>(handle)->height = h;
    return static_cast<Recorder*>(handle)->resizeAnswer;
  }
  static LV2_URID Map(LV2_URID_Map_Handle handle, const char* uri) {
    std::vector<std::string>& uris = static_cast<Recorder*>(handle)->uris;
    for (std::size_t i = 0; i < uris.size(); ++i) {
      // Equal URIs must get equal ids, and ids start at 1 because 0 is no valid URID.
      if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    }
    uris.push_back(uri);
    return static_cast<LV2_URID>(uris.size());
  }
};

class UiBinding : public testing::Test {
 protected:
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "run under an X server";
    parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 500, 200, 0, 0, 0);
    // XGetImage, used below, fails on a window that is not viewable, and a child is viewable only
    // when its parent is mapped too.
    XMapWindow(display, parent);
    // The UI is given the window's id and not this connection, so the server must have carried out
    // the requests before the UI uses the window.
    XSync(display, False);
  }
  void TearDown() override {
    // The UI goes first because its widget is a child of parent, and destroying parent would
    // destroy the widget under it. TearDown also runs after a failed SetUp, so ui and display may
    // be null here.
    delete ui;
    if (display) {
      XDestroyWindow(display, parent);
      XCloseDisplay(display);
    }
  }
  // Creates a UI with a chosen set of features; a scaleFactor of 0 sends no options at all. The
  // result must be stored in ui, or TearDown will not delete it. The feature structs are members,
  // so they outlive this call, while the array that lists them does not.
  ILv2Ui* Open(bool withParent = true, bool withTouch = true, float scaleFactor = 0.0f) {
    // LV2 passes an X11 parent as the window id itself, cast to a pointer, not as the address of
    // one.
    parentFeature = {LV2_UI__parent, reinterpret_cast<void*>(parent)};
    touchFeature = {LV2_UI__touch, &touch};
    resizeFeature = {LV2_UI__resize, &resize};
    mapFeature = {LV2_URID__map, &map};
    std::vector<const LV2_Feature*> features = {&resizeFeature, &mapFeature};
    if (withParent) features.push_back(&parentFeature);
    if (withTouch) features.push_back(&touchFeature);
    if (scaleFactor > 0.0f) {
      // The option holds an address, so the factor is copied into a member that lives as long as
      // the fixture. options[1] stays zeroed and ends the list.
      factor = scaleFactor;
      options[0] = ScaleOption(&factor);
      optionsFeature = {LV2_OPTIONS__options, options};
      features.push_back(&optionsFeature);
    }
    features.push_back(nullptr);
    return ILv2Ui::Create(LumetaLv2UiProduct(), &Recorder::OnWrite, &host, &widget, features.data());
  }
  void Send(std::uint32_t port, float value) { ui->PortEvent(port, sizeof value, 0, &value); }
  // The value is not copied: it must outlive the option, and changing it later changes what the
  // option says.
  LV2_Options_Option ScaleOption(const float* value) {
    return LV2_Options_Option{LV2_OPTIONS_INSTANCE, 0, Recorder::Map(&host, LV2_UI__scaleFactor), sizeof(float),
                              Recorder::Map(&host, LV2_ATOM__Float), value};
  }
  // The widget's size as the server has it, and whether it shows the
  // editor's surface.
  bool WindowShowsPanel(int width, int height) {
    XWindowAttributes a;
    Window window = reinterpret_cast<Window>(widget);
    // Sends this connection's waiting requests and waits for the server before the size is read.
    XSync(display, False);
    if (!XGetWindowAttributes(display, window, &a) || a.width != width || a.height != height) {
      ADD_FAILURE() << "the window is " << a.width << "x" << a.height;
      return false;
    }
    // Gives the UI a turn to handle what is pending before its picture is fetched.
    ui->Idle();
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image) return false;
    const KitSysBitmap* surface = static_cast<IEditor*>(ui->Effect().Editor())->Surface();
    int differing = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // The mask keeps the 24 colour bits, so a difference in the top byte of a pixel does not
        // count.
        differing += (XGetPixel(image, x, y) & 0xFFFFFF) != (surface->Row(y)[x] & 0xFFFFFF) ? 1 : 0;
      }
    }
    XDestroyImage(image);
    EXPECT_EQ(differing, 0);
    return differing == 0;
  }
  // Returns the first control bound to the parameter, or null if the panel has none; the tests use
  // the result without a check.
  IControl* ControlFor(int parameter) {
    IEditor* editor = static_cast<IEditor*>(ui->Effect().Editor());
    for (int i = 0; i < editor->ControlCount(); ++i) {
      if (editor->Control(i)->ParameterIndex() == parameter) return editor->Control(i);
    }
    return nullptr;
  }

  Display* display = nullptr;
  Window parent = 0;
  Recorder host;
  // These three structs carry the Recorder's address as their handle, which is how its static
  // functions get back to it.
  LV2UI_Touch touch{&host, &Recorder::OnTouch};
  LV2UI_Resize resize{&host, &Recorder::OnResize};
  LV2_URID_Map map{&host, &Recorder::Map};
  float factor = 1.0f;
  LV2_Options_Option options[2] = {};
  LV2_Feature parentFeature{}, touchFeature{}, resizeFeature{}, mapFeature{}, optionsFeature{};
  LV2UI_Widget widget = nullptr;
  ILv2Ui* ui = nullptr;
};

TEST_F(UiBinding, OpensInTheHostsWindowAndAsksForThePanelsSize) {
  // No UI is created, so nothing needs deleting and ui may be assigned afresh below.
  EXPECT_EQ(Open(false), nullptr);  // an X11 UI needs its parent
  ui = Open();
  ASSERT_NE(ui, nullptr);
  EXPECT_NE(widget, nullptr);
  // The size comes from the resize callback, so the UI has already asked for it while it was being
  // created.
  EXPECT_EQ(host.width, 424);
  EXPECT_EQ(host.height, 104);
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // Asks the server itself who the widget's parent is. The list of children is allocated by Xlib
  // and has to be freed here.
  XQueryTree(display, reinterpret_cast<Window>(widget), &root, &up, &children, &count);
  if (children) XFree(children);
  EXPECT_EQ(up, parent);
  // In LV2's idle interface 0 means that the UI is still open.
  EXPECT_EQ(ui->Idle(), 0);
}

TEST_F(UiBinding, HostValuesReachThePanelAsAHostsParameterSetDoes) {
  ui = Open();
  ASSERT_NE(ui, nullptr);
  // At Mix 0 the Freq control is grayed, and the smallest step tried here, 0.01, frees it again.
  // This shows that a port event reaches the panel's logic and not just the parameter.
  Send(LumetaParameterIndices::kMix, 0.0f);
  EXPECT_TRUE(ControlFor(LumetaParameterIndices::kFreq)->Grayed());
  Send(LumetaParameterIndices::kMix, 0.01f);
  EXPECT_FALSE(ControlFor(LumetaParameterIndices::kFreq)->Grayed());
  Send(LumetaParameterIndices::kStages, 9.0f);  // limited as the plug-in limits it
  EXPECT_EQ(ui->Effect().Param(LumetaParameterIndices::kStages)->Value(), 5.0);
  // The control holds a share of the range, so the top value 5 appears as 1.0.
  EXPECT_DOUBLE_EQ(ControlFor(LumetaParameterIndices::kStages)->Value(), 1.0);
  // Other formats and sizes are not values.
  double wide = 0.0;
  // Each of the four events has one thing wrong: the size, the format, a null buffer, the port.
  // Those with a value carry 0, so accepting one for Mix would replace the 0.01 checked below.
  ui->PortEvent(LumetaParameterIndices::kMix, sizeof wide, 0, &wide);
  float value = 0.0f;
  ui->PortEvent(LumetaParameterIndices::kMix, sizeof value, 7, &value);
  ui->PortEvent(LumetaParameterIndices::kMix, sizeof value, 0, nullptr);
  ui->PortEvent(99, sizeof value, 0, &value);
  // The comparison is exact: the float 0.01f has to arrive as the double 0.01, which plain
  // widening would not give.
  EXPECT_EQ(ui->Effect().Param(LumetaParameterIndices::kMix)->Value(), 0.01);
  EXPECT_TRUE(host.writes.empty());  // nothing echoed back to the host
}

TEST_F(UiBinding, TheMeterMovesTheSweepBarWithinItsRange) {
  ui = Open();
  ASSERT_NE(ui, nullptr);
  LumetaUiEffect& product = static_cast<LumetaUiEffect&>(ui->Effect());
  IEditor* editor = static_cast<IEditor*>(product.Editor());
  const struct {
    float sent;
    double shown;
  } kCases[] = {{0.25f, 0.25}, {1.5f, 1.0}, {-1.0f, 0.0}, {std::numeric_limits<float>::quiet_NaN(), 0.0}};
  // Port 7 is the meter. Values outside 0 to 1 are shown at the nearer end, and after NaN the bar
  // stands at 0.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sent);
    Send(7, c.sent);
    EXPECT_DOUBLE_EQ(editor->Control(product.Panel().LfoMaskControl())->Value(), c.shown);
  }
}

TEST_F(UiBinding, EditsGoToTheHostWithTouchAroundTheGesture) {
  ui = Open();
  ASSERT_NE(ui, nullptr);
  IEffectBase& effect = ui->Effect();
  // What a knob does when it is dragged: begin, values, end.
  effect.BeginParamEdit(LumetaParameterIndices::kFreq);
  // 0.25, 0.5 and 0.75 are exact in float and double, so the checks can demand equality.
  effect.SetParamFromEditor(LumetaParameterIndices::kFreq, 0.25);
  effect.SetParamFromEditor(LumetaParameterIndices::kFreq, 0.5);
  effect.EndParamEdit(LumetaParameterIndices::kFreq);
  // Two values make two writes: the begin and the end of the gesture appear as touches and write
  // nothing.
  ASSERT_EQ(host.writes.size(), 2u);
  EXPECT_EQ(host.writes[0].port, static_cast<std::uint32_t>(LumetaParameterIndices::kFreq));
  EXPECT_EQ(host.writes[0].value, 0.25f);
  EXPECT_EQ(host.writes[1].value, 0.5f);
  ASSERT_EQ(host.touches.size(), 2u);
  EXPECT_TRUE(host.touches[0].grabbed);
  EXPECT_FALSE(host.touches[1].grabbed);
  EXPECT_EQ(host.touches[1].port, static_cast<std::uint32_t>(LumetaParameterIndices::kFreq));
  // The host's echo of the last value changes nothing; a value of its
  // own does.
  Send(LumetaParameterIndices::kFreq, 0.5f);
  Send(LumetaParameterIndices::kFreq, 0.75f);
  EXPECT_EQ(effect.Param(LumetaParameterIndices::kFreq)->Value(), 0.75);
  // Neither the echo nor the host's own value is sent back, which would otherwise set up a loop
  // between host and UI.
  EXPECT_EQ(host.writes.size(), 2u);
}

TEST_F(UiBinding, WithoutTouchEditsStillReachTheHost) {
  ui = Open(true, false);
  ASSERT_NE(ui, nullptr);
  ui->Effect().BeginParamEdit(LumetaParameterIndices::kMix);
  ui->Effect().SetParamFromEditor(LumetaParameterIndices::kMix, 0.3);
  ui->Effect().EndParamEdit(LumetaParameterIndices::kMix);
  // The edit is bracketed as before, but with no touch feature the begin and end have nobody to
  // tell and must pass quietly.
  EXPECT_EQ(host.writes.size(), 1u);
  EXPECT_TRUE(host.touches.empty());
}

TEST_F(UiBinding, TheHostsScaleFactorSizesThePanelAtOpeningAndWhileOpen) {
  ui = Open(true, true, 2.0f);
  ASSERT_NE(ui, nullptr);
  // The panel's 424 by 104 times 2; the factor 1.5 below gives 636 by 156.
  EXPECT_EQ(host.width, 848);
  EXPECT_EQ(host.height, 208);
  EXPECT_TRUE(WindowShowsPanel(848, 208));

  ILv2Ui::Descriptor descriptor{};
  ILv2Ui::FillDescriptor(descriptor, LumetaLv2UiProduct());
  // The options interface is fetched through the descriptor, as a host would do it, and is then
  // called with the UI as its handle.
  const auto* interface =
      static_cast<const LV2_Options_Interface*>(descriptor.lv2.extension_data(LV2_OPTIONS__interface));
  ASSERT_NE(interface, nullptr);
  float next = 1.5f;
  LV2_Options_Option set[2] = {ScaleOption(&next), {}};
  EXPECT_EQ(interface->set(ui, set), static_cast<std::uint32_t>(LV2_OPTIONS_SUCCESS));
  EXPECT_EQ(host.width, 636);
  EXPECT_EQ(host.height, 156);
  EXPECT_TRUE(WindowShowsPanel(636, 156));

  // A host that cannot resize keeps the panel where it is, still drawn.
  host.resizeAnswer = 1;
  // set still points at next, so the second call asks for factor 1.0 without a new option.
  next = 1.0f;
  EXPECT_EQ(interface->set(ui, set), static_cast<std::uint32_t>(LV2_OPTIONS_ERR_BAD_VALUE));
  // The width is read from the editor, because the recorder would hold the refused request.
  EXPECT_EQ(ui->Effect().Editor()->EditorWidth(), 636);
  EXPECT_TRUE(WindowShowsPanel(636, 156));
  // Anything but a float factor is refused as such.
  LV2_Options_Option wrong[2] = {{LV2_OPTIONS_INSTANCE, 0, Recorder::Map(&host, LV2_UI__scaleFactor), 2,
                                  Recorder::Map(&host, LV2_ATOM__Float), &next},
                                 {}};
  EXPECT_EQ(interface->set(ui, wrong), static_cast<std::uint32_t>(LV2_OPTIONS_ERR_BAD_VALUE));
}

}  // namespace

}  // namespace lumeta
