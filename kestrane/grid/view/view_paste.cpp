// Pasting tables of text into a worksheet.
#include "kestrane/grid/view/view_paste.h"

#include <cstring>
#include <memory>
#include <string>

#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/grid/model/display_items.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/grid_undo.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/containers.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/user/clipboard.h"
#include "platform/user/user.h"

namespace {

// The status-bar pane of the record count.
constexpr int kRecordCountStatusPane = 11;

// The positions of the selection's block, put back after the paste.
struct KeptCorners {
    explicit KeptCorners(VCellCorners &c) : corners(c) {
        VPos *from[4] = {c.startX, c.startY, c.endX, c.endY};
        for (int i = 0; i < 4; ++i)
            kept[i].reset(ClonePosition(from[i]));
    }
    ~KeptCorners() {
        VPos **held[4] = {&corners.startX, &corners.startY, &corners.endX, &corners.endY};
        for (int i = 0; i < 4; ++i) {
            delete *held[i];
            *held[i] = ClonePosition(kept[i].get());
        }
    }
    VCellCorners &corners;
    std::unique_ptr<VPos> kept[4];
};

// A clone of from moved on by steps (stopping at the axis's last position).
VPos *Advanced(const VPos *from, int steps) {
    VPos *p = ClonePosition(from);
    if (!p)
        return nullptr;
    for (; steps > 0; --steps) {
        std::unique_ptr<VPos> next(p->Clone());
        next->Next();
        if (next->AtEnd())
            break;
        delete p;
        p = next.release();
    }
    return p;
}

// A new record begun after the last row; the rows show it as the row after
// the last. False when the table takes none.
bool BeginRecordAfterLast(VRecordAxis *records) {
    const TableID main = ViewMainTable();
    RecordCopy blank(NewRecordCopy(main));
    if (!blank.record)
        return false;
    SetDocumentRecord(blank.record);
    if (!CurrentRecord() || !BeginNewMainPart(CurrentRecord(), main))
        return false;
    if (records->countKnown)
        records->SetRecordCount(records->recordCount + 1);
    return true;
}

// Room of a field's display name.
constexpr size_t kFieldNameRoom = 96;

// The characters a text field holds (its declared length); -1 for a field
// of another type or one the join does not know.
int32_t TextFieldRoom(FieldID field) {
    DocumentData *d = Doc();
    AJoin *join = d ? static_cast<AJoin *>(d->join) : nullptr;
    const AFieldEntry *e = join && field && field != kNoFieldId ? JoinGetField(join, field) : nullptr;
    return e && e->desc.type == kFieldText ? int32_t(e->desc.width) : -1;
}

// A pasted text longer than its text field takes is cut to the field's
// length, as typing stops there, and the user is told once a paste.
void CutToFieldLength(VItem *columnItem, AString *text, bool *told) {
    const FieldID field = columnItem ? columnItem->GetFieldId() : 0;
    const int32_t room = TextFieldRoom(field);
    if (room < 0 || std::strlen(text->c_str()) <= size_t(room))
        return;
    const std::string cut(text->c_str(), size_t(room));
    *text = cut.c_str();
    if (*told)
        return;
    *told = true;
    char name[kFieldNameRoom] = "";
    if (DocumentData *d = Doc(); d && d->join)
        JoinFieldDisplayName(static_cast<AJoin *>(d->join), field, name, sizeof name, 0);
    ShowMessageById(kMsgFieldTooLong, MB_ICONINFORMATION, static_cast<const char *>(name), room);
}

uint32_t TypeMaskOf(const AFieldIDArray *fields) {
    DocumentData *d = Doc();
    return fields && d && d->join ? FieldArrayTypeMask(*fields, static_cast<AJoin *>(d->join)) : 0;
}

} // namespace

AFieldIDArray *CollectSelectionFields(mmViewWin *view, int32_t fromCells) {
    if (!view || !view->HasParts() || view->IsSelectionInComposite())
        return nullptr;
    std::unique_ptr<AFieldIDArray> fields(view->xAxis->SelectedFieldIds(new AFieldIDArray()));
    if (fields && fields->GetSize() > 0)
        return fields.release();
    const VCellCorners &c = view->selection->corners;
    if (!fields || !fromCells || !c.startX)
        return nullptr;
    std::unique_ptr<VPos> walk(c.startX->Clone());
    while (walk && !walk->AtEnd()) {
        if (VItem *item = view->xAxis->ItemAt(walk.get()))
            fields->Add(item->GetFieldId());
        if (!c.endX || walk->IsGreaterOrEqual(*c.endX))
            break;
        walk->Next();
    }
    return fields->GetSize() > 0 ? fields.release() : nullptr;
}

uint32_t SelectionFieldTypeMask(mmViewWin *view) {
    std::unique_ptr<AFieldIDArray> fields(CollectSelectionFields(view, 1));
    if (!fields && view && view->HasParts() && view->selection->anchor.first)
        if (VItem *item = view->xAxis->ItemAt(view->selection->anchor.first)) {
            fields = std::make_unique<AFieldIDArray>();
            fields->Add(item->GetFieldId());
        }
    return TypeMaskOf(fields.get());
}

int32_t PasteRefusalFor(uint32_t mask, int32_t *typeText) {
    if (typeText)
        *typeText = 0;
    if (!(mask & kPasteRefusedTypes))
        return 0;
    const int32_t text = (mask & kPasteTypePicture)   ? IDS_TYPE_PICTURE
                         : (mask & kPasteTypeFormula) ? IDS_TYPE_FORMULA
                                                      : 0;
    if (typeText)
        *typeText = text;
    return text ? kMsgPasteFieldTypeRefuses : kMsgPasteFieldsRefuse;
}

TextTable *PasteTableFromBytes(const uint8_t *data, size_t size, bool tvText) {
    return tvText ? TextTable::FromTvTextBytes(data, size) : TextTable::FromTextBytes(data, size);
}

int32_t PasteTextTable(mmViewWin *view, const TextTable &table, int32_t *rowsWritten, int32_t *recordsAdded) {
    int32_t written = 0, added = 0;
    bool stopped = false;
    VCellCorners &c = view->selection->corners;
    const VRange &anchor = view->selection->anchor;
    std::unique_ptr<VPos> firstColumn(ClonePosition(c.startX ? c.startX : anchor.first));
    std::unique_ptr<VPos> row(ClonePosition(c.startY ? c.startY : anchor.second));
    auto *records = dynamic_cast<VRecordAxis *>(view->GetRecordAxis());
    DocumentData *d = Doc();
    const bool find = d && (d->modeWord & kModeFind);
    if (!firstColumn || !row)
        return 1;
    WaitCursorOn();
    bool onNewRecord = false;
    bool toldTooLong = false;
    for (int r = table.FirstRow(); r < table.RowCount() && !stopped; ++r) {
        // The row's record becomes the document's, where its cells write.
        if (records && !onNewRecord)
            SetDocumentRecordFrom(row.get());
        VItem *rowItem = view->yAxis->ItemAt(row.get());
        std::unique_ptr<VPos> column(firstColumn->Clone());
        for (int k = 0; k < table.ColumnCount() && !stopped && !column->AtEnd(); ++k) {
            VItem *columnItem = view->xAxis->ItemAt(column.get());
            VDisplayItem *cell = view->selection->DisplayItemAt(row.get(), column.get());
            AString text;
            table.CellText(r, k, &text);
            CutToFieldLength(columnItem, &text, &toldTooLong);
            if (!cell || !rowItem || !columnItem || !cell->GetEditText(rowItem, columnItem, nullptr, 0, 0, nullptr) ||
                !cell->SetCellText(rowItem, columnItem, text.c_str()))
                stopped = true;
            column->Next();
        }
        if (records) {
            // The row is written as a move off it would write it; a refusal
            // drops the row's change.
            if (!stopped && !LeaveGridRecord(view, 0, 0))
                stopped = true;
            // The rows standing on the record written show it as written
            // (the current row is read back from them below).
            if (!stopped)
                if (AJoinRecord *written = CurrentRecord())
                    UpdateRecordPositions(view, written, written);
            if (stopped && !find) {
                int32_t reverted = 0;
                if (AJoinRecord *record = CurrentRecord())
                    RevertRecord(record, &reverted);
                if (onNewRecord && added) {
                    --added;
                    if (records->countKnown)
                        records->SetRecordCount(records->recordCount - 1);
                }
            }
        }
        if (stopped)
            break;
        ++written;
        // A new record written is the last row now, on the stored record.
        if (onNewRecord) {
            row.reset(ClonePosition(view->yAxis->LastPosition()));
            // Read now: a record begun later would be taken for it.
            static_cast<VRecordPos *>(row.get())->GetViewRecordBuffer();
        }
        onNewRecord = false;
        if (r + 1 >= table.RowCount())
            break;
        std::unique_ptr<VPos> next(row->Clone());
        next->Next();
        if (next->AtEnd()) {
            if (!records || !BeginRecordAfterLast(records)) {
                stopped = true;
                break;
            }
            ++added;
            onNewRecord = true;
            row->flags &= uint16_t(~kPosLastReached);
            next.reset(row->Clone());
            next->Next();
            if (next->AtEnd()) {
                stopped = true;
                break;
            }
        }
        row = std::move(next);
    }
    WaitCursorOff();
    if (records && view->selection->anchor.second)
        SetDocumentRecordFrom(view->selection->anchor.second);
    if (rowsWritten)
        *rowsWritten = written;
    if (recordsAdded)
        *recordsAdded = added;
    if (records && added) {
        for (VHeaderPane *h : view->rowHeaders)
            if (h && h->firstPosition)
                h->firstPosition->flags &= uint16_t(~kPosLastReached);
        UpdateScrollBars(view, 1, 1);
        if (GridViewServices().updateStatusPane)
            GridViewServices().updateStatusPane(kRecordCountStatusPane);
    }
    return stopped ? 1 : 0;
}

int32_t RenderCopyView(mmViewWin *view, int32_t queryOnly, TextTable *given) {
    if (!view || !view->HasParts() || !view->GetRecordAxis())
        return 0;
    VAxis *other = view->GetOtherAxis();
    VRange &anchor = view->selection->anchor;
    if (!other || other->IsLevelEmpty(0) || !anchor.first || !anchor.second)
        return 0;
    // A picture column takes the clipboard's picture into the current
    // record's field through the cell's template (a table given to paste is
    // text, and goes on below).
    VItem *anchorItem = other->ItemAt(anchor.first);
    if (!queryOnly && !given && anchorItem && (anchorItem->flags & kItemTypeClassMask) == kItemTypePicture) {
        if (VDisplayItem *cell = view->selection->DisplayItemAt(anchor.second, anchor.first))
            cell->DoObjectCommand(view, ObjMsgEditCommand, WM_PASTE, CurrentRecord());
        PrepareGridRecordEdit(view, 0);
        return 1;
    }
    const UINT tvFormat = TvTextFormat();
    if (!given && !IsClipboardFormatAvailable(tvFormat) && !IsClipboardFormatAvailable(CF_TEXT))
        return 0;
    if (queryOnly)
        return 1;
    std::unique_ptr<TextTable> read;
    bool opened = false;
    if (!given) {
        opened = OpenClipboard(AppState().mainFrame ? AppState().mainFrame : view->HostWindow());
        if (!opened)
            return 0;
        // Both present: the program's own table wins.
        if (HANDLE h = GetClipboardData(tvFormat))
            read.reset(TextTable::FromTvText(HGLOBAL(h)));
        else
            read.reset(TextTable::FromText(HGLOBAL(GetClipboardData(CF_TEXT))));
    }
    const TextTable &table = given ? *given : *read;
    {
        VCellCorners &c = view->selection->corners;
        KeptCorners kept(c);
        // The block the table covers, from the current cell.
        VPos *startX = ClonePosition(c.startX ? c.startX : anchor.first);
        VPos *startY = ClonePosition(c.startY ? c.startY : anchor.second);
        delete c.startX;
        delete c.startY;
        delete c.endX;
        delete c.endY;
        c.startX = startX;
        c.startY = startY;
        c.endX = Advanced(startX, table.ColumnCount() - 1);
        c.endY = Advanced(startY, table.RowCount() - 1);
        const int32_t columnsFromAnchor = other->CellCount() - startX->GetIndex();
        const bool fits = columnsFromAnchor >= table.ColumnCount();
        // The fields of the block must take text.
        std::unique_ptr<AFieldIDArray> fields(CollectSelectionFields(view, 1));
        int32_t typeText = 0;
        const int32_t refusal = PasteRefusalFor(TypeMaskOf(fields.get()), &typeText);
        if (!refusal && (given || table.IsUsable()) && fits && table.RowCount() > 0) {
            // The cells about to be overwritten, for Edit > Undo.
            HWND window = AppState().currentViewWindow ? AppState().currentViewWindow : view->HostWindow();
            SetPropA(window, "CopyViewRender", HANDLE(uintptr_t(1)));
            HGLOBAL before = RenderGridText(view, tvFormat);
            RemovePropA(window, "CopyViewRender");
            view->RememberGridState(before ? new AGridContentUndoRecord(view, c.startX, c.startY, before) : nullptr);
            int32_t rows = 0, added = 0;
            PasteTextTable(view, table, &rows, &added);
            InvalidateRect(view->HostWindow(), nullptr, FALSE);
        } else if (!fits) {
            ShowMessageById(kMsgPasteTooManyColumns, MB_ICONSTOP);
        } else if (refusal) {
            char name[64] = "";
            if (typeText)
                LoadResString(typeText, name, int(sizeof name));
            if (typeText)
                ShowMessageById(refusal, MB_ICONSTOP, static_cast<const char *>(name));
            else
                ShowMessageById(refusal, MB_ICONSTOP);
        }
    }
    if (opened)
        CloseClipboard();
    return 1;
}
