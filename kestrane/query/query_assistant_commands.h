// The query assistant's entry for the program's commands (2010) and what
// the program does with its result; callers include this header rather
// than the sheet's.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct ATableDescriptor;
struct TableOpenSpec;

// Command 2010: the assistant over table (null: the current document's
// table with an SQL text, else its last; none without a document); the
// open description receives the result (null: a local one). 0 when a table was opened or
// handed back, 1 when the new document could not be opened, -1 on
// failure, else the code the sheet ended with.
int32_t OpenQueryAssistant(HWND parent, ATableDescriptor *table, TableOpenSpec *spec, bool connectLater);

// What the program does with a result (filled by the program; tests
// replace it): open the described table as a new document; false when
// nothing was opened. A source the document took is cleared in the
// description (query null).
struct QueryAssistantHooks {
    bool (*openAsDocument)(TableOpenSpec *spec) = nullptr;
};
QueryAssistantHooks &QueryAssistantServices();
