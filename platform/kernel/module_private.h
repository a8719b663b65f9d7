// Helpers shared by the module loader's files.
#pragma once

#include <string>
#include <string_view>

namespace kst::modules {

char AsciiLower(char c);
char AsciiUpper(char c);
bool EqualNoCase(std::string_view a, std::string_view b);
bool EndsWithNoCase(std::string_view s, std::string_view suffix);

// The last component of a path with either separator.
std::string_view BaseName(std::string_view path);

} // namespace kst::modules
