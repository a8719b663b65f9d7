// Services of the grid view window for other subsystems.
#include "kestrane/grid/view/view_services.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/cell_range.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/display_items.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/model/items.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/record_commands.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_paste.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewwin/cell_editor.h"
#include "kestrane/viewwin/window_tree.h"
#include "kstrexpr/code.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "platform/user/controls/controls.h"
#include "zvsqry01/join.h"

namespace {

constexpr uint32_t kShapeAllSelected = 31;
constexpr uint32_t kShapeNoRangeStart = 0x08;
constexpr uint32_t kQualifyingTypes = 0x02 | 0x10;
constexpr uint32_t kQualifyingTypeLimit = 0x4000;

// The axis's own current position (the axis keeps it); seated on the
// first position when it stands on nothing.
const VPos *CurrentPosition(VAxis *axis) {
    if (!axis)
        return nullptr;
    if (axis->Kind() == kKindListAxis && static_cast<VListAxis *>(axis)->position.hasNode)
        return &static_cast<VListAxis *>(axis)->position;
    if (axis->Kind() == kKindRecordAxis && static_cast<VRecordAxis *>(axis)->position.record)
        return &static_cast<VRecordAxis *>(axis)->position;
    return axis->FirstPosition();
}

bool HasField(const VItem *item) {
    if (!item || (item->flags & kItemNoField))
        return false;
    const FieldID field = item->GetFieldId();
    return field != 0 && field != kNoFieldId;
}

struct ReferenceCollector {
    AJoin *join;
    AFieldIDArray *fields;
};

int32_t CollectReference(uint8_t *operands, void *value) {
    auto *c = static_cast<ReferenceCollector *>(value);
    FieldID field = 0;
    std::memcpy(&field, operands + 1, sizeof field);
    if (JoinGetField(c->join, field))
        c->fields->Add(field);
    return 0;
}

} // namespace

bool HasCellEditor(const mmViewWin *view) { return view && view->cellEditor; }

void MakeFirstCellCurrent(mmViewWin *view) {
    if (!view || !view->HasParts() || !view->panes[0])
        return;
    const VPos *x = CurrentPosition(view->xAxis);
    const VPos *y = CurrentPosition(view->yAxis);
    if (!x || !y)
        return;
    const VRange cell(x, y);
    view->SetActivePane(view->panes[0], cell, 1, 0);
}

AGridPane *GetBoundObject(mmViewWin *view) {
    if (!view || !view->HasParts())
        return nullptr;
    if (view->activePane && view->activePane->IsDataPane())
        return static_cast<AGridPane *>(view->activePane);
    MakeFirstCellCurrent(view);
    return view->panes[0];
}

void StepActiveCellForward(mmViewWin *view) {
    if (!view)
        return;
    if (view->activePane)
        view->activePane->MoveCurrentCell(1, 1, 1, 0);
    else if (view->selection && view->selection->corners.startX)
        MakeFirstCellCurrent(view);
}

void StepActiveCellBack(mmViewWin *view) {
    if (view && view->activePane)
        view->activePane->MoveCurrentCell(1, 0, 1, 0);
}

HWND ShowTextMatchInCell(mmViewWin *view, const GridTextMatch &match) {
    AGridPane *pane = match.pane;
    if (!view || !pane || !match.column || !match.row)
        return HWND();
    int32_t moved = 0;
    if (pane->rowHeader)
        moved |= pane->rowHeader->EnsureVisible(match.row);
    if (pane->columnHeader)
        moved |= pane->columnHeader->EnsureVisible(match.column);
    if (moved) {
        if (HWND current = AppState().currentViewWindow) {
            InvalidateRect(current, nullptr, TRUE);
            UpdateWindow(current);
        }
    }
    const HWND window = pane->HostWindow();
    SetPropA(window, kTextMatchProperty, HANDLE::FromValue(1));
    int32_t done = 0;
    if (match.flags) {
        VCellCorners cell;
        SetCornersToCell(&cell, match.column, match.row);
        pane->GoToRange(cell);
        done = pane->BeginCellEdit(0);
    } else {
        const VRange cell(match.column, match.row);
        done = view->SetActivePane(pane, cell, 1, 0);
    }
    RemovePropA(window, kTextMatchProperty);
    if (!done || !view->cellEditor || !view->cellEditor->Window())
        return HWND();
    const HWND editor = view->cellEditor->Window();
    SendMessageA(editor, EM_SETSEL, WPARAM(match.start), LPARAM(match.end));
    SendMessageA(editor, EM_SCROLLCARET, 0, 0);
    return editor;
}

VItem *PickCellItem(mmViewWin *view, VItem *columnItem, VItem *rowItem) {
    // A crosstab's cell belongs to the summary item of its row or column.
    if (view && view->IsSelectionInComposite()) {
        for (VItem *item : {rowItem, columnItem})
            if (item && (item->flags & kAxisItemSummary))
                return item;
        return nullptr;
    }
    if (HasField(rowItem))
        return rowItem;
    if (HasField(columnItem))
        return columnItem;
    return nullptr;
}

bool SelectionFieldsQualify(mmViewWin *view) {
    const uint32_t shape = GetGridSelectionShape(view);
    if (shape == 0 || (shape != kShapeAllSelected && (shape & kShapeNoRangeStart)))
        return false;
    std::unique_ptr<AFieldIDArray> fields(CollectSelectionFields(view, 1));
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!fields || !join)
        return false;
    const uint32_t mask = FieldArrayTypeMask(*fields, join);
    return (mask & kQualifyingTypes) && mask < kQualifyingTypeLimit;
}

void AdvanceRecordPosIndex(VRecordPos *position, int32_t n) {
    if (!position || position->AtStart())
        return;
    position->index += n;
    position->rowNumber = position->index;
    position->flags &= uint16_t(~kPosEstimated);
}

int32_t ResolveGridFieldExpression(mmViewWin *view, AFieldIDArray *fields) {
    if (!view || !view->HasParts() || !fields)
        return 1;
    VCellRangeBase *s = view->selection;
    if (s->anchor.first && s->anchor.second) {
        VItem *row = view->yAxis->ItemAt(s->anchor.second);
        VItem *column = view->xAxis->ItemAt(s->anchor.first);
        for (VItem *item : {row, column})
            if (HasField(item))
                fields->Add(item->GetFieldId());
    }
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!join)
        return 1;
    std::unique_ptr<VPos> walk(view->xAxis->FirstPosition() ? view->xAxis->FirstPosition()->Clone() : nullptr);
    ReferenceCollector collector{join, fields};
    // Bounded by the column count: a position that stops moving ends it.
    for (int32_t left = view->xAxis->CellCount(); walk && !walk->AtEnd() && left > 0; walk->Next(), --left) {
        VItem *item = view->xAxis->ItemAt(walk.get());
        if (!HasField(item))
            continue;
        CompiledExpressionRecord *calc = JoinGetCalcFieldInfo(join, item->GetFieldId());
        if (calc && calc->code && !(calc->flags & kCalcFieldNotResolved))
            exprFindFld(calc->code, CollectReference, &collector);
    }
    return 1;
}

void SetTreeHostWindow(mmBaseWin *tree, HWND window) {
    if (!tree)
        return;
    if (window && GetParent(window) == AppState().mdiClient && AppState().mdiClient)
        if (HWND view = GetViewHostWindow(window))
            window = view;
    tree->SetHostWindow(window);
}

GridFindHooks &GridFindServices() {
    static GridFindHooks hooks{};
    return hooks;
}

namespace {

AGridAxis *CrosstabAxisOf(VAxis *axis) {
    return axis && axis->Kind() == kKindGridAxis ? static_cast<AGridAxis *>(axis) : nullptr;
}

// The conditions of the header values a crosstab position stands in, from
// level `from` (0 the innermost) outwards: one for each field level whose
// value is not empty, the value as the field itself formats it. The
// summary level, a total and the levels inside a total give none (a total
// stands for every value). False when a field level's item names no field.
bool AddHeaderConditions(AGridAxis *axis, const VPos *at, int32_t from, std::vector<CellCondition> *group) {
    const auto *p = dynamic_cast<const AGridAxisPos *>(at);
    if (!p || p->axis != axis)
        return false;
    const int32_t totalLevel = p->InTotal() ? p->totalLevel : -1;
    bool named = true;
    for (int32_t level = from < 0 ? 0 : from; level < axis->levelCount; ++level) {
        if ((level == 0 && axis->hasSummaryLevel) || level <= totalLevel)
            continue;
        std::unique_ptr<VPos> header(p->Clone());
        header->SetLevel(level + 1);
        AGridAxisItem *item = AGridAxis::AsAxisItem(axis->ItemAt(header.get()));
        if (!item || !item->IsFieldItem())
            continue;
        if (!HasField(item)) {
            named = false;
            continue;
        }
        // Without the values walked the header shows the field's name.
        if (CrosstabNoDataState())
            continue;
        int32_t path[kValuePathEntries];
        BuildValuePath(static_cast<const AGridAxisPos *>(header.get()), nullptr, path);
        if (item->sourceFieldIndex >= 0 && item->sourceFieldIndex < kValuePathEntries)
            path[item->sourceFieldIndex] = p->entries[level].valueIndex;
        char value[kValueTextSize] = {};
        CrosstabValueText(value, kValueTextSize, item->valueSource, item->sourceFieldIndex, path, 0, 0);
        if (value[0])
            group->push_back(CellCondition{item->GetFieldId(), value});
    }
    return named;
}

// Whether a band's walk stands on (or past) its last position, told by
// the levels from the band's level outwards (those inside it do not move).
bool ReachedBandEnd(const VPos &walk, const VPos &last, int32_t level) {
    const auto *w = dynamic_cast<const AGridAxisPos *>(&walk);
    const auto *l = dynamic_cast<const AGridAxisPos *>(&last);
    if (!w || !l)
        return true;
    const AGridAxis *axis = w->GridAxis();
    for (int32_t at = axis ? axis->levelCount - 1 : -1; at >= level && at >= 0; --at)
        if (const int32_t c = w->CompareLevel(*l, at))
            return c > 0;
    return true;
}

// The band a crosstab find reads instead of the cells: the rows' band,
// else a band of columns on a level of values (a band of summaries reads
// the cells under it). Its axis, or null.
AGridAxis *CrosstabFindBand(mmViewWin *view) {
    AGridAxis *down = CrosstabAxisOf(view->yAxis), *across = CrosstabAxisOf(view->xAxis);
    if (down && down->span.start)
        return down;
    if (!across || !across->span.start)
        return nullptr;
    const int32_t level = across->span.start->GetLevel() - 1;
    return level > 0 || (level == 0 && !across->hasSummaryLevel) ? across : nullptr;
}

// A crosstab's selected values: a request for each position of a selected
// header band (its level's value and those of the levels around it), else
// one for each selected cell (the values of its row's and its column's
// headers).
bool GatherCrosstabConditions(mmViewWin *view, std::vector<std::vector<CellCondition>> *groups) {
    bool named = true;
    if (AGridAxis *axis = CrosstabFindBand(view)) {
        const VAxisSpan &span = axis->span;
        const VPos *last = span.end ? span.end.get() : span.start.get();
        const int32_t level = span.start->GetLevel() - 1;
        std::unique_ptr<VPos> walk(span.start->Clone());
        // Bounded by the axis's cells: a position that stops moving ends it.
        for (int32_t left = axis->CellCount() + 1; walk && !walk->AtEnd() && left > 0; walk->Next(), --left) {
            groups->emplace_back();
            named = AddHeaderConditions(axis, walk.get(), level, &groups->back()) && named;
            if (ReachedBandEnd(*walk, *last, level))
                break;
        }
        return named && !groups->empty();
    }
    AGridAxis *down = CrosstabAxisOf(view->yAxis), *across = CrosstabAxisOf(view->xAxis);
    if (!down || !across)
        return false;
    std::unique_ptr<VPos> column, row;
    for (VDisplayItem *cell = NextCellInRange(view->selection, &column, &row, true); cell;
         cell = NextCellInRange(view->selection, &column, &row, false)) {
        groups->emplace_back();
        named = AddHeaderConditions(down, row.get(), 0, &groups->back()) && named;
        named = AddHeaderConditions(across, column.get(), 0, &groups->back()) && named;
    }
    return named && !groups->empty();
}

} // namespace

bool GatherSelectedConditions(mmViewWin *view, std::vector<std::vector<CellCondition>> *groups) {
    if (!view || !view->HasParts() || !groups)
        return false;
    VCellRangeBase *s = view->selection;
    if (!s->corners.startX || !s->corners.startY)
        return false;
    if (view->IsSelectionInComposite())
        return GatherCrosstabConditions(view, groups);
    // A band of rows asks for records like each row; any other block for
    // records with any one of its values.
    const bool rowBand = view->yAxis->span.start != nullptr;
    std::unique_ptr<VPos> column, row;
    int32_t lastRow = -1;
    bool named = true;
    for (VDisplayItem *cell = NextCellInRange(s, &column, &row, true); cell;
         cell = NextCellInRange(s, &column, &row, false)) {
        VItem *columnItem = view->xAxis->ItemAt(column.get());
        VItem *rowItem = view->yAxis->ItemAt(row.get());
        if (!rowBand || groups->empty() || row->GetIndex() != lastRow)
            groups->emplace_back();
        lastRow = row->GetIndex();
        VItem *fieldItem = PickCellItem(view, columnItem, rowItem);
        if (!fieldItem) {
            named = false;
            continue;
        }
        const char *text = cell->GetTextOrNull(columnItem, rowItem);
        if (text && text[0])
            groups->back().push_back(CellCondition{fieldItem->GetFieldId(), text});
    }
    return named && !groups->empty();
}

int32_t CanFindSelectedValues(mmViewWin *view) {
    // A worksheet's rows share the record axis's one item, so whether every
    // selected cell names a field shows in the first selected row: a band of
    // a column (every record of the found set) is not read through to say
    // whether the command is offered.
    if (view && view->HasParts() && !view->IsSelectionInComposite() && view->yAxis &&
        view->yAxis->Kind() == kKindRecordAxis && view->selection->corners.startX && view->selection->corners.startY) {
        std::unique_ptr<VPos> column, row;
        int32_t cells = 0;
        for (VDisplayItem *cell = NextCellInRange(view->selection, &column, &row, true); cell;
             cell = NextCellInRange(view->selection, &column, &row, false)) {
            if (cells > 0 && row->GetIndex() != view->selection->corners.startY->GetIndex())
                break;
            ++cells;
            if (!PickCellItem(view, view->xAxis->ItemAt(column.get()), view->yAxis->ItemAt(row.get())))
                return 0;
        }
        return cells > 0 ? 1 : 0;
    }
    std::vector<std::vector<CellCondition>> groups;
    return GatherSelectedConditions(view, &groups) ? 1 : 0;
}

namespace {

bool EnterConditions(const GridFindHooks &h, const std::vector<CellCondition> &group) {
    for (const CellCondition &c : group)
        if (!h.setEqualsCondition(c.field, c.value.c_str()))
            return false;
    return true;
}

// Every group enters the find: into each request of the found set's
// criteria find when it has one (and the found set may change), else as a
// request of its own (the first into the request find mode made).
bool EnterGroups(const GridFindHooks &h, const std::vector<std::vector<CellCondition>> &groups, bool editable) {
    const uint16_t criteria = editable ? h.criteriaFind() : 0;
    const uint16_t requests = criteria ? h.criteriaRequestCount(criteria) : 0;
    bool first = true;
    for (const std::vector<CellCondition> &group : groups) {
        if (requests) {
            for (uint16_t r = 1; r <= requests; ++r) {
                if (!h.addCriteriaRequest(criteria, r))
                    return false;
                // The conditions go to the request just appended.
                if (h.positionRequestRecord)
                    h.positionRequestRecord();
                if (!EnterConditions(h, group))
                    return false;
            }
            continue;
        }
        if (!first && !h.newRequest())
            return false;
        first = false;
        if (!EnterConditions(h, group))
            return false;
    }
    return true;
}

bool FindHooksComplete(const GridFindHooks &h) {
    return h.beginFindMode && h.newRequest && h.setEqualsCondition && h.criteriaFind && h.criteriaRequestCount &&
           h.addCriteriaRequest && h.endFindMode && h.dropFindMode && h.foundSetEditable && h.createFindResult;
}

int32_t FindFromValuesFailed() {
    ShowMessageById(kFindFromValuesFailed, MB_ICONHAND);
    return 0;
}

} // namespace

int32_t FindSelectedValues(mmViewWin *view) {
    if (!view || !view->HasParts())
        return 0;
    if (!view->selection->corners.startX || !view->selection->corners.startY)
        return 1;
    const GridFindHooks &h = GridFindServices();
    std::vector<std::vector<CellCondition>> groups;
    // The values are read before find mode shows requests instead of records.
    if (!FindHooksComplete(h) || !GatherSelectedConditions(view, &groups))
        return FindFromValuesFailed();
    const bool editable = h.foundSetEditable();
    if (!h.beginFindMode())
        return FindFromValuesFailed();
    if (!EnterGroups(h, groups, editable)) {
        // Nothing half made stays behind in find mode.
        h.dropFindMode();
        return FindFromValuesFailed();
    }
    const uint16_t find = h.endFindMode();
    if (!find || !h.createFindResult(editable ? 3 : 2, find))
        return FindFromValuesFailed();
    const HGLOBAL made = h.generateDesignObjects ? h.generateDesignObjects(nullptr) : HGLOBAL();
    if (!made || !h.switchToView || h.switchToView(made) != 1)
        ReloadGridView(view);
    return 1;
}

void InvalidateCellArea(mmViewWin *view, AGridPane *pane) {
    if (!view || !pane)
        return;
    bool taken = false;
    HDC dc = view->TakeViewDC(&taken);
    RECT cell{};
    const int32_t got = dc ? pane->GetCurrentCellRect(dc, &cell) : 0;
    if (got) {
        POINT corners[2] = {{cell.left, cell.top}, {cell.right, cell.bottom}};
        LPtoDP(dc, corners, 2);
        cell = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    if (dc)
        view->GiveViewDC(dc, taken);
    if (!got)
        return;
    const HWND window = view->HostWindow();
    InvalidateRect(window, &cell, TRUE);
    UpdateWindow(window);
}

int32_t SendCellMessage(mmViewWin *view, GridCellObject *cell) {
    if (!view || !cell || !cell->pane || !view->selection)
        return 0;
    const int32_t answer = cell->pane->EndCellEdit(1);
    VRange &at = view->selection->anchor;
    if (at.first && at.second)
        if (VDisplayItem *item = view->selection->DisplayItemAt(at.second, at.first))
            item->DoObjectCommand(view, kObjectCommandTemplate,
                                  reinterpret_cast<uintptr_t>(static_cast<CellTemplateRequest *>(cell)), nullptr);
    return answer;
}

namespace {

// The walk's next cell in row order over the whole grid: the positions
// moved (on clones, so the walk's stay when there is none); false at the
// end of the last row.
bool StepWalkOverGrid(mmViewWin *view, GridCellWalk *walk, bool restart) {
    VPos *firstColumn = view->xAxis->FirstPosition();
    if (!firstColumn)
        return false;
    std::unique_ptr<VPos> column, row;
    if (restart) {
        VPos *firstRow = view->yAxis->FirstPosition();
        column.reset(firstColumn->Clone());
        row.reset(firstRow ? firstRow->Clone() : nullptr);
    } else if (walk->column && walk->row) {
        column.reset(walk->column->Clone());
        row.reset(walk->row->Clone());
        column->Next();
        if (column->AtEnd()) {
            column.reset(view->xAxis->FirstPosition()->Clone());
            row->Next();
        }
    }
    if (!column || !row || column->AtEnd() || row->AtEnd())
        return false;
    walk->column = std::move(column);
    walk->row = std::move(row);
    return true;
}

} // namespace

int32_t VisitNextCell(mmViewWin *view, GridCellWalk *walk, int32_t restart, int32_t finish) {
    if (!walk)
        return 1;
    if (finish) {
        walk->column.reset();
        walk->row.reset();
        return 1;
    }
    if (!view || !view->HasParts())
        return 1;
    if (restart && view->xAxis->CellCount() == 0)
        return 1;
    VDisplayItem *item = nullptr;
    if (walk->flags) {
        std::unique_ptr<VPos> column(walk->column ? walk->column->Clone() : nullptr);
        std::unique_ptr<VPos> row(walk->row ? walk->row->Clone() : nullptr);
        item = NextCellInRange(view->selection, &column, &row, restart != 0);
        if (!item)
            return 1;
        walk->column = std::move(column);
        walk->row = std::move(row);
    } else {
        if (!StepWalkOverGrid(view, walk, restart != 0))
            return 1;
        item = view->selection->DisplayItemAt(walk->row.get(), walk->column.get());
    }
    if (!item)
        return 1;
    const uintptr_t kept = AppStateWord(kWordSuppressed);
    SetAppStateWord(kWordSuppressed, 1);
    item->DoObjectCommand(view, kObjectCommandTemplate,
                          reinterpret_cast<uintptr_t>(static_cast<CellTemplateRequest *>(walk)), nullptr);
    SetAppStateWord(kWordSuppressed, kept);
    return 0;
}
