// The stored form of a document's macros: one record of tag 15 per macro in
// the "DOCUMENT" stream, written after the core records (writer order 800).
// Layout in kestrane/dbcore/docfile/FORMAT.md.
//
// Every reader is bounded by its record: counts, texts, blocks and names are
// checked against what remains before anything is allocated. Results are the
// document stream's statuses (0; 2 for a damaged record, which ends the load).
#pragma once

#include <cstdint>

#include "kestrane/macro/model/macro_model.h"

struct DocStream;

// Format versions the readers gate on.
enum : uint32_t {
    kMacroFormatFirstRecords = 0x80000021, // tag 15 records from here on
    kMacroFormatOldRunFlags = 0x80000044,  // up to here: Run options as flag bits
    kMacroFormatMailRecords = 0x80000100,
    kMacroFormatRefusedLast = 0x80000102, // 0x80000100-0x80000102: no load
    kMacroFormatButtons = 0x80000107,     // Message buttons stored from here on
    kMacroFormatFindNoText = 0x80000119,  // Find steps without a text from here on
};

int32_t WriteMacroStep(DocStream *ds, const MMSTEP &step);
uint32_t MacroStepStoredSize(const MMSTEP &step);
// Reads one step of a document of format version; 2 for a kind outside
// -1 .. 31 (the step is left empty). A Mail step holding a routing record
// answers kMacroStepUnread: the record's rest cannot be read.
constexpr int32_t kMacroStepUnread = 100;
int32_t ReadMacroStep(DocStream *ds, MMSTEP *step, uint32_t version);

// The body of a tag-15 record (head, count, steps).
int32_t WriteMacroBody(DocStream *ds, const Macro30 &macro);
uint32_t MacroStoredSize(const Macro30 &macro);
int32_t WriteMacro(DocStream *ds, const Macro30 &macro);
int32_t ReadMacro(DocStream *ds, Macro30 *macro, uint32_t version);
// Appends a new macro to the join's array (made when missing) and reads the
// record body into it; documents of 0x80000100-0x80000102 are refused
// (2). Unread parts count in the join's document part.
int32_t ReadDocumentMacro(DocStream *ds, AJoin *join, uint32_t version);
// Every older find-and-sort step (kind 27) of macro becomes a Find step:
// without a key one running the find assistant (590); with one a named
// find (500) of a new stored find of join ("find<n>") sorting by a copy of
// the key, given four uses as the older conversion gave it. The document
// load does this for every macro it reads.
constexpr int kConvertedFindUses = 4;
void ConvertOlderFindSteps(AJoin *join, Macro30 *macro);
int32_t WriteDocumentMacros(DocStream *ds, AJoin *join);

// Registers the writer (order 800) and the reader of tag 15, the walker
// over the import and export specifications of the steps, and the join
// hooks that make and free a document's macro array; with them the named
// texts' records (tag 21, named_texts.h).
void RegisterMacroRecords();
void UnregisterMacroRecords();
