// Walking the texts of the current view for a scanner (the find-and-replace
// dialog): in browse the text and memo fields of the current record or of
// every record of the found set, in design the text objects. The scanner
// owns a TextScanState, starts it with BeginTextScan, runs it with
// RunTextScan and a callback called once per text, and between texts may
// show the found word (ShowFoundText), replace it (ReplaceFoundText) and end
// the object's edit again (EndScanObjectEdit). FinishInPlaceScan hands the
// replacements made in the copy of a text edited in place to its editor.
//
//   TextScanState s{};
//   if (BeginTextScan(&s, kScanBrowse, 0)) {
//       RunTextScan(&s, &mine, MyCallback);   // MyCallback(&mine): 1 go on
//       FinishInPlaceScan(&s);
//   }
//
// Offsets into a text are byte offsets. They are kept in 32 bits, so that a
// memo longer than 64 KB is scanned and changed at the right place.
#pragma once

#include <cstdint>

#include "kestrane/objects/object.h"
#include "platform/base/types.h"

struct AJoinRecord;
struct DocumentEditState;
struct TextScanState;

// A script-bound object as the scan reaches it (a view that is no form:
// the cells of a worksheet). message takes what objects take (the state as
// data): 87 loads the current item's text into the state (textBlock, a
// movable block the scan frees, and the selection; 0 when the item has no
// text to scan), 88 replaces replaceStart..replaceEnd of it by replacement
// (nonzero when stored), 15 with kScanEditBegin shows foundStart..foundEnd
// and with kScanEditEndAfterScan ends that edit. walk steps to the next
// item (first: the first one; end: the walk dropped): 0 while an item was
// reached, 1 when there is none. selection: 1 when the object has a
// selection (the scan then covers it alone).
struct TextScanBoundObject {
    int32_t (*message)(TextScanBoundObject *self, uint16_t message, uint32_t flags, TextScanState *state);
    int32_t (*walk)(TextScanBoundObject *self, TextScanState *state, int32_t first, int32_t end);
    int32_t selection;
};
// Object message 15's flags the scan sends.
constexpr uint32_t kScanEditBegin = 0x0001;
constexpr uint32_t kScanEditEndAfterScan = 0x1004;

// The kinds of scan BeginTextScan starts (also the scanner's origins).
enum : int {
    kScanBrowse = 1, // the fields of records
    kScanDesign = 2, // the text objects of a form in design
    kScanBound = 3,  // the texts of a script-bound object
};

// Scopes (the scanner's ranges).
enum : uint16_t {
    kScanScopeNone = 0,
    kScanScopeCurrent = 1,   // the current object or the selected objects
    kScanScopeAll = 2,       // every object (of the current record)
    kScanScopeRecords = 3,   // every object of every record
    kScanScopeOneObject = 4, // the current object in every record
};

// TextScanState::flags.
enum : uint16_t {
    kScanFlagBrowse = 0x8000,
    kScanFlagDesign = 0x4000,
    kScanFlagBound = 0x2000,
    kScanFlagSelection = 0x1000,   // a current object or selection exists
    kScanFlagEveryRecord = 0x0800, // only every record can be scanned
    kScanFlagInPlaceCopy = 0x0400, // the edited object's text is held in a copy
    kScanFlagUpdateWrapper = 0x0200,
    kScanFlagMemoOnly = 0x0001, // text fields skipped (memo fields only)
};

// Room of the in-place copy and of its change log.
constexpr uint32_t kScanCopyBytes = 0x10000;
constexpr uint16_t kScanReplacementBytes = 128;
// The main frame property set while a text edited in place is scanned in
// its copy.
constexpr const char *kScanInPlaceProperty = "FSTextScanCopy";

// The scan state. The scanner embeds it first in its own state, so that the
// callback's argument can be the scanner's state.
struct TextScanState {
    int32_t singleObject;             // 1 when the scope is the current object only
    int32_t boundObjectScan;          // 1 while a script-bound object is scanned
    TextScanBoundObject *boundObject; // set by the scanner before a bound scan
    DocumentEditState *editRecord;
    AJoinRecord *record; // the composite record whose fields are scanned
    HGLOBAL textBlock;   // the current text (NUL-terminated)
    char *text;          // textBlock, locked
    FieldTextRequest replaceRequest;
    int32_t selectionStart, selectionEnd, selectionLength;
    int32_t replacementLength, replacementStart, replacementEnd, replacementDelta;
    uint16_t object;           // copy of the object number
    int32_t freeAfterCallback; // textBlock is freed after the callback
    uint16_t scope;
    uint16_t flags;
    uint16_t objectNumber; // the object whose text is loaded
    DocumentEditState *recordHolder;
    int32_t foundStart, foundEnd;
    int32_t replaceStart, replaceEnd;
    AJoinRecord *currentRecord; // the composite record being scanned
    int32_t panelsFlag;         // 1 when repeating panels hold text fields
    uint16_t editedObject;      // the object edited in place when the scan began
    HGLOBAL editedCopy;         // kScanCopyBytes: the edited object's text
    uint32_t editedLength;      // its length + 1
    int32_t editedSelection[2]; // the editor's selection, ordered
    HGLOBAL changeLog;          // replacements made in the copy: start, end (u16 each), text, NUL
    uint8_t *changeLogData;
    uint16_t changeCount;
    char replacement[kScanReplacementBytes];
    int32_t recordNumber; // the record being scanned (1-based)
    void *boundObjectData;
    uint32_t changeLogUsed; // bytes of the change log in use
};

// The callback of a scan: 1 to go on with the next text, 0 to stop.
using TextScanCallback = int (*)(void *argument);

// 1 when the scan can run; 0 when memory ran out (the low-memory message
// shown) or there is nothing of this kind to scan (a bound scan without
// state->boundObject).
int BeginTextScan(TextScanState *state, int kind, uint16_t flags);
// Calls callback (argument) once per text until it answers 0; the wait
// cursor meanwhile.
void RunTextScan(TextScanState *state, void *argument, TextScanCallback callback);
// The text fields of state->currentRecord; the last callback answer (1 to
// go on).
int ScanRecordTextFields(TextScanState *state, void *argument, TextScanCallback callback);
// A script-bound object's text; 1 for a text that is skipped.
int ScanBoundObjectText(TextScanState *state, TextScanCallback callback, void *argument);
// Loads the text of state->objectNumber: 1 with state->text set, else 0.
int LoadObjectText(TextScanState *state);
// Shows state->foundStart..foundEnd in its object (browse: the record
// displayed first when another is shown).
void ShowFoundText(TextScanState *state);
// Replaces state->replaceStart..replaceEnd by state->replacement; nonzero
// when replaced (state->text then holds the changed text).
int ReplaceFoundText(TextScanState *state);
void EndScanObjectEdit(TextScanState *state);
// The replacements made in the in-place copy replayed into its editor, in
// their order; the copy and its log freed.
void FinishInPlaceScan(TextScanState *state);
// Removes and dispatches every pending message of the thread, those of the
// dialog through its dialog handling. 0 when a WM_QUIT came (it is posted
// again for the outer loop), else 1.
int PumpDialogMessages(HWND dialog);

// The scan-stop word: a callback that sets it makes the walk over records
// go on with the next record although it answered 0.
uint32_t &TextScanStopWord();
