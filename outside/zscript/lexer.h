// The lexer: script source text (code page 1252) into tokens, on demand.
//
// Keywords are recognised without regard to case; a name that holds a "~"
// escape is never a keyword. Names are kept as written (escapes removed) and
// upper-cased and cut to ZS_NAME_LENGTH for comparing. "'" starts a comment
// that runs to the end of the line; " _" at the end of a line continues the
// statement on the next one; ":" separates statements like a line end.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace zs {

enum class Tok : uint8_t {
    kEnd,     // end of the source
    kNewline, // end of a line
    kColon,
    kName,      // text: the name as written; upper: the name for comparing
    kConstName, // "$Name": a forced constant lookup
    kKeyword,   // code: the keyword
    kNumber,    // number, is_integer
    kString,    // text: the bytes
    kOp,        // code: the operator
    kBad,       // text: what is wrong
};

enum Keyword : uint16_t {
    kwAnd = 1,
    kwAs,
    kwByRef,
    kwByVal,
    kwCall,
    kwCase,
    kwConst,
    kwDim,
    kwDo,
    kwEach,
    kwElse,
    kwElseIf,
    kwEmpty,
    kwEnd,
    kwError,
    kwExit,
    kwFalse,
    kwFor,
    kwFunction,
    kwGlobal,
    kwGoTo,
    kwIf,
    kwIn,
    kwIs,
    kwLoop,
    kwMod,
    kwNew,
    kwNext,
    kwNot,
    kwNothing,
    kwNull,
    kwOn,
    kwOptional,
    kwOr,
    kwPrivate,
    kwPublic,
    kwResume,
    kwSelect,
    kwSet,
    kwStatic,
    kwStep,
    kwSub,
    kwThen,
    kwTo,
    kwTrue,
    kwUntil,
    kwWend,
    kwWhile,
    kwXor,
};

enum Op : uint16_t {
    opLParen = 1,
    opRParen,
    opComma,
    opDot,
    opEq,
    opNe,
    opLt,
    opGt,
    opLe,
    opGe,
    opPlus,
    opMinus,
    opStar,
    opSlash,
    opBackslash,
    opCaret,
    opAmp,
};

struct Token {
    Tok kind = Tok::kEnd;
    uint16_t code = 0;
    bool is_integer = false;
    int32_t line = 1;
    double number = 0;
    std::string text;
    std::string upper;
};

class Lexer {
  public:
    explicit Lexer(std::string_view source) : src_(source) {}

    // The token n ahead (0: the next one) without taking it.
    const Token &Peek(size_t n = 0);
    Token Next();

  private:
    Token Scan();
    void ScanName(Token *t, bool constant);
    void ScanNumber(Token *t);
    void ScanString(Token *t);
    bool AtContinuation() const;

    std::string_view src_;
    size_t pos_ = 0;
    int32_t line_ = 1;
    std::deque<Token> ahead_;
};

// The name a script compares: upper-cased (code page 1252) and cut to
// ZS_NAME_LENGTH characters.
std::string UpperName(std::string_view name);

// The keyword a plain name stands for, or 0.
uint16_t KeywordOf(std::string_view upper);

} // namespace zs
