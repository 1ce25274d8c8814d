#pragma once
// The tables our font readers look at, cut out of a TrueType program: its
// outlines are most of its bytes and nothing here reads them.

#include <optional>

#include "base/bytes.h"

namespace morvath::sfnt {

// A font program of its own holding the program's version and, for each of
// 'cmap', 'post', 'maxp' and 'OS/2', the table FontFile::table finds in it,
// byte for byte: every reader of those tables answers the same on either.
// Nothing for a program whose other bytes may be read: one FontFile does not
// parse, or with CFF outlines (read by FreeType from the whole program).
std::optional<kolvex::Bytes> reader_tables(kolvex::ByteView program);

}  // namespace morvath::sfnt
