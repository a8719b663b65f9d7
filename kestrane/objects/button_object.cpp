// Buttons: creation with their label, the two looks, the pressed look, the
// focus frame and the messages a button answers itself; the rest is a text
// object's.
#include "kestrane/objects/button_object.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kestrane/objects/defproc.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/shapes.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/objects/textlayout.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/gdi/gdi.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kButtonPaintOutput = 0x20;
constexpr uint32_t kButtonTrackCreates = 0x04;
constexpr uint32_t kButtonActivatedByClick = 0x10;
constexpr uint32_t kButtonBoundsDevice = 0x40;
constexpr uint32_t kButtonInvalidateArea = 0x100;
constexpr uint32_t kButtonClickSlot = 2;
// Messages of the kind without a name in object.h.
constexpr uint16_t kButtonMsgRemapField = 70, kButtonMsgRemapFormat = 73, kButtonMsgMergeFields = 85,
                   kButtonMsgMeasureRecord = 53, kButtonMsgVertical = 103, kButtonMsgExport = 119;
// Message 15's flags: the focus frame.
constexpr uint32_t kButtonFocusBegin = 0x01, kButtonFocusClear = 0x04, kButtonFocusNone = 0x08,
                   kButtonFocusBrowse = 0x10, kButtonFocusDraw = 0x80;
// Message 53: the plain bounds go to the rectangle of the record being
// laid out, for a button that grows or shrinks with it.
constexpr uint16_t kButtonSizedByRecord = kObjAttr2000 | kObjAttr4000;
// Commands a button refuses, and the one it always offers.
constexpr uint32_t kButtonRefusedCommands[] = {853, 855, 4800, 5528};
constexpr uint32_t kButtonOfferedCommand = 5543;
// The second look: corner and edges, in pixel units.
constexpr int32_t kButtonCorner = 4;

bool ButtonBrowseMode() {
    const DocumentData *d = Doc();
    return d && (d->modeWord & kModeRecordsShown) && !(d->modeWord & kModeDesign);
}

bool ButtonBrowseHidden(const DesignObject *o) { return (o->flags2 & kObj2BrowseHidden) && ButtonBrowseMode(); }

bool ButtonStyledLook() {
    const AApplication *app = ExistingApplication();
    return app && (app->lookFlags & kLookStyledButtons);
}

std::string ButtonLabel(const DesignObject *o) {
    const uint8_t *block = TextBlockOf(o);
    return block ? TextBlockText(block) : std::string();
}

HDC ButtonMeasuringDC() { return AppState().measuringDC ? AppState().measuringDC : AppState().viewDC; }

// Message 1: the default creates; the label is given (kTextCreateWithText)
// or text 304, cut to 40 characters; the rectangle grows to hold it: three
// average characters wider than the label and twice its height.
ObjectResult CreateButtonObject(DesignObject *o, uint32_t flags, uintptr_t data) {
    const auto *withText = (flags & kTextCreateWithText) ? reinterpret_cast<const TextCreate *>(data) : nullptr;
    const CreateRecord *record = withText ? withText->record : reinterpret_cast<const CreateRecord *>(data);
    if (!record || !DefaultObjectProc(o, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(record)))
        return 0;
    SelectDrawStyle(o->style, kSelectFont);
    SendObjectMessage(o, ObjMsgOutputExcluded, kMsgSet, 1);
    std::string label;
    if (withText && withText->initialText) {
        label = withText->initialText;
    } else {
        char text[kButtonLabelMax + 1] = "";
        LoadTextQuiet(IDS_BUTTON_DEFAULT_LABEL, text, sizeof text);
        label = text;
    }
    if (label.size() > size_t(kButtonLabelMax))
        label.resize(size_t(kButtonLabelMax));
    o->kindData = 0;
    SetTextBlock(o, MakePlainTextBlock(label, TextBlockHeader{}));
    SIZE extent{};
    if (HDC dc = ButtonMeasuringDC())
        GetTextExtentPoint32A(dc, label.c_str(), int(label.size()), &extent);
    const int32_t zoom = CurrentZoomDivisor();
    const int32_t average = ReferenceFontMetrics().tmAveCharWidth;
    RECT r = GetObjectRect(o);
    r.right = std::max<int32_t>(r.right, r.left + (3 * average + extent.cx) * zoom);
    r.bottom = std::max<int32_t>(r.bottom, r.top + 2 * extent.cy * zoom);
    SetObjectRect(o, r);
    o->flags2 |= kObj2PreviewShown;
    return 1;
}

// Message 8: a rubber band, then a button over what it gave.
ObjectResult CreateButtonByDrag(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (!(flags & kButtonTrackCreates))
        return DefaultObjectProc(o, ObjMsgTrackCreate, flags, data);
    const auto &track = ObjectServices().trackRubberBand;
    if (!track || !track(o, flags, data))
        return 0;
    CreateRecord &record = ProcessCreateRecord();
    return SendObjectMessage(o, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&record));
}

bool ButtonEnabled(const DesignObject *o) { return !(o->flags2 & kObj2Disabled); }

// The label centred in r (left or right by the font's alignment), in the
// object's font and text colour; greyed on the face when disabled.
void DrawButtonLabel(const DesignObject *o, HDC dc, const RECT &r, COLORREF face) {
    const std::string label = ButtonLabel(o);
    SelectDrawStyle(o->style, kSelectFont);
    if (!ButtonEnabled(o)) {
        RECT box = r;
        InflateRect(&box, -2 * PixelTwips(), -2 * PixelTwips());
        DrawGrayedText(dc, label.c_str(), int(label.size()), &box, face);
        return;
    }
    if (label.empty())
        return;
    SIZE size{};
    GetTextExtentPoint32A(dc, label.c_str(), int(label.size()), &size);
    const int32_t u = PixelTwips();
    int32_t x = r.left + (r.right - r.left - size.cx) / 2;
    if (o->style.font.fontFlags & kAlignRight)
        x = r.right - size.cx - 2 * u;
    else if (o->style.font.fontFlags & kAlignLeft)
        x = r.left + 2 * u;
    const int32_t y = r.top + (r.bottom - r.top - size.cy) / 2;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, o->style.textColour & kColourMask);
    ExtTextOutA(dc, x, y, ETO_CLIPPED, &r, label.c_str(), UINT(label.size()), nullptr);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

void ButtonEdgeLine(HDC dc, COLORREF colour, int32_t width, POINT a, POINT b, POINT c) {
    HPEN pen = CreatePen(PS_SOLID, width, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    LineTo(dc, c.x, c.y);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The second look: a rounded frame, the face, a highlight edge along the
// top and left and a shadow edge twice as wide along the bottom and right
// (exchanged when pressed), then the label (one pixel unit down and right
// when pressed).
void DrawSystemButton(const DesignObject *o, HDC dc, const RECT &d, bool pressed) {
    const int32_t u = PixelTwips();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    HPEN framePen = CreatePen(PS_SOLID, u, shadow);
    HBRUSH faceBrush = CreateSolidBrush(face);
    HGDIOBJ oldPen = SelectObject(dc, framePen);
    HGDIOBJ oldBrush = SelectObject(dc, faceBrush);
    RoundRect(dc, d.left, d.top, d.right, d.bottom, kButtonCorner * u, kButtonCorner * u);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(faceBrush);
    DeleteObject(framePen);
    const int32_t in = 2 * u;
    const POINT bottomLeft{d.left + in, d.bottom - in}, topLeft{d.left + in, d.top + in},
        topRight{d.right - in, d.top + in}, bottomRight{d.right - in, d.bottom - in};
    if (d.right - d.left > 2 * in && d.bottom - d.top > 2 * in) {
        ButtonEdgeLine(dc, pressed ? shadow : light, pressed ? 2 * u : u, bottomLeft, topLeft, topRight);
        ButtonEdgeLine(dc, pressed ? light : shadow, pressed ? u : 2 * u, topRight, bottomRight, bottomLeft);
    }
    RECT label = d;
    if (pressed)
        OffsetRect(&label, u, u);
    DrawButtonLabel(o, dc, label, face);
}

ObjectResult PaintButton(DesignObject *o, uint32_t flags) {
    HDC dc = AppState().viewDC;
    if (!dc || !Doc())
        return 0;
    if ((flags & kButtonPaintOutput) && SendObjectMessage(o, ObjMsgOutputExcluded, kMsgQuery, 0))
        return 0;
    if (ButtonBrowseHidden(o))
        return 0;
    const RECT d = DocRectToDevice(GetObjectRect(o));
    if (!ButtonStyledLook()) {
        DrawSystemButton(o, dc, d, false);
        return 0;
    }
    SelectDrawStyle(o->style, kSelectFont);
    const int saved = SaveDC(dc);
    DrawObjectShadow(o, &Rectangle, d);
    DrawRectWithStyle(dc, d.left, d.top, d.right, d.bottom, o->style);
    DrawButtonLabel(o, dc, d, IsColourNone(o->style.fillColour) ? GetSysColor(COLOR_BTNFACE) : o->style.fillColour);
    RestoreDC(dc, saved);
    return 0;
}

// Message 37: the pressed (flags 1) or the normal face.
ObjectResult ButtonPressedLook(DesignObject *o, uint32_t flags) {
    HDC dc = AppState().viewDC;
    if (!dc || ButtonBrowseHidden(o))
        return 0;
    const RECT d = DocRectToDevice(GetObjectRect(o));
    const bool pressed = (flags & 1) != 0;
    if (!ButtonStyledLook()) {
        DrawSystemButton(o, dc, d, pressed);
        return 0;
    }
    // Dark top and left bars with light bottom and right ones when pressed,
    // the other way round when released.
    const int32_t u = PixelTwips();
    DrawFrameBars(dc, d.left + u, d.top + u, d.right - d.left - 2 * u, d.bottom - d.top - 2 * u,
                  pressed ? BLACKNESS : WHITENESS, pressed ? WHITENESS : BLACKNESS);
    return 0;
}

// Message 15: the focus of browse mode (taken at once), shown as a dotted
// frame around the label of a button in a container's body or row block.
ObjectResult ButtonFocusFrame(DesignObject *o, uint32_t flags) {
    if (flags & kButtonFocusNone)
        return 0;
    if ((flags & kButtonFocusBrowse) && (flags & kButtonFocusBegin))
        return 1;
    if (!(flags & kButtonFocusDraw))
        return 0;
    if (flags & kButtonFocusClear) {
        SendObjectMessage(o, ObjMsgInvalidate, kButtonInvalidateArea, 0);
        return 0;
    }
    HDC dc = AppState().viewDC;
    if (!dc || (o->area.code != kAreaContainerBody && o->area.code != kAreaRowBlock))
        return 0;
    const RECT d = DocRectToDevice(GetObjectRect(o));
    const std::string label = ButtonLabel(o);
    SelectDrawStyle(o->style, kSelectFont);
    SIZE size{(d.right - d.left) * 2 / 3, (d.bottom - d.top) * 2 / 3};
    if (!label.empty())
        GetTextExtentPoint32A(dc, label.c_str(), int(label.size()), &size);
    const int32_t u = PixelTwips();
    const int32_t cx = (d.left + d.right) / 2, cy = (d.top + d.bottom) / 2;
    RECT frame{cx - size.cx / 2 - 3 * u, cy - size.cy / 2 - 3 * u, cx + size.cx / 2 + 3 * u, cy + size.cy / 2 + 3 * u};
    frame.left = std::max<int32_t>(frame.left, d.left + 2 * u);
    frame.top = std::max<int32_t>(frame.top, d.top + 2 * u);
    frame.right = std::min<int32_t>(frame.right, d.right - 2 * u);
    frame.bottom = std::min<int32_t>(frame.bottom, d.bottom - 2 * u);
    const int saved = SaveDC(dc);
    HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_BTNSHADOW));
    SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    RoundRect(dc, frame.left, frame.top, frame.right, frame.bottom, 2 * u, 2 * u);
    RestoreDC(dc, saved);
    DeleteObject(pen);
    return 0;
}

// Message 22 after a click: the button shown pressed and released, then
// its click macro run.
ObjectResult ActivateButton(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (!(flags & kButtonActivatedByClick))
        return DefaultObjectProc(o, ObjMsgActivate, flags, data);
    HWND view = AppState().currentViewWindow;
    if (view)
        UpdateWindow(view);
    SendObjectMessage(o, ObjMsgDrawFocus, 1, 0);
    if (view)
        UpdateWindow(view);
    SendObjectMessage(o, ObjMsgDrawFocus, 0, 0);
    if (view)
        UpdateWindow(view);
    SendObjectMessage(o, ObjMsgRunMacro, kButtonClickSlot, data);
    return 0;
}

// Message 53: the device bounds written into the record being laid out.
ObjectResult MeasureButtonForRecord(DesignObject *o, uintptr_t data) {
    const ObjectServiceHooks &h = ObjectServices();
    RECT *out = data && h.laidOutRecordRect ? h.laidOutRecordRect(data) : nullptr;
    if (!(o->flags & kButtonSizedByRecord) || !out)
        return 0;
    RECT r{};
    SendObjectMessage(o, ObjMsgGetBounds, kButtonBoundsDevice, reinterpret_cast<uintptr_t>(&r));
    *out = r;
    return 1;
}

ObjectResult ButtonEnabledState(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (flags & kMsgQuery) {
        if (auto *out = reinterpret_cast<int32_t *>(data))
            *out = ButtonEnabled(o) ? 1 : 0;
        return 1;
    }
    if (flags & kMsgSet) {
        if (data)
            o->flags2 &= ~kObj2Disabled;
        else
            o->flags2 |= kObj2Disabled;
        return 1;
    }
    return 0;
}

} // namespace

ObjectResult ButtonObjectProc(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data) {
    switch (message) {
    case ObjMsgCreate:
        return CreateButtonObject(o, flags, data);
    case ObjMsgPaint:
        return PaintButton(o, flags);
    case ObjMsgDrawStyle:
    case ObjMsgTabStop:
    case ObjMsgFont:
    case ObjMsgTabOrder:
        return DefaultObjectProc(o, message, flags, data);
    case ObjMsgTrackCreate:
        return CreateButtonByDrag(o, flags, data);
    case ObjMsgEdit:
        return ButtonFocusFrame(o, flags);
    case ObjMsgFieldRef:
    case ObjMsgEditMouse:
    case ObjMsgVisit:
    case ObjMsgMinimumSize:
    case kButtonMsgRemapField:
    case kButtonMsgRemapFormat:
    case kButtonMsgMergeFields:
    case kButtonMsgVertical:
        return 0;
    case ObjMsgActivate:
        return ActivateButton(o, flags, data);
    case ObjMsgGetKind:
        return ObjButton;
    case ObjMsgDrawFocus:
        return ButtonPressedLook(o, flags);
    case ObjMsgCommandState:
        if (std::find(std::begin(kButtonRefusedCommands), std::end(kButtonRefusedCommands), flags) !=
            std::end(kButtonRefusedCommands))
            return 0;
        if (flags == kButtonOfferedCommand)
            return 1;
        return TextObjectProc(o, message, flags, data);
    case kButtonMsgMeasureRecord:
        return MeasureButtonForRecord(o, data);
    case kButtonMsgExport: // a button writes nothing
        return 1;
    case ObjMsgEnabled:
        return ButtonEnabledState(o, flags, data);
    default:
        return TextObjectProc(o, message, flags, data);
    }
}
