// The values a crosstab enumerates, as the grid model sees them.
//
// A crosstab's value source stands for the found set's summary groups of
// its break fields (the row fields then the column fields, outermost
// first). The model never looks inside it: it asks the number of distinct
// values of one break field and the display text of one of them through
// the hooks below, which the find layer (above the grid) fills. Without a
// hook, or without a source, every field has one value and no text.
//
// A value path names one value of every break field: entry k is the value
// index of break field k.
#pragma once

#include <cstdint>

#include "kestrane/viewsvc/docdata.h"
#include "zvsqry01/join.h"

class AGridAxisPos;
struct AJoinRecord;

constexpr int32_t kValuePathEntries = 10;
// The format option that asks a summary value as a number.
constexpr int32_t kSummaryAsNumber = 0xFFFF;
// The room a summary cell's text is formatted in.
constexpr int32_t kSummaryTextSize = 256;
// The program's shared value-text buffer.
constexpr int32_t kValueTextSize = 343;

struct CrosstabHooks {
    // The number of distinct values of break field index of source within
    // the values the path names; flag 1 when measuring an axis.
    int32_t (*valueCount)(const void *source, int32_t index, const int32_t *path,
                          int32_t flag); // filled in find/crosstab_services.cpp
    // The display text of the value of break field index that the path's
    // entry at index names, formatted with option (0: the field's own
    // format), into buffer (size bytes); empty when there is none.
    void (*valueText)(char *buffer, int32_t size, const void *source, int32_t index, const int32_t *path,
                      int32_t option, int32_t flag); // filled in find/crosstab_services.cpp
    // The display text of summary field's value for the group the path
    // names (formatted with option; 0 the field's own format) into buffer;
    // with option kSummaryAsNumber the value as a double at the start of
    // buffer instead (the missing-number value when there is none).
    void (*summaryText)(char *buffer, int32_t size, FieldID field, int32_t option, AJoinRecord *record,
                        uint32_t binding, const int32_t *path); // filled in find/crosstab_services.cpp
};
CrosstabHooks &GridCrosstabHooks();

// 1 without a source or a hook.
int32_t CrosstabValueCount(const void *source, int32_t index, const int32_t *path, int32_t flag);
// Empty without a source or a hook; always terminated.
void CrosstabValueText(char *buffer, int32_t size, const void *source, int32_t index, const int32_t *path,
                       int32_t option, int32_t flag);
// The summary text (or number) of a crosstab cell: empty (or the
// missing-number value) without a hook.
void CrosstabSummaryText(char *buffer, int32_t size, FieldID field, int32_t option, AJoinRecord *record,
                         uint32_t binding, const int32_t *path);
// The program's shared value-text buffer (kValueTextSize bytes).
char *ValueTextBuffer();

// The value path of a row position and a column position (either may be
// null; a single position is given as row): zeroed, then each position's
// levels from the outermost in, each giving its value index. A single
// position starts at the source field index of its axis's outermost field
// item, a pair at entry 0.
void BuildValuePath(const AGridAxisPos *row, const AGridAxisPos *column, int32_t *path);

// The document's totals mode: its layout-without-data flag, the one flag
// that commands 4341 and 4344 switch in design and in grids alike (a form's
// layout drawn without record data, a crosstab counting every item once).
// Set too when a crosstab has too many cells to show.
constexpr uint16_t kDocumentTotalsMode = kDisplayDesignWithoutData;
// The document's no-data state: every item counts once, values are not
// walked (the list-layout mode with the totals mode).
bool CrosstabNoDataState();
