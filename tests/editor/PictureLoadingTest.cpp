/*
 * Checks the way of a picture from a module resource to a bitmap strip: the name check, the
 * lookup, the shared cache and the late decoding. The fixture's picture module supplies the bytes,
 * and a counter of resource lookups shows whether a request was answered from the cache. Loading a
 * strip reads only the picture's size; the pixels appear with the first draw. The last tests
 * exercise the cache and the frame arithmetic of a strip on their own, without loading a resource.
 */
#include "editor/IBitmapControl.h"
#include "editor/PngResource.h"
#include "tests/editor/EditorFixture.h"

namespace lumeta {

namespace {

class PictureLoadingTest : public EditorFixture {
 protected:
  void SetUp() override {
    // The counter is reached through a function and outlives a single test, so each test starts it
    // at zero.
    ResourceLookups() = 0;
    // Four by six pixels need 24 values; 0xFF00FF00 is opaque green in ARGB order.
    pictures.Add(101, png_fixture::EncodeArgb(4, 6, std::vector<std::uint32_t>(24, 0xFF00FF00u)));
    pictures.Add(102, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A});  // shorter than a signature
    pictures.Add(103, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'});
  }
};

TEST_F(PictureLoadingTest, OnlyNamesEndingInPngAreLoaded) {
  struct Case {
    const char* name;
    bool loads;
  };
  // The name must end in the four characters ".png" in any letter case. A bare "png" has no dot,
  // and "bg.png.txt" has the extension in the wrong place.
  const Case kCases[] = {
      {"resources/img/bg.png", true}, {"BG.PNG", true},   {"a.b.Png", true},  {"bg.bmp", false},
      {"bg", false},                  {"png", false},     {"bg.png.txt", false}, {"bg.pn", false},
      {"bg.pngx", false},             {"", false},        {nullptr, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_EQ(HasPngExtension(c.name), c.loads);
    // The direct load hands the bitmap to the caller, so the unique_ptr frees it; pictures reached
    // through LoadBitmapStrip are shared instead.
    std::unique_ptr<KitMemBitmap> picture(editor.LoadPictureResource(101, c.name));
    EXPECT_EQ(picture != nullptr, c.loads);
  }
}

TEST_F(PictureLoadingTest, ResourcesThatAreMissingShortOrNotPngGiveNoPicture) {
  // 104 was never added to the module, 102 is cut off inside the signature and 103 holds plain
  // text.
  const int kIds[] = {104, 102, 103};
  for (int id : kIds) {
    SCOPED_TRACE(id);
    EXPECT_EQ(editor.LoadPictureResource(id, "x.png"), nullptr);
  }
}

TEST_F(PictureLoadingTest, ResourceIsDecodedOnceWhateverTheFileName) {
  IBitmapStrip first = editor.LoadBitmapStrip(101, "resources/img/bg.png", 1);
  // The cache goes by the resource number, so another name still finds the same picture. The frame
  // count belongs to the strip and not to the picture, so it may differ between requests.
  IBitmapStrip second = editor.LoadBitmapStrip(101, "other.png", 3);
  EXPECT_EQ(ResourceLookups(), 1);
  ASSERT_NE(first.picture, nullptr);
  EXPECT_EQ(first.picture, second.picture);
  EXPECT_EQ(second.width, 4);
  EXPECT_EQ(second.height, 6);
  EXPECT_EQ(second.frameCount, 3);

  // Another editor of the process shares the cache.
  IEditorHeadless other(&plugin, 10, 10, 25, &CountingFinder);
  other.UsePictureCache(cache);
  other.SetInstanceHandle(pictures.Module());
  EXPECT_EQ(other.LoadBitmapStrip(101, "bg.png", 1).picture, first.picture);
  EXPECT_EQ(ResourceLookups(), 1);
}

// Making an instance builds its panel; only drawing it needs the pixels,
// so a host that scans or runs the plug-in without opening its editor pays
// for no decoding. A picture whose header reads but whose data is damaged
// keeps its size and never gets pixels.
TEST_F(PictureLoadingTest, PicturesAreDecodedAtTheFirstDrawNotWhenLoaded) {
  std::vector<unsigned char> damaged = png_fixture::EncodeArgb(3, 2, std::vector<std::uint32_t>(6, 0xFF0000FFu));
  // The PNG signature takes 8 bytes and the IHDR chunk 25, so 40 bytes keep the first 33, which
  // hold the size, and cut into the next chunk.
  damaged.resize(40);  // the header survives, the data does not
  pictures.Add(104, damaged);
  IBitmapStrip strip = editor.LoadBitmapStrip(101, "bg.png", 1);
  IBitmapStrip broken = editor.LoadBitmapStrip(104, "broken.png", 1);
  ASSERT_NE(strip.picture, nullptr);
  ASSERT_NE(broken.picture, nullptr);
  EXPECT_EQ(strip.width, 4);
  EXPECT_EQ(strip.height, 6);
  EXPECT_EQ(broken.width, 3);
  EXPECT_EQ(strip.picture->Pixels(), nullptr);  // none until drawn
  editor.PrepareSurfaces();
  // The editor has no controls and the area is a single pixel, yet the draw decodes the waiting
  // pictures.
  editor.DrawArea(IRectangle{0, 0, 1, 1});
  ASSERT_NE(strip.picture->Pixels(), nullptr);
  // Row 5, column 3 is the last pixel of the 4 by 6 picture, so the decoding reached the end.
  EXPECT_EQ(strip.picture->Row(5)[3], 0xFF00FF00u);
  EXPECT_EQ(broken.picture->Pixels(), nullptr);
  // One lookup for each resource: the decoding at the draw does not look the resource up again.
  EXPECT_EQ(ResourceLookups(), 2);
}

TEST_F(PictureLoadingTest, FailedLoadIsRetriedAndNeverMeasured) {
  IBitmapStrip missing = editor.LoadBitmapStrip(103, "bad.png", 2);
  EXPECT_EQ(missing.picture, nullptr);
  EXPECT_EQ(missing.width, 0);
  EXPECT_EQ(missing.height, 0);
  // A failure is stored as an entry without a picture, which does not satisfy the next request. So
  // the second try looks the resource up again and adds a second entry.
  editor.LoadBitmapStrip(103, "bad.png", 2);
  EXPECT_EQ(ResourceLookups(), 2);
  EXPECT_EQ(cache.EntryCount(), 2);

  // A strip without a picture has no size, so the control's area shrinks to its corner point and
  // does not even contain that point.
  IBitmapControl control(&plugin, 30, 20, -1, missing, IBlendMode{});
  EXPECT_EQ(control.DrawArea(), (IRectangle{30, 20, 30, 20}));
  EXPECT_FALSE(control.ContainsPoint(30, 20));
}

TEST_F(PictureLoadingTest, CacheFindsTheFirstEntryThatHoldsAPicture) {
  PictureCache local;
  KitMemBitmap* a = KitMemBitmap::Create(1, 1);
  KitMemBitmap* b = KitMemBitmap::Create(1, 1);
  EXPECT_EQ(local.FindCachedPicture(5), nullptr);
  // Entries without a picture are stored but skipped by the search, so the later entry for the
  // same number is found. Of two pictures under one number, the one added first wins.
  local.AddCachedPicture(5, nullptr);
  EXPECT_EQ(local.FindCachedPicture(5), nullptr);
  local.AddCachedPicture(5, a);
  local.AddCachedPicture(5, b);
  EXPECT_EQ(local.FindCachedPicture(5), a);
  EXPECT_EQ(local.FindCachedPicture(6), nullptr);
  EXPECT_EQ(local.EntryCount(), 3);
}

TEST(BitmapStrip, FramesStartAtRoundedRows) {
  struct Case {
    int height;
    int frames;
    int frame;
    int row;
  };
  // Frames count from 1 and start at (frame - 1) * height / frames, rounded to the nearest row:
  // with 10 rows and 3 frames, frame 2 starts at 3.33, row 3, and frame 3 at 6.67, row 7. Frame
  // numbers below 1 give row 0, and so does frame 5 of a single-frame strip.
  const Case kCases[] = {
      {3968, 128, 1, 0},  {3968, 128, 2, 31}, {3968, 128, 128, 3937}, {395, 79, 1, 0},   {395, 79, 2, 5},
      {395, 79, 79, 390}, {104, 1, 1, 0},     {104, 1, 5, 0},         {3968, 128, 0, 0}, {3968, 128, -3, 0},
      {10, 3, 2, 3},      {10, 3, 3, 7},      {174, 6, 6, 145},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.height) + "/" + std::to_string(c.frames) + " frame " + std::to_string(c.frame));
    IBitmapStrip strip;
    strip.height = c.height;
    strip.frameCount = c.frames;
    EXPECT_EQ(strip.FrameTop(c.frame), c.row);
  }
}

}  // namespace

}  // namespace lumeta
