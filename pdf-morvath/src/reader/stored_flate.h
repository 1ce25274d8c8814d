#pragma once
// Inflates the stored data of a stream filtered by FlateDecode alone, in
// QPDF's own steps and output pieces but without the Adler-32 sum: QPDF
// computes it over every byte, then lets a wrong sum pass. Data that is not
// one clean zlib stream is left to QPDF's filter.

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Pipeline.hh>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include <zlib.h>

namespace morvath::reader {

// A zlib header both QPDF's filter and StoredFlate take alike: Deflate with a
// 32 KB window, no preset dictionary, its check right.
bool plain_zlib_header(unsigned char first, unsigned char second);

class StoredFlate final : public Pipeline {
 public:
  // Hands the inflated data to `next` in the pieces QPDF's filter would,
  // and stops once `enough` says the rest is not wanted.
  explicit StoredFlate(Pipeline& next, std::function<bool()> enough = {});
  ~StoredFlate() override;
  StoredFlate(const StoredFlate&) = delete;
  StoredFlate& operator=(const StoredFlate&) = delete;

  void write(unsigned char const* data, size_t len) override;
  void finish() override {}

  // One zlib stream with a 32 KB window and no preset dictionary, its last
  // block reached and its four check bytes present: QPDF's filter would
  // have given exactly what went to `next`, without a warning. Or such a
  // stream inflated without fault as far as it was wanted.
  bool clean() const { return (state_ == State::Ended && trailing_ >= check_bytes) || state_ == State::Enough; }

 private:
  enum class State : std::uint8_t { Header, Body, Ended, Enough, Irregular };
  static constexpr std::size_t check_bytes = 4;
  // QPDF's filter's output buffer: each piece it hands on is at most this.
  static constexpr std::size_t piece_bytes = 65536;

  void header_byte(unsigned char b);
  void inflate_body(unsigned char const* data, size_t len);

  Pipeline& next_;
  std::function<bool()> enough_;
  State state_ = State::Header;
  unsigned char header_[2] = {0, 0};
  std::size_t header_seen_ = 0;
  bool started_ = false;
  std::uint64_t trailing_ = 0;
  z_stream z_{};
  std::unique_ptr<unsigned char[]> piece_;
};

}  // namespace morvath::reader
