// The object messages a table object answers through its grid.
#include "kestrane/grid/data/table_messages.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/data/table_object.h"
#include "kestrane/grid/model/cell_format.h"
#include "kestrane/grid/model/cell_range.h"
#include "kestrane/grid/panes/pane.h"
#include "kestrane/grid/view/grid_undo.h"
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

// Message 87: the text of the current cell of a live worksheet whose
// active pane shows cells (an open cell editor's text first).
ObjectResult TableCellText(mmViewWin *view, uint32_t flags, FieldTextRequest *request) {
    if (!view || !view->HasParts() || view->IsSelectionInComposite() || !view->activePane ||
        !view->activePane->IsDataPane())
        return 0;
    if (flags & kMsgQuery)
        return view->HasCurrentCell() ? 1 : 0;
    if (!request)
        return 0;
    std::string text;
    if (HWND editor = view->cellEditor ? view->cellEditor->Window() : HWND()) {
        const auto length = SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0);
        text.resize(size_t(std::max<LRESULT>(length, 0)) + 1);
        text.resize(size_t(std::max<LRESULT>(
            SendMessageA(editor, WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(text.data())), 0)));
    } else if (!view->HasCurrentCell()) {
        return 0;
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
        return 0;
    }
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    request->text = block;
    request->length = int32_t(text.size() + 1);
    request->owned = 1;
    return 1;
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
        *handled = false;
        return 0;
    }
}
