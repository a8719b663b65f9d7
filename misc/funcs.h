// Shared helpers of the function library's routines (funcs_*.cpp): reading
// arguments off the value stack and leaving exactly one result in place of
// them.
//
// A routine is called with its arguments as the top argCount entries, the
// first deepest. It converts them in place with the coercions, computes, and
// then leaves the result in the first argument's entry (a routine without
// arguments pushes one). Texts it makes go into the string pool under a slot
// of their own; texts of consumed arguments give their slots back.
#pragma once

#include <cstdint>
#include <string>

#include "misc/exprstate.h"

namespace kx {

// Entry i (0 = first argument) of a call with argc arguments.
inline StackValue *Arg(int32_t argc, int32_t i) { return &gExprLibrary.stack[gExprLibrary.depth - argc + i]; }

// Pops every argument but the first and returns the first, which will hold
// the result. A call without arguments pushes a fresh entry (null when the
// stack is full; the status is then set).
StackValue *ResultEntry(int32_t argc);

// Moves argument `index` into the first argument's place and drops all the
// others (releasing their texts); returns the result entry.
StackValue *KeepArg(int32_t argc, int32_t index);

// Result setters: each releases a text the entry owned.
void SetNumberResult(StackValue *sv, double d);
void SetBlankResult(StackValue *sv, int32_t type);
void SetBoolResult(StackValue *sv, bool b);
void SetIntegerResult(StackValue *sv, int32_t type, uint32_t u); // date, time
// A text result of n bytes copied into the string pool (s may point into
// the pool: it is copied before anything moves). Empty texts need no pool
// room. No room or no slot: status -2000 and a blank text.
void SetTextResult(StackValue *sv, const char *s, size_t n);
inline void SetTextResult(StackValue *sv, const std::string &s) { SetTextResult(sv, s.data(), s.size()); }

// A number argument used as a count, position or code: limited to 65534 and
// truncated; a negative value reads as an unsigned 32-bit one (larger than
// any text).
uint32_t CountOf(double d);

// The characters of a text entry (not necessarily NUL-terminated).
inline std::string TextOfEntry(const StackValue *sv) {
    return sv->text && !sv->blank ? std::string(sv->text, sv->textLength) : std::string();
}

// Registers the routine of function number fn.
inline void RegisterFunction(int32_t fn, FunctionRoutine r) { gFunctions[fn] = r; }

// Number formatting and date formatting over bounded buffers (pictures.cpp),
// used by functions 84 and 17.
std::string FormatNumberPicture(const uint8_t *picture, size_t length, double value);
int32_t FormatDatePicture(const uint8_t *picture, size_t length, uint32_t date, size_t size, std::string *out);

// Picture compilers over counted, writable texts (pictures.cpp): typed
// pictures to codes in place; the number form returns 0 or -2002.
int32_t CompileNumberPicture(uint8_t *p, size_t n);
void CompileDatePicture(uint8_t *p, size_t n, const char *letters19);
size_t FindCode(const uint8_t *p, size_t from, size_t end, uint8_t code);

// The sounds-like key of a text (soundslike.cpp).
std::string SoundKey(const char *text, size_t length);

// Pattern matching over counted texts (funcs_text.cpp).
bool LikeMatch(const char *t, size_t tn, const char *p, size_t pn, bool sqlMode, bool exactCase);

} // namespace kx
