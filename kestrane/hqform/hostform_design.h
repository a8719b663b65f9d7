// The first half of turning a host form into a new view: the form's columns
// prepared (order, split timestamps, fields, which columns show), the
// summaries, breaks and groups collected, and the kind of view, layout and
// parts that follow from them chosen. The assistants then lay the view out
// from this plan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/hqform/hostform_file.h"

// The codes of the plan's summary entries; a calculation is -1.
enum : int32_t {
    kQcfCodeAverage = 0,
    kQcfCodeCount = 1,
    kQcfCodeSum = 2,
    kQcfCodeMinimum = 3,
    kQcfCodeMaximum = 4,
    kQcfCodeStdev = 5,
    kQcfCodeCalc = -1,
};

// Part kinds of the layouts the import asks for.
enum : int32_t {
    kQcfPartBody = 1,
    kQcfPartText = 2,
    kQcfPartPageNumber = 4,
    kQcfPartDate = 5,
    kQcfPartCrossRows = 7,
    kQcfPartCrossColumns = 8,
    kQcfPartGroup = 9,
    kQcfPartBreakTotals = 10,
    kQcfPartReportTotals = 11,
    kQcfPartCrossValues = 20,
    kQcfPartGroupTotals = 31,
};

// A field with a code (the summary code, or 0).
struct AQcfFieldData {
    FieldID field = 0;
    int32_t code = 0;
    bool operator==(const AQcfFieldData &) const = default;
};

struct AQcfDesignPlan {
    int32_t breakCount = 0, acrossCount = 0, groupCount = 0, summaryCount = 0;
    bool groupMode = false, useTotals = false, acrossDone = false, breakFootingText = false;
    std::vector<FieldID> reportFieldIds;
    std::vector<AQcfFieldData> summaries;
    std::vector<AQcfColumn *> summaryColumns, acrossColumns, breakColumns; // owned by the form
    FieldID acrossFieldId = 0;
    std::vector<FieldID> breakFieldIds;
    std::vector<AQcfFieldData> breakFieldData;

    // What follows: a crosstab, else a report of layout variant 1, 2, 3 or
    // 5 with a body part unless in group mode, a group part when there are
    // breaks or groups, and a totals part of kind 10, 11 or 31 (0: none).
    bool crosstab = false;
    int32_t layoutVariant = 0;
    bool bodyPart = false, groupPart = false;
    int32_t totalsKind = 0;
};

// The highest line number among the lines with text; 0 when none has text.
int32_t LastTextLineNumber(const AQcfTextBlock &block);

// Whether a usage summarises: not empty, not "OMIT", no break, not "GROUP"
// and not "ACROSS".
bool IsSummaryUsage(const std::string &usage);

// The in-place quicksort of the form's lists: the middle element of a range
// is the pivot; elements that compare equal keep no defined order.
template <class T, class Less> void QcfSortRange(std::vector<T> &list, size_t first, size_t count, Less less) {
    while (count > 1) {
        std::swap(list[first], list[first + count / 2]);
        size_t front = first;
        for (size_t i = first + 1; i < first + count; ++i)
            if (less(list[i], list[first]))
                std::swap(list[++front], list[i]);
        std::swap(list[first], list[front]);
        const size_t before = front - first, after = first + count - front - 1;
        QcfSortRange(list, first, before, less);
        first = front + 1;
        count = after;
    }
}

// Break level order: a column without a level ties with every column.
bool QcfBreakLevelLess(const AQcfColumn *a, const AQcfColumn *b);

// The text the import appends to the heading of a time column split from a
// timestamp column (string 7 of the variable module of the program's
// language, at most 20 characters); empty when that module does not load.
std::string QcfTimeHeadingSuffix();

// Every timestamp column becomes a date column (16 narrower, "TDY-")
// followed by a new time column of width 10 ("TTS.") whose heading is the
// timestamp's plus suffix; the columns behind are numbered one up.
void SplitTimestampColumns(AQcfForm &form, const std::string &suffix);

// Orders the columns, splits timestamps, gives each shown column its field
// (a definition is compiled into a formula field of join, and a column
// whose definition does not compile is left out), collects summaries,
// breaks and groups, and chooses the view. The form's reportColumns are
// set; the variables of the form are resolved before.
AQcfDesignPlan PrepareQcfDesign(AQcfForm &form, AJoin *join, const std::string &timeSuffix);
