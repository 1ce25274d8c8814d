# Writes the PNG named by INPUT as a C++ byte array into OUTPUT.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR size "${hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from the icon PNG; do not edit.\n#include <cstddef>\n\nnamespace app {\n\nextern const unsigned char icon_png[] = {\n${bytes}\n};\nextern const std::size_t icon_png_size = ${size};\n\n}  // namespace app\n")
