// What the alarm sources of the tables share: the open alarm table and the
// check flag, one set per process (the book has one user-interface thread).
#pragma once

#include <cstdint>

#include "alm32b/pump.h"
#include "vyback32/vyback32.h"

struct ReminderState {
    MEMTABLE *table = nullptr;            // "__REMINDER" of the open book
    PPUMPHANDLER missedCommand = nullptr; // the registration of command 13046
    int32_t checking = 0;                 // 1: a check runs or checks are suppressed
};
ReminderState &ReminderModule();

// Sets an alarm's off flag (field 3) and writes it: lock, set, write.
bool ReminderSwitch(MEMREC *alarm, uint32_t off);
// A 32-bit number field of an alarm; false when it cannot be read.
bool ReminderNumber(MEMREC *alarm, uint32_t field, uint32_t *value);
