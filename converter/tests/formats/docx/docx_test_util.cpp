#include "docx_test_util.h"

#include "support/block_notation.h"

namespace docx_test {

namespace {

const test_notation::BlockNotation notation{plain, false, '*', "M"};

}  // namespace

std::string describe(const std::vector<Block>& blocks) { return test_notation::describe_blocks(blocks, notation); }

std::string describe(const Block& block) { return test_notation::describe_block(block, notation); }

}  // namespace docx_test
