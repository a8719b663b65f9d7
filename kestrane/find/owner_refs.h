// Owner references of summary fields: where a summary is placed, which
// decides the group it runs over. A reference names a view's container and
// the code of a panel in it (the panel's group), or, without a view, a
// table (its table group; table 0: every record). A calculated field keeps
// a chain of them in its field entry (AFieldEntry::summaryDefinition); the
// field-definition dialog's summary page and the summary plan read the same
// records.
//
// Stream form (8 bytes): i16 view number (1-based place in the join's view
// list; 0 no view; -1 a view that is not part of what is saved), u16 index,
// u32 container position (pre-order place in the view's container tree; -1
// with view -1; 0 without a view). Documents up to version 0x80000022 keep
// the same 8 bytes as a sub-block (u16 length, which must be 8).
#pragma once

#include <cstddef>
#include <cstdint>

#include "kestrane/dbcore/join_views.h"
#include "kestrane/formview/record_view_hooks.h"
#include "zvsqry01/join.h"

struct DocStream;
struct PanelContainer;

struct OwnerRef {
    JoinViewHandle view;       // the owning view; 0 for a table group
    uint16_t index;            // with a view: the panel code; without: the table
    PanelContainer *container; // with a view: the container of the panel
    int16_t entry;             // working word: the summary entry serving it (0 / -1 none)
    int16_t level;             // working word: that entry's level
    OwnerRef *next;            // the next reference of the same field
    // Read from a document and not resolved yet: the stream's view number
    // and container position stand for view and container.
    bool pending;
    int16_t storedView;
    uint32_t storedContainer;
};

// Last document version whose references are length-prefixed.
constexpr uint32_t kOwnerRefPrefixedLastVersion = 0x80000022;

// A reference zero-filled but for its placement: with a view the container
// and index, without one the table in the index. Null short of memory.
OwnerRef *NewOwnerRef(JoinViewHandle view, PanelContainer *container, uint16_t index, uint16_t table);
// The placement: with a view the table comes out 0; without one index and
// container come out 0 and the table is the stored index. A null reference
// leaves the outputs alone; any output may be null.
void GetOwnerRef(const OwnerRef *ref, JoinViewHandle *view, uint16_t *index, PanelContainer **container,
                 uint16_t *table);
// A copy of one record, working words included, detached from the chain
// (next null), so the copy and the source are freed apart. Null short of
// memory or for a null source.
OwnerRef *CopyOwnerRef(const OwnerRef *ref);
// A copy of the whole chain; null when any record cannot be had (nothing
// left behind).
OwnerRef *CopyOwnerRefChain(const OwnerRef *first);
// Frees every record of the chain; answers null.
OwnerRef *FreeItemChain(OwnerRef *first);

// The chain of a field (calculated fields only), or null.
OwnerRef *FieldOwnerRefs(AJoin *join, FieldID field);

// The placements of source's sourceField given to target's targetField
// (a field an import copied; any chain targetField held is freed). A
// reference to a view of the pairs names its copy and the container at the
// same pre-order place in it (none there: dropped); one to a view not
// copied is dropped; a table reference takes the table the rows pair with
// it (an unpaired table: the main table; table 0, every record, stays).
// The working words start empty. The number of references given; -1 short
// of memory (the field then keeps none).
int32_t CopyImportedOwnerRefs(AJoin *target, FieldID targetField, AJoin *source, FieldID sourceField,
                              const ImportedViewPair *views, size_t viewCount, const AFieldMapEntry *rows,
                              uint16_t count);

// Upkeep when a panel is renumbered or goes: every calculated field whose
// chain begins with a reference to exactly this view, container and panel
// gets newIndex in it; newIndex 0 frees that field's chain. Every alias
// placed on that panel (owner the view, context the panel code and the
// container's place) gets newIndex as its code; newIndex 0 clears its
// owner and context. The number of fields and aliases changed.
int32_t UpdateCalcFieldOwnerRefs(AJoin *join, JoinViewHandle view, const PanelContainer *container, uint16_t index,
                                 uint16_t newIndex);

// After a document is read: every pending reference of the join's
// calculated fields is made live. A reference to a view not saved (-1), a
// view number beyond the join's views or a container position beyond the
// view's containers is dropped from its chain; table references stay.
// The aliases read with a view number (JoinDocumentPart::
// pendingAliasOwners) get that view as owner, or have owner and context
// cleared for a number beyond the views or a panel in a container place the
// view does not have.
void ResolveOwnerRefs(AJoin *join);

// Bytes of the stream form.
constexpr uint32_t OwnerRefStreamSize() { return 8; }
// Reads one reference (left pending until ResolveOwnerRefs). 0 and *out,
// kDocNoMemory, kDocFormatError for a prefixed block whose length is not 8,
// or the stream's status; *out null on failure.
int32_t ReadOwnerRef(DocStream *ds, OwnerRef **out);
// Writes one reference of join. With savingView set, only that view is
// being saved: a reference to it is written as view 1, any other view as
// -1 (container -1). A container the view no longer holds is written as
// -1 too, so it is dropped when read.
int32_t WriteOwnerRef(DocStream *ds, AJoin *join, const OwnerRef *ref, JoinViewHandle savingView = 0);

// A field's chain in the stream: u16 count, then each reference in chain
// order. Reading refuses a count that the rest of the record (or stream)
// cannot hold (kDocFormatError) and leaves nothing behind on failure; the
// chain read stays pending until ResolveOwnerRefs (*out null for none).
int32_t ReadOwnerRefChain(DocStream *ds, OwnerRef **out);
int32_t WriteOwnerRefChain(DocStream *ds, AJoin *join, const OwnerRef *first, JoinViewHandle savingView = 0);
// The document core's hooks: each calculated field's chain written after
// the calculated-field records and read back into its entry (a field that
// is gone drops it), resolved once the document's views are read.
void InstallOwnerRefStreams();
