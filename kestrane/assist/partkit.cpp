// What the part generators share (see partkit.h).
#include "kestrane/assist/partkit.h"

#include <algorithm>

#include "kestrane/assist/assistant.h"
#include "kestrane/assist/placement.h"
#include "kestrane/chrome/icon_bars.h"
#include "kestrane/chrome/status_bar.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/styles/style_apply.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/text.h"
#include "platform/user/sysmetrics.h"

namespace {

constexpr uint32_t kPartStyleMask = 0xFFFF;
// The second-strip flags: bit 0 of the view's first flag word, bit 2 of
// its second.
constexpr uint16_t kSecondStripFlag = 0x0001;
constexpr uint32_t kSecondStripFlag2 = 0x0004;
// Made by a summary part: bit 0x80 of the object's last flag byte.
constexpr uint32_t kSummaryMadeMark = 0x00000080u;

void TurnOnSecondStrips() {
    if (ViewData *view = PartView(); view && !(view->viewFlags & kSecondStripFlag)) {
        view->viewFlags |= kSecondStripFlag;
        view->viewFlags2 |= kSecondStripFlag2;
    }
}

} // namespace

AJoin *PartJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

int32_t StyleRefOf(int32_t styleIndex) { return int32_t(uint32_t(styleIndex) & kPartStyleMask); }

ViewData *PartView() { return View(); }

PanelContainer *PartRoot() {
    ViewData *view = PartView();
    return view ? static_cast<PanelContainer *>(view->rootContainer) : nullptr;
}

POINT GridSpacing() {
    POINT g{0, 0};
    if (const DocumentData *d = Doc()) {
        g.x = d->gridSpacingX;
        g.y = d->gridSpacingY;
    }
    return g;
}

RECT ScreenDocRect() {
    RECT r{0, 0, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)};
    r.bottom -= GetStatusBarHeight();
    GetIconBarInsets(&r);
    OffsetRect(&r, -r.left, -r.top);
    return PixelRectToDoc(r);
}

POINT SnapSpacing() {
    const DocumentData *d = Doc();
    return d && (d->displayFlags & kDisplaySnapToGrid) ? GridSpacing() : POINT{0, 0};
}

int32_t StripFrameAllowance(int32_t code) {
    AreaRef ref{uint16_t(code), nullptr};
    PanelContainer attributes{};
    if (!GetAreaAttributes(&ref, &attributes))
        return 0;
    return 2 * int32_t(attributes.style.lineWidth);
}

void FitTopStrip(const APartAssistant &part, int32_t xUnit, int32_t yUnit, bool second) {
    if (second)
        TurnOnSecondStrips();
    const AreaRef strip{uint16_t(second ? kStripTop2 : kStripTop), nullptr};
    RECT r = GetAreaRect(strip);
    const RECT p = ScalePartRect(part.gridRect, xUnit, yUnit);
    int32_t bottom = std::max({int32_t(r.bottom), int32_t(r.top + (p.bottom - p.top)), int32_t(p.bottom)});
    bottom += StripFrameAllowance(strip.code);
    r.bottom = bottom;
    SetAreaRect(strip, r);
}

int32_t FitBottomStrip(const APartAssistant &part, int32_t xUnit, int32_t yUnit, bool second) {
    const RECT p = ScalePartRect(part.gridRect, xUnit, yUnit);
    const RECT reference = part.owner ? ScalePartRect(part.owner->gridRect, xUnit, yUnit) : p;
    if (second)
        TurnOnSecondStrips();
    const AreaRef strip{uint16_t(second ? kStripBottom2 : kStripBottom), nullptr};
    RECT r = GetAreaRect(strip);
    const int32_t frame = StripFrameAllowance(strip.code);
    const int32_t lineHeight = StyleRefTextExtent(StripStyleRef(strip.code), "", nullptr);
    const int32_t h = std::max(lineHeight, int32_t(reference.bottom - p.top));
    const ViewData *view = PartView();
    const int32_t bodyTop = view ? view->bodyRect.top : 0;
    const int32_t g = GridSpacing().y;
    const int32_t need = g > 0 && (h - bodyTop) % g == 0 ? h + g : h;
    r.top = std::min(int32_t(r.top), int32_t(r.bottom - need)) - frame;
    SetAreaRect(strip, r);
    return frame;
}

void StyleStripContainers(int32_t styleIndex, int32_t code, bool both) {
    const ViewData *view = PartView();
    if (!view)
        return;
    const int32_t ref = StyleRefOf(styleIndex);
    const bool top = code == kStripTop || code == kStripTop2;
    if (PanelContainer *c = StripContainer(view, uint16_t(top ? kStripTop2 : kStripBottom2)))
        ApplyStyleToContainer(ref, c, PartJoin());
    if (both)
        if (PanelContainer *c = StripContainer(view, uint16_t(top ? kStripTop : kStripBottom)))
            ApplyStyleToContainer(ref, c, PartJoin());
}

int32_t StyleRefTextExtent(int32_t styleRef, const std::string &text, int32_t *width) {
    // A text object of the style, as the part's object will be: the style
    // gives it its font.
    DesignObject templ{};
    SetObjectKindProc(ObjText, &templ);
    templ.style.font.typeface = kNoTypeface;
    templ.styleRef = kNoStyleRef;
    if (templ.proc)
        SendObjectMessage(&templ, ObjMsgStyleRef, kMsgSet, uintptr_t(uint32_t(styleRef)));
    SelectDrawStyle(templ.style, kSelectFont);
    const TEXTMETRICA &tm = ReferenceFontMetrics();
    const int32_t zoom = std::max(1, CurrentZoomDivisor());
    SIZE size{};
    HDC dc = AppState().measuringDC ? AppState().measuringDC : AppState().viewDC;
    if (dc && !text.empty())
        GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
    if (width)
        *width = (size.cx > 0 ? size.cx : int32_t(text.size()) * tm.tmAveCharWidth) * zoom;
    return std::max<int32_t>(size.cy, tm.tmHeight) * zoom;
}

int32_t StyleTextExtent(int32_t styleIndex, const std::string &text, int32_t *width) {
    return StyleRefTextExtent(StyleRefOf(styleIndex), text, width);
}

int32_t StripStyleRef(int32_t code) {
    const ViewData *view = PartView();
    const PanelContainer *c = view ? StripContainer(view, uint16_t(code)) : nullptr;
    return c && c->styleRef != kNoStyleRef ? c->styleRef : kDefaultStyleRef;
}

uint16_t AddTextObject(const AreaRef &area, const RECT &rect, int32_t styleIndex, const std::string &shown,
                       const std::string &stored, uint16_t markers) {
    DesignObject templ{};
    SetAreaOriginFromRef(area);
    if (!SetObjectKindProc(ObjText, &templ) || !templ.proc)
        return 0;
    templ.styleRef = StyleRefOf(styleIndex);
    CreateRecord record = ProcessCreateRecord();
    record.rect = rect;
    record.styleRef = templ.styleRef;
    TextCreate create{&record, shown.c_str()};
    if (!SendObjectMessage(&templ, ObjMsgCreate, kTextCreateWithText, reinterpret_cast<uintptr_t>(&create)))
        return 0;
    if (markers || stored != shown) {
        TextBlockHeader header;
        header.textFlags = markers;
        if (!SetTextBlock(&templ, MakePlainTextBlock(stored, header))) {
            SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
            return 0;
        }
    }
    templ.area = area;
    return AddDesignObject(templ, 0, area);
}

void MarkSummaryObject(uint16_t index) {
    if (DesignObject *o = index ? ObjectAt(index) : nullptr)
        o->flags2 |= kSummaryMadeMark;
}
