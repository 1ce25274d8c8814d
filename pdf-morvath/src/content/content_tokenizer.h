#pragma once
// Our own content-stream tokenizer: a cheap operator count that refuses
// streams past the operator limit, then a tolerant parse into a compact list
// of operations. Tolerant as readers of real files are: a bad token drops
// the operands gathered so far, an unterminated string, array or dictionary
// ends at the end of the data, and inline images are skipped to their EI.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"

namespace morvath::content {

inline constexpr std::uint64_t max_content_operators = 1'000'000;
// The items one page may hold, its forms' included: as many as operators,
// since a single TJ array cut at every gap would otherwise make millions.
inline constexpr std::uint64_t max_page_items = max_content_operators;
// The gap below which a TJ number may cut its array into two items: the
// cut needs four times the word gap, which is never under 80.
inline constexpr float least_tj_cut = -320.0F;

enum class OperandKind : std::uint8_t { Null, Boolean, Integer, Real, Name, String, Array, Dictionary };

// One operand. Names and strings (escapes undone, hex decoded) are bytes in
// the list's arena; arrays and dictionaries are runs of operands in the
// list's pool (a dictionary as key, value, key, value ..., keys all names).
// Sixteen bytes: a page's list holds one per operand, often millions, so
// the integer shares its place with the arena or pool reference; read the
// member that `kind` names. A literal string without escapes in a list that
// owns its data is a view of that data instead, marked by `boolean`.
struct Operand {
  OperandKind kind = OperandKind::Null;
  bool boolean = false;
  float real = 0;
  union {
    std::int64_t integer = 0;
    struct {
      std::uint32_t offset;  // arena bytes, or first pool entry
      std::uint32_t count;   // byte length, or number of pool entries
    };
  };

  bool is_number() const { return kind == OperandKind::Integer || kind == OperandKind::Real; }
  // Integers converted to float; none for other kinds.
  bool number(float& out) const;
};
static_assert(sizeof(Operand) == 16);

struct Operation {
  std::uint32_t name_offset = 0;
  std::uint32_t name_size = 0;
  std::uint32_t first_operand = 0;
  std::uint32_t operand_count = 0;
};

// An operator's name as one integer to switch on: its length and up to
// three bytes. Longer names, which no operator read here has, give 0.
constexpr std::uint32_t operator_key(std::string_view name) {
  if (name.empty() || name.size() > 3) return 0;
  std::uint32_t key = static_cast<std::uint32_t>(name.size()) << 24;
  for (std::size_t i = 0; i < name.size(); ++i)
    key |= std::uint32_t{static_cast<unsigned char>(name[i])} << (16 - 8 * i);
  return key;
}

class OperationList {
 public:
  std::size_t size() const { return operations_.size(); }
  const Operation& operator[](std::size_t i) const { return operations_[i]; }
  std::string_view name(const Operation& op) const { return bytes(op.name_offset, op.name_size); }
  const Operand& operand(const Operation& op, std::size_t i) const { return operands_[op.first_operand + i]; }
  // The bytes of a name or string operand; empty for other kinds.
  std::string_view bytes(const Operand& operand) const;
  // The items of an array, or the flat key/value run of a dictionary.
  const Operand* children(const Operand& operand) const;
  // A dictionary's value for `key`, or nullptr.
  const Operand* find(const Operand& dictionary, std::string_view key) const;

 private:
  friend class ContentParser;
  // Empties the list, its buffers kept.
  void clear();
  std::string_view bytes(std::uint32_t offset, std::uint32_t size) const { return {arena_.data() + offset, size}; }

  std::vector<Operation> operations_;
  // The operations' own operands, in order; the items of arrays and
  // dictionaries are in the pool.
  std::vector<Operand> operands_;
  std::vector<Operand> pool_;
  std::string arena_;
  // The parsed data, when handed over: strings are not copied out of it.
  kolvex::Bytes source_;
};

// What the pre-scan saw: operators counted the way the limit counts them,
// and estimates of the operands and of the name and string bytes, so the
// parse can size its list once (a page's list may be many megabytes).
struct ContentCounts {
  std::uint64_t operators = 0;
  std::uint64_t operands = 0;
  std::uint64_t text_bytes = 0;
  // The part of text_bytes in literal strings.
  std::uint64_t literal_bytes = 0;
  // Numbers below least_tj_cut that follow a string in an array: the most
  // items the stream's TJ arrays may be cut into beyond one each.
  std::uint64_t tj_cuts = 0;
};

// The pre-scan, stopping once past `limit` operators; TJ cuts are counted
// until they pass `limit`. Linear in the data; allocates nothing.
ContentCounts scan_content(kolvex::ByteView data, std::uint64_t limit = max_content_operators);
std::uint64_t count_operators(kolvex::ByteView data, std::uint64_t limit = max_content_operators);

// The full parse, never failing. Inline images become one "BI" operation
// without operands. `sizes`, from the pre-scan, only sizes the list.
OperationList parse_content(kolvex::ByteView data);
OperationList parse_content(kolvex::ByteView data, const ContentCounts& sizes);

struct TokenizeOutcome {
  // TooManyItems: the TJ arrays may be cut into more than max_page_items
  // items; refused before the parse, whose operands would be the bulk.
  enum class Kind : std::uint8_t { Operations, TooManyOperators, TooManyItems, Failed };
  Kind kind = Kind::Operations;
  OperationList operations;
  // Why the stream failed. Our parser does not reject streams, so this stays
  // for callers that must tell the cases apart.
  std::string message;
};

// The pre-scan, then the parse when the count is within the limit.
TokenizeOutcome tokenize_content(kolvex::ByteView data);
// The same, the list keeping the data: a form's hundred-megabyte string is
// then not copied again.
TokenizeOutcome tokenize_content(kolvex::Bytes&& data);
// The same over `data`, the list built in the storage of `spent`, a list no
// longer needed: page after page, the operations land in memory already
// touched instead of fresh pages.
TokenizeOutcome tokenize_content(kolvex::ByteView data, OperationList&& spent);

}  // namespace morvath::content
