// Summaries computed by the driver (see driver_summaries.h).
#include "kestrane/find/driver_summaries.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kestrane/find/changed_records.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/find/group_tables.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/find/summary_plan.h"
#include "kstrexpr/code.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/types.h"
#include "zvsqry01/xapi.h"
#include "zvsqry01/xapi_forward.h"

namespace {

// The expression language's words for the aggregates the driver computes.
constexpr char kSumName[] = "SSum", kCountName[] = "SCount", kPowerName[] = "Pow";
// The record counter's aggregate.
constexpr char kCounterText[] = "SCount(1)";

// How a column's values of several rows make the group's: added, or the
// least or the greatest kept.
enum class Combine { Add, Least, Greatest };

Combine CombineOf(int32_t fn, int column) {
    if (column == 0 && fn == EXPR_SUM_MINIMUM)
        return Combine::Least;
    if (column == 0 && fn == EXPR_SUM_MAXIMUM)
        return Combine::Greatest;
    return Combine::Add;
}

// Whether the parenthesis at open is closed by the text's last character
// (the formula is one call, not calls combined: "SSum(A) + SSum(B)" is
// not); quoted texts are skipped.
bool ClosesAtEnd(const std::string &text, size_t open) {
    int depth = 0;
    char quote = 0;
    for (size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i + 1 == text.size();
        }
    }
    return false;
}

// The offset of each part's flag byte in a key's values.
std::vector<uint32_t> PartOffsets(const KeyExpression *key) {
    std::vector<uint32_t> offsets;
    uint32_t at = 0;
    for (uint32_t i = 0; key && i < exprPartCountS(key); ++i) {
        const uint8_t *code = nullptr;
        int32_t length = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(key, i, &code, &length, &type, &size, &direction) != 0)
            break;
        offsets.push_back(at);
        at += 1 + uint32_t(std::max(size, 0));
    }
    return offsets;
}

// Adds the part (code, type, size, direction) to *key. false without memory.
bool AddPart(const uint8_t *code, int32_t length, int32_t type, int32_t size, int32_t direction, KeyExpression **key) {
    return (*key || exprCreateS(key) == 0) && exprAddS(code, length, type, size, direction, key) == 0;
}

// The part of sortKey that orders by field alone (its code reads only the
// field); -1 when there is none.
int32_t SortPartOf(const KeyExpression *sortKey, AJoin *join, FieldID field) {
    CompiledExpressionRecord *own = JoinCompileFieldExpression(join, field, 0);
    int32_t found = -1;
    for (uint32_t i = 0; own && sortKey && i < exprPartCountS(sortKey) && found < 0; ++i) {
        const uint8_t *code = nullptr;
        int32_t length = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(sortKey, i, &code, &length, &type, &size, &direction) == 0 &&
            uint32_t(length) == own->codeLength && std::memcmp(code, own->code, size_t(length)) == 0)
            found = int32_t(i);
    }
    FreeCompiledExpression(own);
    return found;
}

// Adds the break field to the group key: the sort key's own part for it
// when there is one, else the field ascending. false when it cannot.
bool AddBreakField(AJoin *join, FieldID field, const KeyExpression *sortKey, KeyExpression **key) {
    const uint8_t *code = nullptr;
    int32_t length = 0, type = 0, size = 0, direction = 0;
    const int32_t part = SortPartOf(sortKey, join, field);
    if (part >= 0 && exprPartS(sortKey, uint32_t(part), &code, &length, &type, &size, &direction) == 0)
        return AddPart(code, length, type, size, direction, key);
    CompiledExpressionRecord *own = JoinCompileFieldExpression(join, field, 0);
    if (!own)
        return false;
    const bool ok = AddPart(own->code, int32_t(own->codeLength), own->resultType, own->resultSize, 1, key);
    FreeCompiledExpression(own);
    return ok;
}

void FreeKeys(DriverSummaryKeys *out) {
    for (KeyExpression **k : {&out->groupKey, &out->aggregateKey})
        if (*k) {
            exprDelS(*k);
            *k = nullptr;
        }
    out->breakFields.clear();
    out->breakOffsets.clear();
    out->fields.clear();
    out->counterOffset = -1;
}

double ColumnValue(const uint8_t *values, int32_t offset, bool *present) {
    *present = offset >= 0 && !(values[offset] & KEY_BLANK_FLAG);
    return *present ? kst::LoadLEDouble(values + offset + 1) : 0.0;
}

// Opens a group of the depth whose key is the row's break values up to it.
DriverGroup OpenGroupAt(const DriverSummaryKeys &keys, uint32_t depth, const uint8_t *row, uint32_t recordSize) {
    const uint8_t *groupValues = row + recordSize;
    DriverGroup g;
    g.depth = depth;
    g.record.assign(row, groupValues);
    const uint32_t end = depth == 0                         ? 0
                         : depth < keys.breakOffsets.size() ? keys.breakOffsets[depth]
                                                            : uint32_t(exprSizeS(keys.groupKey));
    g.key.assign(groupValues, groupValues + end);
    g.columns.assign(keys.fields.size(), std::vector<double>(3, 0.0));
    g.present.assign(keys.fields.size(), std::vector<bool>(3, false));
    return g;
}

void AddRow(const DriverSummaryKeys &keys, DriverGroup *g, const uint8_t *aggregates) {
    for (size_t i = 0; i < keys.fields.size(); ++i) {
        const DriverSummaryKeys::Columns &f = keys.fields[i];
        for (int c = 0; c < 3; ++c) {
            bool present = false;
            const double v = ColumnValue(aggregates, f.offsets[c], &present);
            if (!present)
                continue;
            double &into = g->columns[i][size_t(c)];
            const bool first = !g->present[i][size_t(c)];
            switch (CombineOf(f.function, c)) {
            case Combine::Least:
                into = first ? v : std::min(into, v);
                break;
            case Combine::Greatest:
                into = first ? v : std::max(into, v);
                break;
            case Combine::Add:
                into += v;
                break;
            }
            g->present[i][size_t(c)] = true;
        }
    }
    bool present = false;
    g->records += ColumnValue(aggregates, keys.counterOffset, &present);
}

// Processes one row (next: the row after it, null when none follows).
void ProcessRow(DriverRowState *s, const uint8_t *row, const uint8_t *next) {
    const DriverSummaryKeys &keys = *s->keys;
    const uint32_t groupSize = uint32_t(exprSizeS(keys.groupKey));
    const uint8_t *groupValues = row + s->recordSize;
    const uint8_t *aggregates = groupValues + groupSize;
    const auto depths = uint32_t(keys.breakFields.size() + 1);
    while (s->open.size() < depths)
        s->open.push_back(OpenGroupAt(keys, uint32_t(s->open.size()), row, s->recordSize));
    for (DriverGroup &g : s->open)
        AddRow(keys, &g, aggregates);
    bool present = false;
    s->totalRecords += ColumnValue(aggregates, keys.counterOffset, &present);
    // The first break field whose value changes with the next row: the
    // groups from its depth on close (all of them at the end).
    uint32_t from = 0;
    if (next) {
        const uint8_t *nextValues = next + s->recordSize;
        from = depths;
        for (uint32_t d = 1; d < depths; ++d) {
            const uint32_t at = keys.breakOffsets[d - 1];
            const uint32_t end = d < keys.breakOffsets.size() ? keys.breakOffsets[d] : groupSize;
            if (std::memcmp(groupValues + at, nextValues + at, end - at) != 0) {
                from = d;
                break;
            }
        }
    }
    // Innermost first, as groups close.
    while (s->open.size() > from) {
        s->closed.push_back(std::move(s->open.back()));
        s->open.pop_back();
    }
}

// The row's record searched by its group-key values into the row's record
// bytes. false when the search finds none.
bool SearchRowRecord(const DriverRowState &s, uint8_t *row) {
    std::memset(row, 0, s.recordSize);
    int32_t found = 1;
    void *index = reinterpret_cast<void *>(static_cast<uintptr_t>(s.searchIndex));
    return XSearch(s.searchTable, index, row + s.recordSize, kSearchGroupRecord, &found, s.recordSize, row) == 0 &&
           found >= 1;
}

void CloseRowSearch(DriverRowState *rows) {
    if (rows->searchKey)
        exprDelS(rows->searchKey);
    rows->searchKey = nullptr;
    rows->searchTable = nullptr;
    rows->searchIndex = 0;
}

} // namespace

DriverSummaryKeys::~DriverSummaryKeys() { FreeKeys(this); }

DriverRowState::~DriverRowState() { CloseRowSearch(this); }

std::vector<std::string> AggregateTexts(int32_t fn, const std::string &formulaText) {
    if (formulaText.size() > kAggregateTextMax)
        return {};
    const size_t open = formulaText.find('(');
    if (open == std::string::npos || !ClosesAtEnd(formulaText, open))
        return {};
    const std::string argument = formulaText.substr(open); // "(...)"
    switch (fn) {
    case EXPR_SUM_AVERAGE:
        return {kSumName + argument, kCountName + argument};
    case EXPR_SUM_COUNT:
    case EXPR_SUM_TOTAL:
    case EXPR_SUM_MINIMUM:
    case EXPR_SUM_MAXIMUM:
        return {formulaText};
    case EXPR_SUM_STDDEV:
    case EXPR_SUM_VARIANCE:
        // The sum of squares: the argument's closing parenthesis gives way
        // to the exponent.
        return {kSumName + argument, kCountName + argument,
                std::string(kSumName) + "(" + kPowerName + argument.substr(0, argument.size() - 1) + ",2))"};
    default:
        return {};
    }
}

int32_t AddAggregatePart(AJoin *join, TableID table, const std::string &text, KeyExpression **key) {
    CompiledExpressionRecord *compiled = nullptr;
    if (JoinCompileExpression(join, text.c_str(), table, kCompileSummaries, &compiled) != 0 || !compiled)
        return -1;
    const std::vector<uint32_t> offsets = PartOffsets(*key);
    int32_t result = -1;
    for (uint32_t i = 0; *key && i < offsets.size() && result < 0; ++i) {
        const uint8_t *code = nullptr;
        int32_t length = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(*key, i, &code, &length, &type, &size, &direction) == 0 &&
            uint32_t(length) == compiled->codeLength && std::memcmp(code, compiled->code, size_t(length)) == 0)
            result = int32_t(offsets[i]);
    }
    if (result < 0 &&
        AddPart(compiled->code, int32_t(compiled->codeLength), compiled->resultType, compiled->resultSize, 1, key)) {
        const std::vector<uint32_t> now = PartOffsets(*key);
        result = now.empty() ? -1 : int32_t(now.back());
    }
    FreeCompiledExpression(compiled);
    return result;
}

int32_t DriverFieldNumbers(uint8_t *operands, void *) {
    const FieldID field = kst::LoadLE32(operands + 1);
    const TableID table = FieldTable(field);
    if (table >= 1 && table <= 255)
        kst::StoreLE32(operands + 1, field - 1);
    return 0;
}

int BuildDriverSummaryKey(AJoin *join, TableID main, const SummaryPlan &plan, DriverSummaryKeys *out) {
    if (out->aggregateKey) {
        exprDelS(out->aggregateKey);
        out->aggregateKey = nullptr;
    }
    out->fields.clear();
    for (const SummaryPlanField &f : plan.summaryFields) {
        if (f.level != 0)
            continue;
        const CompiledExpressionRecord *formula = JoinGetCalcFieldInfo(join, f.field);
        const int32_t fn = formula && formula->code ? exprGetSummaryFunction(formula->code) : 0;
        if (fn == 0 || FormulaTable(join, formula->code) != main)
            return 0;
        char text[kAggregateTextMax + 1];
        int32_t size = int32_t(sizeof text);
        if (FormulaTextForTable(formula, join, main, 0, &size, text) != 0)
            return 0; // too long: refused rather than cut
        const std::vector<std::string> texts = AggregateTexts(fn, text);
        if (texts.empty())
            return 0;
        DriverSummaryKeys::Columns columns{f.field, fn, {-1, -1, -1}};
        for (size_t i = 0; i < texts.size(); ++i)
            if ((columns.offsets[i] = AddAggregatePart(join, main, texts[i], &out->aggregateKey)) < 0)
                return 0;
        out->fields.push_back(columns);
    }
    out->counterOffset = AddAggregatePart(join, main, kCounterText, &out->aggregateKey);
    return out->counterOffset >= 0 && out->aggregateKey && exprPartCountS(out->aggregateKey) > 0 ? 1 : 0;
}

void NoteDriverSummaries(FindSortState *state, AJoin *join, TableID main, TablePropertyQuery tableProperty) {
    if (!state)
        return;
    const ATableDescriptor *table = join ? JoinGetTable(join, main) : nullptr;
    int32_t property = 0;
    if (!tableProperty)
        tableProperty = XGetTableProperty;
    const bool answers = table && !table->pseudo && table->handle &&
                         tableProperty(table->handle, kTablePropDriverSummaries, &property) == 0;
    state->flags = uint16_t(answers ? state->flags | kFindDriverSummaries : state->flags & ~kFindDriverSummaries);
}

int MakeSummaryKeys(FindSortState *state, AJoin *join, TableID main, const KeyExpression *sortKey,
                    DriverSummaryKeys *out, TablePropertyQuery tableProperty) {
    FreeKeys(out);
    if (!state || !(state->flags & kFindDriverSummaries) || state->plan.Empty())
        return 0;
    if (state->set && ChangedRecordCount(state->set) > 0)
        return 0;
    if (const StoredFind *f = state->foundFind ? JoinStoredFind(join, state->foundFind) : nullptr)
        if (f->duplicatesKey || f->topNKey)
            return 0;
    const ATableDescriptor *table = JoinGetTable(join, main);
    int32_t property = 0;
    if (!tableProperty)
        tableProperty = XGetTableProperty;
    if (!table || !table->handle || tableProperty(table->handle, kTablePropDriverSummaries, &property) != 0)
        return 0;
    // The field groups' break fields, outermost first.
    std::vector<size_t> groups;
    for (size_t i = 1; i < state->plan.entries.size(); ++i) {
        const SummaryEntry &e = state->plan.entries[i];
        // A crosstab's break list reads the main table's fields alone.
        for (FieldID b : e.breakList ? e.breakList->fields : std::vector<FieldID>{})
            if (FieldTable(b) != main)
                return 0;
        if (e.kind == kGroupByTable && e.table == main)
            continue; // the whole found set
        if (e.kind != kGroupByField || FieldTable(FieldID(e.key)) != main)
            return 0;
        groups.push_back(i);
    }
    std::stable_sort(groups.begin(), groups.end(), [&](size_t a, size_t b) {
        return CompareGroups(join, state->plan, state->plan.entries[a], state->plan.entries[b]) > 0;
    });
    std::vector<FieldID> fields;
    for (size_t i : groups)
        if (std::find(fields.begin(), fields.end(), FieldID(state->plan.entries[i].key)) == fields.end())
            fields.push_back(FieldID(state->plan.entries[i].key));
    for (size_t i = 1; i < state->plan.entries.size(); ++i)
        if (const BreakList *list = state->plan.entries[i].breakList)
            for (FieldID b : list->fields)
                if (std::find(fields.begin(), fields.end(), b) == fields.end())
                    fields.push_back(b);
    for (FieldID f : fields)
        if (!AddBreakField(join, f, sortKey, &out->groupKey)) {
            FreeKeys(out);
            return 0;
        }
    out->breakFields = fields;
    out->breakOffsets = PartOffsets(out->groupKey);
    if (!BuildDriverSummaryKey(join, main, state->plan, out)) {
        FreeKeys(out);
        return 0;
    }
    return 1;
}

int32_t ProcessDriverRows(DriverRowState *state, const uint8_t *rows, int32_t count, bool final) {
    if (!state || !state->keys || !state->keys->aggregateKey)
        return -1;
    const DriverSummaryKeys &keys = *state->keys;
    const size_t rowSize =
        size_t(state->recordSize) + size_t(exprSizeS(keys.groupKey)) + size_t(exprSizeS(keys.aggregateKey));
    // The row held back from the last batch goes first: now its follower
    // is known.
    std::vector<uint8_t> held, searched;
    held.swap(state->heldBack);
    const uint8_t *previous = held.empty() ? nullptr : held.data();
    for (int32_t i = 0; rows && i < count; ++i) {
        const uint8_t *row = rows + size_t(i) * rowSize;
        if (state->searchTable) {
            // A copy takes the record searched; the batch stays as read.
            std::vector<uint8_t> copy(row, row + rowSize);
            if (!SearchRowRecord(*state, copy.data())) {
                ++state->skipped;
                continue;
            }
            if (previous)
                ProcessRow(state, previous, copy.data());
            searched.swap(copy);
            previous = searched.data();
            continue;
        }
        if (previous)
            ProcessRow(state, previous, row);
        previous = row;
    }
    if (previous) {
        if (final)
            ProcessRow(state, previous, nullptr);
        else
            state->heldBack.assign(previous, previous + rowSize);
    }
    if (final) {
        while (!state->open.empty()) {
            state->closed.push_back(std::move(state->open.back()));
            state->open.pop_back();
        }
        state->done = true;
    }
    return 0;
}

int32_t OpenDriverRowSearch(AJoin *join, TableID main, const DriverSummaryKeys &keys, DriverRowState *rows,
                            TablePropertyQuery tableProperty) {
    CloseRowSearch(rows);
    const ATableDescriptor *table = JoinGetTable(join, main);
    if (!table || !table->handle || !keys.groupKey)
        return -1;
    int32_t property = 0;
    if (!tableProperty)
        tableProperty = XGetTableProperty;
    if (int32_t rc = tableProperty(table->handle, kTablePropDriverSummaries, &property))
        return rc;
    if (property == 1)
        return 0; // each row carries a record of its group
    KeyExpression *key = CopyKeyExpression(keys.groupKey);
    if (!key)
        return kDbNoMemory;
    exprFindFldS(key, DriverFieldNumbers, nullptr);
    uint32_t index = 0;
    if (int32_t rc = XIndex(table->handle, key, &index, 1, 0)) {
        exprDelS(key);
        return rc;
    }
    rows->searchTable = table->handle;
    rows->searchIndex = index;
    rows->searchKey = key;
    return 0;
}

int32_t RunDriverSummaries(AJoin *join, TableID main, uint16_t findNumber, const DriverSummaryKeys &keys,
                           DriverRowState *rows, uint8_t *scratch, uint32_t scratchSize,
                           TablePropertyQuery tableProperty) {
    const ATableDescriptor *table = JoinGetTable(join, main);
    if (!rows || !scratch || !keys.groupKey || !keys.aggregateKey || !table || !table->handle)
        return -1;
    const uint32_t recordSize = table->handle->recordSize;
    const uint64_t rowSize =
        uint64_t(recordSize) + uint64_t(exprSizeS(keys.groupKey)) + uint64_t(exprSizeS(keys.aggregateKey));
    const uint64_t perBatch = scratchSize > 1 ? (scratchSize - 1) / rowSize : 0;
    if (perBatch == 0)
        return -1; // not one row fits: the records are read instead
    uint8_t **find = nullptr;
    if (findNumber) {
        StoredFind *f = JoinStoredFind(join, findNumber);
        if (!f || !f->compiledFind)
            return -1;
        find = &f->compiledFind;
    }
    rows->keys = &keys;
    rows->recordSize = recordSize;
    if (int32_t rc = OpenDriverRowSearch(join, main, keys, rows, tableProperty))
        return rc;
    FindExecution *execution = nullptr;
    int32_t strategy = 0;
    // The group key orders the rows as it groups them.
    int32_t rc = FndExecStart(find, &execution, nullptr, nullptr, 0, nullptr, keys.groupKey, keys.groupKey,
                              keys.aggregateKey, &strategy, main, join);
    if (rc == 0 && !execution)
        rc = -1;
    while (rc == 0) {
        auto count = int32_t(perBatch);
        rc = FndExecMore(execution, nullptr, nullptr, &count, uint32_t(perBatch * rowSize), scratch, join);
        if (rc == kDbNoMore) {
            rc = ProcessDriverRows(rows, nullptr, 0, true);
            break;
        }
        if (rc == 0 && (count < 0 || uint64_t(count) > perBatch))
            rc = kDbSyntax;
        if (rc == 0)
            rc = ProcessDriverRows(rows, scratch, count, false);
    }
    FndResultFree(execution);
    return rc;
}

bool DriverGroupValue(const DriverSummaryKeys &keys, const DriverGroup &group, size_t i, double *value) {
    if (i >= keys.fields.size() || i >= group.columns.size())
        return false;
    const std::vector<double> &c = group.columns[i];
    const std::vector<bool> &p = group.present[i];
    switch (keys.fields[i].function) {
    case EXPR_SUM_AVERAGE:
        if (!p[1] || c[1] == 0)
            return false;
        *value = c[0] / c[1];
        return true;
    case EXPR_SUM_STDDEV:
    case EXPR_SUM_VARIANCE: {
        if (!p[1] || c[1] == 0)
            return false;
        const double n = c[1];
        const double spread = std::max(0.0, n * c[2] - c[0] * c[0]);
        *value = keys.fields[i].function == EXPR_SUM_STDDEV ? std::sqrt(spread) / n : spread / (n * n);
        return true;
    }
    default:
        if (!p[0])
            return false;
        *value = c[0];
        return true;
    }
}
