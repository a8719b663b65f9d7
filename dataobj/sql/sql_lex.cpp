// The SQL dialect's lexer: one token per call, from the parse state's cursor.
#include <algorithm>
#include <charconv>
#include <string>
#include <cstring>

#include "dataobj/sql/sql_parse.h"
#include "platform/base/lstr.h"

namespace dataobj::sql {

namespace {

// In the order of their token codes (262 onwards).
const char *const kKeywords[] = {"and", "asc",  "between", "by",   "const", "desc",  "from",   "in",
                                 "is",  "like", "not",     "null", "or",    "order", "select", "where"};
constexpr int32_t kKeywordCount = sizeof(kKeywords) / sizeof(kKeywords[0]);

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int32_t KeywordToken(const char *word) {
    for (int32_t i = 0; i < kKeywordCount; ++i)
        if (lstrcmpiA(word, kKeywords[i]) == 0)
            return SQL_TOKEN_AND + i;
    return 0;
}

// Text between `quote` characters, a doubled quote standing for one. The
// cursor stands on the opening quote. False when the text ends first.
bool QuotedText(ParseState &s, char quote, const char **out, uint32_t *outLength) {
    const char *t = s.text;
    uint32_t at = s.cursor + 1;
    // The unquoted text is never longer than the quoted one.
    char *copy = static_cast<char *>(Alloc(s.length - s.cursor + 1));
    uint32_t n = 0;
    bool closed = false;
    while (at < s.length) {
        if (t[at] == quote) {
            if (at + 1 < s.length && t[at + 1] == quote) {
                if (copy)
                    copy[n] = quote;
                ++n;
                at += 2;
                continue;
            }
            ++at;
            closed = true;
            break;
        }
        if (copy)
            copy[n] = t[at];
        ++n;
        ++at;
    }
    s.cursor = at;
    *out = copy ? copy : "";
    *outLength = copy ? n : 0;
    return closed;
}

void Number(ParseState &s, Token *tok) {
    const char *t = s.text;
    const uint32_t start = s.cursor;
    uint32_t at = start;
    while (at < s.length && IsDigit(t[at]))
        ++at;
    tok->code = SQL_TOKEN_INTEGER;
    if (at < s.length && t[at] == '.') {
        tok->code = SQL_TOKEN_DECIMAL;
        ++at;
        while (at < s.length && IsDigit(t[at]))
            ++at;
    }
    const uint32_t end = at;
    if (at < s.length && (t[at] == 'e' || t[at] == 'E')) {
        // No rule takes such a number: it only has to be consumed whole.
        tok->code = SQL_TOKEN_REAL;
        ++at;
        if (at < s.length && (t[at] == '+' || t[at] == '-'))
            ++at;
        while (at < s.length && IsDigit(t[at]))
            ++at;
    }
    s.cursor = at;
    tok->constant.type = kConstNumber;
    // "1." and ".5" are read as "1" and "0.5".
    std::string digits(t + start, end - start);
    if (!digits.empty() && digits.back() == '.')
        digits.pop_back();
    if (!digits.empty() && digits.front() == '.')
        digits.insert(digits.begin(), '0');
    double whole = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), whole, std::chars_format::fixed);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small for a double is 0; too large is refused.
        const size_t point = digits.find('.');
        if (digits.find_first_not_of('0') < std::min(point, digits.size()))
            SetError(SQL_ERR_SEMANTIC);
        whole = 0;
    }
    tok->constant.number = whole;
}

} // namespace

void Lex(Token *tok) {
    ParseState &s = State();
    const char *t = s.text;
    *tok = Token();
    while (s.cursor < s.length &&
           (t[s.cursor] == ' ' || t[s.cursor] == '\t' || t[s.cursor] == '\r' || t[s.cursor] == '\n'))
        ++s.cursor;
    tok->first = s.cursor;
    if (s.cursor >= s.length) {
        tok->code = SQL_TOKEN_END;
        tok->last = s.cursor;
        return;
    }
    const char c = t[s.cursor];
    if (IsLetter(c) || c == '_') {
        uint32_t at = s.cursor;
        while (at < s.length && (IsLetter(t[at]) || IsDigit(t[at]) || t[at] == '_'))
            ++at;
        char *word = CopyText(t + s.cursor, at - s.cursor);
        s.cursor = at;
        tok->last = at - 1;
        if (!word) {
            tok->code = SQL_TOKEN_IDENT;
            tok->ident = "";
            return;
        }
        const int32_t keyword = KeywordToken(word);
        if (keyword) {
            tok->code = keyword;
            return;
        }
        CharUpperA(word);
        tok->code = SQL_TOKEN_IDENT;
        tok->ident = word;
        return;
    }
    if (c == '"' || c == '\'') {
        const char *text = nullptr;
        uint32_t n = 0;
        const bool closed = QuotedText(s, c, &text, &n);
        tok->last = s.cursor - 1;
        if (!closed)
            SetError(c == '"' ? SQL_ERR_OPEN_NAME : SQL_ERR_OPEN_STRING);
        if (c == '"') {
            tok->code = SQL_TOKEN_IDENT;
            tok->ident = text;
        } else {
            tok->code = SQL_TOKEN_STRING;
            tok->constant.type = kConstText;
            tok->constant.text = text;
            tok->constant.length = n;
        }
        return;
    }
    if (IsDigit(c) || (c == '.' && s.cursor + 1 < s.length && IsDigit(t[s.cursor + 1]))) {
        Number(s, tok);
        tok->last = s.cursor - 1;
        return;
    }
    ++s.cursor;
    const char next = s.cursor < s.length ? t[s.cursor] : '\0';
    tok->code = static_cast<unsigned char>(c);
    if (c == '<' && next == '=')
        tok->code = SQL_TOKEN_LESS_EQUAL;
    else if (c == '<' && next == '>')
        tok->code = SQL_TOKEN_NOT_EQUAL;
    else if (c == '>' && next == '=')
        tok->code = SQL_TOKEN_GREATER_EQUAL;
    if (tok->code > 255)
        ++s.cursor;
    tok->last = s.cursor - 1;
}

} // namespace dataobj::sql

KST_API int32_t SqlIsKeyword(const char *word) {
    if (!word)
        return 0;
    return dataobj::sql::KeywordToken(word) ? 1 : 0;
}
