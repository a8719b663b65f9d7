// Form views from a driver's form information: when a view window asks for
// a form by name that the document does not have, ImportDriverForm builds
// it from the records the table's driver describes it with (bands with
// their tab stops, the font and field table, fields and text lines; see
// zvsqry01/form_info.h), placing text objects and field boxes band by band.
// Every record is checked against the buffer before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "zvsqry01/form_info.h"

struct AJoin;

// The view named name: the document's own, or a new form view built from
// the driver's form information (empty when the driver has none). Null
// without a document.
HGLOBAL ImportDriverForm(const char *name);

// How the reader asks for a buffer of records (the join's first table's
// XGetFormInfo unless a test puts its own here): 0 when filled.
using FormInfoSource = int32_t (*)(const char *name, FormInfoReader *reader);
FormInfoSource &DriverFormInfoSource();

// The reader of one import.
bool OpenFormReader(const char *name);
// The next record (a copy, valid until the next call) and its length; null
// when no record is left or the buffer holds a damaged one.
const uint8_t *NextFormRecord(size_t *length);
// The kind of the record NextFormRecord gives next within this buffer; 0
// when the buffer has no record left.
uint16_t PeekFormRecordKind();
void CloseFormReader();

// The layout state of one import, document units.
struct DriverFormLayout {
    RECT body{};           // the view's body rectangle
    int32_t viewWidth = 0; // right edge a last field or a text run reaches
    int32_t x = 0;         // the current column position
    int32_t bandTop = 0, bandBottom = 0;
    int32_t bandValue = 0;
    int32_t positions[5] = {};
    std::vector<int32_t> stops; // relative to the fifth position
    std::vector<uint8_t> table; // the last font and field table (n x 34 bytes)
    uint16_t alignment = 0;     // of the current band: 0, 1 or 2
};
constexpr int32_t kDriverFormBandHeight = 5000;
constexpr int32_t kDriverFormTabPixels = 720;
// Document units a text run is wider than its measured text.
constexpr int32_t kDriverFormTextSlack = 2000;

// Reads a band record into layout; false when it is damaged.
bool ReadBandRecord(const uint8_t *record, size_t length, DriverFormLayout &layout);
// Keeps a font and field table; false when it is damaged.
bool ReadFormTable(const uint8_t *record, size_t length, DriverFormLayout &layout);
// The next tab position right of p.
int32_t NextTabPosition(const DriverFormLayout &layout, int32_t p);
// Places the pieces of a text-line record: place(piece) for each, the
// column position moved to the next tab stop after each TAB. False when
// the record is damaged (its text does not end inside it).
using FormTextPlacer = void (*)(const uint8_t *record, const std::string &piece, DriverFormLayout &layout);
bool PlaceFormText(const uint8_t *record, size_t length, DriverFormLayout &layout, FormTextPlacer place);

// Conversions of the record values.
uint32_t FormStyleCodeToFlag(int32_t code);
uint16_t FormFlagsLowBits(uint16_t flags);
uint32_t FormColourCodeToRgb(int32_t code);

// The text and field placement over the current view.
void PlaceTextRun(const uint8_t *record, const std::string &text, DriverFormLayout &layout);
// Places the field of a field record; false when the record is damaged or
// names no field of the main table. nextKind: the kind of the record that
// follows (0 none).
bool PlaceFieldBox(const uint8_t *record, size_t length, uint16_t nextKind, DriverFormLayout &layout);
