// Find mode: the document window shows the find being edited instead of
// records. Each record shown is a request row of the find's request grid
// (a composite record with findMode set and its 1-based requestNumber), and
// each field box shows and takes a condition text. Committing the requests
// compiles the grid into a FindBlock of the data-access library, whose
// criteria parser alone reads the texts, and performs the find.
//
// The find being edited is held in the document's find state; it holds no
// use of its own until it is performed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zvsqry01/join.h"

struct AJoinRecord;
struct StoredFind;

// Messages of find mode.
enum : int32_t {
    kFindNoMemoryMessage = 32800,
    kFindNothingFoundMessage = 33008,
    kFindCannotCompileMessage = 33016,
};

// Begins find mode with a new request (false on failure).
bool BeginFindMode();
// Compiles the find being edited and leaves find mode: the find's number
// (0 when nothing was left to compile).
uint16_t EndFindMode();
// Edits a request copy of find n (0: a new find of one empty request); in
// find mode a request is added instead. The find being edited, 0 on failure
// (message 32800).
uint16_t EditStoredFind(uint16_t n);
// Adds a request row to the find being edited (empty rows dropped first),
// or starts a new find of one row; find mode is set. The find's number, 0
// on failure (message 32800).
uint16_t FindEditAddRequest();
// The find being edited with its empty rows dropped; compile: compiled into
// its FindBlock too (message 33016 when it cannot be). 0 when no row is
// left or compilation failed (the find is then discarded).
uint16_t FindEditFinish(bool compile);
// The number of request rows of the find being edited (0 none).
uint16_t FindEditRequestCount();
// Adds a request row to the find being edited and makes it the current
// request (the last row; the request record moves on to it): its number, 0
// on failure (message 32800).
uint16_t FindEditNewRequest();
// The request record (the document's current record while it is a request
// row of the find being edited) moves on to the next request, as a request
// row steps: 1 when there was no next request (or no request record), 0
// when it moved.
int32_t PositionFindRequestRecord();
// Stores text as field's condition in the current request of the find being
// edited, checked by the criteria parser first (its error reported). 1 when
// stored, 0 when refused or there is no request.
int32_t SetFindConditionText(FieldID field, const char *text);
// The same with the condition for exactly value (MakeEqualsCondition).
int32_t SetFindEqualsCondition(FieldID field, const char *value);
// The number of requests of find n's compiled criteria (0: none, or not a
// criteria find).
uint16_t CompiledFindRequestCount(uint16_t n);
// Appends request r (1-based) of find n's compiled criteria to the find
// being edited as a new last request holding its condition texts (the
// caller moves the request record on to it). The new row's number, 0 on
// any failure.
uint16_t FindEditAddQueryRequest(uint16_t n, uint16_t r);

// Stores text as field's condition in the record's request row (blanks or
// an empty text clear it). A text is checked by the criteria parser first
// (reporting its error). 1 when stored, 0 when refused (the cell keeps its
// old text).
int32_t SetConditionTextInRow(AJoinRecord *record, FieldID field, const char *text);
// The condition text of field in the record's request row, cut to size - 1
// characters (empty when none). 1.
int32_t GetConditionText(AJoinRecord *record, FieldID field, char *buffer, int32_t size);
// Whether the criteria parser takes text as a condition of field (report:
// its error is shown).
bool CheckConditionText(AJoin *join, const char *text, FieldID field, bool report);
// The condition for exactly value: "=" and the value in single quotes, each
// quote inside doubled ("=" alone for an empty value). The length; the text
// is cut to size - 1 characters.
int32_t MakeEqualsCondition(char *buffer, size_t size, const char *value);

// Compiles the find's request grid (column: only that 1-based column, each
// request must have its cell) into a new FindBlock and condition field
// list, installed on success. False when a text does not parse or no
// condition is left.
bool FindCompileRequests(AJoin *join, StoredFind *find, int32_t column);
// Enters field into the condition field list (once; plain fields before
// summary fields, the order of first appearance in old kept). 0 or -1000.
int32_t InsertConditionField(AJoin *join, FieldID field, const std::vector<FieldID> &old, std::vector<FieldID> *list);

// Ends the requests and performs find n (0: the find being edited). 1 when
// done (find mode left), 0 when the user stays on the requests (nothing
// found and the answer was Yes, or the find failed).
int CommitFindRequest(uint16_t n);
// Drops the find being edited and leaves find mode (Escape).
void DropFindRequests(AJoin *join);

// Whether the current found set may be changed (its main table takes
// changes).
bool FoundSetIsEditable();
// The found set's own find when it is a criteria find with requests (the
// find a find made from values narrows request by request), else 0.
uint16_t FoundSetCriteriaFind();
// The find result of find n (kind 3 for an editable found set, else 2):
// the find is performed as the document's found set and the kind kept in
// its find state. The number of records found; 0 when nothing was found or
// the find failed (no message: the caller reports), the found set as it
// was.
int32_t CreateFindResult(uint8_t kind, uint16_t n);

// The text a find-operator command (3800-3815) inserts into the field being
// edited, in buffer (size bytes). 1 when the code is known, else 0 and an
// empty buffer.
int GetCodeDisplayText(int code, char *buffer, int size);

// Fills the record layer's find-mode hooks and the form view's.
void InstallFindMode();
