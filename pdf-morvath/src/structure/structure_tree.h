#pragma once
// The tagged structure tree, read into memory under fixed budgets: one
// record per element with its role, marked-content references and children.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "reader/pdf_object.h"
#include "reader/qpdf_document.h"
#include "structure/struct_role.h"

namespace morvath::structure {

using reader::ObjectId;

struct McidRef {
  std::int64_t mcid = 0;
  std::optional<ObjectId> page;
  bool operator==(const McidRef&) const = default;
};

struct StructElem {
  StructRole role;
  std::vector<McidRef> mcid_refs;
  std::vector<StructElem> children;
};

using RoleMap = std::unordered_map<std::string, std::string>;

// Limits of one reading; hostile trees stop here, keeping what was read.
struct StructLimits {
  std::uint64_t node_budget = 500000;
  std::uint64_t kid_budget = 2000000;
};

inline constexpr int max_struct_depth = 64;

// The top-level elements; empty when there is no usable tree. Never fails.
std::vector<StructElem> read_structure_tree(const reader::QpdfDocument& doc, StructLimits limits = {});

// The role of a type name: a standard name as is, else through at most eight
// role-map lookups; Other otherwise.
StructRole map_struct_role(std::string_view name, const RoleMap& role_map);

}  // namespace morvath::structure
