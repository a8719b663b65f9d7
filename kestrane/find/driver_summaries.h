// Summaries computed by the driver: when the main table's driver evaluates
// grouped aggregates (it answers the table property of driver summaries),
// the summaries of a view grouped by main-table fields alone come from one
// driver row per group rather than from every record. This module makes
// the two keys of that request (the group key: the break fields in nesting
// order; the aggregate key: each aggregate the summaries need, once) and
// turns the driver's rows, batch by batch, into the groups' summaries.
//
// Aggregates are written in the expression language's own words (its sum,
// count and power functions) so that each one compiles against the main
// table like any formula; a summary that cannot be written so (a net
// present value, a formula of another table, a text that does not compile
// or that had to be cut) refuses the driver path, and the summaries are
// then computed from the records.
//
// A driver row: the table's record bytes, the group key's values (per part
// a flag byte and the value), then the aggregate key's values. A driver
// that answers the table property of driver summaries with 1 puts a record
// of the group in the row; with any other answer the row's record is
// searched in a driver index over the group key (mode 21), and a row whose
// record is not found is left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zvsqry01/join.h"

struct FindSortState;
struct KeyExpression;
struct SummaryPlan;

// The longest formula text an aggregate is made from; a longer one is
// refused, never cut.
constexpr uint32_t kAggregateTextMax = 1024;

// The aggregate texts a summary of function fn (61 average, 62 count, 63
// total, 64 minimum, 65 maximum, 66 standard deviation, 67 variance) over
// formulaText needs; empty when the driver cannot compute it.
std::vector<std::string> AggregateTexts(int32_t fn, const std::string &formulaText);

// Adds text (compiled against table) to *key unless a part with the same
// code is there: the offset of its flag byte in the key's values, or -1
// when the text does not compile (or no memory).
int32_t AddAggregatePart(AJoin *join, TableID table, const std::string &text, KeyExpression **key);

// Key walker: a reference to a field of a real table becomes the 0-based
// field number the driver expects in an index key.
int32_t DriverFieldNumbers(uint8_t *operands, void *context);

struct DriverSummaryKeys {
    DriverSummaryKeys() = default;
    DriverSummaryKeys(const DriverSummaryKeys &) = delete;
    DriverSummaryKeys &operator=(const DriverSummaryKeys &) = delete;
    ~DriverSummaryKeys();

    KeyExpression *groupKey = nullptr;     // owned
    KeyExpression *aggregateKey = nullptr; // owned
    // The break fields in nesting order (outermost first) and the offset of
    // each one's flag byte in the group key's values.
    std::vector<FieldID> breakFields;
    std::vector<uint32_t> breakOffsets;
    // Each summary field of level 0: its function and the offsets of its
    // aggregates in the aggregate values (-1: none).
    struct Columns {
        FieldID field;
        int32_t function;
        int32_t offsets[3];
    };
    std::vector<Columns> fields;
    int32_t counterOffset = -1; // the records counted per row
};

// The aggregate key over the plan's summary fields of level 0 (and the
// record counter). 1 when made with at least one part; 0 refuses.
int BuildDriverSummaryKey(AJoin *join, TableID main, const SummaryPlan &plan, DriverSummaryKeys *out);

// Both keys when the driver path may be taken: the state allows driver
// summaries, no record changed since the find, the found set's find has no
// duplicates or top-N pass, the main table's driver answers the driver
// summaries property, and every group is a field group over a main-table
// field (a count group, a table group or a break list of another table
// refuses). A break field the sort key orders by that field alone keeps
// the sort's direction. The property is asked through tableProperty (the
// data-access library's call unless a caller stands in for the driver).
// 1 when made; 0 refuses (out emptied).
using TablePropertyQuery = int32_t (*)(TableHandle *table, int32_t property, int32_t *value);
int MakeSummaryKeys(FindSortState *state, AJoin *join, TableID main, const KeyExpression *sortKey,
                    DriverSummaryKeys *out, TablePropertyQuery tableProperty = nullptr);
// The state's leave for the driver path (kFindDriverSummaries): given
// while the main table's driver answers the table property of driver
// summaries (its capability), taken back when it does not. Asked whenever
// the summary plan is rebuilt.
void NoteDriverSummaries(FindSortState *state, AJoin *join, TableID main, TablePropertyQuery tableProperty = nullptr);

// One group the rows made: its depth (0 the whole found set, d the d-th
// break field), the group key's values of its break fields, the record of
// its first row, and per summary field its aggregate columns combined over
// the group's rows.
struct DriverGroup {
    uint32_t depth = 0;
    std::vector<uint8_t> key;
    std::vector<uint8_t> record;
    std::vector<std::vector<double>> columns;
    std::vector<std::vector<bool>> present;
    double records = 0;
};

// The row processing of one request: the keys, the row layout, the row
// held back from the last batch, the open groups (one per depth) and the
// groups closed so far in the order they closed.
struct DriverRowState {
    DriverRowState() = default;
    DriverRowState(const DriverRowState &) = delete;
    DriverRowState &operator=(const DriverRowState &) = delete;
    ~DriverRowState();

    const DriverSummaryKeys *keys = nullptr;
    uint32_t recordSize = 0;
    std::vector<uint8_t> heldBack;
    std::vector<DriverGroup> open;
    std::vector<DriverGroup> closed;
    double totalRecords = 0;
    bool done = false;
    // The search for rows' records (OpenDriverRowSearch): the table, its
    // index over the group key and that index's key (owned); no table
    // while the rows carry their records.
    TableHandle *searchTable = nullptr;
    uint32_t searchIndex = 0;
    KeyExpression *searchKey = nullptr;
    int32_t skipped = 0; // rows left out: their record was not found
};

// Asks the main table's driver whether its rows carry their records (the
// table property of driver summaries answered with 1); when they do not,
// makes the driver index over the group key (its field references the
// 0-based field numbers the driver expects, DriverFieldNumbers) that
// ProcessDriverRows searches each row's record in. 0, or the driver's
// status (the rows cannot be taken then).
int32_t OpenDriverRowSearch(AJoin *join, TableID main, const DriverSummaryKeys &keys, DriverRowState *rows,
                            TablePropertyQuery tableProperty = nullptr);

// Feeds a batch of count rows. A row's groups close only once the row that
// follows it is seen: the last row of a batch waits for the next batch or
// for the final call, which closes every open group. With a row search
// open, a row whose record the search does not find is left out. 0, or -1
// when the state has no keys.
int32_t ProcessDriverRows(DriverRowState *state, const uint8_t *rows, int32_t count, bool final);

// Asks the main table's driver for the rows of keys (the found set's find
// when findNumber names one, else every record; one row per group in the
// group key's order) and feeds them to rows batch by batch, each batch
// read into scratch (as many rows as scratchSize - 1 bytes hold). 0 once
// the final call was made; -1 when the request cannot be made here (no
// group key, a row larger than the scratch, a find not compiled), else the
// driver's error. rows gets the keys, the row layout and the search for
// the rows' records (OpenDriverRowSearch, asking tableProperty).
int32_t RunDriverSummaries(AJoin *join, TableID main, uint16_t findNumber, const DriverSummaryKeys &keys,
                           DriverRowState *rows, uint8_t *scratch, uint32_t scratchSize,
                           TablePropertyQuery tableProperty = nullptr);

// The value of summary field i (of the keys' fields) in a group; false for
// null (no value in the group).
bool DriverGroupValue(const DriverSummaryKeys &keys, const DriverGroup &group, size_t i, double *value);
