// Find mode and find requests (see find_mode.h).
#include "kestrane/find/find_mode.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/chrome/field_chooser.h"
#include "kestrane/dbcore/records/record_hooks.h"
#include "kestrane/find/find_block_access.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/find/sort_fields.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "platform/base/lstr.h"
#include "platform/user/user.h"
#include "zvsqry01/find.h"

namespace {

// Criteria parser errors reported under their own message; any other error
// is reported as message 33016.
constexpr int32_t kOwnMessages[] = {32976, 32979, 32980, 32981, 33010, 33011, 33012, 33013, 33014, 33016, 33019};
// Box style of "nothing found": Yes/No, question, No the default.
constexpr UINT kNothingFoundStyle = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
// Macro event of a performed find (kind 9, command 500).
constexpr uint32_t kMacroEventFind = 9;
constexpr uint32_t kMacroFindCommand = 500;

// Whether the last commit of the requests performed its find.
struct FindModeState {
    bool performed = false;
};
FindModeState &ModeState() {
    static FindModeState state;
    return state;
}

AJoin *Join() {
    DocumentData *d = Doc();
    return d ? d->join : nullptr;
}

void MenuBarRebuild() {
    if (ViewServices().requestMenuBarRebuild)
        ViewServices().requestMenuBarRebuild();
}
void SetFindModeBit(bool on) {
    if (DocumentData *d = Doc())
        d->modeWord = on ? uint16_t(d->modeWord | kModeFind) : uint16_t(d->modeWord & ~kModeFind);
}

StoredFind *BeingEdited(FindSortState *state) {
    return state && state->findBeingEdited ? JoinStoredFind(Join(), state->findBeingEdited) : nullptr;
}

using findblock::PartCount;
void SetConnector(uint8_t *block, uint32_t part, uint16_t value) {
    findblock::Wr16(findblock::PartOf(block, part), findblock::kPartChain, value);
}

// The table ID of a grid column.
TableID ColumnTable(uint16_t columnCount, uint16_t c) {
    if (c + 2 < columnCount)
        return TableID(c + 1);
    return c + 2 == columnCount ? kTableCalc : kTableAlias;
}

bool IsBlank(const char *text) {
    for (; text && *text; ++text)
        if (*text != ' ' && *text != '\t')
            return false;
    return true;
}

// A new find of one empty request becomes the find being edited.
uint16_t NewFindBeingEdited(FindSortState *state) {
    AJoin *join = Join();
    const uint16_t n = join ? FindAllocate(join, true) : 0;
    if (n)
        state->findBeingEdited = n;
    return n;
}

} // namespace

uint16_t FindEditRequestCount() { return FindRequestCount(BeingEdited(CurrentFindState())); }

uint16_t FindEditNewRequest() {
    if (!FindEditAddRequest())
        return 0;
    PositionFindRequestRecord();
    return FindEditRequestCount();
}

int32_t PositionFindRequestRecord() {
    // The request rows are numbered from 1 up to the find's request count;
    // the record steps as a request row steps, never past the last.
    AJoinRecord *request = CurrentRecord();
    if (!request || !request->findMode || request->requestNumber >= FindEditRequestCount())
        return 1;
    ++request->requestNumber;
    return 0;
}

int32_t SetFindConditionText(FieldID field, const char *text) {
    StoredFind *f = BeingEdited(CurrentFindState());
    const uint16_t rows = FindRequestCount(f);
    if (!rows)
        return 0;
    const bool clear = IsBlank(text);
    if (!clear && !CheckConditionText(Join(), text, field, true))
        return 0;
    if (!SetRequestCell(f->requestGrid, field, uint16_t(rows - 1), clear ? nullptr : text)) {
        ShowMessageById(kFindNoMemoryMessage, MB_ICONHAND);
        return 0;
    }
    return 1;
}

int32_t SetFindEqualsCondition(FieldID field, const char *value) {
    // Each quote may double, and "=" and the two quotes are added.
    const std::string text = value ? value : "";
    std::vector<char> condition(text.size() * 2 + 20);
    MakeEqualsCondition(condition.data(), condition.size(), text.c_str());
    return SetFindConditionText(field, condition.data());
}

uint16_t CompiledFindRequestCount(uint16_t n) {
    const StoredFind *f = n ? JoinStoredFind(Join(), n) : nullptr;
    if (!f || !findblock::IsCriteriaFind(f->compiledFind))
        return 0;
    return findblock::Rd16(f->compiledFind, findblock::kRequests);
}

uint16_t FindEditAddQueryRequest(uint16_t n, uint16_t r) {
    if (r < 1 || r > CompiledFindRequestCount(n))
        return 0;
    const uint16_t row = FindEditAddRequest() ? FindEditRequestCount() : 0;
    StoredFind *edited = BeingEdited(CurrentFindState());
    const StoredFind *source = JoinStoredFind(Join(), n);
    if (!row || !edited || !source ||
        FillRequestRowFromQuery(Join(), edited->requestGrid, uint16_t(row - 1), source->compiledFind,
                                uint16_t(r - 1)) != 0)
        return 0;
    return row;
}

uint16_t FindEditAddRequest() {
    FindSortState *state = CurrentFindState();
    DocumentData *d = Doc();
    if (!state || !d) {
        ShowMessageById(kFindNoMemoryMessage, MB_ICONHAND);
        return 0;
    }
    uint16_t n = 0;
    if ((d->modeWord & kModeFind) && BeingEdited(state)) {
        n = FindEditFinish(false);
        StoredFind *f = n ? JoinStoredFind(d->join, n) : nullptr;
        if (f && f->requestGrid) {
            try {
                f->requestGrid->rows.emplace_back(f->requestGrid->columnCount);
            } catch (...) {
                n = 0;
            }
        } else {
            n = 0;
        }
        if (!n && !state->findBeingEdited)
            n = NewFindBeingEdited(state); // the tidying left no row
    } else {
        n = NewFindBeingEdited(state);
    }
    if (!n) {
        ShowMessageById(kFindNoMemoryMessage, MB_ICONHAND);
        return 0;
    }
    SetFindModeBit(true);
    MenuBarRebuild();
    return n;
}

bool BeginFindMode() { return FindEditAddRequest() != 0; }

uint16_t EndFindMode() {
    const uint16_t n = FindEditFinish(true);
    SetFindModeBit(false);
    if (FindSortState *state = CurrentFindState())
        state->findBeingEdited = 0;
    return n;
}

uint16_t EditStoredFind(uint16_t n) {
    DocumentData *d = Doc();
    FindSortState *state = CurrentFindState();
    uint16_t result = 0;
    if (d && (d->modeWord & kModeFind)) {
        result = FindEditAddRequest();
    } else if (state) {
        result = n ? FindDuplicate(d->join, d->join, n, true) : FindAllocate(d->join, true);
        if (result) {
            state->findBeingEdited = result;
            SetFindModeBit(true);
        } else {
            ShowMessageById(kFindNoMemoryMessage, MB_ICONHAND);
        }
    }
    MenuBarRebuild();
    return result;
}

uint16_t FindEditFinish(bool compile) {
    FindSortState *state = CurrentFindState();
    StoredFind *f = BeingEdited(state);
    if (!f)
        return 0;
    const uint16_t n = state->findBeingEdited;
    if (const auto *v = static_cast<const ViewData *>(AppState().currentViewData)) {
        std::strncpy(f->viewName, v->name, sizeof f->viewName - 1);
        f->viewName[sizeof f->viewName - 1] = 0;
    }
    // Cells without a text are emptied, rows without any are dropped.
    if (FindRequestGrid *g = f->requestGrid) {
        for (auto &row : g->rows)
            for (FindRequestCell &cell : row)
                if (std::all_of(cell.texts.begin(), cell.texts.end(), [](const std::string &t) { return t.empty(); }))
                    cell.texts.clear();
        g->rows.erase(std::remove_if(g->rows.begin(), g->rows.end(),
                                     [](const std::vector<FindRequestCell> &row) {
                                         return std::all_of(row.begin(), row.end(),
                                                            [](const FindRequestCell &c) { return c.texts.empty(); });
                                     }),
                      g->rows.end());
    }
    bool keep = FindRequestCount(f) > 0;
    if (keep && compile && !FindCompileRequests(Join(), f, 0)) {
        ShowMessageById(kFindCannotCompileMessage, MB_ICONHAND);
        keep = false;
    }
    if (!keep) {
        if (f->useCount == 0)
            FreeStoredFindParts(f);
        state->findBeingEdited = 0;
        return 0;
    }
    return n;
}

int32_t InsertConditionField(AJoin *join, FieldID field, const std::vector<FieldID> &old, std::vector<FieldID> *list) {
    if (std::find(list->begin(), list->end(), field) != list->end())
        return 0;
    auto isSummary = [join](FieldID f) {
        const AFieldEntry *e = JoinGetField(join, f);
        return e && e->calc && (e->calc->flags & kFormulaSummary);
    };
    // The place: before the first listed field that comes later in the old
    // list (or, among plain fields, before the first summary field).
    const bool summary = isSummary(field);
    const auto oldAt = std::find(old.begin(), old.end(), field);
    auto at = list->end();
    for (auto it = list->begin(); it != list->end(); ++it) {
        const bool itSummary = isSummary(*it);
        if (!summary && itSummary) {
            at = it;
            break;
        }
        if (summary != itSummary)
            continue;
        const auto itOld = std::find(old.begin(), old.end(), *it);
        if (oldAt != old.end() && (itOld == old.end() || itOld > oldAt)) {
            at = it;
            break;
        }
    }
    try {
        list->insert(at, field);
    } catch (...) {
        return kDbNoMemory;
    }
    return 0;
}

bool FindCompileRequests(AJoin *join, StoredFind *find, int32_t column) {
    const FindRequestGrid *g = find ? find->requestGrid : nullptr;
    if (!join || !g || g->rows.empty() || g->columnCount < 2)
        return false;
    const uint16_t columns = g->columnCount;
    uint8_t *block = FndAlloc(static_cast<int32_t>(g->rows.size()), columns);
    if (!block)
        return false;
    std::vector<FieldID> list;
    bool ok = true;
    for (uint16_t c = 0; c < columns && ok; ++c) {
        if (column && c != column - 1)
            continue;
        const TableID table = ColumnTable(columns, c);
        bool columnHadNodes = false;
        for (size_t r = 0; r < g->rows.size() && ok; ++r) {
            const FindRequestCell &cell = g->rows[r][c];
            if (column && cell.texts.empty()) {
                ok = false;
                break;
            }
            int32_t first = -1, last = -1;
            for (size_t k = 0; k < cell.texts.size() && ok; ++k) {
                if (cell.texts[k].empty())
                    continue;
                const uint16_t before = PartCount(block);
                int32_t node = -1;
                if (FndParse(cell.texts[k].c_str(), &block, table, uint16_t(k), &node, join) != 0 ||
                    InsertConditionField(join, MakeFieldID(table, uint16_t(k + 1)), find->conditionFields, &list)) {
                    ok = false;
                    break;
                }
                const uint16_t after = PartCount(block);
                if (after == before)
                    continue;
                if (last >= 0)
                    SetConnector(block, uint32_t(last), kFndNextField); // the next field's conditions follow
                if (first < 0)
                    first = node;
                last = after - 1;
            }
            if (ok && first >= 0) {
                ok = FndAddTblPtr(&block, int32_t(r), table, first) == 0;
                columnHadNodes = true;
            }
        }
        if (ok && columnHadNodes)
            SetConnector(block, PartCount(block) - 1u, kFndEndTable);
    }
    if (!ok || PartCount(block) == 0) {
        FndFree(block);
        return false;
    }
    if (find->compiledFind)
        FndFree(find->compiledFind);
    find->compiledFind = block;
    find->conditionFields.swap(list);
    return true;
}

bool CheckConditionText(AJoin *join, const char *text, FieldID field, bool report) {
    if (!join)
        return false;
    uint8_t *scratch = FndAlloc(1, join->tableCount);
    int32_t error = scratch ? 0 : kDbNoMemory;
    if (scratch) {
        int32_t first = -1;
        error = FndParse(text, &scratch, FieldTable(field), uint16_t(FieldNumber(field) - 1), &first, join);
        FndFree(scratch);
    }
    if (error == 0)
        return true;
    if (report) {
        DbErrorRecord r;
        r.code = std::find(std::begin(kOwnMessages), std::end(kOwnMessages), error) != std::end(kOwnMessages)
                     ? error
                     : kFindCannotCompileMessage;
        r.join = join;
        r.fieldId = int32_t(field);
        if (ReportDbError(&r) == IDCANCEL && AppState().mainFrame)
            PostMessageA(AppState().mainFrame, WM_CHAR, VK_ESCAPE, 0);
    }
    return false;
}

int32_t SetConditionTextInRow(AJoinRecord *record, FieldID field, const char *text) {
    FindSortState *state = CurrentFindState();
    StoredFind *f = BeingEdited(state);
    AJoin *join = Join();
    if (!record || !f || !f->requestGrid || record->requestNumber < 1)
        return 0;
    const bool clear = IsBlank(text);
    if (!clear && !CheckConditionText(join, text, field, true))
        return 0; // the cell keeps its text
    // Calculated fields of repeating panels enter under their aliases with
    // the panels' rows, which form views do not lay out yet.
    const uint16_t row = uint16_t(record->requestNumber - 1);
    if (!SetRequestCell(f->requestGrid, field, row, clear ? nullptr : text)) {
        ShowMessageById(kFindNoMemoryMessage, MB_ICONHAND);
        return 0;
    }
    return 1;
}

int32_t GetConditionText(AJoinRecord *record, FieldID field, char *buffer, int32_t size) {
    if (!buffer || size < 1)
        return 1;
    std::memset(buffer, 0, size_t(size));
    StoredFind *f = BeingEdited(CurrentFindState());
    if (!record || !f || !f->requestGrid || record->requestNumber < 1)
        return 1;
    if (const char *text = GetRequestCell(f->requestGrid, field, uint16_t(record->requestNumber - 1)))
        std::strncpy(buffer, text, size_t(size - 1));
    return 1;
}

int32_t MakeEqualsCondition(char *buffer, size_t size, const char *value) {
    std::string text = "=";
    if (value && *value) {
        text += '\'';
        for (const char *p = value; *p; ++p) {
            text += *p;
            if (*p == '\'')
                text += '\'';
        }
        text += '\'';
    }
    if (!buffer || size == 0)
        return 0;
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return int32_t(n);
}

int CommitFindRequest(uint16_t n) {
    DocumentData *d = Doc();
    FindSortState *state = CurrentFindState();
    if (!d || !state)
        return 1;
    const bool wasFind = d->modeWord & kModeFind;
    ModeState().performed = false;
    auto leave = [&] {
        SetFindModeBit(false);
        state->findBeingEdited = 0;
    };
    if (n == 0) {
        n = FindEditFinish(true);
        if (!n) {
            leave();
            MenuBarRebuild();
            return 1;
        }
    }
    SetFindModeBit(false);
    FindAddRef(n);
    const int32_t status = PerformFind(n, nullptr, 0);
    int result = 0;
    if (status == 0) {
        const RecordViewHooks &h = RecordViewServices();
        if (h.isMacroRecording && h.recordMacroEvent && h.isMacroRecording())
            h.recordMacroEvent(kMacroEventFind, kMacroFindCommand, n);
        FindRelease(n);
        state->findBeingEdited = 0;
        ModeState().performed = true;
        result = 1;
    } else if (status == kFindStatusNothingFound) {
        if (wasFind)
            SetFindModeBit(true);
        if (ShowMessageById(kFindNothingFoundMessage, kNothingFoundStyle) == IDNO) {
            leave();
            FindRelease(n);
            result = 1;
        }
    } else if (status == kFindStatusCancelled) {
        FindRelease(n);
        state->findBeingEdited = 0;
        result = 1;
    }
    if (result == 0) {
        // The use is taken back without freeing: the requests stay edited.
        if (StoredFind *f = JoinStoredFind(d->join, n); f && f->useCount)
            --f->useCount;
        if (wasFind)
            SetFindModeBit(true);
    } else if (StoredFind *f = JoinStoredFind(d->join, n); f && f->useCount) {
        // The performed find keeps only its compiled form.
        FreeRequestGrid(f->requestGrid);
        f->requestGrid = nullptr;
    }
    MenuBarRebuild();
    return result;
}

void DropFindRequests(AJoin *join) {
    DocumentData *d = Doc();
    if (!d || d->join != join)
        return;
    FindSortState *state = CurrentFindState();
    if (StoredFind *f = BeingEdited(state); f && f->useCount == 0)
        FreeStoredFindParts(f);
    if (state)
        state->findBeingEdited = 0;
    SetFindModeBit(false);
    MenuBarRebuild();
}

bool FoundSetIsEditable() {
    DocumentData *d = Doc();
    FindSortState *state = CurrentFindState();
    if (!d || !state || !state->set)
        return false;
    return !TableIsReadOnly(JoinGetTable(d->join, state->set->mainTable));
}

uint16_t FoundSetCriteriaFind() {
    FindSortState *state = CurrentFindState();
    const uint16_t n = state ? state->foundFind : 0;
    return CompiledFindRequestCount(n) ? n : 0;
}

int32_t CreateFindResult(uint8_t kind, uint16_t n) {
    FindSortState *state = CurrentFindState();
    if (!state || !n || !JoinStoredFind(Join(), n))
        return 0;
    // The find holds a use while it runs; the found set takes its own.
    FindAddRef(n);
    const int32_t status = PerformFind(n, nullptr, kPerformNoMessage);
    FindRelease(n);
    state = CurrentFindState();
    if (status != 0 || !state || !state->set)
        return 0;
    int32_t count = -1;
    GetFoundSetCount(state->set, &count, 0);
    if (count <= 0)
        return 0;
    state->resultKind = kind;
    return count;
}

namespace {

int ChooseFormulaInto(char *buffer, int size) {
    auto *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!join)
        return 0;
    const TableID table = TableID(ViewMainTable());
    CompiledExpressionRecord *formula = nullptr;
    if (buffer[0] && (JoinCompileExpression(join, buffer, table, 0, &formula) != 0 || !formula)) {
        if (formula)
            FreeCompiledExpression(formula);
        formula = nullptr;
    }
    std::string chosen;
    const bool ok = RunFormulaDialogForText(AppState().mainFrame, join, &formula, &chosen) != 0;
    if (formula)
        FreeCompiledExpression(formula);
    if (!ok || chosen.empty())
        return 0;
    lstrcpynA(buffer, chosen.c_str(), size);
    return 1;
}

} // namespace

int GetCodeDisplayText(int code, char *buffer, int size) {
    static const struct {
        int code;
        int32_t text;
    } kTexts[] = {{3800, 9980}, {3801, 9981}, {3802, 60},   {3803, 58},   {3804, 52},   {3805, 53},   {3806, 59},
                  {3807, 9983}, {3808, 9988}, {3809, 9987}, {3810, 9989}, {3811, 9986}, {3813, 9982}, {3814, 51}};
    if (!buffer || size < 1)
        return 0;
    if (code == 3812) {
        if (size >= 2) {
            buffer[0] = IntlListSeparator();
            buffer[1] = 0;
        }
        return 1;
    }
    // 3815: the formula dialog, starting from the buffer's expression; the
    // chosen formula's text (the buffer as it was when none is chosen).
    if (code == kFormulaCode)
        return ChooseFormulaInto(buffer, size);
    for (const auto &t : kTexts)
        if (t.code == code) {
            LoadResString(t.text, buffer, size);
            return 1;
        }
    buffer[0] = 0;
    return 0;
}

void InstallFindMode() {
    RecordHooks &r = RecordHooksTable();
    r.storeCondition = [](AJoinRecord *record, FieldID field, const char *text) -> int32_t {
        return SetConditionTextInRow(record, field, text) ? 0 : kDbDeclined;
    };
    r.conditionText = GetConditionText;
    r.dropRequest = DropFindRequests;
    RecordViewHooks &v = RecordViewServices();
    v.commitFindRequest = [](AJoinRecord *) -> int32_t {
        const int done = CommitFindRequest(0);
        return done && !ModeState().performed ? 2 : done;
    };
    v.findRequestCount = [] { return int32_t(FindEditRequestCount()); };
    v.addFindRequest = [] { return int32_t(FindEditAddRequest()); };
    v.sortByField = [](FieldID field, bool ascending) { return SortBySelectedFields(&field, 1, ascending, 0); };
    v.sortByFields = SortBySelectedFields;
    v.runSortDialog = RunSortDialog;
    v.rerunFindWithSort = [](uint16_t flags) { return RerunFindWithSort(flags, nullptr); };
    v.findAllRecords = [] { return PerformFind(kNoFind, nullptr, 0); };
    FieldChooserServices().isFieldSortable = IsFieldSortable;
}
