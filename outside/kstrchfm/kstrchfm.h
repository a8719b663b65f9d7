// KSTRCHFM, the font module of the formatted-text control: one entry
// (ordinal 1) that takes a command code and two arguments and answers 0 for
// failure. This stand-in keeps the records it is given usable, carries the
// face, size and style changes the host asks for, and answers the dialog
// commands as a user who cancels would, unless a test says otherwise through
// the private test entry.
//
// Commands (arguments as the control passes them):
//   1   prepare a change (wParam, context)   -> the test's answer, else 0
//   2   the measuring context                -> 1
//   3, 15 font dialog (common offset, &KstrchfmDialogArgs)
//                                            -> the test's answer, else 1 (cancelled)
//   4   common style bits of the records last checked by 9, always with
//       KSTRCHFM_STYLE_ANSWERED set so that the answer is never 0
//   5   (n, n font records) applies the pending change to the records in
//       place; none pending leaves them unchanged -> 1
//   6   paragraph dialog (window, record)    -> the test's answer, else 1
//   7   closes the operation: drops the pending change -> 1
//   8   (style word) pending style change: the low byte holds the bits to
//       set (KSTRCHFM_STYLE_*), the high byte the bits that change (0: all
//       of them) -> 1
//   9   (n, n font records) checks the records and remembers them -> 1 when
//       every record is usable
//   11  (context, KstrchfmFaceQuery *) face and size of the records last
//       checked by 9 -> 1
//   12  (context, font record) pending face and size: the record's height
//       is a size in points (the host's unit) -> 1 when usable
//   13  (window, value)                      -> the test's answer, else 0
//   14, 16                                   -> 1
// A record is usable when its face is not empty and ends within its 32
// bytes, and its height is not 0 and at most KSTRCHFM_MAX_HEIGHT twips.
#pragma once

#include "platform/base/types.h"

#define KSTRCHFM_MODULE_NAME "KSTRCHFM.DLL"
#define KSTRCHFM_ENTRY_ORDINAL 1
#define KSTRCHFM_TEST_ENTRY_NAME "KstrchfmTestControl"

typedef LONG (*KstrchfmEntryFn)(UINT command, LPARAM arg1, LPARAM arg2);

// Command codes.
#define KSTRCHFM_PREPARE 1
#define KSTRCHFM_SETCONTEXT 2
#define KSTRCHFM_FONTDIALOG 3
#define KSTRCHFM_QUERYSTYLE 4
#define KSTRCHFM_TRANSFORM 5
#define KSTRCHFM_PARADIALOG 6
#define KSTRCHFM_CLOSE 7
#define KSTRCHFM_SETSTYLE 8
#define KSTRCHFM_CHECK 9
#define KSTRCHFM_QUERYFACE 11
#define KSTRCHFM_SETFACE 12
#define KSTRCHFM_PICTURE 13
#define KSTRCHFM_COMMAND14 14
#define KSTRCHFM_FONTDIALOG2 15
#define KSTRCHFM_FINISH 16

// The dialog answers.
#define KSTRCHFM_CANCELLED 1
#define KSTRCHFM_APPLY 2

// Style bits of commands 4 and 8, as the host's style word has them.
#define KSTRCHFM_STYLE_ANSWERED 0x01
#define KSTRCHFM_STYLE_BOLD 0x04
#define KSTRCHFM_STYLE_ITALIC 0x08
#define KSTRCHFM_STYLE_UNDERLINE 0x10
#define KSTRCHFM_STYLE_STRIKEOUT 0x20
#define KSTRCHFM_STYLE_RELIEF_SHIFT 6 // two bits: the text effect 0..3
#define KSTRCHFM_STYLE_ALL 0xFC

#define KSTRCHFM_MAX_HEIGHT 32000
#define KSTRCHFM_BOLD_WEIGHT 700
#define KSTRCHFM_NORMAL_WEIGHT 400

// What the dialog commands 3 and 15 receive as their second argument.
struct KstrchfmDialogArgs {
    HDC context;
    HWND window;
};

// Command 11's answer: the common face ("" when the records differ) and the
// common size in points (0 when they differ).
struct KstrchfmFaceQuery {
    LONG points;
    CHAR face[32];
};

// ---------------------------------------------------------------- tests

// The private test entry: KstrchfmTestControl(op, arg1, arg2).
typedef LONG (*KstrchfmTestFn)(UINT op, LPARAM arg1, LPARAM arg2);
// Forgets answers, transformation, pending change and journal.
#define KSTRCHFM_TEST_RESET 1
// arg1 command, arg2 the answer it gives from now on (0 makes it fail).
#define KSTRCHFM_TEST_ANSWER 2
// arg2 a 61-byte font record (or 0 to drop it): when a dialog or command 1
// answers KSTRCHFM_APPLY, its non-zero face, height and weight become the
// pending change.
#define KSTRCHFM_TEST_TRANSFORM 3
// The number of commands journaled.
#define KSTRCHFM_TEST_JOURNAL_SIZE 4
// arg1 an index: that journaled command's code (-1 past the end).
#define KSTRCHFM_TEST_JOURNAL_COMMAND 5
