// Character and substring searches over system code-page text, aware of
// double-byte characters. Each returns a pointer into the searched text, or
// null when nothing is found.
#pragma once

#include <cstdint>

namespace dataobj {

// First occurrence of word in text, ignoring case.
const char *StrFindNoCase(const char *text, const char *word);
// Last occurrence of c (the first character included).
const char *StrFindLastOf(const char *text, char c);
// Last occurrence of c outside double-quoted stretches, searching backward;
// the first character of text is not examined.
const char *StrFindLastOutsideQuotes(const char *text, char c);
// First occurrence of c outside double-quoted stretches; an opening quote
// without its closing one ends the search.
const char *StrFindOutsideQuotes(const char *text, char c);
const char *StrFindChar(const char *text, char c);
const char *StrFindLastChar(const char *text, char c);
const char *StrFindLastStr(const char *text, const char *word);
// First character of text that occurs in set; a double-byte character
// matches only the same two bytes in set.
const char *StrFindAnyOf(const char *text, const char *set);

// 1 when some character of text is of the language runtime's character class
// 0x40 (a blank), else 0; the SQL writer quotes such names.
int32_t HasCharOfClass40(const char *text);

} // namespace dataobj
