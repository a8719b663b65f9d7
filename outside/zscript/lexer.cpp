// The lexer (lexer.h).
#include "outside/zscript/lexer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/base/lstr.h"
#include "zscript/engine.h"

namespace zs {

namespace {

struct KeywordName {
    const char *name;
    uint16_t code;
};

// Sorted by name for the binary search below.
constexpr KeywordName kKeywords[] = {
    {"AND", kwAnd},
    {"AS", kwAs},
    {"BYREF", kwByRef},
    {"BYVAL", kwByVal},
    {"CALL", kwCall},
    {"CASE", kwCase},
    {"CONST", kwConst},
    {"DIM", kwDim},
    {"DO", kwDo},
    {"EACH", kwEach},
    {"ELSE", kwElse},
    {"ELSEIF", kwElseIf},
    {"EMPTY", kwEmpty},
    {"END", kwEnd},
    {"ERROR", kwError},
    {"EXIT", kwExit},
    {"FALSE", kwFalse},
    {"FOR", kwFor},
    {"FUNCTION", kwFunction},
    {"GLOBAL", kwGlobal},
    {"GOTO", kwGoTo},
    {"IF", kwIf},
    {"IN", kwIn},
    {"IS", kwIs},
    {"LOOP", kwLoop},
    {"MOD", kwMod},
    {"NEW", kwNew},
    {"NEXT", kwNext},
    {"NOT", kwNot},
    {"NOTHING", kwNothing},
    {"NULL", kwNull},
    {"ON", kwOn},
    {"OPTIONAL", kwOptional},
    {"OR", kwOr},
    {"PRIVATE", kwPrivate},
    {"PUBLIC", kwPublic},
    {"RESUME", kwResume},
    {"SELECT", kwSelect},
    {"SET", kwSet},
    {"STATIC", kwStatic},
    {"STEP", kwStep},
    {"SUB", kwSub},
    {"THEN", kwThen},
    {"TO", kwTo},
    {"TRUE", kwTrue},
    {"UNTIL", kwUntil},
    {"WEND", kwWend},
    {"WHILE", kwWhile},
    {"XOR", kwXor},
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return IsCharAlphaA(c) != 0; }
bool IsNameChar(char c) { return IsCharAlphaNumericA(c) != 0 || c == '_'; }

} // namespace

std::string UpperName(std::string_view name) {
    std::string s(name.substr(0, ZS_NAME_LENGTH));
    if (!s.empty())
        CharUpperBuffA(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

uint16_t KeywordOf(std::string_view upper) {
    const KeywordName *end = kKeywords + sizeof kKeywords / sizeof kKeywords[0];
    const KeywordName *it =
        std::lower_bound(kKeywords, end, upper, [](const KeywordName &k, std::string_view n) { return n > k.name; });
    return it != end && upper == it->name ? it->code : 0;
}

const Token &Lexer::Peek(size_t n) {
    while (ahead_.size() <= n)
        ahead_.push_back(Scan());
    return ahead_[n];
}

Token Lexer::Next() {
    if (ahead_.empty())
        return Scan();
    Token t = std::move(ahead_.front());
    ahead_.pop_front();
    return t;
}

// " _" followed by nothing but blanks up to the line end.
bool Lexer::AtContinuation() const {
    if (src_[pos_] != '_' || (pos_ > 0 && !IsBlank(src_[pos_ - 1])))
        return false;
    size_t p = pos_ + 1;
    while (p < src_.size() && IsBlank(src_[p]))
        ++p;
    return p >= src_.size() || src_[p] == '\n';
}

Token Lexer::Scan() {
    Token t;
    for (;;) {
        while (pos_ < src_.size() && IsBlank(src_[pos_]))
            ++pos_;
        if (pos_ >= src_.size()) {
            t.kind = Tok::kEnd;
            t.line = line_;
            return t;
        }
        if (src_[pos_] == '\'') {
            while (pos_ < src_.size() && src_[pos_] != '\n')
                ++pos_;
            continue;
        }
        if (AtContinuation()) {
            while (pos_ < src_.size() && src_[pos_] != '\n')
                ++pos_;
            if (pos_ < src_.size()) {
                ++pos_;
                ++line_;
            }
            continue;
        }
        break;
    }
    t.line = line_;
    char c = src_[pos_];
    if (c == '\n') {
        ++pos_;
        ++line_;
        t.kind = Tok::kNewline;
        return t;
    }
    if (c == ':') {
        ++pos_;
        t.kind = Tok::kColon;
        return t;
    }
    if (IsNameStart(c) || c == '~') {
        ScanName(&t, false);
        return t;
    }
    if (c == '$' && pos_ + 1 < src_.size() && (IsNameStart(src_[pos_ + 1]) || src_[pos_ + 1] == '~')) {
        ++pos_;
        ScanName(&t, true);
        return t;
    }
    if (IsDigit(c) || (c == '.' && pos_ + 1 < src_.size() && IsDigit(src_[pos_ + 1]))) {
        ScanNumber(&t);
        return t;
    }
    if (c == '"') {
        ScanString(&t);
        return t;
    }
    t.kind = Tok::kOp;
    ++pos_;
    char n = pos_ < src_.size() ? src_[pos_] : '\0';
    switch (c) {
    case '(':
        t.code = opLParen;
        break;
    case ')':
        t.code = opRParen;
        break;
    case ',':
        t.code = opComma;
        break;
    case '.':
        t.code = opDot;
        break;
    case '=':
        t.code = opEq;
        break;
    case '<':
        if (n == '>' || n == '=') {
            ++pos_;
            t.code = n == '>' ? opNe : opLe;
        } else {
            t.code = opLt;
        }
        break;
    case '>':
        if (n == '=') {
            ++pos_;
            t.code = opGe;
        } else {
            t.code = opGt;
        }
        break;
    case '+':
        t.code = opPlus;
        break;
    case '-':
        t.code = opMinus;
        break;
    case '*':
        t.code = opStar;
        break;
    case '/':
        t.code = opSlash;
        break;
    case '\\':
        t.code = opBackslash;
        break;
    case '^':
        t.code = opCaret;
        break;
    case '&':
        t.code = opAmp;
        break;
    default:
        t.kind = Tok::kBad;
        t.text = "invalid character";
        break;
    }
    return t;
}

// A name: letters, digits and "_", any character after "~" taken as it is.
void Lexer::ScanName(Token *t, bool constant) {
    bool escaped = false;
    while (pos_ < src_.size()) {
        char c = src_[pos_];
        if (c == '~' && pos_ + 1 < src_.size() && src_[pos_ + 1] != '\n') {
            t->text.push_back(src_[pos_ + 1]);
            pos_ += 2;
            escaped = true;
        } else if (IsNameChar(c)) {
            t->text.push_back(c);
            ++pos_;
        } else {
            break;
        }
    }
    if (t->text.empty()) {
        // A lone "~" at the end of a line.
        ++pos_;
        t->kind = Tok::kBad;
        t->text = "invalid name";
        return;
    }
    t->upper = UpperName(t->text);
    t->kind = constant ? Tok::kConstName : Tok::kName;
    if (!constant && !escaped) {
        if (uint16_t k = KeywordOf(t->upper)) {
            t->kind = Tok::kKeyword;
            t->code = k;
        }
    }
}

void Lexer::ScanNumber(Token *t) {
    size_t start = pos_;
    bool integer = true;
    while (pos_ < src_.size() && IsDigit(src_[pos_]))
        ++pos_;
    if (pos_ < src_.size() && src_[pos_] == '.') {
        integer = false;
        ++pos_;
        while (pos_ < src_.size() && IsDigit(src_[pos_]))
            ++pos_;
    }
    if (pos_ < src_.size() && (src_[pos_] == 'E' || src_[pos_] == 'e')) {
        size_t p = pos_ + 1;
        if (p < src_.size() && (src_[p] == '+' || src_[p] == '-'))
            ++p;
        if (p < src_.size() && IsDigit(src_[p])) {
            integer = false;
            pos_ = p;
            while (pos_ < src_.size() && IsDigit(src_[pos_]))
                ++pos_;
        }
    }
    std::string text(src_.substr(start, pos_ - start));
    t->kind = Tok::kNumber;
    t->number = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(t->number)) {
        t->kind = Tok::kBad;
        t->text = "number out of range";
        return;
    }
    t->is_integer = integer && t->number <= 2147483647.0;
}

// "..." with "" standing for one double quote; it ends on its line.
void Lexer::ScanString(Token *t) {
    ++pos_;
    for (;;) {
        if (pos_ >= src_.size() || src_[pos_] == '\n') {
            t->kind = Tok::kBad;
            t->text = "unterminated string";
            return;
        }
        char c = src_[pos_++];
        if (c == '"') {
            if (pos_ < src_.size() && src_[pos_] == '"') {
                t->text.push_back('"');
                ++pos_;
                continue;
            }
            break;
        }
        t->text.push_back(c);
    }
    t->kind = Tok::kString;
}

} // namespace zs
