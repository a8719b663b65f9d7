// DBVRD, the variable dialog module: the host form import hands it the free
// variables of a form's texts, it asks the user for their values and fills
// them in. The entry is bound by name ("DoVrdVarResDlg").
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Room of each text of an entry, its closing zero included.
constexpr int32_t kVrdTextRoom = 256;

// One variable: its name (without the leading "&"), the value the user
// gives (empty on the way in) and a third text (empty; kept as it comes
// back).
struct VrdVariable {
    char name[kVrdTextRoom];
    char value[kVrdTextRoom];
    char third[kVrdTextRoom];
};

// The variable list: count entries, in ascending order of name.
struct VrdVariableList {
    int32_t count;
    VrdVariable *entries;
};

// What the program passes by address: its instance, the owner of the
// dialog, the number of entries and the list.
struct VrdCallRecord {
    HINSTANCE instance;
    HWND owner;
    int32_t count;
    VrdVariableList *list;
};

// The entry: shows the dialog; non-zero when the user confirmed values
// (then every entry's value holds what was typed), 0 when cancelled.
using DoVrdVarResDlgProc = int32_t (*)(VrdCallRecord *call);

// String 7 of the module's language resources: the suffix of a time column.
constexpr int32_t kVrdTimeSuffixText = 7;
