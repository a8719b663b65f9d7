// The script library (ZVSP31.ZSL): a text file of lines
//
//   Name = 123           a constant (whole number, -2147483648..2147483647)
//   Name = "text"        a constant text ("" stands for one quote)
//   Extension name.zsx   an extension to load when the runtime starts
//   ' comment
//
// Names are letters, digits and "_", at most 78 characters. Blank lines and
// comments are skipped; a line that is none of these is skipped and counted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zvsrt31 {

struct ZslConstant {
    std::string name;
    bool is_text = false;
    int32_t number = 0;
    std::string text;
};

struct ZslLibrary {
    std::vector<ZslConstant> constants;
    std::vector<std::string> extensions;
    uint32_t bad_lines = 0;
};

// The most entries a library may hold; the rest are skipped as bad lines.
constexpr size_t kZslMaxEntries = 10000;

void ZslParse(const char *data, size_t size, ZslLibrary *out);

} // namespace zvsrt31
