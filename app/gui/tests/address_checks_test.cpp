#include "address_checks.h"

#include <gtest/gtest.h>

#include <fstream>

namespace app {
namespace {

TEST(AddressChecks, LocalOrigin) {
  EXPECT_EQ(local_page_address(3478), "http://127.0.0.1:3478/");
  EXPECT_TRUE(is_local_origin("http://127.0.0.1:3478/", 3478));
  EXPECT_TRUE(is_local_origin("http://127.0.0.1:3478/wexlid.css?x=1#y", 3478));
  EXPECT_TRUE(is_local_origin("HTTP://127.0.0.1:3478/", 3478));
  const char* foreign[] = {
      "http://127.0.0.1:3479/",          "http://127.0.0.1/",
      "https://127.0.0.1:3478/",         "http://localhost:3478/",
      "http://127.0.0.1.evil.test:3478/", "http://user@127.0.0.1:3478/",
      "file:///etc/passwd",              "about:blank",
      "data:text/html,<b>x</b>",         "javascript:alert(1)",
      "",                                "/relative",
  };
  for (const char* uri : foreign) EXPECT_FALSE(is_local_origin(uri, 3478)) << uri;
}

TEST(AddressChecks, WebAddresses) {
  EXPECT_EQ(parse_web_address("https://example.org/tools?a=1"), "https://example.org/tools?a=1");
  EXPECT_EQ(parse_web_address("HTTP://Example.org"), "http://Example.org");
  const char* refused[] = {
      "javascript:alert(1)",        "file:///etc/passwd",   "mailto:a@example.org",
      "ftp://example.org/",         "example.org",          "//example.org/",
      "https://",                   "https://user:pw@example.org/",
      "https://example.org/a b",    "https://example.org/\n", " https://example.org/",
      "-https://example.org",       "",                      "smb://host/share",
  };
  for (const char* a : refused) EXPECT_FALSE(parse_web_address(a).has_value()) << a;
}

TEST(AddressChecks, ExistingPaths) {
  const auto dir = std::filesystem::temp_directory_path() / "kolvex_gui_paths_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "sub dir");
  std::ofstream(dir / "a.md") << "x";

  EXPECT_EQ(existing_directory((dir / "sub dir").string()), std::filesystem::canonical(dir / "sub dir"));
  EXPECT_EQ(existing_directory((dir / "sub dir" / "..").string()), std::filesystem::canonical(dir));
  EXPECT_FALSE(existing_directory((dir / "a.md").string()));
  EXPECT_FALSE(existing_directory((dir / "missing").string()));
  EXPECT_FALSE(existing_directory("sub dir"));  // relative
  EXPECT_FALSE(existing_directory(""));
  EXPECT_FALSE(existing_directory(std::string("/tmp\0/x", 7)));

  EXPECT_EQ(existing_path((dir / "a.md").string()), std::filesystem::canonical(dir / "a.md"));
  EXPECT_TRUE(existing_path((dir / "sub dir").string()));
  EXPECT_FALSE(existing_path((dir / "b.md").string()));
  EXPECT_FALSE(existing_path("a.md"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace app
