// The text test of the find code: the first occurrence of the pattern in a
// field's text, with or without regard to case, as a whole word or not.
#include "book/shell/find_private.h"

#include <cctype>

namespace {

// Code page 1252 folded to lower case: ASCII and the accented capitals.
char Fold(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z')
        return static_cast<char>(u + 0x20);
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7)
        return static_cast<char>(u + 0x20);
    return c;
}

// Punctuation and white space end a word.
bool IsSeparator(char c) {
    auto u = static_cast<unsigned char>(c);
    return u < 0x80 && (std::ispunct(u) || std::isspace(u));
}

} // namespace

bool FindTextMatches(std::string text, std::string pattern, bool caseSensitive, bool wholeWord) {
    if (pattern.empty())
        return false;
    if (!caseSensitive) {
        for (char &c : text)
            c = Fold(c);
        for (char &c : pattern)
            c = Fold(c);
    }
    const size_t at = text.find(pattern);
    if (at == std::string::npos)
        return false;
    if (!wholeWord)
        return true;
    // Only the first occurrence is tested, as a word or not.
    const size_t end = at + pattern.size();
    return (at == 0 || IsSeparator(text[at - 1])) && (end == text.size() || IsSeparator(text[end]));
}
