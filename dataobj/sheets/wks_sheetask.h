// Inside the library: the process-wide state of the sheet questions that the
// worksheet and workbook drivers share, and the calls that ask them through
// the host's callback (include/zvsqry01/sheetask.h).
#pragma once

#include <cstdint>

#include "zvsqry01/sheetask.h"

namespace dataobj {

// The last answer, shared by all worksheet and workbook tables of the
// process. Opening a WKS/WK1 file (or a workbook) leaves its answer fresh for
// the next CreateTable, which uses it instead of asking again; closing any
// worksheet or workbook table makes it stale.
struct SheetDialogState {
    const void *table; // the table whose sheets are offered; null for dialog 26394
    int32_t header;    // in: the check box's initial state; out: the user's choice
    int32_t fresh;     // the answer was given for the file just opened
    int32_t chosen;    // sheet number below 256, or 256 + the index of a named range
};

SheetDialogState &SheetDialog();
// Forgets everything (done when the worksheet driver is described).
void ClearSheetDialog();

// Asks dialog 26394 with SheetDialog().header as the initial state; stores
// the choice there. 0, -999 (cancelled) or -1000 (could not be asked).
int32_t AskHeaderQuestion();
// Asks dialog 26395 with the given list; stores header and chosen entry.
// 0, -999 (cancelled or no entry chosen) or -1000.
int32_t AskSheetQuestion(const SheetAskItem *items, uint32_t count);

// The library's own asker, installed until the host installs another: shows
// the question as its dialog from question->resources, owned by
// question->owner. SHEETASK_FAILED when the dialog cannot be shown.
int32_t SheetAskDialog(const SheetAskQuestion *question, SheetAskAnswer *answer, void *context);

// Column-style letters of n (0-255): A ... Z, AA ... IV. out holds 3 bytes.
void SheetColumnLetters(uint32_t n, char *out);

} // namespace dataobj
