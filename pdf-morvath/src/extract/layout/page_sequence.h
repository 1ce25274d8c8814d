#pragma once
// Lone margin numbers that the page sequence does not vouch for. A page
// number recurs at about the same height on a nearby page, with the same
// distance between its value and its page; the day of a calendar row or a
// row label near the page's edge does not. When nearby pages carry margin
// numbers and none vouches for it, such a number is text if it shares its
// baseline with words or figures or its page holds another such number on
// another baseline; a single unvouched number alone on its line keeps the
// benefit of the doubt. When nearby pages carry none, a number alone on its
// line keeps it too, and one sharing its baseline with words or figures is
// text: a page number stands alone on its line.

#include <vector>

#include "extract/layout/running_items.h"

namespace morvath {

// Rejects candidates that are neither rejected nor confirmed yet and fail
// the test above. Witnesses are the candidates not rejected, or confirmed.
void reject_off_sequence_numbers(const std::vector<TextItem>& items, const PageNumberCandidates& candidates,
                                 RunningItemFlags& flags);

}  // namespace morvath
