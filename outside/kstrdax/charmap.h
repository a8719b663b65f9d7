// KSTRDAX's code-page mapping: text of the worksheet and workbook file
// families to and from the ANSI page (1252), in place.
//
// Modes:
//   0  workbook text -> ANSI      1  ANSI -> workbook text
//   2  WK3/WK4 text -> ANSI       3  ANSI -> WK1 text      4  WK1 text -> ANSI
//
// The character sets, as this module defines them:
// - Workbook text is the ANSI page itself: modes 0 and 1 leave the bytes as
//   they are (a file written in the OEM page is converted by its reader).
// - WK1 text is single-byte, after the layout of the international set of
//   that file family: 0x00-0x7F as ASCII; 0x80-0x84 and 0x90-0x94 the
//   accents grave, acute, circumflex, diaeresis, tilde (capital and small
//   forms); 0x95 dotless i; 0xA0 f-hook; 0xA1-0xBF as Latin-1 except 0xA4
//   low double quote, 0xA6 peseta, 0xA8 currency sign, 0xAC delta, 0xAD pi,
//   0xAE >=, 0xAF division sign, 0xB4 low single quote, 0xB8 trade mark,
//   0xBE <=; 0xC0-0xFF as Latin-1 except 0xD7 OE and 0xF7 oe; other bytes
//   have no character. The table is in charmap.cpp.
// - WK3/WK4 text is multi-byte: bytes below 0x80 are ASCII, bytes 0x80-0xFF
//   are characters of code page 850; the prefix 0x01 followed by a byte of
//   0x80 or more is that 850 character; 0x0F followed by 0x20-0x3F is the
//   control character 0x00-0x1F; 0x14 followed by two bytes is a UTF-16
//   character, high byte first; the prefixes 0x02-0x08 and 0x0B take one
//   more byte and 0x10-0x13 two more, for scripts this page cannot show.
//
// A character that ANSI lacks becomes its base letter or look-alike as the
// platform's conversion picks it, else '?'; an ANSI character that WK1 text
// lacks becomes a fixed look-alike (S-caron -> 'S', curly quotes -> straight
// ones, dashes -> '-', euro -> 'E', ...), else '?'. A prefix cut short by
// the end of the text gives one '?'. The result is never longer than the
// input, so the conversion works in place.
#pragma once

#include <cstdint>

#include "platform/base/api.h"

#define KSTRDAX_WORKBOOK_TO_ANSI 0
#define KSTRDAX_ANSI_TO_WORKBOOK 1
#define KSTRDAX_WK3_TO_ANSI 2
#define KSTRDAX_ANSI_TO_WK1 3
#define KSTRDAX_WK1_TO_ANSI 4

// Converts the NUL-terminated text in place. 0 on success; -1 for a null
// text or an unknown mode (the text is left as it was).
KST_API int32_t MapAnsiiAsciiCodePage(char *text, int32_t mode);
