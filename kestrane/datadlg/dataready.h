// Whether the data of a document may be used now. Three guards of the
// join decide: its tables may be temporary copies that only some actions
// may touch, it may carry a privilege set, or a document password. State
// queries (command enabling, idle updates, drawing) pass flags 0 and are
// never shown anything; commands pass kReadyInteractive and may be asked
// the password and told a refusal.
#pragma once

#include <cstdint>

struct AJoin;
struct ViewData;

enum : uint32_t {
    kReadyInteractive = 1,        // may prompt and report
    kReadySkipTemporaryGuard = 2, // the temporary-copy guard is not asked
};

// Join bits read and written here.
constexpr uint16_t kJoinTemporaryCopies = 0x0200;  // AJoin::flags
constexpr uint16_t kJoinTemporaryAllowed = 0x1000; // AJoin::flags
constexpr uint8_t kJoinPasswordAccepted = 0x02;    // AJoin::docFlagByte

// Texts of the refusals.
enum : int32_t {
    kTextTemporaryCopies = 55599,
    kTextNoRights = 33042,
    kTextWrongDocumentPassword = 33041,
};

// 1 when the data of view (null: always ready) may be used now, else 0.
int CheckDataReady(const ViewData *view, uint32_t flags);
// The same for a join that has no view yet (a document being opened).
int CheckJoinDataReady(AJoin *join, uint32_t flags);
