// One property request and what every property handler shares: the result
// codes, the handler's signature, the value word read as a number or as a
// pointer, doubles and texts exchanged through the caller's buffer, and the
// per-request bookkeeping of the setter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chart/core/instance.h"

// A property request is the host's property record: id (0 ends a list),
// size of the caller's buffer (set to the size needed when it is short),
// status, reserved, and the value word (a number, or the address of an
// 8-byte double, a character buffer or a record).
using ChtPropRequest = ChtPropertyRecord;

// Result codes written into a request's status and returned by handlers.
using ChtPropStatus = int32_t;
constexpr ChtPropStatus CHT_PROP_NOT_MINE = 1;  // unknown id, not for this object or kind; declined
constexpr ChtPropStatus CHT_PROP_DONE = 2;      // done
constexpr ChtPropStatus CHT_PROP_NOT_FOUND = 3; // object or entry not found
constexpr ChtPropStatus CHT_PROP_BAD_VALUE = 5; // out of range, wrong kind, or the change cannot be made
constexpr ChtPropStatus CHT_PROP_MISSING = 6;   // a pointer was needed, or the holding object does not exist
constexpr ChtPropStatus CHT_PROP_TOO_SMALL = 7; // the buffer is short; size holds the size needed

// A property handler of the handler table: reading set stores the value into
// the request (a number into value, or into the caller's buffer); reading
// clear applies the request's value. Returning CHT_PROP_NOT_MINE declines and
// the dispatcher's own switch decides. A handler that changes the chart asks
// for its own repaint (chInvalidateAndRelayout), sends the host the chart
// changed notice and counts the change (chPropChartChanged does all three).
using ChtPropHandler = ChtPropStatus (*)(ChtInstance *chart, uint32_t designator, ChtPropRequest *request, int32_t undo,
                                         int32_t reading);

// The value word. It is pointer-wide: a number when bits 16 and up are all 0
// or all 1 (the value lies in -65536..65535), or when the id's group takes
// numbers only (groups 3, 4, 6; group 5 and 0x59A except the face name
// 0x502); anything else is a pointer. A pointer is never read as a number nor
// a number dereferenced.
bool chPropIsNumber(uint16_t id, intptr_t value);
// The number of a request: the low 16 bits, sign-extended.
int32_t chPropShort(const ChtPropRequest *request);
// The low 16 bits, zero-extended.
uint32_t chPropWord(const ChtPropRequest *request);
// The caller's buffer, or null when the value is a number.
void *chPropPointer(const ChtPropRequest *request);

// Doubles travel through a pointer to 8 bytes: a number (or null) answers
// CHT_PROP_MISSING.
ChtPropStatus chPropReadDouble(const ChtPropRequest *request, double *out);
ChtPropStatus chPropWriteDouble(ChtPropRequest *request, double value);

// Texts: the caller's buffer holds 8-bit characters, or 16-bit ones while the
// instance's Unicode flag is set (lib entries clear it for the host's call).
// Writing: a missing buffer answers CHT_PROP_MISSING, a short one
// CHT_PROP_TOO_SMALL, both with size set to the size needed (the terminator
// counted; twice the characters plus 2 in Unicode mode); the copy never
// passes size bytes. Reading: a zero value reads as the empty text; the text
// is cut to out_size - 1 characters.
ChtPropStatus chPropWriteText(const ChtInstance *chart, ChtPropRequest *request, const char *text);
ChtPropStatus chPropReadText(const ChtInstance *chart, const ChtPropRequest *request, char *out, size_t out_size);

// The setter's bookkeeping of one request, reset before each request; the
// own switch, the pie setter and the font setter adjust it.
struct ChtSetFlags {
    int32_t notify;         // send the property-change notice after success
    int32_t record_undo;    // record an undo entry with the old value after success
    int32_t modified;       // the chart changed: chart changed notice at the end of the list
    int32_t group_opened;   // this request opened an undo group it must close
    int32_t element_redraw; // only one element's rectangle needs repainting
    int32_t refresh;        // whole list: 1 refresh the host's view, 2 also re-check the selection
    int32_t undo_action;    // string id of the undo description (150 text ... 158 other)
};
// "Quiet": a request that changes no part of the chart's picture.
inline void chPropQuiet(ChtSetFlags *flags) { flags->notify = flags->record_undo = flags->modified = 0; }

// Undo descriptions (string ids of the language module).
constexpr int32_t CHT_UNDO_TEXT = 150;
constexpr int32_t CHT_UNDO_POSITION = 152;
constexpr int32_t CHT_UNDO_SIZE = 154;
constexpr int32_t CHT_UNDO_STYLE = 156;
constexpr int32_t CHT_UNDO_OTHER = 158;

// What the dispatchers located for a request's designator before the own
// switches run (255 already replaced by the current selection).
struct ChtPropTarget {
    uint32_t designator; // as given; 255 = the current selection
    uint8_t type;        // object type
    uint8_t index;
    uint16_t item;
    uint8_t facet;
    bool found;              // an object holds the property
    ChtAxisRecord *axis;     // axes 3-5, radar axes: their record
    ChtSeriesRecord *series; // series 6, 7, 16 below index 30: the record
};
