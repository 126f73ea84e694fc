/*
 * Checks that resource bytes are found by type and number together, first in a small table built
 * here and then among the pictures linked into the program. FindEmbeddedResource is given its
 * table directly, while FindResourceBytes searches the module that EmbeddedResourceModule returns.
 */
#include "sys/ResourceLookup.h"
#include "resources/EmbeddedResources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace lumeta {

namespace {

const unsigned char kFirst[] = {1, 2, 3};
const unsigned char kSecond[] = {4, 5};
// Type PNG and number 8 each occur twice, so neither alone picks out an entry.
const EmbeddedResource kEntries[] = {
    {"PNG", 7, kFirst, sizeof kFirst},
    {"DAT", 8, kSecond, sizeof kSecond},
    {"PNG", 8, kSecond, sizeof kSecond},
};
EmbeddedResourceTable kTable = {kEntries, 3};

TEST(ResourceLookup, FindsEmbeddedResourcesByTypeAndNumber) {
  struct Case {
    const char* type;
    int id;
    const unsigned char* data;  // null: not found
    std::size_t size;
  };
  // The misses differ in kind: DAT and 7 both occur but never together, png differs only in case,
  // and 9 is not in the table.
  const Case kCases[] = {
      {"PNG", 7, kFirst, 3}, {"PNG", 8, kSecond, 2}, {"DAT", 8, kSecond, 2},
      {"DAT", 7, nullptr, 0}, {"png", 7, nullptr, 0}, {"PNG", 9, nullptr, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.id));
    const unsigned char* data = nullptr;
    // No entry is 99 bytes long, so a failed lookup that wrote to size would show.
    std::size_t size = 99;
    bool found = FindEmbeddedResource(&kTable, c.type, c.id, &data, &size);
    EXPECT_EQ(found, c.data != nullptr);
    EXPECT_EQ(data, c.data);
    EXPECT_EQ(size, c.data ? c.size : 99u);
  }
}

// PNG 7 is in the table, so in the first four calls only the one null argument can cause the
// refusal.
TEST(ResourceLookup, RefusesMissingArguments) {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  EXPECT_FALSE(FindEmbeddedResource(nullptr, "PNG", 7, &data, &size));
  EXPECT_FALSE(FindEmbeddedResource(&kTable, nullptr, 7, &data, &size));
  EXPECT_FALSE(FindEmbeddedResource(&kTable, "PNG", 7, nullptr, &size));
  EXPECT_FALSE(FindEmbeddedResource(&kTable, "PNG", 7, &data, nullptr));
  // The count claims 5 entries but there is no array, so the lookup must refuse before reading
  // one.
  EmbeddedResourceTable empty = {nullptr, 5};
  EXPECT_FALSE(FindEmbeddedResource(&empty, "PNG", 7, &data, &size));
}

// The panel's pictures are linked into this test program exactly as into
// the plug-in: as Windows resources there, as an embedded table elsewhere.
TEST(ResourceLookup, PanelPicturesAreLinkedInAsPngResources) {
  void* module = EmbeddedResourceModule();
  const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  for (int id = 101; id <= 113; ++id) {
    SCOPED_TRACE(id);
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    ASSERT_TRUE(FindResourceBytes(module, "PNG", id, &data, &size));
    // Stops the test before the comparison below could read past a shorter resource.
    ASSERT_GT(size, 8u);
    EXPECT_EQ(std::memcmp(data, kSignature, 8), 0);
  }
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  // 100 and 114 lie just outside the range; 101 exists, but as PNG.
  EXPECT_FALSE(FindResourceBytes(module, "PNG", 100, &data, &size));
  EXPECT_FALSE(FindResourceBytes(module, "PNG", 114, &data, &size));
  EXPECT_FALSE(FindResourceBytes(module, "BMP", 101, &data, &size));
}

}  // namespace

}  // namespace lumeta
