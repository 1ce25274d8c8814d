// The content tokenizer on arbitrary bytes: the operator count and the parse
// never fail, every operand the parse makes points inside its list, and the
// list is the same whether or not the pre-scan sized it or the list keeps
// the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "content/content_comments.h"
#include "content/content_tokenizer.h"

namespace {

void check(const morvath::content::OperationList& list, const morvath::content::Operand& operand, std::size_t size) {
  using morvath::content::OperandKind;
  if (operand.kind == OperandKind::Name || operand.kind == OperandKind::String) {
    if (list.bytes(operand).size() > size) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvath::content;
  const kolvex::ByteView bytes(data, size);
  // Each counted operator needs a byte of its own.
  if (count_operators(bytes) > size) std::abort();
  const std::string stripped =
      strip_content_comments(std::string_view(reinterpret_cast<const char*>(data), size));
  if (stripped.size() > size) std::abort();
  const TokenizeOutcome outcome = tokenize_content(bytes);
  if (outcome.kind != TokenizeOutcome::Kind::Operations) return 0;
  const OperationList& list = outcome.operations;
  if (list.size() > size) std::abort();
  // The pre-scan only sizes the list: without it the parse is the same.
  if (parse_content(bytes).size() != list.size()) std::abort();
  // A list that keeps the data, its strings views of it, reads the same.
  const TokenizeOutcome kept_outcome = tokenize_content(kolvex::Bytes(data, data + size));
  const OperationList& kept = kept_outcome.operations;
  if (kept_outcome.kind != outcome.kind || kept.size() != list.size()) std::abort();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Operation& op = list[i];
    const Operation& kept_op = kept[i];
    if (kept.name(kept_op) != list.name(op) || kept_op.operand_count != op.operand_count) std::abort();
    for (std::uint32_t k = 0; k < op.operand_count; ++k) {
      const Operand& a = list.operand(op, k);
      const Operand& b = kept.operand(kept_op, k);
      if (a.kind != b.kind || list.bytes(a) != kept.bytes(b)) std::abort();
      if (const Operand* children = list.children(a))
        for (std::uint32_t c = 0; c < a.count; ++c)
          if (children[c].kind != kept.children(b)[c].kind || list.bytes(children[c]) != kept.bytes(kept.children(b)[c]))
            std::abort();
    }
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Operation& op = list[i];
    if (list.name(op).empty() || list.name(op).size() > size) std::abort();
    for (std::uint32_t k = 0; k < op.operand_count; ++k) {
      const Operand& operand = list.operand(op, k);
      check(list, operand, size);
      if (const Operand* children = list.children(operand))
        for (std::uint32_t c = 0; c < operand.count; ++c) check(list, children[c], size);
    }
  }
  return 0;
}
