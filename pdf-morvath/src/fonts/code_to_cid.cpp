#include "fonts/code_to_cid.h"

#include <iterator>

namespace morvath {

void CodeToCid::put(std::uint16_t first, Run run) {
  // Cut away whatever the new run covers, keeping the parts outside it.
  auto it = runs_.upper_bound(first);
  if (it != runs_.begin()) {
    auto before = std::prev(it);
    if (before->second.last >= first) it = before;
  }
  while (it != runs_.end() && it->first <= run.last) {
    const std::uint16_t old_first = it->first;
    const Run old = it->second;
    it = runs_.erase(it);
    size_ -= static_cast<std::size_t>(old.last - old_first) + 1;
    if (old_first < first) {
      runs_.emplace(old_first, Run{static_cast<std::uint16_t>(first - 1), old.first_cid, old.step});
      size_ += static_cast<std::size_t>(first - old_first);
    }
    if (old.last > run.last) {
      const auto tail = static_cast<std::uint16_t>(run.last + 1);
      it = runs_.emplace(tail, Run{old.last, cid_at(old_first, old, tail), old.step}).first;
      size_ += static_cast<std::size_t>(old.last - tail) + 1;
      break;
    }
  }
  runs_.emplace(first, run);
  size_ += static_cast<std::size_t>(run.last - first) + 1;
}

void CodeToCid::set_range(std::uint16_t first, std::uint16_t last, std::uint16_t first_cid) {
  if (first > last) return;
  // Codes up to the one that reaches CID 0xFFFF rise; the rest stay there.
  const std::uint32_t rising = 0xFFFFu - first_cid;
  const std::uint32_t span = static_cast<std::uint32_t>(last - first);
  if (span <= rising) {
    put(first, Run{last, first_cid, 1});
    return;
  }
  const auto top = static_cast<std::uint16_t>(first + rising);
  put(first, Run{top, first_cid, 1});
  put(static_cast<std::uint16_t>(top + 1), Run{last, 0xFFFF, 0});
}

void CodeToCid::set_all(const CodeToCid& other) {
  for (const auto& [first, run] : other.runs_) put(first, run);
}

std::optional<std::uint16_t> CodeToCid::get(std::uint16_t code) const {
  auto it = runs_.upper_bound(code);
  if (it == runs_.begin()) return std::nullopt;
  --it;
  if (it->second.last < code) return std::nullopt;
  return cid_at(it->first, it->second, code);
}

void CodeToCid::for_each(const std::function<void(std::uint16_t, std::uint16_t)>& visit) const {
  for (const auto& [first, run] : runs_) {
    for (std::uint32_t code = first; code <= run.last; ++code) {
      const auto c = static_cast<std::uint16_t>(code);
      visit(c, cid_at(first, run, c));
    }
  }
}

bool CodeToCid::operator==(const CodeToCid& other) const {
  if (size_ != other.size_) return false;
  bool same = true;
  for_each([&](std::uint16_t code, std::uint16_t cid) { same = same && other.get(code) == cid; });
  return same;
}

}  // namespace morvath
