// Editing a text object in place: the formatted-text control laid over the
// object in the view window while the edit lasts, and the block rebuilt
// from it when the edit ends.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/textbinding.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/winmgr/winhooks.h"
#include "kstrchtx/kstrchtx.h"
#include "platform/gdi/gdi.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/scroll.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"

namespace {

constexpr uint32_t kEditBegin = 0x01, kEditFinish = 0x04, kEditRefused = 0x10, kEditRedraw = 0x80;
constexpr char kPropObject[] = "IsFSObject";
constexpr char kPropZoom[] = "SCL";
constexpr char kPropOriginX[] = "KstTextOriginX";
constexpr char kPropOriginY[] = "KstTextOriginY";
constexpr WPARAM kRotationVertical = 2700;
constexpr uint32_t kRightAngle = 900, kHalfTurn = 1800;
constexpr uint32_t kEditorOptions = 1, kEditorGrowOptions = 73;
constexpr COLORREF kEditorFrame = 0xFF0000;
constexpr int32_t kZoomPercentBase = 1600;
constexpr int kTabStops = 14;
constexpr WPARAM kSpacingSingle = 100;
constexpr uint32_t kCmdInsertPage = 4608, kCmdInsertDate = 4609, kCmdInsertField = 4610, kCmdInsertTime = 4614;
constexpr uint16_t kAlignBitsCentre = 0x0020, kAlignBitsRight = 0x0040, kAlignBitsJustify = 0x2000;

int32_t Percent() { return kZoomPercentBase / std::max<int32_t>(1, CurrentZoomDivisor()); }

// The object's rectangle in the view window's client pixels.
RECT ClientRectOf(DesignObject *o) {
    RECT r = DocRectToDevice(GetObjectRect(o));
    if (HDC dc = AppState().viewDC)
        LPtoDP(dc, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

constexpr int32_t kWordDelimiters = 8800, kPhraseDelimiters = 8801;
constexpr UINT kMsgGetSelection = 176, kMsgSetSelection = 177;
constexpr UINT_PTR kSelectionTimer = 1234;
constexpr uint32_t kScrollPageLeft = 1792, kScrollLineUp = 1793, kScrollPageRight = 1794, kScrollLineDown = 1795;
constexpr int32_t kFullSize = 100, kTenthsOfMillimetresPerInch = 254;
constexpr size_t kDeviceRecordSize = 16;
constexpr UINT kSelectionTimerMs = 100;
// The style bar's command: the palette command with code 0xFFFF.
constexpr uint32_t kStyleBarCommand = 0xFFFF0000u | IDM_PALETTE;
constexpr size_t kDelimiterRoom = 64;

// The control class's own procedure, which the editor's passes to.
WNDPROC g_controlProc = nullptr;
// The occurrence numbers of the edited text's markers (one edit at a time).
MarkerOccurrenceTable g_occurrences;

LRESULT CALLBACK TextEditorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return TextEditorMessage(window, message, wParam, lParam, g_controlProc);
}

// What the style bar was last told about the edited text.
struct StyleBarState {
    bool reported = false;
    TextCharFormat format;
    COLORREF colour = 0;
    uint16_t markerFormat = 0;
    uint32_t markerTypes = 0;
};
StyleBarState g_styleBar;

} // namespace

MarkerOccurrenceTable &TextEditOccurrences() { return g_occurrences; }

void CheckTextStyleBar(HWND editor) {
    const DocumentData *d = Doc();
    const auto &objectAt = ObjectServices().objectAt;
    DesignObject *o = d && d->editState.editObjectIndex && objectAt ? objectAt(d->editState.editObjectIndex) : nullptr;
    if (!o || !editor)
        return;
    StyleBarState now;
    ObjectDrawStyle style = o->style;
    if (!GetTextCharFormat(o, editor, &now.format, &style))
        return;
    now.colour = style.textColour;
    now.markerTypes = GetSelectedMarkersFormat(editor, &now.markerFormat);
    now.reported = true;
    const bool same = g_styleBar.reported && std::memcmp(&now.format, &g_styleBar.format, sizeof now.format) == 0 &&
                      now.colour == g_styleBar.colour && now.markerFormat == g_styleBar.markerFormat &&
                      now.markerTypes == g_styleBar.markerTypes;
    g_styleBar = now;
    if (!same && AppState().mainFrame)
        SendMessageA(AppState().mainFrame, kMsgProgramCommand, WPARAM(kStyleBarCommand), 0);
}

LRESULT TextEditorMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC own) {
    auto passOn = [&](UINT m, WPARAM w, LPARAM l) {
        return own ? CallWindowProcA(own, window, m, w, l) : DefWindowProcA(window, m, w, l);
    };
    switch (message) {
    case WM_NCPAINT: {
        // A one-pixel blue frame around the editor, no fill.
        HDC dc = GetWindowDC(window);
        RECT r{};
        GetWindowRect(window, &r);
        OffsetRect(&r, -r.left, -r.top);
        HPEN pen = CreatePen(PS_SOLID, 1, kEditorFrame);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        ReleaseDC(window, dc);
        return 0;
    }
    case kMsgGetSelection: {
        const auto selection = uint32_t(passOn(TXM_GETSEL, 0, 0));
        const uint16_t from = std::min(LOWORD(selection), HIWORD(selection));
        const uint16_t to = std::max(LOWORD(selection), HIWORD(selection));
        if (auto *start = reinterpret_cast<uint32_t *>(wParam))
            *start = from;
        if (auto *end = reinterpret_cast<uint32_t *>(lParam))
            *end = to;
        return MAKELONG(from, to);
    }
    case kMsgSetSelection:
        return passOn(TXM_SETSEL, 0, MAKELONG(uint16_t(lParam), uint16_t(wParam)));
    case WM_COMMAND:
    case kMsgProgramCommand:
        if (LOWORD(wParam) == IDM_PALETTE) {
            CheckTextStyleBar(window);
            return 0;
        }
        break;
    case WM_RBUTTONDOWN:
        if (WindowHooks().showViewContextMenu)
            WindowHooks().showViewContextMenu();
        return 0;
    case WM_RBUTTONUP:
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A press starts the selection timer on the view; with the control
        // key a click selects the word around it, a double click the phrase
        // (the delimiters of strings 8800 and 8801).
        if (message == WM_LBUTTONDOWN) {
            passOn(message, wParam, lParam);
            if (HWND parent = GetParent(window))
                SetTimer(parent, kSelectionTimer, kSelectionTimerMs, nullptr);
        }
        if (wParam & MK_CONTROL) {
            char delimiters[kDelimiterRoom] = {};
            LoadResString(message == WM_LBUTTONDOWN ? kWordDelimiters : kPhraseDelimiters, delimiters,
                          int(sizeof delimiters));
            const std::string text = TextControlText(window);
            const LRESULT selection = passOn(TXM_GETSEL, 0, 0);
            const auto [from, to] = DelimitedSpan(text, LOWORD(selection), delimiters);
            passOn(TXM_SETSEL, 0, MAKELONG(uint16_t(to), uint16_t(from)));
            return 0;
        }
        if (message == WM_LBUTTONDOWN)
            return 0;
        break;
    case WM_LBUTTONUP:
        if (HWND parent = GetParent(window))
            KillTimer(parent, kSelectionTimer);
        break;
    default:
        break;
    }
    const LRESULT r = passOn(message, wParam, lParam);
    if (message == WM_KEYUP || message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK)
        CheckTextStyleBar(window);
    return r;
}

std::pair<size_t, size_t> DelimitedSpan(const std::string &text, size_t at, const char *delimiters) {
    at = std::min(at, text.size());
    const std::string_view set(delimiters ? delimiters : "");
    size_t from = at, to = at;
    while (from > 0 && set.find(text[from - 1]) == std::string_view::npos)
        --from;
    while (to < text.size() && set.find(text[to]) == std::string_view::npos)
        ++to;
    return {from, to};
}

void ApplyStyleToTextControl(const DesignObject *o, HWND control) {
    const FontSpec &f = o->style.font;
    const char *face = GetFaceName(f.typeface);
    SendMessageA(control, TXM_SETFACE, WPARAM(std::max<int32_t>(1, f.height / 20)),
                 reinterpret_cast<LPARAM>(face ? face : ""));
    WPARAM align = 1;
    if (f.fontFlags & kAlignBitsJustify)
        align = 4;
    else if (f.fontFlags & kAlignBitsCentre)
        align = 3;
    else if (f.fontFlags & kAlignBitsRight)
        align = 2;
    uint32_t words[2] = {};
    SendMessageA(control, TXM_APPLYMODULEFONT, WPARAM(TextStyleBits(f.fontFlags)), reinterpret_cast<LPARAM>(words));
    SendMessageA(control, TXM_SETALIGNMENT, align, 0);
    if (!IsColourNone(o->style.textColour))
        SendMessageA(control, TXM_SETCOLOR, 0, LPARAM(o->style.textColour & kColourMask));
    SendMessageA(control, TXM_SETOPTIONS, kEditorOptions, 0);
    SendMessageA(control, TXM_SETLINESPACING, kSpacingSingle, 0);
}

void SetDefaultTabStops(HWND control) {
    HDC dc = GetDC(control);
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0;
    ReleaseDC(control, dc);
    if (dpi <= 0)
        dpi = 96;
    // Half an inch, or a centimetre in views that measure in centimetres.
    const ViewData *v = View();
    const bool inches = !v || (v->measureFlags & kMeasureUnitMask) == kMeasureUnitInches;
    const int32_t step = inches ? dpi / 2 : dpi * 50 / 127;
    uint8_t tabs[3 * kTabStops] = {};
    for (int i = 0; i < kTabStops; i++) {
        const auto at = uint16_t(step * (i + 1));
        tabs[3 * i] = 1;
        tabs[3 * i + 1] = uint8_t(at);
        tabs[3 * i + 2] = uint8_t(at >> 8);
    }
    SendMessageA(control, TXM_SETSEL, 0, LPARAM(0xFFFF0000u));
    SendMessageA(control, TXM_SETTABS, 0, reinterpret_cast<LPARAM>(tabs));
    SendMessageA(control, TXM_SETSEL, 0, 0);
}

bool ReadTextBlockFromControl(HWND control, std::vector<uint8_t> *block) {
    const auto size = size_t(SendMessageA(control, TXM_GETSAVESIZE, 0, 0));
    if (!size)
        return false;
    std::vector<uint8_t> native(size);
    if (!SendMessageA(control, TXM_SAVEMEMORY, 0, reinterpret_cast<LPARAM>(native.data())))
        return false;
    TextNativeSummary s;
    if (!SummarizeTextNative(native, &s))
        return false;
    TextBlockHeader h;
    if (s.runs > 1 || s.fonts > 1 || s.colours > 1 || s.formats > 1)
        h.textFlags |= kTextManyFormats;
    if (s.hasTab)
        h.textFlags |= kTextHasTab;
    if (s.paragraphSet)
        h.textFlags |= kTextParagraphSet;
    if (uint32_t(SendMessageA(control, TXM_GETROTATION, 0, 0)) % kHalfTurn == kRightAngle)
        h.textFlags |= kTextVertical;
    const auto extent = uint32_t(SendMessageA(control, TXM_GETEXTENT, 0, 0));
    const POINT doc = DeviceSizeToDoc(LOWORD(extent), HIWORD(extent));
    h.extentX = int16_t(std::clamp<int32_t>(doc.x, INT16_MIN, INT16_MAX));
    h.extentY = int16_t(std::clamp<int32_t>(doc.y, INT16_MIN, INT16_MAX));
    *block = MakeRichTextBlock(native, h);
    return true;
}

bool RescaleTextControl(HWND control, int32_t zoomDivisor) {
    const auto laidOut = int32_t(control ? GetPropA(control, kPropZoom).Value() : 0);
    if (!laidOut || zoomDivisor <= 0)
        return false;
    const auto size = size_t(SendMessageA(control, TXM_GETSAVESIZE, 0, 0));
    std::vector<uint8_t> native(size);
    if (!size || !SendMessageA(control, TXM_SAVEMEMORY, 0, reinterpret_cast<LPARAM>(native.data())) ||
        !ScaleFontSizesInBlock(&native, laidOut, zoomDivisor))
        return false;
    const auto selection = SendMessageA(control, TXM_GETSEL, 0, 0);
    // The content loaded replaces the selection: all of it.
    SendMessageA(control, TXM_SETSEL, 0, LPARAM(0xFFFF0000u));
    SendMessageA(control, TXM_LOADMEMORY, WPARAM(native.size()), reinterpret_cast<LPARAM>(native.data()));
    SendMessageA(control, TXM_SETSEL, 0, LPARAM(uint32_t(selection))); // caret and anchor as they were
    SetPropA(control, kPropZoom, HANDLE::FromValue(uint32_t(zoomDivisor)));
    return true;
}

HWND TextEditorOf(const DocumentEditState *state) {
    HWND editor = state ? HWND::FromValue(uint32_t(state->activeEditor)) : HWND{};
    return editor && IsWindow(editor) ? editor : HWND{};
}

namespace {} // namespace

DesignObject *SyncObjectRectFromWindow(DesignObject *o, HWND editor) {
    if (!o || !o->proc || !editor || !IsWindow(editor))
        return nullptr;
    RECT r{};
    GetWindowRect(editor, &r);
    MapWindowPoints(HWND(), GetParent(editor), reinterpret_cast<POINT *>(&r), 2);
    if (HDC dc = AppState().viewDC)
        DPtoLP(dc, reinterpret_cast<POINT *>(&r), 2);
    POINT origin{int32_t(GetPropA(editor, kPropOriginX).Value()), int32_t(GetPropA(editor, kPropOriginY).Value())};
    POINT kept = *GetAreaOrigin();
    SetAreaOrigin(&origin);
    SendObjectMessage(o, ObjMsgInvalidate, 0, 0);
    SetObjectRect(o, DeviceRectToDoc(r));
    SendObjectMessage(o, ObjMsgInvalidate, 0, 0);
    SetAreaOrigin(&kept);
    return o;
}

void PutTextBlockIntoControl(const uint8_t *block, const DesignObject *o, HWND control) {
    if (!block || !control)
        return;
    if (ReadTextBlockHeader(block).textFlags & kTextRich) {
        SendMessageA(control, TXM_LOADMEMORY, WPARAM(TextBlockSize(block) - kTextHeaderSize),
                     reinterpret_cast<LPARAM>(block + kTextHeaderSize));
    } else {
        ApplyStyleToTextControl(o, control);
        SendMessageA(control, TXM_REPLACESEL, 0, reinterpret_cast<LPARAM>(TextBlockText(block).c_str()));
    }
}

bool ReadEditedTextBlock(HWND control, const MarkerOccurrenceTable *table, std::vector<uint8_t> *out) {
    const uint16_t markers = ConvertControlMarkers(control, kConvertToStored, DocumentMarkerSource(nullptr), table);
    std::vector<uint8_t> block;
    if (!ReadTextBlockFromControl(control, &block))
        return false;
    TextBlockHeader h = ReadTextBlockHeader(block.data());
    h.textFlags |= markers;
    block[2] = uint8_t(h.textFlags);
    block[3] = uint8_t(h.textFlags >> 8);
    if (!(h.textFlags & kTextStoredRich)) {
        block = MakePlainTextBlock(TextControlText(control), h);
    }
    *out = std::move(block);
    return true;
}

void SetTextEditProperties(HWND control, uint16_t objectIndex) {
    const POINT origin = *GetAreaOrigin();
    SetPropA(control, kPropOriginX, HANDLE::FromValue(uint32_t(origin.x)));
    SetPropA(control, kPropOriginY, HANDLE::FromValue(uint32_t(origin.y)));
    SetPropA(control, kPropObject, HANDLE::FromValue(objectIndex));
    SetPropA(control, kPropZoom, HANDLE::FromValue(uint32_t(CurrentZoomDivisor())));
}

void RemoveTextEditProperties(HWND control) {
    for (const char *name : {kPropObject, kPropZoom, kPropOriginX, kPropOriginY})
        RemovePropA(control, name);
}

namespace {

ObjectResult BeginTextEdit(DesignObject *o, DocumentEditState *state) {
    HWND view = AppState().currentViewWindow;
    const uint8_t *block = TextBlockOf(o);
    if (!view || !block || TextEditorOf(state))
        return 0;
    EnsureTextControlLibrary();
    HDC dc = GetDC(view);
    const RECT layout{0, 0, TextLayoutWidth(dc), kTextLayoutHeight};
    ReleaseDC(view, dc);
    HWND editor = CreateTextControlWindow(view, kTextControlId, layout);
    if (!editor) {
        GetTextControlError();
        return 0;
    }
    SetTextEditProperties(editor, state ? state->editObjectIndex : 0);
    const TextBlockHeader h = ReadTextBlockHeader(block);
    SendMessageA(editor, TXM_SETROTATION, (h.textFlags & kTextVertical) ? kRotationVertical : 0, 0);
    g_controlProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(editor, GWLP_WNDPROC));
    SetWindowLongPtrA(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TextEditorWindowProc));
    SetWindowLongA(editor, GWL_STYLE, GetWindowLongA(editor, GWL_STYLE) | WS_CLIPSIBLINGS);
    PutTextBlockIntoControl(block, o, editor);
    g_occurrences = MarkerOccurrenceTable{};
    g_styleBar = StyleBarState{};
    if (h.textFlags & kTextAnyMarkers) {
        g_occurrences = BuildMarkerOccurrenceTable(TextBlockText(block));
        ConvertControlMarkers(editor, kConvertToDisplay, DocumentMarkerSource(nullptr), nullptr);
    }
    RECT r = ClientRectOf(o);
    const auto extent = uint32_t(SendMessageA(editor, TXM_GETEXTENT, 0, 0));
    if (h.textFlags & kTextVertical)
        r.left = std::min<LONG>(r.left, r.right - LOWORD(extent));
    else
        r.bottom = std::max<LONG>(r.bottom, r.top + HIWORD(extent));
    if (!IsColourNone(o->style.textColour))
        SendMessageA(editor, TXM_SETCOLOR, 0, LPARAM(o->style.textColour & kColourMask));
    SendMessageA(editor, TXM_SETZOOM, WPARAM(Percent()), 0);
    if (!(h.textFlags & kTextRich))
        SetDefaultTabStops(editor);
    SetWindowPos(editor, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The editor grows with its text up to the view's bottom-right corner.
    RECT body{};
    GetClientRect(view, &body);
    const auto growX = uint16_t(std::clamp<LONG>(body.right - r.left, 0, 0xFFFF));
    const auto growY = uint16_t(std::clamp<LONG>(body.bottom - r.top, 0, 0xFFFF));
    SendMessageA(editor, TXM_SETOPTIONS, kEditorGrowOptions, MAKELONG(growX, growY));
    // While the edit lasts the text lives in the editor; the block is kept
    // aside so that an edit whose result cannot be read loses nothing.
    std::memcpy(o->kindWords, &o->kindData, sizeof o->kindData);
    o->kindData = 0;
    if (state)
        state->activeEditor = editor.Value();
    SyncObjectRectFromWindow(o, editor);
    SendMessageA(editor, TXM_SETSEL, 0, 0);
    return 1;
}

ObjectResult EndTextEdit(DesignObject *o, DocumentEditState *state) {
    HWND editor = TextEditorOf(state);
    if (!editor)
        return 0;
    SyncObjectRectFromWindow(o, editor);
    ShowWindow(editor, SW_HIDE);
    SendMessageA(editor, TXM_SETSEL, 0, 0);
    SendMessageA(editor, TXM_SETZOOM, 100, 0);
    if (HWND view = AppState().currentViewWindow)
        SetFocus(view);
    uintptr_t kept = 0;
    std::memcpy(&kept, o->kindWords, sizeof kept);
    std::vector<uint8_t> block;
    const bool empty = GetWindowTextLengthA(editor) == 0;
    ReadEditedTextBlock(editor, &g_occurrences, &block);
    g_occurrences = MarkerOccurrenceTable{};
    o->kindData = kept;
    if (!block.empty())
        SetTextBlock(o, block);
    std::memset(o->kindWords, 0, sizeof o->kindData);
    state->activeEditor = 0;
    RemoveTextEditProperties(editor);
    DestroyWindow(editor);
    return empty ? 0 : 1;
}

} // namespace

ObjectResult TextEditorNotify(const DocumentEditState *state, HWND control, uint32_t code) {
    HWND editor = TextEditorOf(state);
    if (!editor || control != editor)
        return 0;
    if (code == TXN_WIDTHGROWN || code == TXN_HEIGHTGROWN) {
        const auto index = uint16_t(GetPropA(editor, kPropObject).Value());
        DesignObject *o = index && ObjectServices().objectAt ? ObjectServices().objectAt(index) : nullptr;
        if (o && o->proc)
            SyncObjectRectFromWindow(o, editor);
    } else if (code == TXN_ERROR) {
        GetTextControlError();
    }
    return 1;
}

ObjectResult PlaceTextEditor(DesignObject *o, const DocumentEditState *state) {
    HWND editor = TextEditorOf(state);
    if (!editor || !o)
        return 0;
    RECT old{};
    GetWindowRect(editor, &old);
    MapWindowPoints(HWND(), GetParent(editor), reinterpret_cast<POINT *>(&old), 2);
    POINT origin{int32_t(GetPropA(editor, kPropOriginX).Value()), int32_t(GetPropA(editor, kPropOriginY).Value())};
    const POINT kept = *GetAreaOrigin();
    SetAreaOrigin(&origin);
    const RECT r = ClientRectOf(o);
    SetAreaOrigin(&kept);
    const auto zoom = uint32_t(CurrentZoomDivisor());
    if (GetPropA(editor, kPropZoom).Value() != zoom) {
        SendMessageA(editor, TXM_SETZOOM, WPARAM(Percent()), 0);
        SetPropA(editor, kPropZoom, HANDLE::FromValue(zoom));
    }
    SetWindowPos(editor, HWND(), r.left, r.top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE | SWP_SHOWWINDOW);
    InvalidateRect(editor, nullptr, TRUE);
    InvalidateRect(GetParent(editor), &old, TRUE);
    return 0;
}

ObjectResult BeginEndTextEdit(DesignObject *o, uint32_t flags, DocumentEditState *state) {
    const DocumentData *d = Doc();
    if (!d || !(d->modeWord & kModeDesign) || (flags & kEditRefused))
        return 0;
    if (flags & kEditBegin)
        return BeginTextEdit(o, state);
    if (flags & kEditFinish)
        return EndTextEdit(o, state);
    if (flags & kEditRedraw) {
        if (HWND editor = TextEditorOf(state)) {
            SendMessageA(editor, WM_NCPAINT, 1, 0);
            InvalidateRect(editor, nullptr, TRUE);
            UpdateWindow(editor);
        }
    }
    return 0;
}

ObjectResult InsertMarkerInEditor(uint32_t id) {
    HWND editor = TextEditorOf(Doc() ? &Doc()->editState : nullptr);
    if (!editor)
        return 0;
    const MarkerFieldSource source = DocumentMarkerSource(nullptr);
    const uint16_t occurrence = g_occurrences.AddMarkerOccurrence(id, 0, 0);
    const std::string marker = DisplayMarkerText(id, occurrence, source);
    if (marker.empty()) {
        g_occurrences.ReleaseMarkerOccurrence(id, occurrence);
        return 0;
    }
    SendMessageA(editor, TXM_REPLACESEL, 0, reinterpret_cast<LPARAM>(marker.c_str()));
    return 0;
}

MarkerFieldChooser &TextMarkerFieldChooser() {
    static MarkerFieldChooser chooser = nullptr;
    return chooser;
}

ObjectResult InsertTextMarkerCommand(uint32_t command) {
    HWND editor = TextEditorOf(Doc() ? &Doc()->editState : nullptr);
    if (!editor)
        return 0;
    switch (command) {
    case kCmdInsertPage: {
        const std::string marker = "<<" + std::string(TextMarkerNames().page) + ">>";
        SendMessageA(editor, TXM_REPLACESEL, 0, reinterpret_cast<LPARAM>(marker.c_str()));
        return 0;
    }
    case kCmdInsertDate:
        InsertMarkerInEditor(DateMarkerId);
        return 1;
    case kCmdInsertTime:
        InsertMarkerInEditor(TimeMarkerId);
        return 1;
    case kCmdInsertField: {
        std::vector<uint32_t> fields;
        if (!TextMarkerFieldChooser() || !TextMarkerFieldChooser()(&fields) || fields.empty())
            return 0;
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i)
                SendMessageA(editor, TXM_REPLACESEL, 0, reinterpret_cast<LPARAM>("\n"));
            InsertMarkerInEditor(fields[i]);
        }
        return 1;
    }
    default:
        SendMessageA(editor, TXM_REPLACESEL, 0, reinterpret_cast<LPARAM>("<<>>"));
        return 0;
    }
}

namespace {

// The editor's selection, ordered.
std::pair<size_t, size_t> EditorSelection(HWND editor) {
    const auto selection = uint32_t(SendMessageA(editor, TXM_GETSEL, 0, 0));
    return {std::min(LOWORD(selection), HIWORD(selection)), std::max(LOWORD(selection), HIWORD(selection))};
}

} // namespace

uint32_t GetSelectedMarkersFormat(HWND editor, uint16_t *format) {
    uint16_t shared = 0;
    if (!editor)
        return 0;
    const auto [from, to] = EditorSelection(editor);
    const uint32_t types =
        SelectedMarkersFormat(TextControlText(editor), from, to, DocumentMarkerSource(nullptr), g_occurrences, &shared);
    if (format)
        *format = shared;
    return types;
}

int GetMarkerAtSelection(HWND control, size_t *start, size_t *end, std::string *marker) {
    if (!control)
        return 0;
    const auto [from, to] = EditorSelection(control);
    if (start)
        *start = from;
    return MarkerAtSelection(TextControlText(control), from, to, end, marker);
}

LRESULT ScrollTextControl(HWND control, uint32_t command) {
    switch (command) {
    case kScrollPageLeft:
        SendMessageA(control, WM_HSCROLL, SB_PAGELEFT, 0);
        return 0;
    case kScrollPageRight:
        SendMessageA(control, WM_HSCROLL, SB_PAGERIGHT, 0);
        return 0;
    case kScrollLineUp:
        SendMessageA(control, WM_VSCROLL, SB_LINEUP, 0);
        return 0;
    case kScrollLineDown:
        SendMessageA(control, WM_VSCROLL, SB_LINEDOWN, 0);
        return 0;
    default:
        return LRESULT(int64_t(command) - int64_t(kScrollPageLeft));
    }
}

void ScaleTextExtents(HDC dc, POINT *points, int count, int32_t zoomPercent) {
    const int32_t ppiX = std::max(1, GetDeviceCaps(dc, LOGPIXELSX));
    const int32_t ppiY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
    for (int i = 0; points && i < count; ++i) {
        POINT &p = points[i];
        if (zoomPercent != kFullSize && zoomPercent > 0) {
            p.x = p.x * kFullSize / zoomPercent;
            p.y = p.y * kFullSize / zoomPercent;
        }
        p.x = int32_t(int64_t(p.x) * kTenthsOfMillimetresPerInch / (int64_t(ppiX) * 10));
        p.y = int32_t(int64_t(p.y) * kTenthsOfMillimetresPerInch / (int64_t(ppiY) * 10));
    }
}

void ForwardSettingChange(UINT message, WPARAM word, const char *text) {
    const DocumentData *d = Doc();
    HWND editor = d && (d->modeWord & kModeDesign) && !(d->modeWord & kModeTabOrder) && d->editState.editObjectIndex
                      ? TextEditorOf(&d->editState)
                      : HWND();
    HWND shared = GetSharedTextControl(false, false);
    uint8_t zero[kDeviceRecordSize] = {};
    switch (message) {
    case WM_SETTINGCHANGE:
        if (text && *text && shared) {
            // Only the printer section concerns the controls.
            if (strcasecmp(text, "windows") == 0)
                SendMessageA(shared, TXM_CLIPBOARDDEVICECHANGED, 0, 0);
            return;
        }
        break;
    case WM_ACTIVATEAPP:
        if (shared)
            SendMessageA(shared, message, word, reinterpret_cast<LPARAM>(text));
        if (editor)
            SendMessageA(editor, message, word, reinterpret_cast<LPARAM>(text));
        return;
    default:
        break;
    }
    if (shared) {
        SendMessageA(shared, TXM_CLIPBOARDDEVICECHANGED, 0, 0);
        SendMessageA(shared, TXM_DEVICECHANGED, 0, reinterpret_cast<LPARAM>(zero));
    }
    if (editor)
        SendMessageA(editor, TXM_DEVICECHANGED, 0, reinterpret_cast<LPARAM>(zero));
}

void ApplyStyleToSelectedMarkers(HWND editor, uint16_t format) {
    const auto [from, to] = EditorSelection(editor);
    const std::vector<MarkerEdit> edits = RestyleSelectedMarkers(TextControlText(editor), from, to,
                                                                 DocumentMarkerSource(nullptr), &g_occurrences, format);
    int64_t delta = 0;
    for (auto e = edits.rbegin(); e != edits.rend(); ++e) {
        SendMessageA(editor, TXM_SETSEL, 0, MAKELONG(uint16_t(e->end), uint16_t(e->start)));
        if (e->text.empty())
            SendMessageA(editor, WM_CLEAR, 0, 0);
        else
            SendMessageA(editor, TXM_REPLACESEL, 0, reinterpret_cast<LPARAM>(e->text.c_str()));
        delta += int64_t(e->text.size()) - int64_t(e->end - e->start);
    }
    // The selection stays over the changed text.
    SendMessageA(editor, TXM_SETSEL, 0, MAKELONG(uint16_t(int64_t(to) + delta), uint16_t(from)));
}

ObjectResult MarkerFormatCommand(HWND editor) {
    uint16_t format = 0;
    const uint32_t types = GetSelectedMarkersFormat(editor, &format);
    const auto &edit = ObjectServices().editMarkerFormat;
    if (!editor || !types || !edit || !edit(&format, types))
        return 0;
    ApplyStyleToSelectedMarkers(editor, format);
    return 1;
}
