/*
 * Builds binary CMap data for tests. BcmapBytes appends to one byte string that starts with a
 * header byte, and each call returns the builder so records chain. BcmapFolder creates a fresh
 * temporary folder and points PDF_MORVATH_BCMAPS_DIR at it for its lifetime, so files written
 * there are found by name. On destruction it restores the earlier value and removes the folder.
 */
#pragma once
// Binary CMap files written by the tests, in a fresh folder that the
// environment variable points to for as long as the fixture lives.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "fonts/bcmap_files.h"

namespace morvath::testing {

// Bytes of the binary CMap format.
class BcmapBytes {
 public:
  BcmapBytes() { bytes_.push_back(0x01); }  // header

  // Writes value in base-128 groups, most significant first, with 0x80 set on every group but the
  // last. For example, 128 becomes 0x81 0x00 and 0xFFFF becomes 0x83 0xFF 0x7F.
  static std::string number(std::uint64_t value) {
    std::string groups(1, static_cast<char>(value & 0x7F));
    for (value >>= 7; value != 0; value >>= 7) groups.insert(groups.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    return groups;
  }
  BcmapBytes& raw(const std::string& bytes) {
    bytes_ += bytes;
    return *this;
  }
  BcmapBytes& num(std::uint64_t value) { return raw(number(value)); }
  BcmapBytes& tag(unsigned type, unsigned size, bool sequence = false) {
    // The type goes in the top three bits, 0x10 marks a sequence, and size fills the low four
    // bits, so tag(4, 1) is 0x81.
    return raw(std::string(1, static_cast<char>(type << 5 | (sequence ? 0x10 : 0) | size)));
  }
  BcmapBytes& text(unsigned kind, const std::string& s) {
    // Each character is written as its own number, so a byte of 128 or more takes two bytes.
    raw(std::string(1, static_cast<char>(0xE0 | kind))).num(s.size());
    for (unsigned char c : s) num(c);
    return *this;
  }
  BcmapBytes& usecmap(const std::string& name) { return text(1, name); }
  const std::string& str() const { return bytes_; }

 private:
  std::string bytes_;
};

class BcmapFolder {
 public:
  BcmapFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morvath-bcmaps-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    if (const char* old = std::getenv("PDF_MORVATH_BCMAPS_DIR")) previous_ = old;
    ::setenv("PDF_MORVATH_BCMAPS_DIR", dir_.c_str(), 1);
  }
  // Copying is refused because each copy would restore the variable and remove the same folder.
  BcmapFolder(const BcmapFolder&) = delete;
  BcmapFolder& operator=(const BcmapFolder&) = delete;
  ~BcmapFolder() {
    if (previous_)
      ::setenv("PDF_MORVATH_BCMAPS_DIR", previous_->c_str(), 1);
    else
      ::unsetenv("PDF_MORVATH_BCMAPS_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  const std::filesystem::path& path() const { return dir_; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << bytes;
  }

 private:
  std::filesystem::path dir_;
  std::optional<std::string> previous_;
};

inline kolvex::ByteView view(const std::string& s) { return kolvex::as_bytes(s); }

// Bytes written as numbers.
inline std::string bytes_of(std::initializer_list<int> bytes) {
  std::string out;
  for (int v : bytes) out.push_back(static_cast<char>(v));
  return out;
}

}  // namespace morvath::testing
