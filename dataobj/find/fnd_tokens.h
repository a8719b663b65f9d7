// The words and symbols of find criteria, read once from the library's
// language module (the OR separator is the locale's list separator).
#pragma once

#include <cstdint>
#include <string>

namespace dataobj {

struct FindTokens {
    std::string range1, range2, casePrefix, exprPrefix, andToken;
    char wildcard1 = 0, wildcard2 = 0;
    struct Op {
        std::string text;
        uint8_t code;
    } ops[8];
};

// The table, built on first use; null when the language module is missing
// (the parser then answers -2010).
const FindTokens *Tokens();
// The operator token of a code (empty when none).
const std::string &OperatorToken(uint8_t code);
// Whether text begins with token (compared without case); an empty token
// never matches.
bool StartsWithToken(const char *text, const std::string &token);
char ListSeparator();
// The English tokens without the language module (fuzz targets and tools
// that run without the library started).
void UseDefaultTokens();

} // namespace dataobj
