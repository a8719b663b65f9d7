// The view, area and selection property handlers.
#include "kestrane/palette/view_handlers.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "kestrane/chrome/field_chooser.h"
#include "kestrane/chrome/menu_bar.h"
#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/list_items.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/dialogs/view_bar.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/formview/design_arrange.h"
#include "kestrane/formview/design_common.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/viewhit.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/formview/viewstore.h"
#include "kestrane/grid/data/table_object.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/palette/answers.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/palette/colours.h"
#include "kestrane/palette/field_handlers.h"
#include "kestrane/palette/selection_ops.h"
#include "kestrane/palette/services.h"
#include "kestrane/palette/shape_handlers.h"
#include "kestrane/palette/state.h"
#include "kestrane/palette/style_selection.h"
#include "kestrane/palette/styles_dialog.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/styles/style_apply.h"
#include "kestrane/styles/style_sheet.h"
#include "kestrane/shell/measure.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/winmgr/app.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "zvsqry01/join.h"

namespace view_page {

constexpr uint16_t kKindMask = 0xD970;
constexpr uint16_t kPanelBit = 0x100;        // area codes of a container's panels
constexpr uint16_t kOwnSpaceBit = 0x10;      // area codes of a container's own space
constexpr uint16_t kGridFlagsMessage = 98;   // the grid's flag word
constexpr uint16_t kGridTitleMessage = 99;   // the grid's title text
constexpr uint32_t kGridLayoutFlag = 0x4000; // the grid's menu list follows its layout
constexpr size_t kGridTitleSize = 304;
constexpr uint16_t kPanelBound = 0x0002, kPanelCounted = 0x0001, kPanelKindFour = 0x0004;
constexpr uint16_t kPanelSorted = 0x0040, kPanelFlag4 = 0x0010;
constexpr uint16_t kPanelPlaceBits = 0x0F00, kBandBits = 0x0300;
constexpr int32_t kNewBandHeight = 11520, kNewSidePanelWidth = 23040; // half an inch, an inch
constexpr int32_t kColumnsMax = 10, kColumnsAcross = 16;
constexpr int32_t kRepeatMax = 30;
constexpr uint16_t kMsgColumnsRange = 32775, kMsgRepeatRange = 32779, kMsgPanelCount = 33153;
constexpr uint16_t kForgetSelection = 16;
constexpr int32_t kPanelSetNone = 10;
constexpr int32_t kStyleRefNone = -1, kStyleRefAnswerNone = -2;

ViewData *CurrentView() { return View(); }

PanelContainer *Body() {
    ViewData *v = CurrentView();
    return v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
}

AJoin *CurrentJoin() {
    DocumentData *d = Doc();
    return d ? d->join : nullptr;
}

uint16_t ViewKind() {
    const ViewData *v = CurrentView();
    return v ? uint16_t(v->viewFlags & kKindMask) : 0;
}

// The "bits 16-23" of the view's flags: the byte after its flag word.
uint32_t ViewFlagsHigh() {
    const ViewData *v = CurrentView();
    return v ? uint32_t(v->viewFlags2 & 0xFF) << 16 : 0;
}

void RequestRefresh() { GetApplication()->RequestPaletteRefresh(); }

void RedrawView() {
    if (HWND w = AppState().activeViewWindow)
        InvalidateRect(w, nullptr, TRUE);
}

// A length in document units as the palette's measurement text.
std::string LengthText(int32_t docUnits) {
    char text[64] = {};
    const int32_t thousandths = MulDiv(DocUnitsToPixels(docUnits), 1000, 1440);
    FormatMeasure(thousandths, kUnitThousandthInch, ResolveMeasureUnit(0), text, sizeof text);
    return text;
}

// The request's measurement text in document units; false when it is
// empty or no measurement.
bool ParseLengthText(const PropertyRequest *r, int32_t *docUnits) {
    const char *value = reinterpret_cast<const char *>(r->value);
    if (!value)
        return false;
    std::string text = value;
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    if (text.empty())
        return false;
    AMeasure m;
    bool failed = false;
    ParseMeasure(&m, text.c_str(), kUnitThousandthInch, &failed);
    if (failed)
        return false;
    *docUnits = MeasureToDocUnits(m.value, m.unit);
    return true;
}

intptr_t AnswerStyleRef(RequestContext *c, int32_t ref) {
    answer::Value(c, ref == kStyleRefNone ? kStyleRefAnswerNone : ref);
    return 0;
}

// The view's chosen entry (its text in chosen; null: none) of a hidden
// combo box, found by its text and answered as the combo's selection.
intptr_t AnswerChosenEntry(RequestContext *c, HWND combo, const std::string *chosen) {
    if (!combo) {
        answer::NotAvailable(c);
        return 0;
    }
    const std::string text = chosen ? *chosen : std::string();
    const auto at = SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text.c_str()));
    SendMessageA(combo, CB_SETCURSEL, WPARAM(text.empty() ? -1 : at), 0);
    answer::Value(c, intptr_t(SendMessageA(combo, CB_GETCURSEL, 0, 0)));
    return 0;
}

// Selects entry value of a hidden combo box and makes its text the view's
// chosen entry in *slot. True when the text changed.
bool ChooseEntry(HWND combo, intptr_t value, std::string **slot) {
    if (!combo || SendMessageA(combo, CB_SETCURSEL, WPARAM(value), 0) < 0)
        return false;
    char text[kViewNameSize + 1] = {};
    if (SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(value), 0) <= LRESULT(kViewNameSize))
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(value), LPARAM(text));
    if (*slot && **slot == text)
        return false;
    delete *slot;
    *slot = new (std::nothrow) std::string(text);
    return true;
}

// ---- the area

PanelContainer *AreaContainer(const PaletteState *s) {
    return CurrentView() ? GetAreaContainer(CurrentView(), &s->selectedArea) : nullptr;
}

// The style test (315): the selected area's container (the body when the
// area has none) and the selected objects have styles that can be
// redefined.
bool StyleTestPasses(const PaletteState *s) {
    const PanelContainer *from = s ? AreaContainer(s) : nullptr;
    if (!from)
        from = Body();
    return from && StyleRefUsable(from->styleRef) && !SelectionHasUnusableLayout();
}

bool IsPanel(const PaletteState *s) { return (s->selectedArea.code & kPanelBit) != 0; }

intptr_t AreaPanelSet(RequestContext *c) {
    if (!EnsurePaletteState()) {
        answer::Value(c, kNoPanelSet);
        return 0;
    }
    PaletteState *s = PaletteStateBlock();
    s->stateFlags = 0;
    s->selectedPanel = nullptr;
    s->selectedArea = AreaRef{};
    SelectionSummary &m = s->summary;
    ObjectTableDescriptor *t = CurrentObjectTable();
    const uint16_t start = t ? t->lastObject : 0;
    m.hasSides = SelectionCommonAttr41(&m.sides, &m.sidesMask, start) != 0;
    SelectionCommonDrawStyle(&m.style, &m.styleAgree, start, ObjMsgDrawStyle);
    int32_t code = kPanelSetNone;
    ViewData *v = CurrentView();
    if (v && v->areaCount && GetOrSelectCurrentArea(&s->selectedArea, 0)) {
        const AreaRef &a = s->selectedArea;
        if (a.code & kPanelBit) {
            s->selectedPanel = FindContainerPanel(a.container, a.code);
            code = (v->viewFlags & 0x4020) == 0x4020 ? 53 : 52;
        } else if (a.code & kOwnSpaceBit) {
            code = a.container && a.container->parent ? 51 : (v->viewFlags & 0x60) ? 53 : 50;
        } else if (a.code == kAreaBody) {
            code = kPanelSetNone;
        } else {
            code = 50;
        }
    }
    answer::Value(c, code);
    return 0;
}

std::string AreaName(const PaletteState *s) {
    if (IsPanel(s)) {
        const PanelEntry *e = s->selectedPanel;
        return e && e->name ? e->name : "";
    }
    const PanelContainer *c = AreaContainer(s);
    return c && c->name ? c->name : "";
}

// ---- the view's common answers

intptr_t CommonViewAnswer(RequestContext *c) {
    PropertyRequest *r = c->request;
    ViewData *v = CurrentView();
    PanelContainer *body = Body();
    PaletteState *s = PaletteStateBlock();
    if (!v) {
        answer::NotAvailable(c);
        return 0;
    }
    switch (r->id) {
    case kPropTable:
    case kPropSecondTable:
    case kPropJoinTable:
        return GetAreaProperty(c);
    case kPropViewFlag16:
        answer::Value(c, (ViewFlagsHigh() >> 16) & 1);
        return 0;
    case kPropLineStyle: {
        if (!body) {
            answer::NotAvailable(c);
            return 0;
        }
        const int32_t style = body->style.lineStyle;
        answer::Value(c, (style >= 1 && style <= 7) ? style : 0);
        if (!AnyFrameSideShown(0))
            answer::Value(c, kLineNone);
        return 0;
    }
    case kPropMarginLeft:
    case kPropMarginLeft + 1:
    case kPropMarginLeft + 2:
    case kPropMarginBottom: {
        const RECT &p = v->pageRect, &b = v->bodyRect;
        const int32_t margin = r->id == kPropMarginLeft       ? b.left - p.left
                               : r->id == kPropMarginLeft + 1 ? p.right - b.right
                               : r->id == kPropMarginLeft + 2 ? b.top - p.top
                                                              : p.bottom - b.bottom;
        answer::Text(c, LengthText(margin).c_str());
        return 0;
    }
    case kPropViewMacroFirst:
    case kPropViewMacroSecond:
        if (s && CurrentJoin() && SendMessageA(s->hidden[1], LB_GETCOUNT, 0, 0) > 0)
            answer::Value(c, r->id == kPropViewMacroFirst ? v->enterMacro : v->leaveMacro);
        else
            answer::NotAvailable(c);
        return 0;
    case kPropFrameLeft:
    case kPropFrameLeft + 1:
    case kPropFrameLeft + 2:
    case kPropFrameLeft + 3:
        if (!body)
            answer::NotAvailable(c);
        else
            answer::Value(c, (body->frameSides >> (r->id - kPropFrameLeft)) & 1);
        return 0;
    case kPropViewStyleRef:
    case kPropStyleRef:
        if (!body) {
            answer::NotAvailable(c);
            return 0;
        }
        return AnswerStyleRef(c, body->styleRef);
    case kPropLineWidth: {
        if (!body || body->style.lineStyle != 0) {
            answer::NotAvailable(c);
            return 0;
        }
        if (LineWidthEntry(kLineWidthCount - 1) < body->style.lineWidth) {
            answer::Mixed(c);
            return 0;
        }
        answer::Value(c, LineWidthIndex(body->style.lineWidth));
        return 0;
    }
    case kPropLineColour:
    case kPropFillColour:
        if (!body)
            answer::NotAvailable(c);
        else
            answer::Value(c, GetNearestPaletteColorIndex(r->id == kPropLineColour ? body->style.lineColour
                                                                                  : body->style.fillColour));
        return 0;
    case kPropViewFlag13:
        answer::Value(c, (v->viewFlags >> 13) & 1);
        return 0;
    case kPropViewMenu:
        return AnswerChosenEntry(c, s ? s->hidden[0] : HWND(), v->menuName);
    case kPropViewList:
        return AnswerChosenEntry(c, s ? s->hidden[5] : HWND(), v->secondText);
    case kPropStyleTest:
        if (!StyleTestPasses(s))
            answer::NotAvailable(c);
        return 0;
    case kPropViewName:
        answer::Text(c, v->name);
        return 0;
    case kPropViewDescription:
        answer::Text(c, v->description ? v->description->c_str() : "");
        return 0;
    case kPanelSetProperty:
        if (!EnsurePaletteState()) {
            answer::Value(c, kNoPanelSet);
            return 0;
        }
        s = PaletteStateBlock();
        s->stateFlags = 0;
        s->selectedArea = AreaRef{};
        s->selectedPanel = nullptr;
        answer::Value(c, kNoPanelSet);
        return 0;
    case kPropForgetSelection:
        answer::Value(c, kForgetSelection);
        return 0;
    default:
        answer::Value(c, 0);
        return 0;
    }
}

// The panel set of each view kind.
int32_t ViewPanelSet(uint16_t kind) {
    switch (kind) {
    case kViewKindForm:
        return 100;
    case kViewKindReport:
        return 101;
    case kViewKindColumns:
        return 102;
    case kViewKindMultiPage:
        return 103;
    case kViewKindChart:
        return 106;
    case kViewKindLabelSheet:
        return 107;
    default:
        return kNoPanelSet;
    }
}

intptr_t FormViewAnswer(RequestContext *c) {
    const uint32_t high = ViewFlagsHigh();
    switch (c->request->id) {
    case kPropViewFlag20:
        answer::Value(c, (high >> 20) & 1);
        return 0;
    case kPropViewFlag22:
        if (high & (1u << 20))
            answer::Value(c, (high >> 22) & 1);
        else
            c->request->status = kRequestMixed;
        return 0;
    default:
        return CommonViewAnswer(c);
    }
}

intptr_t ReportViewAnswer(RequestContext *c) {
    ViewData *v = CurrentView();
    const PanelContainer *body = Body();
    AJoin *join = CurrentJoin();
    switch (c->request->id) {
    case kPropViewColumnsOn:
        answer::Value(c, v->viewFlags & 1);
        return 0;
    case kPropBodyFrameBit2:
        if (v->columnLines > 0) {
            answer::Value(c, 1);
            c->request->status = kRequestNotAvailable;
            c->status = kRequestNotAvailable;
        } else {
            answer::Value(c, body && (body->layout & 0x400) ? 0 : 1);
        }
        return 0;
    case kPropViewColumns:
        answer::Value(c, v->columnLines + 1);
        return 0;
    case kPropSecondTableOn: {
        const bool on = body && body->extraWord >= 1 && body->extraWord <= 255 && body->extraWord != body->tableNumber;
        answer::Value(c, on ? 1 : 0);
        c->status = join && JoinGetTableCount(join) <= 1 ? kRequestNotAvailable : kRequestAnswered;
        return 0;
    }
    default:
        return CommonViewAnswer(c);
    }
}

// ---- grid views

// The grid flag a property stands for: 180 bit 0, and 182-184 bits 1-3
// (181 is the title).
uint32_t GridFlagBit(uint16_t id) { return id == kPropGridFirst ? 1u : 1u << (id - kPropGridTitle); }

bool GridFlags(uint32_t *flags) {
    *flags = 0;
    return SendToFocusObject(CurrentView(), kGridFlagsMessage, kMsgQuery, reinterpret_cast<uintptr_t>(flags)) != 0;
}

// ---- changes

void SetOptionByte(uint32_t bit, bool on) {
    if (ViewData *v = CurrentView())
        v->viewFlags2 = on ? v->viewFlags2 | bit : v->viewFlags2 & ~bit;
}

void SetBodyFrameSides(uint16_t sides) {
    if (PanelContainer *body = Body())
        body->frameSides = uint16_t((body->frameSides & ~0x0F) | (sides & 0x0F));
}

intptr_t SetViewLineStyle(intptr_t value) {
    PanelContainer *body = Body();
    if (!body || value < 0 || value > kLineNone)
        return kSetUnchanged;
    if (value == kLineNone) {
        body->style.lineStyle = 0;
        SetBodyFrameSides(0);
    } else {
        body->style.lineStyle = int32_t(value);
        if (!AnyFrameSideShown(0) || value == 1 || value == 2)
            SetBodyFrameSides(0x0F);
    }
    RequestRefresh();
    return kSetChanged;
}

intptr_t SetMargin(const PropertyRequest *r) {
    ViewData *v = CurrentView();
    int32_t margin = 0;
    if (!v || !ParseLengthText(r, &margin) || margin < 0)
        return kSetUnchanged;
    const RECT &p = v->pageRect;
    RECT b = v->bodyRect;
    switch (r->id) {
    case kPropMarginLeft:
        b.left = p.left + margin;
        break;
    case kPropMarginLeft + 1:
        b.right = p.right - margin;
        break;
    case kPropMarginLeft + 2:
        b.top = p.top + margin;
        break;
    default:
        b.bottom = p.bottom - margin;
        break;
    }
    if (b.right <= b.left || b.bottom <= b.top)
        return kSetUnchanged; // margins that leave no body
    v->bodyRect = b;
    RecomputeViewLayout(v);
    RequestRefresh();
    return kSetChanged;
}

intptr_t RenameView(PropertyRequest *r) {
    ViewData *v = CurrentView();
    const char *value = reinterpret_cast<const char *>(r->value);
    if (!v || !value)
        return kSetUnchanged;
    std::string name = value;
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.empty()) {
        RequestRefresh();
        return kSetUnchanged;
    }
    if (name == v->name)
        return kSetUnchanged;
    HGLOBAL other = FindViewByName(name.c_str());
    if (other && other != AppState().currentViewDataHandle) {
        ShowMessageById(IDS_VIEW_NAME_TAKEN, MB_ICONINFORMATION, name.c_str());
        return kSetUnchanged;
    }
    if (!ViewBarServices().renameView ||
        ViewBarServices().renameView(AppState().currentViewDataHandle, name.c_str()) != 0) {
        // Without its script object the view takes the name itself.
        std::strncpy(v->name, name.c_str(), sizeof v->name - 1);
        v->name[sizeof v->name - 1] = 0;
    }
    RefreshViewTabList();
    RequestRefresh();
    return kSetDrawn;
}

// The view's description: a trimmed copy of the text (none when it is
// empty), no longer than the view record holds it.
intptr_t SetViewDescription(ViewData *v, const char *value) {
    std::string text = value ? value : "";
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    if (text.size() > kViewDescriptionMax)
        text.resize(kViewDescriptionMax);
    delete v->description;
    v->description = text.empty() ? nullptr : new std::string(std::move(text));
    return kSetDrawn;
}

intptr_t RestoreRememberedSelection(intptr_t value) {
    PaletteState *s = PaletteStateBlock();
    if (!s || value == kForgetSelection || value != s->rememberedKind || !s->rememberedKind)
        return kSetUnchanged;
    DeselectAllObjects();
    if (s->rememberedKind == kSelectOne)
        SelectDesignObject(s->rememberedObject, 0);
    else if (s->rememberedKind == kSelectArea)
        SelectCurrentViewAreaEntry(s->rememberedObject, 1);
    RequestRefresh();
    GetApplication()->RequestViewBarUpdate();
    return kSetDrawn;
}

// The bits of the area's panel entry or container flag word.
intptr_t SetBit(uint16_t *word, uint16_t bit, intptr_t value) {
    if (!word)
        return kSetUnchanged;
    *word = value ? uint16_t(*word | bit) : uint16_t(*word & ~bit);
    return kSetChanged;
}

intptr_t SetLayoutBit(PanelContainer *c, uint32_t bit, intptr_t value) {
    if (!c)
        return kSetUnchanged;
    c->layout = value ? c->layout | bit : c->layout & ~bit;
    return kSetChanged;
}

intptr_t SetPanelKind(PaletteState *s, intptr_t value) {
    PanelEntry *e = s->selectedPanel;
    if (!e)
        return kSetUnchanged;
    const uint16_t before = e->flags & 0x7;
    e->flags = uint16_t(e->flags & ~0x7);
    if (value == 61) {
        e->flags |= kPanelCounted;
        if (before != kPanelCounted)
            e->breakKey = 5;
    } else if (value == 63) {
        e->flags |= kPanelKindFour;
        if (before != kPanelKindFour && CurrentView())
            e->breakKey = CurrentView()->counterWord;
    } else if (value == 64) {
        e->flags |= kPanelBound;
        HWND panel = s->fieldPanels[3];
        HWND list = panel && IsWindow(panel) ? GetDlgItem(panel, kFieldListControl) : HWND();
        int32_t field = list ? GetSelectedItemData(list) : -1;
        if (field < 0 && list && SendMessageA(list, LB_GETCOUNT, 0, 0) > 0)
            field = int32_t(SendMessageA(list, LB_GETITEMDATA, 0, 0));
        e->breakKey = field < 0 ? 0x10001 : field;
        if (list)
            EnableWindow(list, TRUE);
    }
    return kSetChanged;
}

intptr_t SetPanelPlace(PaletteState *s, uint16_t id, intptr_t value) {
    PanelEntry *e = s->selectedPanel;
    if (!e)
        return kSetUnchanged;
    // A panel turned from a band (top or bottom) into a side panel or back
    // gets a size that suits its new place.
    const bool wasBand = (e->flags & kBandBits) != 0;
    if (id == kPropPanelLayout) {
        e->flags = value == 67 ? uint16_t(e->flags | kPanelSorted) : uint16_t(e->flags & ~kPanelSorted);
        if (e->flags & 0x0300)
            e->flags = uint16_t((e->flags & ~kPanelPlaceBits) | ((e->flags & kPanelSorted) ? 0x0200 : 0x0100));
    } else {
        e->flags = uint16_t(e->flags & ~kPanelPlaceBits);
        if (value == 0)
            e->flags |= 0x0800;
        else if (value == 2)
            e->flags |= 0x0400;
        else if (value == 1)
            e->flags |= (e->flags & kPanelSorted) ? 0x0200 : 0x0100;
    }
    const bool band = (e->flags & kBandBits) != 0;
    if (band != wasBand)
        e->size = band ? kNewBandHeight : kNewSidePanelWidth;
    RecomputeViewLayout(CurrentView());
    RedrawView();
    return kSetChanged;
}

intptr_t SetRepeatCount(PaletteState *s, intptr_t value) {
    PanelContainer *c = AreaContainer(s);
    if (!c)
        return kSetUnchanged;
    if (value < 1 || value > kRepeatMax) {
        ShowMessageById(kMsgRepeatRange, MB_ICONINFORMATION, kRepeatMax);
        return kSetUnchanged;
    }
    const auto old = int32_t(c->layout & 0xFF);
    if (old > 0) {
        const int32_t perRepeat = (c->rect.bottom - c->rect.top) / old;
        c->rect.bottom += (int32_t(value) - old) * perRepeat;
    }
    c->layout = (c->layout & ~0xFFu) | uint32_t(value);
    RecomputeViewLayout(CurrentView());
    return kSetChanged;
}

intptr_t RenameArea(PaletteState *s, const PropertyRequest *r) {
    const char *value = reinterpret_cast<const char *>(r->value);
    char **slot = nullptr;
    if (IsPanel(s))
        slot = s->selectedPanel ? &s->selectedPanel->name : nullptr;
    else if (PanelContainer *c = AreaContainer(s))
        slot = &c->name;
    if (!slot || !value || (*slot && std::strcmp(*slot, value) == 0))
        return kSetUnchanged;
    char *copy = static_cast<char *>(std::malloc(std::strlen(value) + 1));
    if (!copy)
        return kSetUnchanged;
    std::strcpy(copy, value);
    std::free(*slot);
    *slot = copy;
    return kSetChanged;
}

// The table of a container (the view's body when none is given; 313: its
// first part word, 287: its second) chosen by its entry in the hidden table
// list; the two never stay equal.
// The container's sort key as a key expression (null: none, or stored
// bytes the expression library does not read).
KeyExpression *LoadRowKey(const PanelContainer *c) {
    if (!c || !c->rowKey)
        return nullptr;
    KeyExpression *key = nullptr;
    const auto size = uint32_t(GlobalSize(c->rowKey));
    if (const auto *bytes = static_cast<const uint8_t *>(GlobalLock(c->rowKey))) {
        constexpr uint32_t kSizeAt = 4;
        const uint32_t stored = size >= kSizeAt + 4 ? kst::LoadLE32(bytes + kSizeAt) : 0;
        if (stored <= size && exprLoadS(bytes, stored, &key) != 0)
            key = nullptr;
        GlobalUnlock(c->rowKey);
    }
    return key;
}

// The container's sort key replaced by key's bytes (none for null).
bool StoreRowKey(PanelContainer *c, const KeyExpression *key) {
    return SetContainerRowKey(c, key, key ? exprBlockSizeS(key) : 0);
}

// The found set sorts again: a repeating container's order changed.
void MarkSortChanged() {
    DocumentData *doc = Doc();
    if (doc && doc->foundSet && DialogHooksTable().markSortChanged)
        DialogHooksTable().markSortChanged(static_cast<AFoundSet *>(doc->foundSet));
}

// 85 with 0: the container's sort key deleted; 86 (and 85 with any other
// value): the field chooser on it for the container's table, a different
// key replacing it.
intptr_t SetSortKey(PanelContainer *c, uint16_t id, intptr_t value) {
    if (!c)
        return kSetUnchanged;
    if (id == kPropAreaSorted && value == 0) {
        if (!c->rowKey)
            return kSetUnchanged;
        StoreRowKey(c, nullptr);
        MarkSortChanged();
        return kSetChanged;
    }
    KeyExpression *old = LoadRowKey(c);
    KeyExpression *key = old ? CopyKeyExpression(old) : nullptr;
    FieldChoiceRecord record;
    record.kind = kChoiceOneKeyNoSummaries;
    record.table = TableID(c->tableNumber ? c->tableNumber : 1);
    record.slotCount = 1;
    record.slots = &key;
    intptr_t result = kSetUnchanged;
    if (RunFieldChooserDialog(&record) == 1) {
        const bool same = (!old && !key) || (old && key && exprCmpS(old, key) == 0);
        if (!same && StoreRowKey(c, key)) {
            MarkSortChanged();
            result = kSetChanged;
        }
    }
    if (key)
        exprDelS(key);
    if (old)
        exprDelS(old);
    return result;
}

intptr_t SetViewTable(uint16_t id, intptr_t value, PanelContainer *container = nullptr) {
    PaletteState *s = PaletteStateBlock();
    PanelContainer *body = container ? container : Body();
    HWND list = s ? s->hidden[id == kPropSecondTable ? 3 : 2] : HWND();
    if (!body || !list || SendMessageA(list, LB_SETCURSEL, WPARAM(value), 0) < 0)
        return kSetUnchanged;
    const auto table = uint16_t(uint32_t(GetSelectedItemData(list)) >> 16);
    if (id == kPropSecondTable)
        body->extraWord = table;
    else
        body->tableNumber = table;
    if (body->tableNumber == body->extraWord) {
        AJoin *join = CurrentJoin();
        if (!join || JoinGetTableCount(join) < 2)
            body->extraWord = 0;
        else
            body->extraWord = body->tableNumber == 1 ? 2 : 1;
    }
    RedrawView();
    return kSetChanged;
}

intptr_t GetViewPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return 0;
    const uint16_t kind = ViewKind();
    if (kind == kViewKindWorksheet || kind == (kViewKindWorksheet | 0x1000))
        return GetGridViewProperty(context);
    if (r->id == kPanelSetProperty) {
        CommonViewAnswer(context);
        answer::Value(context, PaletteStateBlock() ? ViewPanelSet(kind) : kNoPanelSet);
        return 0;
    }
    if (kind == kViewKindForm)
        return FormViewAnswer(context);
    if (kind == kViewKindReport)
        return ReportViewAnswer(context);
    return CommonViewAnswer(context);
}

intptr_t GetGridViewPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return 0;
    uint32_t flags = 0;
    switch (r->id) {
    case kPropViewFlag16:
    case kPropFillColour:
        answer::NotAvailable(context);
        return 0;
    case kPropGridFirst:
    case kPropGridFirst + 2:
    case kPropGridFirst + 3:
    case kPropGridLast:
        if (!GridFlags(&flags))
            answer::NotAvailable(context);
        else
            answer::Value(context, (flags & GridFlagBit(r->id)) ? 1 : 0);
        return 0;
    case kPropGridTitle: {
        char title[kGridTitleSize] = {};
        if (!SendToFocusObject(CurrentView(), kGridTitleMessage, kMsgQuery, reinterpret_cast<uintptr_t>(title))) {
            answer::NotAvailable(context);
            return 0;
        }
        title[kGridTitleSize - 1] = 0;
        answer::Text(context, title);
        return 0;
    }
    case kPropGridBit8:
    case kPropGridBit9:
        if (!GridFlags(&flags))
            answer::NotAvailable(context);
        else if (r->id == kPropGridBit8)
            answer::Value(context, (flags >> 8) & 1);
        else
            answer::Value(context, (flags & 0x200) ? 0 : 1);
        return 0;
    case kPanelSetProperty: {
        CommonViewAnswer(context);
        if (!PaletteStateBlock()) {
            answer::Value(context, kNoPanelSet);
            return 0;
        }
        const bool shown = Doc() && (Doc()->modeWord & 1);
        if ((CurrentView()->viewFlags & 0x1800) == 0x1800)
            answer::Value(context, shown ? 110 : 111);
        else
            answer::Value(context, shown ? 104 : 105);
        return 0;
    }
    default:
        return CommonViewAnswer(context);
    }
}

intptr_t GetAreaPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return 0;
    if (r->id == kPanelSetProperty)
        return AreaPanelSet(context);
    PaletteState *s = PaletteStateBlock();
    if (!s) {
        answer::NotAvailable(context);
        return 0;
    }
    const PanelEntry *e = s->selectedPanel;
    PanelContainer *c = AreaContainer(s);
    const bool panel = IsPanel(s);
    switch (r->id) {
    case kPropTable:
        GetFieldBoxProperty(context);
        if (panel && !(e && (e->flags & kPanelBound)))
            answer::NotAvailable(context);
        return 0;
    case 5: {
        GetFieldBoxProperty(context);
        HWND fieldPanel = s->fieldPanels[3];
        if (HWND list = fieldPanel && IsWindow(fieldPanel) ? GetDlgItem(fieldPanel, kFieldListControl) : HWND())
            EnableWindow(list, e && (e->flags & kPanelBound));
        return 0;
    }
    case kPropAreaRepeat:
        if (c)
            answer::Value(context, c->layout & 0xFF);
        else
            answer::NotAvailable(context);
        return 0;
    case kPropLineStyle:
    case kPropFrameLeft:
    case kPropFrameLeft + 1:
    case kPropFrameLeft + 2:
    case kPropFrameLeft + 3:
    case kPropLineWidth:
    case kPropLineColour:
    case kPropFillColour:
    case kPropShadowColour:
    case kPropAlwaysMixed:
        return GetShapeProperty(context);
    case kPropPanelKind:
        if (!e)
            answer::NotAvailable(context);
        else
            answer::Value(context, (e->flags & kPanelBound) ? 64 : (e->flags & kPanelKindFour) ? 63 : 61);
        return 0;
    case kPropPanelCount:
        if (!e) {
            answer::NotAvailable(context);
        } else if (!(e->flags & kPanelCounted)) {
            answer::NotAvailable(context);
            r->value = 5;
        } else {
            answer::Value(context, e->breakKey & 0xFFFF);
            context->status = kRequestAnswered;
        }
        return 0;
    case kPropPanelLayout:
        if (!e)
            answer::NotAvailable(context);
        else
            answer::Value(context, (e->flags & kPanelSorted) ? 67 : 66);
        return 0;
    case kPropPanelPlace:
        if (!e)
            answer::NotAvailable(context);
        else
            answer::Value(context, (e->flags & 0x0400) ? 2 : (e->flags & 0x0300) ? 1 : 0);
        return 0;
    case kPropPanelFlag4:
        if (!e)
            answer::NotAvailable(context);
        else
            answer::Value(context, (e->flags & kPanelFlag4) ? 1 : 0);
        return 0;
    case kPropAreaSorted:
        if (!c)
            answer::NotAvailable(context);
        else
            answer::Value(context, c->rowKey ? 1 : 0);
        return 0;
    case kPropAreaSort:
        answer::Value(context, 0);
        return 0;
    case kPropStyleRef:
        if (panel) {
            if (!e)
                answer::NotAvailable(context);
            else
                AnswerStyleRef(context, e->styleRef);
        } else if (c) {
            AnswerStyleRef(context, c->styleRef);
        } else {
            answer::NotAvailable(context);
        }
        return 0;
    case kPropFlag12:
    case kPropExtBit30:
        if (panel ? !e : !c)
            answer::NotAvailable(context);
        else if (panel)
            answer::Value(context, (e->flags >> (r->id == kPropFlag12 ? 12 : 13)) & 1);
        else
            answer::Value(context, (c->layout >> (r->id == kPropFlag12 ? 13 : 15)) & 1);
        return 0;
    case kPropAreaFlag12:
        if (!c)
            answer::NotAvailable(context);
        else
            answer::Value(context, (c->layout >> 12) & 1);
        return 0;
    case kPropName: {
        const std::string name = AreaName(s);
        answer::Text(context, name.empty() ? " " : name.c_str());
        const uint16_t code = s->selectedArea.code;
        if ((code >= 1 && code <= 6) || code == kAreaContainerBody)
            context->status = kRequestNotAvailable;
        return 0;
    }
    case kPropSecondTable:
    case kPropJoinTable:
        return GetFieldBoxProperty(context);
    case kPropContainerBit16:
        // An area without a container (the page's body) has no such bit.
        if (!c)
            answer::NotAvailable(context);
        else
            answer::Value(context, c->layout & 0x10000);
        return 0;
    case kPropStyles:
        return 0;
    case kPropStyleTest:
        if (!StyleTestPasses(s))
            answer::NotAvailable(context);
        return 0;
    case kPropForgetSelection:
        GetShapeProperty(context);
        answer::Value(context, 8);
        return 0;
    default:
        answer::NotAvailable(context);
        return 0;
    }
}

intptr_t SetRootContainerFlagsImpl(int on, int throughShape) {
    if (!throughShape) {
        SetBodyFrameSides(on ? 0x0F : 0);
        return kSetChanged;
    }
    intptr_t result = kSetUnchanged;
    for (uint16_t id : {uint16_t(kPropFrameLeft + 2), uint16_t(kPropFrameLeft + 3), uint16_t(kPropFrameLeft),
                        uint16_t(kPropFrameLeft + 1)}) {
        PropertyRequest r;
        r.id = id;
        r.value = on ? 1 : 0;
        RequestContext inner{&r, 0};
        result = SetShapeProperty(&inner);
    }
    return result;
}

intptr_t SetViewPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return kSetUnchanged;
    ViewData *v = CurrentView();
    PanelContainer *body = Body();
    if (!v)
        return kSetUnchanged;
    const intptr_t value = r->value;
    switch (r->id) {
    case kPropTable:
    case kPropFrameCommand: {
        const intptr_t result = SetAreaProperty(context);
        RefreshViewAfterPalette(1);
        return result;
    }
    case kPropViewFlag16:
        SetOptionByte(0x01, value != 0);
        return kSetChanged;
    case kPropLineStyle:
        return SetViewLineStyle(value);
    case kPropMarginLeft:
    case kPropMarginLeft + 1:
    case kPropMarginLeft + 2:
    case kPropMarginBottom:
        return SetMargin(r);
    case kPropViewMacroFirst:
    case kPropViewMacroSecond:
        if (CurrentJoin())
            (r->id == kPropViewMacroFirst ? v->enterMacro : v->leaveMacro) = uint16_t(value);
        RequestRefresh();
        return kSetDrawn;
    case kPropFrameLeft:
    case kPropFrameLeft + 1:
    case kPropFrameLeft + 2:
    case kPropFrameLeft + 3: {
        if (!body)
            return kSetUnchanged;
        const auto bit = uint16_t(1u << (r->id - kPropFrameLeft));
        SetBit(&body->frameSides, bit, value);
        if (!value && (body->style.lineStyle == 1 || body->style.lineStyle == 2))
            body->style.lineStyle = 0;
        RequestRefresh();
        return kSetChanged;
    }
    case kPropLineWidth:
        if (!body || value < 0 || value >= kLineWidthCount)
            return kSetUnchanged;
        body->style.lineWidth = uint16_t(LineWidthEntry(int(value)));
        return kSetChanged;
    case kPropViewStyleRef:
    case kPropStyleRef:
        if (!body)
            return kSetUnchanged;
        body->styleRef = kStyleRefNone;
        ApplyStyleToContainer(value == kStyleRefAnswerNone ? kStyleRefNone : int32_t(value), body, CurrentJoin());
        GetApplication()->styleChanged = true;
        RequestRefresh();
        return kSetChanged;
    case kPropViewMenu: {
        PaletteState *s = PaletteStateBlock();
        if (ChooseEntry(s ? s->hidden[0] : HWND(), value, &v->menuName)) {
            // The view's own menu list no longer follows the table's layout.
            uint32_t flags = 0;
            if (GridFlags(&flags) && (flags & kGridLayoutFlag)) {
                flags &= ~kGridLayoutFlag;
                SendToFocusObject(v, kGridFlagsMessage, kMsgSet, flags);
            }
            InvalidateMenuBar();
        }
        return kSetDrawn;
    }
    case kPropViewListSet: {
        PaletteState *s = PaletteStateBlock();
        ChooseEntry(s ? s->hidden[5] : HWND(), value, &v->secondText);
        return kSetDrawn;
    }
    case kPropStyles:
        RunStylesDlg(CurrentJoin());
        RequestRefresh();
        return kSetUnchanged;
    case kPropNewStyle:
    case kPropStyleTest: {
        // The dialogs mark the document themselves.
        PaletteState *s = PaletteStateBlock();
        PanelContainer *from = s ? AreaContainer(s) : nullptr;
        if (!from)
            from = body;
        if (from && r->id == kPropNewStyle) {
            NewStyleFromContainer(CurrentJoin(), from);
            PropertyRequest panelSet;
            panelSet.id = kPanelSetProperty;
            RequestContext inner{&panelSet, 0};
            GetShapeProperty(&inner);
        } else if (from && StyleRefUsable(from->styleRef)) {
            RedefineStyleFromContainer(CurrentJoin(), from);
        }
        RequestRefresh();
        return kSetUnchanged;
    }
    case kPropLineColour:
        if (!body)
            return kSetUnchanged;
        body->style.lineColour = GetPaletteColorRgb(int32_t(value));
        if (body->style.lineColour != kNoColourValue && !AnyFrameSideShown(0)) {
            SetBodyFrameSides(0x0F);
            RequestRefresh();
        }
        return kSetChanged;
    case kPropFillColour:
        if (!body)
            return kSetUnchanged;
        body->style.fillColour = GetPaletteColorRgb(int32_t(value));
        return kSetChanged;
    case kPropViewFlag13:
        v->viewFlags = value ? uint16_t(v->viewFlags | 0x2000) : uint16_t(v->viewFlags & ~0x2000);
        RefreshViewTabList();
        GetApplication()->RequestStatusBarUpdate();
        return kSetChanged;
    case kPropViewName:
        return RenameView(r);
    case kPropViewDescription:
        return SetViewDescription(v, reinterpret_cast<const char *>(r->value));
    case kPropForgetSelection:
        return RestoreRememberedSelection(value);
    default:
        return kSetUnchanged;
    }
}

intptr_t SetViewKind32PropertyImpl(RequestContext *context) {
    if (!context || !context->request)
        return kSetUnchanged;
    PropertyRequest *r = context->request;
    ViewData *v = CurrentView();
    PanelContainer *body = Body();
    if (!v)
        return kSetUnchanged;
    const intptr_t value = r->value;
    switch (r->id) {
    case kPropViewColumnsOn:
        r->status = kRequestAnswered;
        v->viewFlags = value ? uint16_t(v->viewFlags | 1) : uint16_t(v->viewFlags & ~3);
        return kSetChanged;
    case kPropBodyFrameBit2:
        r->status = kRequestAnswered;
        return SetLayoutBit(body, 0x04, value == 0);
    case kPropViewColumns:
        r->status = kRequestAnswered;
        if (value < 1 || value > kColumnsMax) {
            ShowMessageById(kMsgColumnsRange, MB_ICONINFORMATION, kColumnsAcross, kColumnsMax);
            return kSetUnchanged;
        }
        SetViewColumns(v, uint16_t(value - 1));
        RequestRefresh();
        return kSetChanged;
    case kPropSecondTableOn:
        r->status = kRequestAnswered;
        if (!body)
            return kSetUnchanged;
        if (value == 1 && CurrentJoin() && JoinGetTableCount(CurrentJoin()) > 1)
            body->extraWord = body->tableNumber == 1 ? 2 : 1;
        else
            body->extraWord = 0;
        return kSetChanged;
    case kPropSecondTable:
    case kPropJoinTable:
        r->status = kRequestAnswered;
        return SetViewTable(r->id, value);
    default:
        return SetViewProperty(context);
    }
}

intptr_t SetPlainViewPropertyImpl(RequestContext *context) {
    if (!context || !context->request)
        return kSetUnchanged;
    PropertyRequest *r = context->request;
    switch (r->id) {
    case kPropViewFlag20:
        SetOptionByte(0x10, r->value != 0);
        return kSetDrawn;
    case kPropViewFlag22:
        SetOptionByte(0x40, r->value != 0);
        r->status = kRequestAnswered;
        return kSetDrawn;
    default:
        return SetViewProperty(context);
    }
}

// A view in columns: 151 runs its layout dialog and the palette takes the
// view afresh.
intptr_t SetViewWithLayoutPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return kSetUnchanged;
    if (r->id != kPropViewLayout)
        return SetViewProperty(context);
    ViewData *v = CurrentView();
    const auto run = ViewHandlerServices().runViewLayoutDialog;
    // A cancelled dialog changed nothing: the document stays unmarked.
    if (!v || !run || !run(v))
        return kSetUnchanged;
    if (Bridge().shown)
        Bridge().shown = 2;
    return kSetChanged;
}

intptr_t SetGridViewPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return kSetUnchanged;
    ViewData *v = CurrentView();
    uint32_t flags = 0;
    // The grid object takes its new flags as the message's value.
    auto writeFlags = [&](uint32_t f) { return SendToFocusObject(v, kGridFlagsMessage, kMsgSet, f) != 0; };
    switch (r->id) {
    case kPropGridFirst:
    case kPropGridFirst + 2:
    case kPropGridFirst + 3:
    case kPropGridLast: {
        if (!GridFlags(&flags))
            return kSetChanged;
        const uint32_t bit = GridFlagBit(r->id);
        writeFlags(r->value ? flags | bit : flags & ~bit);
        return kSetChanged;
    }
    case kPropGridTitle: {
        char title[kGridTitleSize] = {};
        if (!SendToFocusObject(v, kGridTitleMessage, kMsgQuery, reinterpret_cast<uintptr_t>(title)))
            return kSetChanged;
        title[kGridTitleSize - 1] = 0;
        const char *next = r->value ? reinterpret_cast<const char *>(r->value) : "";
        if (std::strcmp(title, next) == 0)
            return kSetUnchanged;
        SendToFocusObject(v, kGridTitleMessage, kMsgSet, reinterpret_cast<uintptr_t>(next));
        if (GridFlags(&flags) && !(flags & 1) && writeFlags(flags | 1) && Bridge().shown)
            Bridge().shown = 2; // the palette takes the new state afresh
        return kSetChanged;
    }
    case kPropGridBit8:
    case kPropGridBit9: {
        if (!GridFlags(&flags)) {
            answer::NotAvailable(context);
            return kSetChanged;
        }
        const bool on = r->id == kPropGridBit8 ? r->value != 0 : r->value == 0;
        const uint32_t bit = r->id == kPropGridBit8 ? 0x100 : 0x200;
        writeFlags(on ? flags | bit : flags & ~bit);
        return kSetChanged;
    }
    case kPropFillColour:
        return kSetChanged;
    default:
        return SetViewProperty(context);
    }
}

intptr_t SetAreaPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return kSetUnchanged;
    PaletteState *s = PaletteStateBlock();
    if (!s)
        return kSetUnchanged;
    PanelContainer *c = AreaContainer(s);
    PanelEntry *e = s->selectedPanel;
    const bool panel = IsPanel(s);
    const intptr_t value = r->value;
    intptr_t result = kSetUnchanged;
    switch (r->id) {
    case 5:
    case kPropFrameCommand:
        return SetFieldBoxProperty(context);
    case kPropTable:
        result = SetViewTable(kPropJoinTable, value, c);
        break;
    case kPropAreaRepeat:
        result = SetRepeatCount(s, value);
        break;
    case kPropLineStyle:
    case kPropFrameLeft:
    case kPropFrameLeft + 1:
    case kPropFrameLeft + 2:
    case kPropFrameLeft + 3:
    case kPropLineWidth:
    case kPropFillColour:
    case kPropShadowColour:
    case kPropAlwaysMixed:
    case kPropForgetSelection:
        result = SetShapeProperty(context);
        break;
    case kPropLineColour: {
        result = SetShapeProperty(context);
        const SelectionSummary &m = s->summary;
        if (GetPaletteColorRgb(int32_t(value)) != kNoColourValue && !(m.sides & 0x0F))
            SetRootContainerFlags(1, 1);
        break;
    }
    case kPropPanelKind:
        result = SetPanelKind(s, value);
        break;
    case kPropPanelCount:
        if (!e)
            return kSetUnchanged;
        if (value < 1) {
            ShowMessageById(kMsgPanelCount, MB_ICONINFORMATION);
            return kSetUnchanged;
        }
        e->breakKey = int32_t(value);
        result = kSetChanged;
        break;
    case kPropPanelLayout:
    case kPropPanelPlace:
        result = SetPanelPlace(s, r->id, value);
        break;
    case kPropPanelFlag4:
        result = SetBit(e ? &e->flags : nullptr, kPanelFlag4, value);
        break;
    case kPropFlag12:
    case kPropExtBit30:
        if (panel)
            result = SetBit(e ? &e->flags : nullptr, r->id == kPropFlag12 ? 0x1000 : 0x2000, value);
        else
            result = SetLayoutBit(c, r->id == kPropFlag12 ? 0x2000 : 0x8000, value);
        break;
    case kPropAreaFlag12:
        result = SetLayoutBit(c, 0x1000, value);
        break;
    case kPropName:
        result = RenameArea(s, r);
        break;
    case kPropViewStyleRef:
    case kPropStyleRef: {
        const int32_t ref = value == kStyleRefAnswerNone ? kStyleRefNone : int32_t(value);
        if (panel && e)
            ApplyStyleToObject(ref, e, CurrentJoin());
        else if (!panel && c)
            ApplyStyleToContainer(ref, c, CurrentJoin());
        else
            return kSetUnchanged;
        RedrawView();
        GetApplication()->styleChanged = true;
        RequestRefresh();
        result = kSetChanged;
        break;
    }
    case kPropStyles:
        RunStylesDlg(CurrentJoin());
        RequestRefresh();
        return kSetUnchanged;
    case kPropContainerBit16:
        result = SetLayoutBit(c, 0x10000, value);
        RedrawView();
        break;
    case kPropAreaSorted:
    case kPropAreaSort:
        result = SetSortKey(c, r->id, value);
        break;
    default:
        return kSetUnchanged;
    }
    if (result != kSetUnchanged)
        RedrawViewArea(s->selectedArea);
    return result;
}

intptr_t SetSelectionPropertyImpl(RequestContext *context) {
    if (!context || !context->request)
        return kSetUnchanged;
    PropertyRequest *r = context->request;
    PaletteState *s = PaletteStateBlock();
    uint16_t bit = 0;
    switch (r->id) {
    case kPropAlignFirst:
        bit = 0x40;
        break;
    case kPropAlignSecond:
        bit = 0x800;
        break;
    case kPropAlignLeft:
        bit = 0x8;
        break;
    case kPropAlignLeft + 1:
        bit = 0x10;
        break;
    case kPropAlignLeft + 2:
        bit = 0x20;
        break;
    case kPropAlignLeft + 3:
        bit = 0x100;
        break;
    case kPropAlignLeft + 4:
        bit = 0x200;
        break;
    case kPropAlignLast:
        bit = 0x400;
        break;
    case kPropAlignChoice:
        if (s && r->value == 276)
            s->wordFlags = uint16_t((s->wordFlags | 0x2) & ~0x4);
        else if (s && r->value == 277)
            s->wordFlags = uint16_t((s->wordFlags | 0x4) & ~0x2);
        return kSetChanged;
    case kPropFieldBoxesSelected:
        if (s)
            s->wordFlags = r->value == 1 ? uint16_t(s->wordFlags & ~0x2000) : uint16_t(s->wordFlags | 0x2000);
        return kSetChanged;
    default: {
        PropertyHandler set = s ? s->handlers.set : nullptr;
        return set ? set(context) : intptr_t(kSetUnchanged);
    }
    }
    if (!s)
        return kSetUnchanged;
    s->wordFlags = uint16_t((s->wordFlags & ~0x1FF8) | bit);
    AlignSelection(uint16_t(s->wordFlags | 1));
    return kSetChanged;
}

} // namespace view_page

void InstallViewHandlers() {
    PaletteHandlerTable &h = PaletteHandlers();
    h.view.get = GetViewProperty;
    for (uint16_t kind : {uint16_t(kViewKindMultiPage), uint16_t(kViewKindChart), uint16_t(kViewKindLabelSheet)})
        h.view.set[ViewKindIndex(kind)] = SetViewProperty;
    h.view.set[ViewKindIndex(kViewKindColumns)] = SetViewWithLayoutProperty;
    h.view.set[ViewKindIndex(kViewKindForm)] = SetPlainViewProperty;
    h.view.set[ViewKindIndex(kViewKindReport)] = SetViewKind32Property;
    h.view.set[ViewKindIndex(kViewKindWorksheet)] = SetGridViewProperty;
    h.view.set[ViewKindIndex(kViewKindWorksheet | 0x1000)] = SetGridViewProperty;
    HandlerTriple &area = h.family[kFamilyArea];
    area.get = GetAreaProperty;
    area.set = SetAreaProperty;
    h.family[kFamilySelection].set = SetSelectionProperty;
}

intptr_t GetViewProperty(RequestContext *context) { return view_page::GetViewPropertyImpl(context); }
intptr_t GetGridViewProperty(RequestContext *context) { return view_page::GetGridViewPropertyImpl(context); }
intptr_t GetAreaProperty(RequestContext *context) { return view_page::GetAreaPropertyImpl(context); }
intptr_t SetRootContainerFlags(int on, int throughShape) {
    return view_page::SetRootContainerFlagsImpl(on, throughShape);
}
int32_t AnyFrameSideShown(int flag) {
    if (flag == 0) {
        const PanelContainer *body = view_page::Body();
        return body ? int32_t(body->frameSides & 0x0F) : 0;
    }
    for (uint16_t side : {uint16_t(kPropFrameLeft + 2), uint16_t(kPropFrameLeft + 3), uint16_t(kPropFrameLeft),
                          uint16_t(kPropFrameLeft + 1)}) {
        PropertyRequest request;
        request.id = side;
        RequestContext context{&request, 0};
        GetShapeProperty(&context);
        if (request.value != 0)
            return 1;
    }
    return 0;
}
intptr_t SetViewProperty(RequestContext *context) { return view_page::SetViewPropertyImpl(context); }
intptr_t SetViewKind32Property(RequestContext *context) { return view_page::SetViewKind32PropertyImpl(context); }
intptr_t SetPlainViewProperty(RequestContext *context) { return view_page::SetPlainViewPropertyImpl(context); }
intptr_t SetGridViewProperty(RequestContext *context) { return view_page::SetGridViewPropertyImpl(context); }
intptr_t SetViewWithLayoutProperty(RequestContext *context) {
    return view_page::SetViewWithLayoutPropertyImpl(context);
}
ViewHandlerHooks &ViewHandlerServices() {
    static ViewHandlerHooks hooks;
    return hooks;
}
intptr_t SetAreaProperty(RequestContext *context) { return view_page::SetAreaPropertyImpl(context); }

int SelectionHasUnusableLayout() {
    constexpr int16_t kUnusableStyleIndex = 112; // with array 0: no style to redefine
    const ViewData *v = View();
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!v || !t || !v->selectionCount)
        return 0;
    const PaletteState *s = PaletteStateBlock();
    if (s && s->summary.styleRef == kNoStyle)
        return 1;
    for (uint16_t i = t->firstObject, guard = 0; i && guard <= t->highestIndex; ++guard) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        if (o->proc && o->selected) {
            const AStyleRef r = StyleRefFromLong(int32_t(SendObjectMessage(o, ObjMsgStyleRef, kMsgQuery, 0)));
            if (r.index == -1 || r.array == -1 || (r.index == 0 && r.array == kDocumentArray) ||
                (r.index == kUnusableStyleIndex && r.array == 0))
                return 1;
        }
        i = o->nextObject;
    }
    return 0;
}
intptr_t SetSelectionProperty(RequestContext *context) { return view_page::SetSelectionPropertyImpl(context); }
