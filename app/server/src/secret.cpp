/*
 * Makes the per-run secret from random hex and compares secrets by OR-ing every byte difference.
 */
#include "secret.h"

#include "base/random_hex.h"

namespace app {

std::string make_secret() { return kolvex::random_hex(32); }

bool secrets_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return diff == 0;
}

}  // namespace app
