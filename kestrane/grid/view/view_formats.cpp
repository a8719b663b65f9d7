// The formats of a grid view's selection.
#include "kestrane/grid/view/view_formats.h"

#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewwin/cell_editor.h"
#include "kestrane/viewwin/fast_format_tool.h"
#include "kestrane/winmgr/app.h"
#include "platform/user/user.h"

namespace {

// Gather masks (the first-call bit, fonts, colours, options).
constexpr uint16_t kGatherEverything =
    kChangeFirstCall | kChangeFont | kChangeColours | kChangeOption | kChangeFlagBits | 0x0080;
// What changes with every member of a font.
constexpr FontChanges kWholeFont{1, 1, 0x7F};

bool HasSpan(const VAxis *axis) { return axis && axis->span.start && axis->span.end; }

// Both axes gather into common with mask.
void GatherBothAxes(mmViewWin *view, VCellFormat *common, FormatAgreement *agreement, uint16_t mask) {
    for (VAxis *axis : {view->xAxis, view->yAxis})
        GatherAxisSelectionFormat(axis, view, common, agreement, &mask);
}

void AfterChange(mmViewWin *view, bool headers) {
    FitItemSizes(view->yAxis, view);
    if (HWND host = view->HostWindow())
        InvalidateRect(host, nullptr, FALSE);
    if (headers)
        LayoutViewWindow(view);
    // An open editor takes its cell's new format (font, colours,
    // alignment) and lies over the cell's new size.
    if (view->cellEditor)
        view->cellEditor->Refresh(kEditorFormatPending);
}

} // namespace

void DropSelectionFormatCache(mmViewWin *view) {
    if (!view)
        return;
    view->formatCache[0].reset();
    view->formatCache[1].reset();
}

int32_t GetSelectionCellStyle(mmViewWin *view, uint32_t what, SelectionStyle *out) {
    DocumentData *d = Doc();
    if (!view || !view->HasParts() || !out || (d && (d->stateFlags & kStateRedrawHeld)))
        return 0;
    uint16_t mask = 0;
    if (what & kSelectionFont)
        mask = (what & kSelectionWithHeaders) ? 0x0B : 0x09;
    else if (what & (kSelectionColours | kSelectionFlagBits))
        mask = 0xF1 | kChangeFlagBits;
    else if (what & kSelectionOption)
        mask = kChangeFirstCall | kChangeOption;
    const VCellCorners &c = view->selection->corners;
    if (!c.startX)
        mask |= kChangeHeader;
    VCellFormat common, second;
    const VCellFormat *first = &common, *other = &second;
    FormatAgreement agreement{};
    if (HasSpan(view->xAxis) && HasSpan(view->yAxis)) {
        // A selection across both axes keeps its common formats until it
        // changes.
        if (!view->formatCache[0]) {
            FormatAgreement a{}, b{};
            uint16_t m = kGatherEverything;
            GatherAxisSelectionFormat(view->xAxis, view, &common, &a, &m);
            m = kGatherEverything;
            GatherAxisSelectionFormat(view->yAxis, view, &second, &b, &m);
            view->formatCache[0].reset(common.Clone());
            view->formatCache[1].reset(second.Clone());
        }
        first = view->formatCache[0].get();
        other = view->formatCache[1].get();
    } else if (!HasSpan(view->xAxis) && !HasSpan(view->yAxis) && c.startX) {
        view->selection->GatherFormat(view, &common, &agreement, &mask);
    } else {
        GatherBothAxes(view, &common, &agreement, mask);
    }
    if (what & kSelectionFont)
        out->font = first->style.font;
    if (what & kSelectionColours)
        out->colours = first->style;
    if (what & kSelectionFlagBits)
        out->flagBits = uint16_t(first->flags & 0x000F);
    if (what & kSelectionOption) {
        out->option = uint16_t(first->option & 0x7FFF);
        out->secondOption = other->option;
    }
    return 1;
}

int32_t ApplySelectionCellStyle(mmViewWin *view, uint32_t what, const SelectionStyle &style, uint32_t colourFlags) {
    if (!view || !view->HasParts())
        return 0;
    if (!(view->renderFlags & kRenderFormatsWithoutUndo))
        view->RememberGridState(nullptr);
    uint16_t mask = 0;
    VCellFormat source;
    if (what & kSelectionFont) {
        mask |= kChangeFont;
        source.style.font = style.font;
    }
    if (what & kSelectionColours) {
        if (colourFlags & kSetFillColour)
            mask |= kChangeFill;
        if (colourFlags & kSetLineColour)
            mask |= kChangeLine;
        if (colourFlags & kSetTextColour)
            mask |= kChangeText;
        if (colourFlags & kSetShadowColour)
            mask |= 0x0080;
        source.style = ObjectDrawStyle{style.colours.lineColour,   style.colours.fillColour, style.colours.textColour,
                                       style.colours.shadowColour, style.colours.lineWidth,  style.colours.lineStyle,
                                       source.style.font};
    }
    if (what & kSelectionFlagBits) {
        mask |= kChangeFlagBits;
        source.flags = uint16_t((source.flags & ~0x000F) | (style.flagBits & 0x000F));
    }
    if (what & kSelectionOption) {
        mask |= kChangeOption;
        source.option = style.option;
    }
    const bool headers = (HasSpan(view->xAxis) || HasSpan(view->yAxis)) && view->keepFlags == 0;
    if (headers)
        mask |= kChangeHeader;
    const bool both = (what & kSelectionFont) && (what & kSelectionColours);
    if (view->selection->corners.startX && !both && !(what & kSelectionWithHeaders))
        mask |= kChangeCells;
    for (VAxis *axis : {view->xAxis, view->yAxis})
        ApplyAxisSelectionFormat(axis, view, source, kWholeFont, mask);
    for (auto &cached : view->formatCache)
        if (cached)
            ApplyFormatChanges(cached.get(), source, kWholeFont, mask, uint16_t(view->gridCounter));
    AfterChange(view, headers);
    return 1;
}

std::unique_ptr<SelectionFormats> CopySelectionFormats(mmViewWin *view) {
    auto copy = std::make_unique<SelectionFormats>();
    if (!view || !view->HasParts() || !view->selection->corners.startX)
        return copy;
    copy->headerSource = std::make_unique<VCellFormat>(true);
    GatherBothAxes(view, copy->headerSource.get(), &copy->headerAgreement, kGatherEverything | kChangeHeader);
    if (view->keepFlags == 0) {
        copy->cellSource = std::make_unique<VCellFormat>();
        GatherBothAxes(view, copy->cellSource.get(), &copy->cellAgreement, kGatherEverything);
    }
    return copy;
}

void PasteSelectionFormats(mmViewWin *view, const SelectionFormats &formats) {
    if (!view || !view->HasParts())
        return;
    view->RememberGridState(nullptr);
    constexpr uint16_t kCellPairMask = 0x11FC, kHeaderPairMask = 0x11FA;
    if (formats.cellSource)
        for (VAxis *axis : {view->xAxis, view->yAxis})
            ApplyAxisSelectionFormat(axis, view, *formats.cellSource, kWholeFont, kCellPairMask);
    if (formats.headerSource)
        for (VAxis *axis : {view->xAxis, view->yAxis})
            ApplyAxisSelectionFormat(axis, view, *formats.headerSource, kWholeFont, kHeaderPairMask);
    DropSelectionFormatCache(view);
    AfterChange(view, formats.headerSource != nullptr);
}

namespace {

SelectionFormats *Held(const DocumentData *document) {
    return document ? static_cast<SelectionFormats *>(document->heldSelectionFormats) : nullptr;
}

void FreeHeld(DocumentData *document) {
    if (!document)
        return;
    delete Held(document);
    document->heldSelectionFormats = nullptr;
}

} // namespace

void HoldSelectionFormats(DocumentData *document, std::unique_ptr<SelectionFormats> formats) {
    if (!document)
        return;
    FreeHeld(document);
    document->heldSelectionFormats = formats.release();
}

const SelectionFormats *HeldSelectionFormats(const DocumentData *document) { return Held(document); }

void DropHeldSelectionFormats(mmViewWin *view) {
    if (view && view->IsStandaloneView())
        return;
    FreeHeld(Doc());
    GetApplication()->RequestCommandStateUpdate();
}

void ToggleHeldSelectionFormats(mmViewWin *view) {
    DocumentData *document = Doc();
    if (!view || !document)
        return;
    if (Held(document) && !view->IsStandaloneView()) {
        DropHeldSelectionFormats(view);
        return;
    }
    if (std::unique_ptr<SelectionFormats> formats = CopySelectionFormats(view))
        HoldSelectionFormats(document, std::move(formats));
}

namespace {

// Border bits of a cell format: the first (left) and second (top) border.
constexpr uint16_t kFirstBorderDrawn = kFmtBorder1, kSecondBorderDrawn = kFmtBorder2;
constexpr uint16_t kBorderBits = kFmtBorder1 | kFmtBorder2 | kFmtBorder3 | kFmtBorder4;
// Colour bits a brush is made from (the palette bits kept, the rest dropped).
constexpr uint32_t kBrushColourMask = 0x03FFFFFF;

// A brush of colour in *brush, made anew (the old one deleted) unless it
// has that colour already; true when one was made.
bool RenewBrush(HBRUSH *brush, uint32_t colour, uint32_t oldColour) {
    if (*brush && colour == oldColour)
        return false;
    if (*brush)
        DeleteObject(*brush);
    *brush = CreateSolidBrush(COLORREF(colour & kBrushColourMask));
    return true;
}

} // namespace

uintptr_t SelectCellDrawState(mmViewWin *view, const VItem *item, int16_t level) {
    if (!view || !view->GetRecordAxis())
        return 0;
    CellDrawState &state = view->drawState;
    const VCellFormat &format = item && item->GetCellFormat() ? *item->GetCellFormat() : view->cellFormat;
    const bool byLevel = (view->renderFlags & kRenderRowCells) != 0;
    const CellBorder oldFirst = state.first, oldSecond = state.second;
    // While a row's cells are drawn, an item below the level of the one
    // painted before takes that one's borders.
    const bool inherited = byLevel && level < state.savedLevel;
    const CellBorder *borders = inherited ? state.savedBorders : format.borders;
    const uint16_t drawn = (inherited ? state.savedFlags : format.flags) & (kFirstBorderDrawn | kSecondBorderDrawn);
    state.first = borders[0];
    state.second = borders[1];
    state.firstLevel = state.secondLevel = inherited ? state.savedLevel : level;
    state.drawFlags = drawn;
    for (int i = 0; i < 4; ++i)
        state.savedBorders[i] = format.borders[i];
    state.savedLevel = level;
    if (byLevel)
        state.savedFlags = format.flags & kBorderBits;
    uintptr_t answer = reinterpret_cast<uintptr_t>(view);
    if ((drawn & kFirstBorderDrawn) && RenewBrush(&state.firstBrush, state.first.colour, oldFirst.colour))
        answer = state.firstBrush.Value();
    if ((drawn & kSecondBorderDrawn) && RenewBrush(&state.secondBrush, state.second.colour, oldSecond.colour))
        answer = state.secondBrush.Value();
    return answer;
}

void ReleaseCellDrawState(mmViewWin *view) {
    if (!view)
        return;
    for (HBRUSH *brush : {&view->drawState.firstBrush, &view->drawState.secondBrush})
        if (*brush)
            DeleteObject(*brush);
    // The words go back to 0, the colours to none.
    constexpr uint32_t kNoColour = 0xFF000000;
    CellDrawState &state = view->drawState;
    state = CellDrawState{};
    state.first.colour = state.second.colour = kNoColour;
    for (CellBorder &b : state.savedBorders)
        b.colour = kNoColour;
}

void InstallHeldSelectionFormats() {
    GridViewHooks &h = GridViewServices();
    h.fastFormatPending = [] { return int32_t(Held(Doc()) != nullptr); };
    h.pasteFastFormat = [](mmViewWin *view) {
        if (const SelectionFormats *held = Held(Doc()))
            PasteSelectionFormats(view, *held);
    };
    h.dropFastFormat = [] { DropHeldSelectionFormats(nullptr); };
    FastFormatToolServices().dropHeldGridFormats = [] {
        ViewData *view = View();
        if (!view || !(view->viewFlags & kViewKindWorksheet))
            return 0;
        DropHeldSelectionFormats(CurrentGridView());
        return 1;
    };
    ViewServices().freeHeldSelectionFormats = FreeHeld;
}
