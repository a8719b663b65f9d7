#include "kestrane/grid/model/display_items.h"

#include <cmath>
#include <cstring>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/pictplus.h"
#include "kestrane/grid/model/cell_template.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/res/kestrane_ids.h"
#include "zvsqry01/services.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/numbertext.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

namespace {

CellTextInfo g_lastText{};

// Frees the current text block (always our own copy).
void DropTextBlock() {
    if (HGLOBAL old = CurrentTextBlock())
        GlobalFree(old);
    SetCurrentTextBlock(nullptr);
}

// A copy of the field's text-block value as the current text block: the
// record layer's block goes back at once, so nothing depends on the record
// living on.
void TakeTextBlock(FieldID field, AJoinRecord *record) {
    uint32_t size = 0;
    HGLOBAL block = record ? GetFieldValueHandle(field, record, &size) : nullptr;
    if (!block)
        return;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size + 1);
    if (copy) {
        auto *to = static_cast<char *>(GlobalLock(copy));
        const void *from = GlobalLock(block);
        if (to && from)
            std::memcpy(to, from, size);
        if (to)
            to[size] = '\0';
        GlobalUnlock(block);
        GlobalUnlock(copy);
    }
    ReleaseFieldValueHandle(block, field, record);
    SetCurrentTextBlock(copy);
}

// The field item and record of a cell: the field comes from itemB, the
// record from itemA; when itemB has no field the roles swap.
void CellSource(VItem *itemA, VItem *itemB, VItem **fieldItem, AJoinRecord **record, FieldID *field) {
    *fieldItem = itemB;
    *field = itemB ? itemB->GetFieldId() : 0;
    *record = itemA ? itemA->GetRecordBuffer() : nullptr;
    if (*field == 0) {
        *fieldItem = itemA;
        *field = itemA ? itemA->GetFieldId() : 0;
        *record = itemB ? itemB->GetRecordBuffer() : nullptr;
    }
}

// Where an edited cell's value comes from, and whether the document finds.
struct EditSource {
    VItem *fieldItem = nullptr;
    AJoinRecord *record = nullptr;
    FieldID field = 0;
    bool findMode = false;
};

EditSource EditSourceOf(VItem *rowItem, VItem *columnItem) {
    EditSource s;
    CellSource(rowItem, columnItem, &s.fieldItem, &s.record, &s.field);
    const DocumentData *doc = Doc();
    s.findMode = doc && (doc->modeWord & kModeFind);
    return s;
}

bool IsTextBlockItem(const VItem *item) { return item && (item->flags & kItemTypeClassMask) == kItemTypeTextBlock; }

// Fixes the border flags of an item's format copy by whether it has a
// line colour.
void MarkBorders(VCellFormat *f, uint16_t bits) {
    if (f->HasLineColour())
        f->flags |= bits;
    else
        f->flags &= static_cast<uint16_t>(~bits);
}

int32_t RoundedLine(int32_t lineHeight, int32_t extra) {
    const int32_t d = ZoomDivisor();
    return d * ((lineHeight + d - 1) / d + extra);
}

// The display template: a picture field object of no field of its own,
// without frame, fill or shadow, made on first use (with a current join).
// Each use gives it a fresh block holding the field it stands for.
DesignObject *DisplayTemplate() {
    static DesignObject templ{};
    static bool made = false;
    if (!made) {
        templ = DesignObject{};
        templ.prevTab = kNotInTabOrder;
        SetObjectKindProc(ObjPictPlus, &templ);
        PicturePlusCreateSpec spec;
        spec.flags = kTemplatePictureBase;
        if (!SendObjectMessage(&templ, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&spec)))
            return nullptr;
        templ.kindData = 0; // its block goes with the sub-heap
        templ.style.lineColour = kColourNone;
        templ.style.fillColour = kColourNone;
        templ.style.shadowColour = kColourNone;
        made = true;
    }
    return &templ;
}

bool GiveDisplayTemplateField(DesignObject *templ, FieldID field) {
    AJoin *join = CurrentJoin();
    void *block = join ? SubAlloc(kSubZeroFill, kFieldDataPrefix + kPictureFieldFixedPart + 1, join->subHeap) : nullptr;
    if (!block)
        return false;
    templ->kindData = reinterpret_cast<uintptr_t>(block);
    SetFieldDataWord(templ, kFbFieldId, field);
    return true;
}

// Object commands that run on the document's current record.
bool RunsOnCurrentRecord(int32_t code) { return code == 24 || code == 33 || code == 39 || code == 45; }

} // namespace

// ---------------------------------------------------------------------------

VDisplayBase::VDisplayBase() { EnsureCellTextBuffer(kCellTextBufferSize); }

const VCellFormat *VDisplayBase::GetEffectiveFormat(GridViewHost *view, VItem *, VItem *, VCellFormat *) {
    return view ? view->DefaultCellFormat() : nullptr;
}

int32_t VDisplayBase::Paint(HDC dc, GridViewHost *view, int32_t x, int32_t y, VItem *rowItem, VItem *columnItem) {
    if (!dc || !rowItem || !columnItem)
        return 0;
    RECT cell{x, y, x + columnItem->GetDrawSize() - ZoomDivisor(), y + rowItem->GetDrawSize()};
    VCellFormat scratch;
    const VCellFormat *f = GetEffectiveFormat(view, rowItem, columnItem, &scratch);
    if (!f)
        f = &scratch;
    SelectDrawStyle(f->style, kSelectFont);
    GetCellText(rowItem, columnItem, f);
    const uint16_t align =
        (f->flags & kFmtExplicitAlign) ? (f->style.font.fontFlags & kAlignMask) : DefaultAlignment(columnItem);
    UINT dt = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
    if (align & kAlignCentre)
        dt |= DT_CENTER;
    else if (align & kAlignRight)
        dt |= DT_RIGHT;
    if (view && (view->RenderFlags() & kRenderMeasuring))
        return 0;
    RECT r = cell;
    DrawTextA(dc, CellTextBuffer(), -1, &r, dt);
    return 1;
}

// ---------------------------------------------------------------------------

VDisplayItem::VDisplayItem(const VPos *row, const VPos *column, VCellFormat *own)
    : ownRow(row ? row->Clone() : nullptr), ownColumn(column ? column->Clone() : nullptr), format(own) {}

const CellTextInfo &VDisplayItem::LastCellText() { return g_lastText; }

int32_t VDisplayItem::GetCellText(VItem *itemA, VItem *itemB, const VCellFormat *fmt) {
    DropTextBlock();
    SetCellTextBuffer("");
    VItem *fieldItem = nullptr;
    AJoinRecord *record = nullptr;
    FieldID field = 0;
    CellSource(itemA, itemB, &fieldItem, &record, &field);
    g_lastText = CellTextInfo{false, false, field};
    const char *defined = fieldItem ? fieldItem->GetText() : nullptr;
    if (defined && defined[0]) {
        SetCellTextBuffer(kCellErrorText);
        g_lastText.error = true;
        return 1;
    }
    if (IsTextBlockItem(fieldItem)) {
        TakeTextBlock(field, record);
        g_lastText.textBlock = true;
        return 1;
    }
    if (record && field) {
        // The formatter writes at most 256 bytes into the 512-byte buffer.
        char *buffer = CellTextBuffer();
        const int32_t option = fmt ? fmt->option : 0;
        if (GetFieldText(buffer, kCellTextFormatSize, field, option, record) < 0)
            buffer[0] = '\0';
        else if (!(option & kOptionMask))
            ShowFieldDecimals(record->join, buffer, kCellTextFormatSize, field); // 12.50 as the form shows it
        buffer[kCellTextFormatSize - 1] = '\0';
    }
    return 1;
}

const char *VDisplayItem::GetTextOrNull(VItem *columnItem, VItem *rowItem) {
    return GetCellText(rowItem, columnItem, nullptr) ? CellTextBuffer() : nullptr;
}

uint16_t VDisplayItem::DefaultAlignment(VItem *columnItem) {
    return columnItem && (columnItem->flags & kItemTypeClassMask) == kItemTypeNumber ? kAlignDefaultNumber
                                                                                     : kAlignDefaultText;
}

const VCellFormat *VDisplayItem::GetEffectiveFormat(GridViewHost *view, VItem *rowItem, VItem *columnItem,
                                                    VCellFormat *scratch) {
    if (format)
        return format.get();
    if (columnItem && columnItem->GetCellFormat() && scratch) {
        scratch->Assign(*columnItem->GetCellFormat());
        MarkBorders(scratch, kFmtBorder1 | kFmtBorder3);
        return scratch;
    }
    if (rowItem && rowItem->GetCellFormat() && scratch) {
        scratch->Assign(*rowItem->GetCellFormat());
        MarkBorders(scratch, kFmtBorder2 | kFmtBorder4);
        return scratch;
    }
    if (view && view->ColumnAxis())
        return &view->ColumnAxis()->cellFormat;
    return view ? view->DefaultCellFormat() : nullptr;
}

uint16_t CellAlignment(const VCellFormat &format, VItem *columnItem, bool errorCell) {
    if (format.flags & kFmtExplicitAlign)
        return format.style.font.fontFlags & kAlignMask;
    if (errorCell || (columnItem && (columnItem->flags & kItemTypeClassMask) == kItemTypeNumber))
        return kAlignDefaultNumber;
    return kAlignDefaultText;
}

bool CellTextOnOneLine(const char *text, bool textBlock, uint32_t renderFlags) {
    if (renderFlags & kRenderCopy)
        return true;
    return !textBlock && !std::strpbrk(text ? text : "", "\r\n\t");
}

bool CellHoldsFewerCharacters(HDC dc, const RECT &cell, size_t length) {
    TEXTMETRICA tm{};
    if (!GetTextMetricsA(dc, &tm) || tm.tmHeight <= 0 || tm.tmAveCharWidth <= 0)
        return false;
    const int64_t lines = (cell.bottom - cell.top) / tm.tmHeight;
    const int64_t columns = (cell.right - cell.left) / tm.tmAveCharWidth;
    return lines * columns < int64_t(length);
}

WrappedText PlaceWrappedText(HDC dc, const char *text, int length, const RECT &cell, uint16_t align, int32_t inset,
                             int32_t pixel) {
    WrappedText w{cell, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS, 0};
    if (align & kAlignLeft)
        w.block.left += inset;
    else if (align & kAlignRight)
        w.block.right -= inset, w.format |= DT_RIGHT;
    else
        w.format |= DT_CENTER;
    RECT measured = w.block;
    DrawTextA(dc, text, length, &measured, w.format | DT_CALCRECT);
    w.spare = (cell.bottom - cell.top) - (measured.bottom - measured.top) - pixel;
    if (align & kAlignBottom)
        OffsetRect(&w.block, 0, w.spare);
    else if (align & kAlignMiddle)
        OffsetRect(&w.block, 0, w.spare / 2);
    return w;
}

int32_t VDisplayItem::Paint(HDC dc, GridViewHost *view, int32_t x, int32_t y, VItem *rowItem, VItem *columnItem) {
    if (!dc || !view || !rowItem || !columnItem)
        return 0;
    const int32_t pixel = ZoomDivisor();
    RECT cell{x, y, x + columnItem->GetDrawSize() - pixel, y + rowItem->GetDrawSize()};
    VCellFormat scratch;
    const bool own = format || columnItem->GetCellFormat() || rowItem->GetCellFormat();
    const VCellFormat *f = own ? GetEffectiveFormat(view, rowItem, columnItem, &scratch)
                               : (view->ColumnAxis() ? &view->ColumnAxis()->cellFormat : view->DefaultCellFormat());
    if (!f)
        f = &scratch;
    view->CellFormatUsed(*f);
    const uint32_t render = view->RenderFlags();
    VItem *fieldItem = nullptr;
    AJoinRecord *record = nullptr;
    FieldID field = 0;
    CellSource(rowItem, columnItem, &fieldItem, &record, &field);
    if (render & kRenderChangedCells) {
        if (record && field && IsFieldChanged(record, field) && view->Window()) {
            RECT r = cell;
            LPtoDP(dc, reinterpret_cast<POINT *>(&r), 2);
            InvalidateRect(view->Window(), &r, FALSE);
            return 1;
        }
        return 0;
    }
    // Picture cells are drawn by the picture-field object procedure, which
    // is not here yet: the cell is only filled.
    if (fieldItem && (fieldItem->flags & kItemTypeClassMask) == kItemTypePicture) {
        const COLORREF oldBack = SetBkColor(dc, f->style.fillColour & kColourMask);
        ExtTextOutA(dc, cell.left, cell.top, ETO_OPAQUE | ETO_CLIPPED, &cell, "", 0, nullptr);
        SetBkColor(dc, oldBack);
        return 1;
    }
    if (!own && (render & kRenderSharedStyleSelected)) {
        // The shared default style is selected already.
    } else {
        SelectDrawStyle(f->style, kSelectFont);
    }
    view->SetRenderFlags(own ? (view->RenderFlags() & ~kRenderSharedStyleSelected)
                             : (view->RenderFlags() | kRenderSharedStyleSelected));
    // The text.
    bool errorCell = false;
    const char *definedText = columnItem->GetText();
    std::string text;
    if (definedText && definedText[0]) {
        char marker[kCellErrorMarkerSize] = {};
        LoadResString(IDS_GRID_CELL_ERROR, marker, kCellErrorMarkerSize);
        text = marker;
        errorCell = true;
    } else {
        GetCellText(rowItem, columnItem, f);
        if (HGLOBAL block = CurrentTextBlock()) {
            if (const char *p = static_cast<const char *>(GlobalLock(block)))
                text = p;
            GlobalUnlock(block);
        } else {
            text = CellTextBuffer();
        }
    }
    const bool textBlock = !errorCell && IsTextBlockItem(fieldItem);
    const uint16_t align = CellAlignment(*f, columnItem, errorCell);
    if (render & kRenderTextOutput) {
        view->OutputText(text.c_str());
        return 1;
    }
    const int32_t inset = kCellTextInset * pixel;
    if (CellTextOnOneLine(text.c_str(), textBlock, render)) {
        HDC measure = (render & kRenderCopy) && AppState().alternateDC ? AppState().alternateDC : dc;
        SIZE s{};
        GetTextExtentPoint32A(measure, text.c_str(), static_cast<INT>(text.size()), &s);
        int32_t tx = cell.left + inset;
        if (align & kAlignCentre)
            tx = (cell.left + cell.right - s.cx) / 2;
        else if (align & kAlignRight)
            tx = cell.right - inset - s.cx;
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        const int32_t ty = cell.bottom - RoundedLine(tm.tmHeight + tm.tmExternalLeading, 2);
        ExtTextOutA(dc, tx, ty, ETO_OPAQUE | ETO_CLIPPED, &cell, text.c_str(), static_cast<UINT>(text.size()), nullptr);
        return 1;
    }
    // Several lines.
    WrappedText wrapped = PlaceWrappedText(dc, text.c_str(), -1, cell, align, inset, pixel);
    const bool vertical = align & (kAlignMiddle | kAlignBottom);
    if (wrapped.spare > 0 && vertical && CellHoldsFewerCharacters(dc, cell, text.size())) {
        // Room to spare in height, yet too little for the whole text: the
        // text starts at the top, where it reads from its beginning.
        wrapped = PlaceWrappedText(dc, text.c_str(), -1, cell, uint16_t(align & ~(kAlignMiddle | kAlignBottom)), inset,
                                   pixel);
    }
    const int saved = SaveDC(dc);
    if (wrapped.spare < 0 && vertical) {
        // The block was moved outside the cell to show its lines at the
        // cell's foot: the cell clips, the text itself must not (its own
        // rectangle no longer meets the cell).
        IntersectClipRect(dc, cell.left, cell.top, cell.right, cell.bottom);
        wrapped.format |= DT_NOCLIP;
    }
    ExtTextOutA(dc, cell.left, cell.top, ETO_OPAQUE | ETO_CLIPPED, &cell, "", 0, nullptr);
    DrawTextA(dc, text.c_str(), -1, &wrapped.block, wrapped.format);
    RestoreDC(dc, saved);
    if (textBlock)
        DropTextBlock();
    return 1;
}

int32_t VDisplayItem::GetEditText(VItem *rowItem, VItem *columnItem, char *buffer, int32_t bufferSize, int32_t mode,
                                  std::string *holder) {
    if (rowItem && columnItem && rowItem->GetFieldId() && columnItem->GetFieldId())
        return 0;
    const EditSource src = EditSourceOf(rowItem, columnItem);
    VItem *fieldItem = src.fieldItem;
    AJoinRecord *record = src.record;
    const FieldID field = src.field;
    const bool findMode = src.findMode;
    bool made = false;
    SetCellTextBuffer("");
    if (columnItem && columnItem->GetFieldId() == kNoFieldId && (columnItem->flags & kItemNoField)) {
        if (findMode)
            return 0;
        SetCellTextBuffer(columnItem->GetText());
        made = true;
    } else if (findMode || (FieldTable(field) != kFieldTableCalculated && FieldTable(field) != kFieldTableAlias)) {
        int32_t message = 0;
        if (!record || !CheckFieldEditable(field, record, 1, &message))
            return 0;
        if (!PrepareFieldChange(record, field, nullptr, nullptr, nullptr))
            return 0;
        if (fieldItem && (fieldItem->flags & kItemTypeClassMask) == kItemTypePicture)
            return mode == 2;
        GetCellText(rowItem, columnItem, nullptr);
        if (HGLOBAL blockHandle = CurrentTextBlock()) {
            if (const char *p = static_cast<const char *>(GlobalLock(blockHandle)))
                SetCellTextBuffer(p);
            GlobalUnlock(blockHandle);
        }
        made = true;
    } else if (fieldItem && fieldItem->GetText() && fieldItem->GetText()[0]) {
        // A calculated field: its formula is edited. The column's text
        // (a formula that failed) is handed out as it stands.
        SetCellTextBuffer(fieldItem->GetText());
        made = true;
    } else if (AJoin *join = CurrentJoin()) {
        // Else the field's own formula.
        std::string formula(kCellTextBufferSize, '\0');
        if (JoinCalcFieldText(join, field, formula.data(), int32_t(formula.size())) == 0) {
            SetCellTextBuffer(formula.c_str());
            made = true;
        }
    }
    if (!made)
        return 0;
    if (buffer && bufferSize > 0) {
        std::strncpy(buffer, CellTextBuffer(), static_cast<size_t>(bufferSize));
        buffer[bufferSize - 1] = '\0';
    } else if (holder) {
        *holder = CellTextBuffer();
    }
    return 1;
}

int32_t VDisplayItem::SetCellText(VItem *rowItem, VItem *columnItem, const char *text) {
    if (!columnItem || !rowItem)
        return 0;
    const FieldID field = columnItem->GetFieldId();
    AJoinRecord *record = rowItem->GetRecordBuffer();
    if (!record || !field)
        return 0;
    if (IsTextBlockItem(columnItem)) {
        const size_t n = text ? std::strlen(text) : 0;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n + 1);
        if (!block)
            return 0;
        if (char *p = static_cast<char *>(GlobalLock(block))) {
            std::memcpy(p, text ? text : "", n);
            p[n] = '\0';
        }
        GlobalUnlock(block);
        if (!SetRecordFieldFromHandle(field, record, block, static_cast<uint32_t>(n + 1), 0)) {
            GlobalFree(block);
            return 0;
        }
        return 1;
    }
    FieldConversion conversion{};
    return SetRecordFieldValue(record, field, text, &conversion, 0) == 0 ? 1 : 0;
}

VCellEditor *VDisplayItem::CreateEditor(GridViewHost *view, CellEditSite *site, VItem *rowItem, VItem *columnItem,
                                        uint32_t flags) {
    if (!site)
        return nullptr;
    const EditSource src = EditSourceOf(rowItem, columnItem);
    const FieldID field = src.field;
    VItem *fieldItem = src.fieldItem;
    if ((flags & kEditorMayFormula) && !src.findMode) {
        const bool noField = columnItem && columnItem->GetFieldId() == kNoFieldId && (columnItem->flags & kItemNoField);
        if (noField || FieldTable(field) == kFieldTableCalculated || FieldTable(field) == kFieldTableAlias)
            return new VFormulaEditor(site);
        // Picture cells wait for the picture design objects: no editor.
        if (fieldItem && (fieldItem->flags & kItemTypeClassMask) == kItemTypePicture)
            return nullptr;
    }
    // The column's template tells whether the cell lists values.
    DesignObject *templ =
        columnItem ? columnItem->MakeCellTemplate(view ? view->ColumnAxis() : nullptr, 0, 0) : nullptr;
    CellValueList list;
    list.listKind = templ ? GetFieldObjectListKind(templ) & kFieldListKind : 0;
    if (list.listKind) {
        list.field = field;
        for (uint32_t i = 0; i < 4; ++i)
            list.listFields[i] = FieldDataWord(templ, kFbListFieldIds + 4 * i);
        list.record = src.record;
        list.values = CopyValueBlock(HGLOBAL::FromValue(FieldDataWord(templ, kFbValueList)));
        list.findMode = src.findMode;
    }
    if (templ)
        DestroyCellTemplate();
    if (list.listKind)
        return new VValueListEditor(site, list);
    return new VFieldEditor(site, HWND());
}

int32_t VDisplayItem::DoObjectCommand(GridViewHost *view, int32_t code, uintptr_t argument, AJoinRecord *record) {
    VPos *column = ownColumn ? ownColumn.get() : currentColumn;
    VPos *row = ownRow ? ownRow.get() : currentRow;
    VAxis *columns = view ? view->ColumnAxis() : nullptr;
    VAxis *rows = view ? view->RowAxis() : nullptr;
    VItem *columnItem = columns && column ? columns->ItemAt(column) : nullptr;
    if (!columnItem)
        return 0;
    const bool picture = (columnItem->flags & kItemTypeClassMask) == kItemTypePicture;
    const FieldID field = columnItem->GetFieldId();
    DesignObject *templ = nullptr;
    if (picture) {
        templ = DisplayTemplate();
        if (templ && !GiveDisplayTemplateField(templ, field))
            templ = nullptr;
    } else {
        templ = columnItem->MakeCellTemplate(columns, kObjectCommandLength, 0);
    }
    if (!templ)
        return 0;
    VItem *rowItem = rows && row ? rows->ItemAt(row) : nullptr;
    AJoinRecord *rowRecord = rowItem ? rowItem->GetRecordBuffer() : nullptr;
    DocumentData *doc = Doc();
    int32_t answer = 0;
    if (code == kObjectCommandTemplate) {
        if (auto *request = reinterpret_cast<CellTemplateRequest *>(argument)) {
            request->templ = *templ;
            request->templ.proc = nullptr;
            request->templ.kindData = 0;
            if (request->record && rowRecord)
                CopyJoinRecordBody(request->record, rowRecord);
        }
    } else if (RunsOnCurrentRecord(code)) {
        auto *current = doc ? static_cast<AJoinRecord *>(doc->editState.record) : nullptr;
        if (current && PrepareFieldChange(current, field, nullptr, nullptr, nullptr))
            answer = int32_t(SendObjectMessage(templ, uint16_t(code), uint32_t(argument), uintptr_t(record)));
    } else if (doc && rowRecord) {
        void *kept = doc->editState.record;
        doc->editState.record = rowRecord;
        if (PrepareFieldChange(rowRecord, field, nullptr, nullptr, nullptr)) {
            answer = int32_t(SendObjectMessage(templ, uint16_t(code), uint32_t(argument), uintptr_t(record)));
            int32_t wroteNew = 0;
            CommitRecord(rowRecord, &wroteNew);
        }
        doc->editState.record = kept;
    }
    if (picture)
        templ->kindData = 0;
    else
        DestroyCellTemplate();
    return answer;
}
