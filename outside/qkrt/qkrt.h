// QKRT: an in-memory stand-in for the groupware runtime that the groupware
// bridge (dbext/vlthnk3x) forwards its slots to. The runtime's eight
// modules are one library here; a routine is named by its module and its
// ordinal in that module, as the bridge's table names it.
//
// Every routine takes the bridge's arguments unchanged, as words: no value
// is narrowed, so a 16-bit argument above 65535 arrives whole. Outputs that
// the table calls 16-bit (o16) are written as 32-bit integers. Time records
// (module L, ordinals 131 and 132) are the bridge's twelve 32-bit words.
//
// The stand-in keeps databases, their notes and items, memory handles and
// a journal of calls in memory, for the life of the process (QkReset
// empties it). Routines the program does not call answer
// kQkNotSupported. Nothing here reaches a real groupware server.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// The runtime's modules.
enum : int32_t { kQkS = 1, kQkF, kQkN, kQkL, kQkC, kQkM, kQkR, kQkB };

// Statuses of our own (0 is success).
enum : int32_t {
    kQkOk = 0,
    kQkNotSupported = 0x7E01, // no such routine in this stand-in
    kQkNotFound = 0x7E02,     // no database, note or item of that name
    kQkExists = 0x7E03,       // a database of that path exists already
    kQkBadHandle = 0x7E04,    // no open database, note or memory block
    kQkNotStarted = 0x7E05,   // the runtime was not started
    kQkBadArgument = 0x7E06,  // a null address or a length out of bounds
};

// Item types of our own.
enum : uint16_t { kQkText = 0x0500, kQkTextList = 0x0501, kQkNumber = 0x0300, kQkTime = 0x0400 };

// Sizes of the blocks the routines copy.
constexpr uint32_t kQkInfoSize = 128;      // information and settings blocks
constexpr uint32_t kQkPathSize = 256;      // composed paths and directories
constexpr uint32_t kQkMaxItemSize = 65535; // one item's value
constexpr int32_t kQkMaxArgs = 13;

typedef uintptr_t QkArg;
// The search callback (module F, ordinal 212): called once per note found
// with the user value, a QkSearchMatch and null; a nonzero answer ends the
// search with that status.
struct QkSearchMatch {
    uint32_t noteId;
    uint16_t note; // a note handle valid during the call
};
typedef int32_t (*QkSearchCallback)(uintptr_t user, void *match, void *summary);

// Runs routine ordinal of module with count arguments.
KST_API intptr_t QkCall(int32_t module, int32_t ordinal, const QkArg *args, int32_t count);

// The journal: every call, in order.
struct QkJournalEntry {
    int32_t module;
    int32_t ordinal;
    int32_t count;
    QkArg args[kQkMaxArgs];
    intptr_t result;
};
KST_API int32_t QkJournalCount();
// Null beyond the end.
KST_API const QkJournalEntry *QkJournalAt(int32_t index);
// Empties the journal and every database, note, handle and block.
KST_API void QkReset();
