#pragma once
// One line of text for a block, used where only inline content fits.

#include <string>
#include <vector>

#include "model/document.h"

namespace converter {

std::string blocks_plain_text(const Block& block);
std::vector<std::string> block_texts(const std::vector<Block>& blocks);

}  // namespace converter
