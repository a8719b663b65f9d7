// Field value lists: the distinct values of a field (the list field) that a
// field box offers, read batch by batch from an index of that field through
// the driver's index listing, optionally limited to the records whose limit
// field equals a value of the current record, and optionally storing the
// value of another field of the same record (the value field) instead of the
// one shown.
//
// Every function works on the current join (AppState().currentJoin). A list
// is an in-memory record: its items stay in two movable blocks (the raw
// items, and the offsets of the non-empty ones), so that long lists open
// quickly and grow while the user scrolls.
//
// A field without an index gets one: the list makes it through the
// data-access library (kept by the driver like any other index) the first
// time it is read; a field whose driver makes no index gives no list.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "zvsqry01/join.h"

struct AJoinRecord;

// The fields of a list, its index and its loaded items.
struct AValueList {
    FieldID valueField = kFieldNone; // whose value a chosen entry stores
    FieldID listField = kFieldNone;  // whose values are listed
    FieldID limitField = kFieldNone; // kFieldNone: no limit
    // The index read: with a limit field the two-part index on limit and
    // list field (its key belongs to the list), else the list field's own
    // index (its key belongs to the field entry).
    JoinKeyRecord index{};
    int32_t complete = 0;          // nonzero once the driver delivered the last value
    HGLOBAL items = nullptr;       // raw items, itemSize bytes each
    HGLOBAL offsets = nullptr;     // 32-bit offsets into items, one per non-empty item
    uint32_t count = 0;            // non-empty items loaded
    uint32_t bytesUsed = 0;        // bytes of items filled
    uint32_t lastItem = 0;         // offset of the last item delivered (ListNext starts after it)
    uint32_t delivered = 0;        // items delivered so far, empty ones too
    uint32_t itemSize = 0;         // flag byte and value, as the index's last part holds it
    uint32_t limitSpan = 0;        // bytes of the limit value (flag byte and value)
    uint8_t *limitValue = nullptr; // limitSpan bytes; flag 0x80: no limit
    uint8_t *scratch = nullptr;    // room for the limit value followed by one item
};

// The limit value's flag byte when there is no limit.
constexpr uint8_t kValueListNoLimit = 0x80;
// Items are read in batches of this many.
constexpr int32_t kValueListBatch = 100;
// The longest text of one item, without its NUL.
constexpr uint32_t kValueListTextRoom = 255;

// A new list (null when memory runs out). The list field defaults to the
// value field; the limit field is dropped unless it lies in the list field's
// table. With a limit field and a record, the limit value is the source
// field's value (in find mode, for a field that is not a variable, the text
// typed into the source field's find cell), converted to the limit field's
// type; an empty or unconvertible value leaves the list without a limit.
AValueList *BuildDropDownValueList(FieldID valueField, FieldID listField, FieldID limitField, FieldID sourceField,
                                   AJoinRecord *record);
// Makes sure the index exists: without a limit field the list field's own
// (made with mode; mode 3 failing is tried again with mode 1; the field is
// then marked indexed), with one the two-part index on limit and list field.
// 0, -1 for a memo or picture field, else the library's status.
int32_t EnsureValueListIndex(JoinKeyRecord *index, FieldID listField, FieldID limitField, int32_t mode);
// Whether the index a value list of these fields reads exists (made with
// mode 1 when missing): 1, else 0. Called when a list is attached to a field box.
int32_t BuildFieldValueList(FieldID valueField, FieldID listField, FieldID limitField);
// Loads items until start + wanted are loaded or the list is complete: how
// many of the wanted items from start are loaded now.
int32_t LoadValueListItems(AValueList *list, uint32_t start, uint32_t wanted);
// A movable block of up to *count NUL-terminated item texts (then one more
// NUL) from the item that text parses to (not null), else from startIndex
// (not negative), else from the first (forward) or the last (backward, which
// loads the whole list); walking forward or backward. *count receives the
// number of texts, *position the item position after the last one. Null
// when no text was produced or the count asked cannot be held.
HGLOBAL GetValueListItems(AValueList *list, FieldID valueField, FieldID listField, FieldID limitField, int32_t *count,
                          bool forward, const char *text, int32_t startIndex, int32_t *position);
// The first loaded item not smaller than value (a value block of the list
// field: flag byte and value), loading further batches while the value lies
// beyond the loaded ones; the count when every item is smaller.
uint32_t LocateValueListItem(AValueList *list, const uint8_t *value);
// Binary search over the loaded items low..high: the first not smaller than
// value, high + 1 when none is.
uint32_t SearchValueListItems(AValueList *list, uint32_t low, uint32_t high, const uint8_t *value);
// The value field's text (at most 255 characters) of the record whose list
// field shows shown (and whose limit field holds the limit value): empty when
// there is none. 0, or the message of a shown text that is no value of the
// list field.
int32_t LookupValueListValue(AValueList *list, const char *shown, char *textOut);
// The complete flag; *count the number of loaded items.
int32_t GetValueListState(AValueList *list, uint32_t *count);
// Frees the item blocks, the list's own index key and the list.
void FreeFieldValueList(AValueList *list);
// The item at a position (flag byte and value), or null beyond the loaded ones.
const uint8_t *ValueListItem(AValueList *list, uint32_t position);
// Fills the list controls' cursor slots (FieldListHooks) with these lists.
void InstallValueListCursor();
