// Wide strings of the dialog editor: zero-terminated 16-bit units (UCS-2),
// the operations on them, the wide formatter that builds names and keys,
// and the operations that hand characters outside the basic set to the
// IDE's text converter.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "zscript/ide.h"

namespace zsdo {

typedef uint16_t wchar16;

// What the formatter answers for a null destination or format and for an
// empty result.
constexpr int32_t kWideFormatEmpty = 0x8600;

// The character classes of the codes 0-126.
enum : uint32_t {
    kCharSpaceOrPunct = 1,
    kCharDigit = 2,
    kCharLetter = 4,
    kCharUpper = 8,
    kCharLower = 16,
};
uint32_t wideCharClass(wchar16 unit);
// A code below 127 with a class.
bool wideIsBasic(wchar16 unit);

size_t wideLength(const wchar16 *s);
size_t wideByteLength(const wchar16 *s);
wchar16 *wideCopy(wchar16 *dst, const wchar16 *src);
wchar16 *wideCopyEnd(wchar16 *dst, const wchar16 *src);
// At most n units, stopping after a copied terminator; none added at n.
wchar16 *wideCopyLimited(wchar16 *dst, const wchar16 *src, size_t n);
wchar16 *wideFromNarrow(wchar16 *dst, const char *src);
wchar16 *wideFromNarrowLimited(wchar16 *dst, const char *src, size_t n);
int32_t wideFromNarrowStatus(const char *src, wchar16 *dst);
wchar16 *wideAppend(wchar16 *dst, const wchar16 *src);
wchar16 *wideAppendEnd(wchar16 *dst, const wchar16 *src);
wchar16 *wideAppendNarrow(wchar16 *dst, const char *src);
wchar16 *wideAppendLimited(wchar16 *dst, const wchar16 *src, size_t n);
wchar16 *wideFill(wchar16 *s, wchar16 unit, size_t n);
int32_t wideCompare(const wchar16 *a, const wchar16 *b);
// Exactly n units, terminators included.
int32_t wideCompareLimited(const wchar16 *a, const wchar16 *b, size_t n);
// Up to n units while both are basic: 1 as soon as either is not.
int32_t wideCompareBasic(const wchar16 *a, const wchar16 *b, size_t n);
const wchar16 *wideFind(const wchar16 *s, wchar16 unit);
const wchar16 *wideFindLast(const wchar16 *s, wchar16 unit);
const wchar16 *wideFindAny(const wchar16 *s, const wchar16 *set);
const wchar16 *wideFindSubstring(const wchar16 *s, const wchar16 *t);
size_t wideSpan(const wchar16 *s, const wchar16 *set);
size_t wideSpanNot(const wchar16 *s, const wchar16 *set);
// The first unit that is not a delimiter (null when none); the first
// delimiter after it becomes a terminator.
wchar16 *wideFirstToken(wchar16 *s, const wchar16 *delimiters);
bool wideIsDigit(wchar16 unit);

// The formatter: 0, or kWideFormatEmpty (dst untouched). Each conversion
// other than %s and %c goes through the narrow formatter; a result that
// would pass its 264-byte buffer is cut there. dst is sized by the caller.
int32_t widePrintf(wchar16 *dst, const wchar16 *format, ...);
int32_t wideVPrintf(wchar16 *dst, const wchar16 *format, va_list args);

// ---- Through the IDE's text converter -------------------------------------------------

// The converter the editor's connection gave (null: none; basic characters
// are still handled on their own).
void setWideServices(IdeTextConverter *converter, int32_t charset);
// The converter's "in use" mark: set while one of its operations runs.
bool wideServicesInUse();

int32_t wideCollate(const wchar16 *a, const wchar16 *b);
// n units: basic characters directly, from the first other unit on both
// rests as the converter's narrow text, bytewise.
int32_t wideCollateLimited(const wchar16 *a, const wchar16 *b, size_t n);
// Basic characters directly, the rest through the converter; 0 when the
// terminator was copied here, else the converter's answer (1 without one:
// what it would convert becomes "?").
int32_t wideToNarrow(char *dst, const wchar16 *src);
int32_t wideToNarrowLimited(char *dst, const wchar16 *src, size_t n);
int32_t narrowToWide(wchar16 *dst, const char *src);
int32_t narrowToWideLimited(wchar16 *dst, const char *src, size_t n);
// Over n units: full-width Latin letters shifted first, then each
// zero-terminated segment through the converter.
void wideUpperLimited(wchar16 *s, size_t n);
void wideLowerLimited(wchar16 *s, size_t n);
// Mode 1: wideByteLength; else the converter's length of the IDE's text.
size_t wideByteLengthOrServices(const wchar16 *s, int32_t mode);
// The fixed-point digits of a value, widened into dst (sized by the caller).
wchar16 *wideFromNumber(wchar16 *dst, double value);
void wideUpper(wchar16 *s);
void wideLower(wchar16 *s);
wchar16 wideCharUpper(wchar16 unit, uint32_t flags);
wchar16 wideCharLower(wchar16 unit, uint32_t flags);
constexpr uint32_t kFullWidthFlag = 0x100;
// Narrow text of a wide string (the converter for what is not basic); a
// null string gives "".
std::string libraryStringFromWide(const wchar16 *s);
// A wide copy of narrow text (the caller frees it with delete[]).
wchar16 *wideFromLibraryString(const std::string &s);

// A wide literal of a narrow ASCII text, for the editor's own formats.
std::u16string wideText(const char *narrow);
inline const wchar16 *W(const std::u16string &s) { return reinterpret_cast<const wchar16 *>(s.c_str()); }

} // namespace zsdo
