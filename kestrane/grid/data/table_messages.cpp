// The object messages a table object answers through its grid.
#include "kestrane/grid/data/table_messages.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/data/table_object.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/cell_format.h"
#include "kestrane/grid/model/cell_range.h"
#include "kestrane/grid/model/cell_template.h"
#include "kestrane/grid/model/display_items.h"
#include "kestrane/grid/model/items.h"
#include "kestrane/grid/panes/pane.h"
#include "kestrane/grid/view/grid_undo.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_formats.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewwin/cell_editor.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kTableMsgDrawStyle = 7;
constexpr uint16_t kTableMsgCellFlagBits = 41;
constexpr uint16_t kTableMsgOption = 46;
constexpr uint16_t kTableMsgFont = 48;
constexpr uint16_t kTableMsgRemapTypeface = 55;
constexpr uint16_t kTableMsgCountTypeface = 56;
constexpr uint16_t kTableMsgRemapField = 70;
constexpr uint16_t kTableMsgRemapFormat = 73;
constexpr uint16_t kTableMsgColours = 78;
constexpr uint16_t kTableMsgShownFields = 85;
constexpr uint16_t kTableMsgJoinChanged = 126;
constexpr uint16_t kTableMsgGetText = 87;
constexpr uint16_t kTableMsgSpanValue = 102;
constexpr uint16_t kTableMsgText = 15;
constexpr uint16_t kTableMsgColumnFlags = 40;
constexpr uint16_t kTableMsgColumnOption = 72;
constexpr uint16_t kTableMsgColumnTemplate = 118;
// The picture and OLE item messages a cell passes to its column's field
// box: import a file (45), the item's commands (60), paste a picture
// (109), the item's state (110).
constexpr uint16_t kTableMsgImportFile = 45, kTableMsgItemCommand = 60, kTableMsgPastePicture = 109,
                   kTableMsgItemState = 110;
// Message 15: the text is asked for; the data names the column by heading.
constexpr uint32_t kTableTextWanted = 0x0040;
constexpr uint32_t kTableTextByHeading = 0x0100;
// The cell template flag message 72 reads for a column.
constexpr uint16_t kTableOptionFlag = 0x0800;
// Message 102: the span items' variant (a total's) rather than their kind.
constexpr uint32_t kTableSpanVariant = 0x40;
// Message 87: the text the pane keeps for the current cell rather than the
// one it shows.
constexpr uint32_t kTableTextKeptByPane = 0x40000;

constexpr uint32_t kTableNoColour = 0xff000000;
constexpr uint32_t kTableColourBits = 0x03ffffff;
constexpr uint32_t kTablePickFill = 1, kTablePickLine = 2, kTablePickText = 4;

// The colours a drawing-style change names (the CopyStyleAttributes mask)
// as the colour flags of a selection change.
uint32_t TableColourFlags(uint16_t copyMask) {
    uint32_t out = 0;
    if (copyMask & kCopyLineColour)
        out |= kSetLineColour;
    if (copyMask & kCopyFillColour)
        out |= kSetFillColour;
    if (copyMask & kCopyTextColour)
        out |= kSetTextColour;
    if (copyMask & kCopyShadowColour)
        out |= kSetShadowColour;
    return out;
}

ObjectResult TableDrawStyle(mmViewWin *view, uint32_t flags, uintptr_t data) {
    auto *style = reinterpret_cast<ObjectDrawStyle *>(data);
    if (!view || !style)
        return 0;
    SelectionStyle s;
    if (!(flags & kMsgSet)) {
        if (!GetSelectionCellStyle(view, kSelectionColours, &s))
            return 0;
        const FontSpec font = style->font;
        *style = s.colours;
        style->font = font;
        return 1;
    }
    s.colours = *style;
    ApplySelectionCellStyle(view, kSelectionColours, s, TableColourFlags(uint16_t(flags >> 16)));
    return 0;
}

ObjectResult TableCellFlagBits(mmViewWin *view, uint32_t flags, uintptr_t data) {
    if (!view)
        return 0;
    SelectionStyle s;
    if (flags & kMsgSet) {
        s.flagBits = uint16_t(flags & 0x000f);
        ApplySelectionCellStyle(view, kSelectionFlagBits, s, 0);
        return 0;
    }
    auto *out = reinterpret_cast<uint16_t *>(data);
    if (!out || !GetSelectionCellStyle(view, kSelectionFlagBits, &s))
        return 0;
    *out = uint16_t(s.flagBits & 0x000f);
    return 1;
}

ObjectResult TableOption(mmViewWin *view, uint32_t flags, uintptr_t data) {
    if (!view)
        return 0;
    SelectionStyle s;
    if (flags & kMsgSet) {
        s.option = uint16_t(data & 0x7fff);
        ApplySelectionCellStyle(view, kSelectionOption, s, 0);
        return 0;
    }
    if (!(flags & kMsgQuery) || !GetSelectionCellStyle(view, kSelectionOption, &s))
        return 0;
    if (auto *second = reinterpret_cast<uint16_t *>(data))
        *second = s.secondOption;
    return ObjectResult(s.option & 0x7fff);
}

ObjectResult TableFont(mmViewWin *view, uint32_t flags, uintptr_t data) {
    auto *words = reinterpret_cast<uint32_t *>(data);
    if (!view || !words)
        return 0;
    const uint32_t headers = (flags & kTableFontHeaders) ? uint32_t(kSelectionWithHeaders) : 0;
    SelectionStyle s;
    if (flags & kMsgQuery) {
        if (!GetSelectionCellStyle(view, kSelectionFont | headers, &s))
            return 0;
        words[0] = uint32_t(s.font.height);
        words[1] = uint32_t(s.font.typeface) | uint32_t(s.font.fontFlags) << 16;
        return 2;
    }
    if (!(flags & kMsgSet))
        return 0;
    s.font.height = int32_t(words[0]);
    s.font.typeface = uint16_t(words[1]);
    s.font.fontFlags = uint16_t(words[1] >> 16);
    return ApplySelectionCellStyle(view, kSelectionFont | headers, s, 0) ? 1 : 0;
}

ObjectResult TableColours(mmViewWin *view, uint32_t flags, uintptr_t data) {
    const uint32_t chosen = flags & 7;
    if (!chosen)
        return ObjectResult(kTableNoColour);
    if (!view)
        return 0;
    SelectionStyle s;
    if (flags & kMsgQuery) {
        auto *out = reinterpret_cast<uint32_t *>(data);
        if (!out || !GetSelectionCellStyle(view, kSelectionColours, &s))
            return 0;
        *out = (chosen & kTablePickFill)   ? s.colours.fillColour
               : (chosen & kTablePickLine) ? s.colours.lineColour
                                           : s.colours.textColour;
        return 1;
    }
    if (!(flags & kMsgSet))
        return 0;
    uint32_t colour = uint32_t(data);
    if (colour & ~kTableColourBits)
        colour = kTableNoColour;
    s.colours.fillColour = s.colours.lineColour = s.colours.textColour = colour;
    uint32_t which = 0;
    if (chosen & kTablePickFill)
        which |= kSetFillColour;
    if (chosen & kTablePickLine)
        which |= kSetLineColour;
    if (chosen & kTablePickText)
        which |= kSetTextColour;
    ApplySelectionCellStyle(view, kSelectionColours, s, which);
    return 0;
}

ObjectResult TableHeading(mmViewWin *view, uint32_t flags, uintptr_t data) {
    VItem *column = TableCurrentColumn(view);
    if (!column || !data)
        return 0;
    if (flags & kMsgQuery) {
        auto *buffer = reinterpret_cast<char *>(data);
        const char *heading = column->GetHeading() ? column->GetHeading() : "";
        const size_t length = std::min(std::strlen(heading), kTableHeadingBuffer - 1);
        std::memcpy(buffer, heading, length);
        buffer[length] = 0;
        return 1;
    }
    if (!(flags & kMsgSet))
        return 0;
    column->SetHeading(reinterpret_cast<const char *>(data));
    if (HWND host = view->HostWindow())
        InvalidateRect(host, nullptr, FALSE);
    return 1;
}

// The parts of the object's grid told of code with argument; for the
// renumberings and a join change the copy a live grid keeps for its undo
// is told too, so that an undo brings back no old numbers.
void NotifyTableGrid(DesignObject *o, mmViewWin *live, int32_t code, void *argument, bool withUndoCopy) {
    std::unique_ptr<AGridData> grid(ShareTableObjectGrid(o));
    if (grid)
        grid->NotifyParts(code, argument);
    if (withUndoCopy && live && live->undoRecord)
        if (AGridData *copy = live->undoRecord->SnapshotGrid())
            copy->NotifyParts(code, argument);
}

// The typeface counts of the program's count message are 16-bit words
// indexed by typeface; the grid's formats count into 32-bit ones.
void CountTableTypefaces(DesignObject *o, mmViewWin *live, uint16_t *counts) {
    const int32_t size = TypefaceFilledCount();
    if (!counts || size <= 0)
        return;
    std::vector<int32_t> wide(size_t(size), 0);
    TypefaceCounts request{wide.data(), size};
    NotifyTableGrid(o, live, kNotifyCountTypeface, &request, false);
    for (int32_t i = 0; i < size; ++i)
        counts[i] = uint16_t(counts[i] + wide[size_t(i)]);
}

void ReportTableFields(DesignObject *o, const MarkerFieldSource *source) {
    if (!source || !source->report)
        return;
    std::unique_ptr<AGridData> grid(ShareTableObjectGrid(o));
    if (!grid)
        return;
    grid->ForEachShownField(
        [](FieldID field, const std::vector<FieldID> *, void *user) {
            if (field && field != kNoFieldId)
                static_cast<const MarkerFieldSource *>(user)->report(uint32_t(field), 0, 0);
        },
        const_cast<MarkerFieldSource *>(source));
}

// The text of the current cell of a live worksheet whose active pane
// shows cells (an open cell editor's text first; with kTableTextKeptByPane
// the text the pane keeps for the cell) in a new moveable block, or none.
// With a heading the text is that of the column so headed (ignoring
// case), the current cell standing in it for the time of reading; no
// column so headed gives none.
HGLOBAL TableCellTextBlock(mmViewWin *view, uint32_t flags, const char *heading, int32_t *length) {
    std::string text;
    if (heading) {
        VAxis *columns = view->xAxis;
        VPos *first = columns ? columns->FirstPosition() : nullptr;
        std::unique_ptr<VPos> at(first ? first->Clone() : nullptr);
        if (!at || !view->HasCurrentCell() || !FindItemByHeading(columns, heading, at.get()))
            return HGLOBAL();
        VRange &anchor = view->selection->anchor;
        std::unique_ptr<VPos> kept(anchor.first->Clone());
        if (!kept || !anchor.first->Assign(*at))
            return HGLOBAL();
        if (flags & kTableTextKeptByPane) {
            const char *pane = view->activePane->CurrentCellText();
            text = pane ? pane : "";
        } else {
            view->activePane->GetCurrentText(nullptr, &text);
        }
        anchor.first->Assign(*kept);
    } else if (HWND editor = view->cellEditor ? view->cellEditor->Window() : HWND()) {
        const auto size = SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0);
        text.resize(size_t(std::max<LRESULT>(size, 0)) + 1);
        text.resize(size_t(std::max<LRESULT>(
            SendMessageA(editor, WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(text.data())), 0)));
    } else if (!view->HasCurrentCell()) {
        return HGLOBAL();
    } else if (flags & kTableTextKeptByPane) {
        const char *kept = view->activePane->CurrentCellText();
        text = kept ? kept : "";
    } else {
        view->activePane->GetCurrentText(nullptr, &text);
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    char *p = block ? static_cast<char *>(GlobalLock(block)) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return HGLOBAL();
    }
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    if (length)
        *length = int32_t(text.size() + 1);
    return block;
}

bool ShowsCellText(mmViewWin *view) {
    return view && view->HasParts() && !view->IsSelectionInComposite() && view->activePane &&
           view->activePane->IsDataPane();
}

// Message 87: the current cell's text into the request.
ObjectResult TableCellText(mmViewWin *view, uint32_t flags, FieldTextRequest *request) {
    if (!ShowsCellText(view))
        return 0;
    if (flags & kMsgQuery)
        return view->HasCurrentCell() ? 1 : 0;
    if (!request)
        return 0;
    int32_t length = 0;
    HGLOBAL block = TableCellTextBlock(view, flags, nullptr, &length);
    if (!block)
        return 0;
    request->text = block;
    request->length = length;
    request->owned = 1;
    return 1;
}

// Message 15: the current cell's text (or, with kTableTextByHeading, the
// text of the column whose heading is in data) as a new block the caller
// frees; only when the text is asked for (kTableTextWanted).
ObjectResult TableText(mmViewWin *view, uint32_t flags, uintptr_t data) {
    if (!(flags & kTableTextWanted) || !ShowsCellText(view))
        return 0;
    if (flags & kMsgQuery)
        return view->HasCurrentCell() ? 1 : 0;
    const char *heading = (flags & kTableTextByHeading) && data ? reinterpret_cast<const char *>(data) : nullptr;
    return ObjectResult(TableCellTextBlock(view, flags, heading, nullptr).Value());
}

// A field box template of column (its cells' template) gets message with
// flags and data as a form's field box would; the column takes back what
// the template's flags and options became. The template's flag word, 0
// when none could be made.
ObjectResult ThroughColumnTemplate(VItem *column, VAxis *axis, uint16_t message, uint32_t flags, uintptr_t data) {
    auto *own = dynamic_cast<VColumn *>(column);
    DesignObject *templ = own ? own->MakeCellTemplate(axis, 0, 0) : nullptr;
    if (!templ)
        return 0;
    BoundFieldObjectProc(templ, message, flags, data);
    own->SetListFromFieldObject(templ, 1);
    const uint16_t word = templ->flags;
    DestroyCellTemplate();
    return word;
}

// Message 40: the flag word of the column at the current cell (its cell
// template flags); a change goes through its template.
ObjectResult TableColumnFlags(mmViewWin *view, uint32_t flags, uintptr_t data) {
    VItem *column = TableCurrentColumn(view);
    if (!column)
        return 0;
    VAxis *columns = view->GetOtherAxis();
    if (flags & kMsgQuery)
        return GetCellTemplateFlags(column, columns);
    const ObjectResult word = ThroughColumnTemplate(column, columns, kTableMsgColumnFlags, flags, data);
    if (HWND host = view->HostWindow())
        InvalidateRect(host, nullptr, FALSE);
    return word;
}

// Message 72: the option of the selected columns. A query with a FieldID
// answers for that column; otherwise every column of the selected band is
// asked (kMsgQuery: its cell template's option flag) or changed through its
// template. The common answer; -1 when the columns differ, when there is
// none or when the view shows no columns beside its records.
ObjectResult TableColumnOption(mmViewWin *view, uint32_t flags, uintptr_t data) {
    if (!view || !view->HasParts() || !view->GetRecordAxis())
        return -1;
    VAxis *columns = view->GetOtherAxis();
    if (!columns || columns->IsLevelEmpty(0))
        return -1;
    const bool spanned = columns->span.start && columns->span.end;
    if (!(((flags & kMsgSet) == 0 && data) || spanned))
        return -1;
    if ((flags & kMsgQuery) && data) {
        VPos *first = columns->FirstPosition();
        std::unique_ptr<VPos> at(first ? first->Clone() : nullptr);
        if (!at || !FindItemByFieldId(columns, FieldID(data), at.get()))
            return -1;
        return GetCellTemplateFlags(columns->ItemAt(at.get()), columns) & kTableOptionFlag;
    }
    if (!spanned)
        return -1;
    ObjectResult common = -1;
    bool first = true;
    std::unique_ptr<VPos> walk(columns->span.start->Clone());
    while (walk && !walk->AtEnd()) {
        VItem *item = columns->ItemAt(walk.get());
        ObjectResult value = 0;
        if (flags & kMsgQuery) {
            value = item ? GetCellTemplateFlags(item, columns) & kTableOptionFlag : 0;
        } else {
            if (!dynamic_cast<VColumn *>(item))
                return 0;
            value = ThroughColumnTemplate(item, columns, kTableMsgColumnOption, flags, data);
        }
        if (first)
            common = value;
        else if (value != common)
            common = -1;
        first = false;
        if (walk->IsGreaterOrEqual(*columns->span.end))
            break;
        walk->Next();
    }
    if (!(flags & kMsgQuery))
        if (HWND host = view->HostWindow())
            InvalidateRect(host, nullptr, FALSE);
    return common;
}

// Message 118: the column at the current cell's field box template (made
// for the caller, which ends it), or that column given the template in
// data.
ObjectResult TableColumnTemplate(mmViewWin *view, uint32_t flags, uintptr_t data) {
    VItem *column = TableCurrentColumn(view);
    auto *own = dynamic_cast<VColumn *>(column);
    if (!own)
        return 0;
    if (flags & kMsgQuery)
        return reinterpret_cast<ObjectResult>(own->MakeCellTemplate(view->GetOtherAxis(), 0, 0));
    if (!(flags & kMsgSet) || !data)
        return 0;
    own->SetListFromFieldObject(reinterpret_cast<DesignObject *>(data), 0);
    if (HWND host = view->HostWindow())
        InvalidateRect(host, nullptr, FALSE);
    return 1;
}

// Messages 45, 60, 109 and 110: the current cell's item takes the message
// as the field box of its column would; the view is drawn again.
ObjectResult TableCellCommand(mmViewWin *view, uint16_t message, uint32_t flags, uintptr_t data) {
    if (!view || !view->HasParts() || !view->HasCurrentCell())
        return 0;
    VRange &at = view->selection->anchor;
    if (!at.second)
        return 0;
    if (VDisplayItem *item = view->selection->DisplayItemAt(at.second, at.first))
        item->DoObjectCommand(view, message, flags, reinterpret_cast<AJoinRecord *>(data));
    PaintViewRect(view);
    return 0;
}

// Message 102 of a live crosstab: the value (summary kind) of the items of
// both axes' spans.
ObjectResult TableSpanValue(mmViewWin *view, uint32_t flags, uintptr_t data) {
    if (!view || !view->HasParts() || !view->IsSelectionInComposite())
        return 0;
    const int32_t argument = int32_t(flags & kTableSpanVariant);
    if (flags & kMsgQuery) {
        int32_t across = 0, down = 0;
        const bool a = SpanItemValue(view->xAxis, view, &across, argument);
        const bool d = SpanItemValue(view->yAxis, view, &down, argument);
        auto *out = reinterpret_cast<int32_t *>(data);
        if ((!a && !d) || !out)
            return 0;
        *out = a && d ? (across == down ? across : 0xFFFF) : a ? across : down;
        return 1;
    }
    if (flags & kMsgSet) {
        SpanApplyItemValue(view->xAxis, view, int32_t(data), argument);
        SpanApplyItemValue(view->yAxis, view, int32_t(data), argument);
        ResetGridDisplay(view, 1, 0);
    }
    return 0;
}

} // namespace

VItem *TableCurrentColumn(mmViewWin *view) {
    if (!view || !view->HasParts() || !view->GetRecordAxis() || !view->HasCurrentCell())
        return nullptr;
    VAxis *other = view->GetOtherAxis();
    if (!other || other->IsLevelEmpty(0))
        return nullptr;
    return other->ItemAt(view->selection->anchor.first);
}

ObjectResult TableGridMessage(DesignObject *o, mmViewWin *live, uint16_t message, uint32_t flags, uintptr_t data,
                              bool *handled) {
    *handled = true;
    switch (message) {
    case kTableMsgDrawStyle:
        return TableDrawStyle(live, flags, data);
    case kTableMsgCellFlagBits:
        return TableCellFlagBits(live, flags, data);
    case kTableMsgOption:
        return TableOption(live, flags, data);
    case kTableMsgFont:
        return TableFont(live, flags, data);
    case kTableMsgColours:
        return TableColours(live, flags, data);
    case kObjMsgTableHeading:
        return TableHeading(live, flags, data);
    case kTableMsgSpanValue:
        return TableSpanValue(live, flags, data);
    case kTableMsgGetText:
        return TableCellText(live, flags, reinterpret_cast<FieldTextRequest *>(data));
    case kTableMsgText:
        return TableText(live, flags, data);
    case kTableMsgColumnFlags:
        if (!live)
            break;
        return TableColumnFlags(live, flags, data);
    case kTableMsgColumnOption:
        if (!live)
            break;
        return TableColumnOption(live, flags, data);
    case kTableMsgColumnTemplate:
        return TableColumnTemplate(live, flags, data);
    case kTableMsgImportFile:
    case kTableMsgItemCommand:
    case kTableMsgPastePicture:
    case kTableMsgItemState:
        if (!live)
            break;
        return TableCellCommand(live, message, flags, data);
    case kTableMsgRemapTypeface:
        if (data)
            NotifyTableGrid(o, live, kNotifyRemapTypeface, reinterpret_cast<void *>(data), false);
        return 0;
    case kTableMsgCountTypeface:
        CountTableTypefaces(o, live, reinterpret_cast<uint16_t *>(data));
        return 0;
    case kTableMsgRemapField:
        if (data)
            NotifyTableGrid(o, live, kNotifyRemapFields, reinterpret_cast<void *>(data), true);
        return 0;
    case kTableMsgRemapFormat:
        if (data)
            NotifyTableGrid(o, live, kNotifyRemapOption, reinterpret_cast<void *>(data), true);
        return 0;
    case kTableMsgJoinChanged:
        NotifyTableGrid(o, live, kNotifyJoinChanged, reinterpret_cast<void *>(data), true);
        return 0;
    case kTableMsgShownFields:
        ReportTableFields(o, reinterpret_cast<const MarkerFieldSource *>(data));
        return 0;
    default:
        break;
    }
    *handled = false;
    return 0;
}
