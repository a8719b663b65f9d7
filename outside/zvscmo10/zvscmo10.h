// ZVSCMO10, the character-set conversion library (a stand-in): character
// sets opened by set identifier, conversion between them, and length and
// copy operations on UCS-2 text. Loaded by name ("ZVSCMO10.DLL") and bound
// by name.
//
// Set identifiers:
//   160  UCS-2 (16-bit units, little-endian in memory as the machine keeps them)
//   9    code page 1252, the system's ANSI page
//   4    code page 437       5  code page 850
//   18, 24, 26, 27  the Japanese, Korean, traditional and simplified Chinese
//        ANSI sets. This stand-in has no tables for them: ASCII passes through
//        and every other character becomes '?'.
//
// Every operation that writes takes the destination's size in bytes and
// never writes beyond it; a text that does not fit is cut at a character and
// zero-terminated (when there is room for the terminator at all).
#pragma once

#include <cstdint>

#include "platform/base/api.h"

// Set identifiers.
constexpr uint16_t CSM_SET_UCS2 = 160;
constexpr uint16_t CSM_SET_CP1252 = 9;
constexpr uint16_t CSM_SET_CP437 = 4;
constexpr uint16_t CSM_SET_CP850 = 5;
constexpr uint16_t CSM_SET_JAPANESE = 18;
constexpr uint16_t CSM_SET_KOREAN = 24;
constexpr uint16_t CSM_SET_CHINESE_TRADITIONAL = 26;
constexpr uint16_t CSM_SET_CHINESE_SIMPLIFIED = 27;

// Results.
constexpr int32_t CSM_OK = 0;
constexpr int32_t CSM_ERR_BAD_ARGUMENT = -1; // null pointer, bad size
constexpr int32_t CSM_ERR_UNKNOWN_SET = -2;  // a set identifier or handle the library does not know
constexpr int32_t CSM_ERR_NO_HANDLE = -3;    // every handle slot is in use

// Option bit: stop at the source's terminator (the only behaviour here; the
// bit is accepted so that callers may pass it).
constexpr uint16_t CSM_OPT_TERMINATED = 0x0002;

// A set handle: 32-bit, 0 is none.
typedef uint32_t CSMHandle;

// Opens a set. country and language are the caller's international settings
// (recorded only). CSM_OK with *handle set, else an error and *handle 0.
KST_API int32_t CSMOpenCharSet(CSMHandle *handle, const uint16_t *country, const char *language, uint16_t set_id);
// Closes a set. CSM_OK, or CSM_ERR_UNKNOWN_SET for a handle that is not open.
KST_API int32_t CSMCloseCharSet(CSMHandle handle);
// Converts src (src_bytes bytes, or up to its terminator when src_bytes is
// negative) from one set to another into dst (dst_bytes bytes). Returns the
// bytes written without the terminator, or an error (dst then holds an empty
// text when it has room for one).
KST_API int32_t CSMConvert(CSMHandle from, CSMHandle to, uint16_t options, const void *src, int32_t src_bytes,
                           void *dst, int32_t dst_bytes);
// The number of characters of a zero-terminated text of the set (UCS-2: 16-bit
// units), at most max_chars; 0 for a null text.
KST_API uint32_t CSMStrLen(CSMHandle set, const void *text, uint32_t max_chars);
// Copies a zero-terminated text of the set into dst (dst_bytes bytes). Returns
// the characters copied, or an error.
KST_API int32_t CSMStrCpy(CSMHandle set, void *dst, int32_t dst_bytes, const void *src);
// Copies at most n characters of a text of the set, then terminates.
KST_API int32_t CSMStrNCpy(CSMHandle set, void *dst, int32_t dst_bytes, const void *src, uint32_t n);
// The set identifier for the first code page of a list of count pages that
// the library knows: CSM_OK with *set_id, else CSM_ERR_UNKNOWN_SET.
KST_API int32_t CSMCodePageToSet(const uint32_t *pages, uint32_t count, uint16_t *set_id);

// The entries' types, for binding by name.
typedef int32_t (*CSMOpenCharSetFn)(CSMHandle *, const uint16_t *, const char *, uint16_t);
typedef int32_t (*CSMCloseCharSetFn)(CSMHandle);
typedef int32_t (*CSMConvertFn)(CSMHandle, CSMHandle, uint16_t, const void *, int32_t, void *, int32_t);
typedef uint32_t (*CSMStrLenFn)(CSMHandle, const void *, uint32_t);
typedef int32_t (*CSMStrCpyFn)(CSMHandle, void *, int32_t, const void *);
typedef int32_t (*CSMStrNCpyFn)(CSMHandle, void *, int32_t, const void *, uint32_t);
typedef int32_t (*CSMCodePageToSetFn)(const uint32_t *, uint32_t, uint16_t *);

// ---- For tests ----------------------------------------------------------------

// How many sets are open now.
KST_API uint32_t CSMOpenSetCount(void);
