#pragma once
// The item texts the assembly fuzz target picks from, and its seeds name.

#include <array>
#include <string_view>

namespace morvath::fuzz {

// The declared size must match the initializer count: a longer list would not compile, and a
// shorter one would leave empty views at the end.
inline constexpr std::array<std::string_view, 18> assemble_texts = {"12",
                                                                    "The words of a line in the running text",
                                                                    "Harbour Survey Annual Notes",
                                                                    "\u2022",
                                                                    "1. A numbered item",
                                                                    "Figure 2: A caption",
                                                                    "https://example.org/a_(b)",
                                                                    "```",
                                                                    "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd",
                                                                    "\u4e2d\u6587\u4e2d\u6587",
                                                                    "",
                                                                    " ",
                                                                    "Bold Heading",
                                                                    "Page 3 of 9",
                                                                    "3.3",
                                                                    "[Image: Im1]",
                                                                    "- ",
                                                                    "x"};

}  // namespace morvath::fuzz
