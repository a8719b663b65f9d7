// KSTREXPR: text helpers, format pictures and sounds-like keys.
//
// Text helpers of the function library that the main program and the
// data-access library call directly; number and date format pictures (stored
// as bytes in which small values are codes and every other byte is literal
// text); and the phonetic key used by sounds-like finds.
#pragma once

#include <cstdint>

#include "kstrexpr/kstrexpr.h"

// 1 when the whole text matches the whole pattern. mode 0: "*" and "?" with
// "\" as escape; nonzero: "%" and "_". exactCase 0: without regard to case.
KSTREXPR_API int32_t cmpLike(char *text, char *pattern, int32_t mode, int32_t exactCase);
// In place: lower case with the first letter raised (Lead) or the first
// letter of every word raised (Proper). Return the text.
KSTREXPR_API char *Lead(char *text);
KSTREXPR_API char *Proper(char *text);
// 1 when the second text begins with the first (both blank: 1; one blank: 0).
// exactCase 0: without regard to case; else OEM bytes.
KSTREXPR_API int32_t CmpPrefix(char *a, int32_t blankA, char *b, int32_t blankB, int32_t exactCase,
                               int32_t evalCompare);
// Always 0: no double-byte pattern matching here.
KSTREXPR_API int32_t cmpLikeJpn(void);

// ---------------------------------------------------------------------------
// Number pictures: a zero-terminated byte string, bytes 1 to 18 codes, bytes
// from 19 up literal. Date pictures: bytes 1 to 9 codes (runs of 1 month,
// 2 day, 3 year, 4 quarter, 5 third, 6 half; 7 and 8 delimit literal text,
// 9 an escape inside it).
enum NumberPictureCode : uint8_t {
    NPIC_NEGATIVE = 1,  // ";" section for negative values follows
    NPIC_PERCENT = 2,   // "%"
    NPIC_EXP_UPPER = 3, // "E"
    NPIC_EXP_LOWER = 4, // "e"
    NPIC_GROUP = 5,     // thousands separator
    NPIC_POINT = 6,     // decimal separator
    NPIC_POINT_LEFT = 7,
    NPIC_ZERO = 8,        // "0"
    NPIC_ZERO_LEFT = 9,   // leftmost "0": takes every integer digit left
    NPIC_DIGIT = 10,      // "#"
    NPIC_DIGIT_LEFT = 11, // leftmost "#"
    NPIC_QUOTE = 12,      // literal text delimiter
    NPIC_PLUS = 13,       // exponent: "+" before a positive exponent
    NPIC_MINUS = 14,
    NPIC_IF_EQUAL = 15, // "=" N: exactly N integer digits
    NPIC_IF_LESS = 16,  // "<" N
    NPIC_IF_MORE = 17,  // ">" N
    NPIC_SECTION = 18,  // "|"
};

// Writes value through the picture; returns the characters written plus one.
// out must hold the picture's full expansion (NumFormatN bounds it).
KSTREXPR_API uint16_t NumFormat(char *picture, double value, char *out);
// The same into a buffer of size bytes (terminator included); the text is cut
// when it does not fit. Returns the full length plus one.
KSTREXPR_API uint32_t NumFormatN(const char *picture, double value, char *out, uint32_t size);
// The section of a conditional picture that governs the largest values.
KSTREXPR_API char *NumFmtMaxDigit(char *picture, int32_t *length);
// Writes a date (day number) through a picture into size bytes. 0; -2003
// when the date does not split; -2000 when the text does not fit.
KSTREXPR_API int32_t DateFormat(const char *picture, uint32_t date, int32_t size, char *out);
// Stored codes back to the characters users type, in place. The date form
// returns the number of bytes it removed.
KSTREXPR_API void ConvNumFmtFrm(char *picture);
KSTREXPR_API int32_t ConvDateFmtFrm(char *picture);
// Typed pictures to codes, in place and of the same length: 0, or -2002 for
// an unclosed double quote (number pictures).
KSTREXPR_API int32_t ConvNumFmtTo(char *picture);
KSTREXPR_API int32_t ConvDateFmtTo(char *picture, const char *letters19);

// ---------------------------------------------------------------------------
// Sounds-like key: writes the NUL-terminated key of text into key (which
// must hold strlen(text) + 1 bytes) and returns its length plus one.
KSTREXPR_API int32_t MakeSound(const char *text, char *key);
