/*
 * Loads the LV2 library with dlopen and uses it purely through its C descriptor, without linking
 * to the plug-in's code. The fixture opens the library before each test and closes it afterwards,
 * so descriptors and handles must not outlive a test.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>

#include <cstring>
#include <vector>

namespace lumeta {

namespace {

using DescriptorFunction = const LV2_Descriptor* (*)(std::uint32_t);

// The bundle's library, loaded as a host loads it.
class EntryPoint : public testing::Test {
 protected:
  void SetUp() override {
    library = dlopen(LUMETA_LV2_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    entry = reinterpret_cast<DescriptorFunction>(dlsym(library, "lv2_descriptor"));
    ASSERT_NE(entry, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when library may be null.
    if (library) dlclose(library);
  }
  void* library = nullptr;
  DescriptorFunction entry = nullptr;
};

TEST_F(EntryPoint, OneDescriptorWithThePluginUri) {
  const LV2_Descriptor* descriptor = entry(0);
  ASSERT_NE(descriptor, nullptr);
  EXPECT_STREQ(descriptor->URI, "urn:merovance:lumeta");
  // A host counts indices up until it gets null, so index 1 must end the list.
  EXPECT_EQ(entry(1), nullptr);
  EXPECT_EQ(entry(0xffffffffu), nullptr);
  EXPECT_NE(descriptor->extension_data(LV2_OPTIONS__interface), nullptr);
  EXPECT_EQ(descriptor->extension_data("urn:nothing"), nullptr);
  EXPECT_EQ(descriptor->extension_data(nullptr), nullptr);
  EXPECT_EQ(dlsym(library, "VSTPluginMain"), nullptr);
}

TEST_F(EntryPoint, TwoInstancesRunIndependently) {
  const LV2_Descriptor* d = entry(0);
  LV2_Handle a = d->instantiate(d, 44100.0, "/nowhere/", nullptr);
  LV2_Handle b = d->instantiate(d, 44100.0, "/nowhere/", nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Each instance has its own controls, in port order 0 to 6; port 7 is the meter, 8 and 9 are the
  // inputs, 10 and 11 the outputs.
  float controls[2][7] = {{0.5f, 3, 0, 0.5f, 1, 0.29f, 1}, {0.5f, 3, 0, 0.5f, 1, 0.29f, 1}};
  float meter[2] = {};
  std::vector<float> in(1000, 0.25f), out[2][2];
  LV2_Handle handles[2] = {a, b};
  for (int k = 0; k < 2; ++k) {
    for (std::uint32_t p = 0; p < 7; ++p) d->connect_port(handles[k], p, &controls[k][p]);
    d->connect_port(handles[k], 7, &meter[k]);
    for (int c = 0; c < 2; ++c) {
      out[k][c].assign(1000, 0.0f);
      d->connect_port(handles[k], 8 + c, in.data());
      d->connect_port(handles[k], 10 + c, out[k][c].data());
    }
    d->activate(handles[k]);
  }
  // Ports are connected by address, so a value written after activate still reaches the next run.
  // Bypassed, the second instance must return its input exactly, while the first must still change
  // it.
  controls[1][0] = 0.0f;  // the second one bypasses
  d->run(a, 1000);
  d->run(b, 1000);
  EXPECT_EQ(out[1][0], in);
  EXPECT_NE(out[0][0], in);
  for (LV2_Handle h : handles) {
    d->deactivate(h);
    d->cleanup(h);
  }
}

}  // namespace

}  // namespace lumeta
