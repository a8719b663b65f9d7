// What the find code's sources share.
#pragma once

#include <string>

// Whether the first occurrence of pattern in text counts: found, and with
// wholeWord set, neither preceded nor followed by a character of a word
// (punctuation and white space separate). Without caseSensitive both are
// compared in one case (code page 1252).
bool FindTextMatches(std::string text, std::string pattern, bool caseSensitive, bool wholeWord);
