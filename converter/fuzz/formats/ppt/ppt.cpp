// The PowerPoint 97-2003 road: the input is the "PowerPoint Document"
// stream of a compound file made in memory, without a "Current User"
// stream (the whole-stream walk) or, when the input is long enough, with
// one pointing at the offset held in its last four bytes (the edit chain,
// persist directory and slide lists).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/ppt/reader.h"
#include "render/markdown/render_markdown.h"
#include "support/cfb_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> stream(data, data + size);
  converter::testing::CfbWriter writer;
  writer.add_stream("PowerPoint Document", stream);
  if (size >= 4) {
    std::vector<std::uint8_t> user(24, 0);
    user[2] = 0xF6;  // CurrentUserAtom
    user[3] = 0x0F;
    user[4] = 16;
    user[8] = 20;
    user[12] = 0x5F;  // the unencrypted token
    user[13] = 0xC0;
    user[14] = 0x91;
    user[15] = 0xE3;
    for (int i = 0; i < 4; ++i) user[16 + i] = data[size - 4 + i];
    writer.add_stream("Current User", user);
  }
  auto doc = converter::read_ppt(writer.build());
  if (doc) (void)converter::render_markdown(*doc);
  return 0;
}
