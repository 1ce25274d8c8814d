#pragma once
// Charges a reader makes for parts it has yet to read: a part listed many
// times is charged for every listing before the first is parsed, when only
// its declared size is known. The read may show that the part held more;
// each of those charges then owes the rest.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "containers/package/package.h"

namespace converter {

class ChargesAheadOfRead {
 public:
  // What `parses` parses of the entry are charged now (entry_charge_size
  // each), noted while the entry has not shown more than it declares; 0 when
  // the archive has no such entry or it declares more than max_entry_bytes,
  // as every read of it then fails before inflating anything.
  std::uint64_t charge_size(const Package& package, std::string_view name, std::uint64_t parses = 1);
  // What the charges noted for the entry owe once it has been read: what it
  // held beyond its declared size, for each of them. 0 until then, and
  // after it was paid.
  std::uint64_t owed(const Package& package, std::string_view name);

 private:
  std::map<std::string, std::uint64_t, std::less<>> noted_;  // charges by entry name
};

}  // namespace converter
