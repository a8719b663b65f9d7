// The RTF tokeniser both rich-text modules share: it cuts RTF bytes into
// groups, control words, control symbols and characters, and keeps the
// bounds every reader of outside RTF needs (group depth, word and digit
// lengths, binary data that must never be taken for text). What a word
// means is the reader's business; this layer knows no destination.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rtfcore {

// Bounds on what the tokeniser accepts.
constexpr int kMaxGroupDepth = 100;
constexpr size_t kMaxWordLength = 32; // letters of a control word
constexpr size_t kMaxDigits = 10;     // digits of its parameter
constexpr int kMaxUnicodeSkip = 16;   // the largest \ucN a reader honours

enum class TokenKind {
    kEnd,        // no bytes left, or the outer group closed
    kTooDeep,    // a group opened past kMaxGroupDepth: the document is refused
    kGroupOpen,  // '{'
    kGroupClose, // '}'
    kWord,       // \letters with an optional signed parameter
    kSymbol,     // \ and one character that is not a letter, \' aside
    kChar,       // a byte of text: a plain byte, \'hh, or \\ \{ \}
};

struct Token {
    TokenKind kind = TokenKind::kEnd;
    std::string word;      // kWord: its letters
    bool hasParam = false; // kWord: digits followed
    int32_t param = 0;     // kWord: the parameter, clamped to 32 bits
    uint8_t byte = 0;      // kSymbol: the character; kChar: the byte
};

class Lexer {
  public:
    Lexer(const uint8_t *data, size_t size) : d_(data), n_(size) {}

    // True when the bytes begin with "{\rtf".
    static bool IsRtf(const uint8_t *data, size_t size);

    // The next token. Line ends between tokens are dropped, as RTF says;
    // a word too long to be one anybody knows is dropped whole. After the
    // outer group has closed, every call answers kEnd.
    Token Next();

    // Skips the n bytes of \binN data that follow the word at once.
    void SkipBinary(int32_t n);

    // Groups open at this point (0 outside the document).
    int Depth() const { return depth_; }

  private:
    static bool IsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
    static bool IsHex(uint8_t c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
    static int Hex(uint8_t c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

    const uint8_t *d_;
    size_t n_;
    size_t pos_ = 0;
    int depth_ = 0;
    bool done_ = false;
};

// Destinations whose body is no text of the document (\pict, \info, the
// stylesheet, field instructions, headers, footers, ...).
bool IsSkippedDestination(const std::string &word);

// A \uN unit (N as RTF writes it, negative above 32767) in code page 1252;
// '?' when the page has no place for it.
char UnicodeToAnsi(int32_t n);

// Clamps a 64-bit value into [lo, hi].
int32_t Clamp(int64_t v, int64_t lo, int64_t hi);

} // namespace rtfcore
