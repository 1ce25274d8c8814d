/*
 * Tests how add_asset stores assets by name in an AssetStore and counts their bytes against
 * limits::max_asset_total_bytes, and how mime_type_for_extension maps file names to MIME types.
 */
#include <gtest/gtest.h>

#include "conversion_limits.h"
#include "builders/assets.h"

namespace converter {
namespace {

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Assets, SameNameKeepsTheFirstData) {
  AssetStore store;
  EXPECT_EQ(*add_asset(store, "image/png", "media/a.png", bytes("first")), 0u);
  EXPECT_EQ(*add_asset(store, "image/png", "media/b.png", bytes("xy")), 1u);
  // A repeated name returns the first index and changes nothing, even with a different MIME type
  // and different bytes. total_bytes is 5 + 2 = 7, since the duplicate adds nothing.
  EXPECT_EQ(*add_asset(store, "image/gif", "media/a.png", bytes("second!")), 0u);
  ASSERT_EQ(store.assets.size(), 2u);
  EXPECT_EQ(store.assets[0], (Asset{"image/png", "media/a.png", std::make_shared<const Bytes>(bytes("first")), 0}));
  EXPECT_EQ(store.assets[1].index, 1u);
  EXPECT_EQ(store.total_bytes, 7u);
}

// Bytes already shared (a package entry) are kept, not copied, and count
// against the cap like a copy.
TEST(Assets, SharedBytesAreKeptWithoutACopy) {
  AssetStore store;
  const SharedBytes picture = std::make_shared<const Bytes>(bytes("pixels"));
  EXPECT_EQ(*add_asset(store, "image/png", "media/a.png", picture), 0u);
  EXPECT_EQ(*add_asset(store, "image/png", "media/a.png", std::make_shared<const Bytes>(bytes("other"))), 0u);
  // A null SharedBytes is stored as empty data that is not null, and it counts 0 bytes.
  EXPECT_EQ(*add_asset(store, "image/png", "media/none.png", SharedBytes()), 1u);
  ASSERT_EQ(store.assets.size(), 2u);
  EXPECT_EQ(store.assets[0].data.get(), picture.get());
  ASSERT_TRUE(store.assets[1].data);
  EXPECT_TRUE(store.assets[1].data->empty());
  EXPECT_EQ(store.total_bytes, 6u);
  // With 5 bytes left, the 6-byte picture under a new name is refused with ResourceLimit, and no
  // asset is added.
  store.total_bytes = limits::max_asset_total_bytes - 5;
  EXPECT_EQ(add_asset(store, "image/png", "media/b.png", picture).error().kind(), ConvertError::Kind::ResourceLimit);
  EXPECT_EQ(store.assets.size(), 2u);
}

TEST(Assets, CapAtItsEdge) {
  const ConvertError cap =
      ConvertError::resource_limit("max_asset_total_bytes", "embedded assets exceed the retained-bytes cap");
  AssetStore store;
  ASSERT_TRUE(add_asset(store, "image/png", "p0", bytes("abc")));
  // Stands for pictures already kept, up to one byte below the cap.
  store.total_bytes = limits::max_asset_total_bytes - 4;
  ASSERT_TRUE(add_asset(store, "image/png", "p1", bytes("abc")));
  // max - 4 + 3 = max - 1, so the cap works out to 134217728.
  EXPECT_EQ(store.total_bytes, 134217727u);
  ASSERT_TRUE(add_asset(store, "image/png", "last byte", bytes("z")));
  // One more byte reaches the cap exactly, and that is still accepted.
  EXPECT_EQ(store.total_bytes, 134217728u);
  // A known name still answers at the cap; a new byte does not fit.
  EXPECT_EQ(*add_asset(store, "image/png", "p1", bytes("other")), 1u);
  // Zero bytes under a new name still fit when the store is at the cap.
  EXPECT_TRUE(add_asset(store, "image/png", "empty", std::span<const std::uint8_t>()));
  auto over = add_asset(store, "image/png", "one more", bytes("z"));
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), cap);
  EXPECT_EQ(store.total_bytes, 134217728u);
  // A refused add leaves total_bytes and names as they were.
  EXPECT_EQ(store.names.count("one more"), 0u);
}

TEST(Assets, MimeTypes) {
  struct Case {
    const char* name;
    const char* mime;
  };
  const Case cases[] = {
      {"photo.JPG", "image/jpeg"},       {"a.b.png", "image/png"},      {"README", "application/octet-stream"},
      {"image.", "application/octet-stream"}, {"diagram.svg", "image/svg+xml"}, {"x.jpeg", "image/jpeg"},
      {"x.gif", "image/gif"},            {"x.BMP", "image/bmp"},        {"x.tif", "image/tiff"},
      {"x.TIFF", "image/tiff"},          {"x.webp", "image/webp"},      {"media/image1.emf", "image/emf"},
      {"x.wmf", "image/wmf"},            {"x.pdf", "application/octet-stream"},
      {"dir.png/file", "application/octet-stream"}, {"", "application/octet-stream"},
  };
  // The extension after the last dot decides, case-insensitively. No dot, a trailing dot, a dot
  // only in a directory, or an unknown extension gives application/octet-stream.
  for (const Case& c : cases) EXPECT_EQ(mime_type_for_extension(c.name), c.mime) << c.name;
}

}  // namespace
}  // namespace converter
