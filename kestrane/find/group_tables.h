// Summary group tables: a break list of fields splits the records of its
// plan entry into group rows, one per distinct combination of the fields'
// values met in the found set, kept in order of that combination; each row
// holds the accumulators of the view's summary fields. The crosstab's row
// and column headers are the sorted distinct values of each break field
// (those of the found set, or every value of the field's table), and its
// cells a summary field's value in the row of one header combination.
//
// A break list's entry groups the whole found set (the main table's own
// group). Headers are independent (every break field lists its own values
// whatever the fields before it hold) unless the list asks for nested
// headers: then a row field after the first one lists, under each value of
// the row fields before it, only the values met together with them (column
// fields alike). Rolling a finer table up into a coarser one adds the finer
// rows' accumulators together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zvsqry01/join.h"

struct AFoundSet;

// One break field's value in a key: null, or its bytes (a text without its
// NUL, other types their stored bytes).
struct BreakValue {
    bool null = true;
    std::string bytes;
};
using BreakKey = std::vector<BreakValue>;
// A distinct-value table: one break field's values, sorted in the field's
// order (a null first), each once.
struct DistinctValues {
    std::vector<BreakValue> values;
    bool built = false; // a table of every value: read already
};
// The distinct combinations of a range of break fields, sorted (each key
// holds the range's values only), made for a row break count.
struct SortedBreakKeys {
    std::vector<BreakKey> keys;
    bool built = false;
    uint16_t rowBreakCount = 0;
};

// BreakList::flags.
enum : uint16_t {
    kBreakNestedHeaders = 0x01, // headers listed per combination of the fields before
    kBreakAllValues = 0x02,     // headers: every value of the field's table
    kBreakListModeMask = 0x03,  // the flags a crosstab's summary mode sets
};

struct BreakList {
    std::vector<FieldID> fields;
    std::vector<uint16_t> types; // each field's value type
    std::vector<uint8_t> caseModes;
    uint16_t rowBreakCount = 0; // leading fields that form the rows
    uint16_t flags = 0;
    // Per field, every value of the field's table (made on first need);
    // the values found are the summary node's.
    std::vector<DistinctValues> indexValues;
    // Nested headers over every value of the table: per axis (0 the row
    // fields, 1 the column fields) the sorted distinct combinations of the
    // axis's fields in the table's records, made on first need for the row
    // count they were made with.
    SortedBreakKeys indexKeys[2];
};

// A break list over the fields (unknown fields left out); null when none
// is left or memory runs out. FreeBreakList accepts null.
BreakList *NewBreakList(AJoin *join, const FieldID *fields, size_t count);
void FreeBreakList(BreakList *list);
// The same fields in the same order.
bool BreakListsEqual(const BreakList *a, const BreakList *b);
// Orders two keys of the list (negative, 0, positive); a null value comes
// first.
int CompareBreakKeys(const BreakList &list, const BreakKey &a, const BreakKey &b);

// The list's key of the record's values.
BreakKey RecordBreakKey(const BreakList &list, struct AJoinRecord *record);
// The plan entry of the set whose break list equals list (0 none).
uint16_t FindEntryForBreaks(AFoundSet *set, const BreakList *list);
// Sets the row count and flags of that entry's list; its entry, 0 none.
uint16_t SetRowBreakCount(AFoundSet *set, const BreakList *list, uint16_t rows, uint16_t flags);
// Header positions: one value index per break field, in list order (the
// value path of a crosstab). With nested headers a field's values depend on
// the positions of the fields before it on its axis; null positions ask
// for the field's own values, whatever the others hold.
//
// The number of header values of break field index (1 without a table);
// allValues: every value of the field's table rather than those found.
int32_t GetCrosstabHeaderCount(AFoundSet *set, const BreakList *list, uint16_t index, const int32_t *positions,
                               bool allValues);
// The text of the header value of break field index at positions[index]
// (display format as the field's); empty when there is none. The
// destination's length. A
// calculated break field whose formula needs the whole found set (it has no
// summary part: one value for every record) is headed by this text instead.
constexpr int32_t kWholeFoundSetHeaderText = 10300;
int32_t GetCrosstabHeaderText(char *destination, int32_t size, AFoundSet *set, const BreakList *list, uint16_t index,
                              const int32_t *positions, bool allValues);
// Display format of GetCrosstabCell that asks for the 8-byte number.
constexpr uint16_t kCellAsNumber = 0xFFFF;
// The number written for an empty cell asked as a number: a quiet NaN.
double EmptyCellNumber();
// The cell of a summary field at the header positions (one per break
// field, of the found values, or of every value with the list's
// kBreakAllValues): its text (display format of the field), or with
// kCellAsNumber an 8-byte number. A missing row or field: empty text, or
// EmptyCellNumber(). 1 when the cell has a value, else 0.
int32_t GetCrosstabCell(void *destination, int32_t size, AFoundSet *set, FieldID field, uint16_t displayFormat,
                        const BreakList *list, const int32_t *positions);
// The plan entry that groups the whole found set by nothing (the main
// table's own group, no break list); 0 none.
uint16_t WholeFoundSetEntry(AFoundSet *set);
// The cell of a summary field over the whole found set (a crosstab's grand
// total), written as GetCrosstabCell writes its cells; 1 when it has a value.
int32_t GetWholeSetCell(void *destination, int32_t size, AFoundSet *set, FieldID field, uint16_t displayFormat);
// Rows of the target list's entry made from the source entry's rows: each
// source row's values of the target's fields make its target key, and its
// accumulators are added to that row's. 1, or 0 when a target field
// cannot be rolled up (its summary keeps no addable accumulator) or memory
// runs out (the target's rows are then dropped).
int32_t RollUpGroups(AFoundSet *set, const BreakList *source, const BreakList *target);
