// In-place text editing (text_edit.h).
#include "chart/host/text_edit.h"

#include <cstdio>
#include <cstring>

#include "chart/host/commands.h"
#include "chart/core/element_kinds.h"
#include "chart/core/property_ids.h"
#include "chart/draw/element_list.h"
#include "chart/draw/frame_objects.h"
#include "chart/host/mouse.h"
#include "chart/draw/plot_area.h"
#include "chart/draw/text_boxes.h"
#include "chart/core/engine.h"
#include "chart/host/messages.h"
#include "chart/core/module_state.h"
#include "chart/host/paint.h"
#include "chart/host/menus.h"
#include "chart/host/palette_link.h"
#include "chart/layout/pie_set.h"
#include "chart/model/designator.h"
#include "chart/props/object_text_props.h"
#include "chart/props/prop_dispatch.h"
#include "chart/props/style_props.h"
#include "chart/props/style_props_internal.h"
#include "chart/core/unicode.h"
#include "chart/data/data_block.h"
#include "chart/data/datawin_clip.h"
#include "chart/host/seam_model.h"
#include "platform/gdi/gdi.h"
#include "platform/user/clipboard.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "zglo11/zglo11_chart.h"

namespace {

constexpr uint32_t kTextBytes = 512; // the property's UTF-16 buffer: 255 characters and the terminator

constexpr uint32_t kDestroy = 2, kSetFont = 48, kKeyDown = 256, kKeyUp = 257, kChar = 258, kSysKeyDown = 260;
constexpr uint32_t kButtonUp = 514, kDoubleClick = 515;
constexpr uint32_t kGetSel = 176, kSetSel = 177, kGetModify = 184, kSetModify = 185, kLimitText = 197;
constexpr uint32_t kFirstEditCommand = 768; // cut; copy, paste and clear follow
constexpr uint32_t kSelectAll = 0xFFFF0000, kCaretAtEnd = 0x00FF00FF;

constexpr uint32_t kKeyEnter = 13, kKeyEscape = 27, kKeyCancel = 3, kKeyCommit = 43, kKeyF2 = 113;
constexpr uint32_t kKeyShift = 16, kKeyControl = 17, kKeyAlt = 18, kKeyInsert = 45;
constexpr uint32_t kControlV = 22, kSysKeyBase = 7168, kBeep = 0xFFFF;
constexpr uint32_t kClipboardText = 1;

// Window styles of the edit: child, border and horizontal scrolling; the
// multi-line edit adds vertical scrolling and several lines.
constexpr uint32_t kSingleLineStyle = 0x40800080, kMultiLineStyle = 0x408000C4;

// The host's edit commands in the menu request.
constexpr uint16_t kCut = CHT_MENU_KIND_CUT, kCopy = CHT_MENU_KIND_COPY, kPaste = CHT_MENU_KIND_PASTE,
                   kClear = CHT_MENU_KIND_CLEAR;
constexpr intptr_t kAvailable = CHT_MENU_AVAILABLE, kUnavailable = CHT_MENU_UNAVAILABLE;

ChtTextEditState &State() { return chModule().text_edit; }
HWND EditWindow() { return HWND(State().window); }

ChtObjectRecord g_element = {};

// The chart whose edit is going: its host's edit commands are set once
// more when the window is destroyed.
ChtInstance *g_ending = nullptr;

// The words that say an edit is open, cleared before the window goes so
// that what arrives while it is destroyed sees no edit.
void ClearOpen() {
    ChtTextEditState &s = State();
    if (s.instance)
        g_ending = s.instance;
    s.window = 0;
    s.instance = nullptr;
}

// The chart of the edit made current with rendering begun on its drawing
// context, for the time of one message to the edit window.
class EditScope {
  public:
    explicit EditScope(ChtInstance *chart) : chart_(chart), scope_(chart) {
        if (chart_ && chart_->drawing_context)
            WGLSBeginRender(chart_->drawing_context);
    }
    ~EditScope() {
        if (chart_ && chart_->drawing_context)
            WGLSEndRender(chart_->drawing_context);
    }
    EditScope(const EditScope &) = delete;
    EditScope &operator=(const EditScope &) = delete;

  private:
    ChtInstance *chart_;
    ChtChartScope scope_;
};

// The host's command id of an edit command asked, and its state set when the
// host has one.
void SetEditCommand(ChtInstance *chart, uint16_t kind, intptr_t state) { chSetEditCommand(chart, kind, state); }

bool ClipboardHasText() { return IsClipboardFormatAvailable(kClipboardText) != 0; }

// The window's rectangle in its parent's client coordinates.
ChtRect32 PlacedRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(HWND(), GetParent(window), reinterpret_cast<LPPOINT>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}

// Enter: the edited text written back as the object's Text when it was
// changed, the window destroyed either way.
void Commit(HWND window) {
    ChtTextEditState &s = State();
    ChtInstance *chart = s.instance;
    if (!chart || !SendMessageA(window, kGetModify, kTextBytes, 0)) {
        ClearOpen();
        DestroyWindow(window);
        return;
    }
    uint16_t text[kTextBytes / 2] = {};
    SendMessageA(window, CHT_EDIT_GET_TEXT, kTextBytes, reinterpret_cast<LPARAM>(text));
    text[kTextBytes / 2 - 1] = 0;
    SendMessageA(window, kSetModify, 0, 0);
    ChtChartScope scope(chart);
    const uint32_t unicode = chart->text_in_unicode;
    chart->text_in_unicode = 1;
    ClearOpen();
    DestroyWindow(window);
    ChtPropRequest list[2] = {
        {CHT_PROP_TEXT, uint16_t(2 * UNIstrlen(text) + 2), 0, 0, reinterpret_cast<intptr_t>(text)}, {}};
    chSetProperties(s.designator, list, 1);
    s.designator = 0;
    chart->text_in_unicode = unicode;
}

// Escape: the edit thrown away. The designator stays until the next edit.
void Cancel(HWND window) {
    ClearOpen();
    DestroyWindow(window);
}

LRESULT PassOn(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    const WNDPROC proc = reinterpret_cast<WNDPROC>(State().control_proc);
    return proc ? CallWindowProcA(proc, window, message, wp, lp) : DefWindowProcA(window, message, wp, lp);
}

// A character (or a system key + 7168) through the filter: false when it is
// dropped.
bool Filtered(uint32_t character) {
    const uint32_t answer = chEditCharFilter(character);
    if (answer == kBeep)
        MessageBeep(0);
    return answer != 0 && answer != kBeep;
}

LRESULT EditProc(HWND window, UINT message, WPARAM wp, LPARAM lp, bool multi_line) {
    ChtTextEditState &s = State();
    EditScope scope(s.instance);
    const uint32_t key = uint32_t(wp);
    switch (message) {
    case kDestroy: {
        const HWND parent = GetParent(window);
        SetFocus(parent);
        ClearOpen();
        chUpdateEditCommandStates(1);
        g_ending = nullptr;
        SetCursor(LoadCursorA(HINSTANCE(), IDC_ARROW));
        WGLSReleaseFontHandle();
        s.font = 0;
        const ChtRect32 covered = PlacedRect(window);
        const RECT r = {covered.left, covered.top, covered.right, covered.bottom};
        InvalidateRect(parent, &r, TRUE);
        break;
    }
    case kKeyDown:
        if (key == kKeyInsert && (GetKeyState(int(kKeyShift)) & 0x8000) && !ClipboardHasText())
            return 0;
        if (multi_line) {
            if (key == kKeyControl) {
                s.control_held = 1;
                break;
            }
            if (key == kKeyShift) {
                s.shift_held = 1;
                break;
            }
            if (s.control_held || s.shift_held)
                break;
        }
        if (key == kKeyEnter || key == kKeyCommit) {
            Commit(window);
            return 0;
        }
        if (key == kKeyCancel || key == kKeyEscape) {
            Cancel(window);
            return 0;
        }
        break;
    case kKeyUp:
        chUpdateEditCommandStates(0);
        if (multi_line && key == kKeyControl)
            s.control_held = 0;
        if (multi_line && key == kKeyShift)
            s.shift_held = 0;
        break;
    case kChar:
        if (key == kControlV && !ClipboardHasText())
            return 0;
        if (!Filtered(key))
            return 0;
        break;
    case kSysKeyDown:
        if (key != kKeyAlt && !Filtered(key + kSysKeyBase))
            return 0;
        break;
    case kButtonUp:
        chUpdateEditCommandStates(0);
        break;
    default:
        break;
    }
    return PassOn(window, message, wp, lp);
}

// The text style of an element's text: the style its object's text takes.
uint16_t TextStyleOf(ChtInstance *chart, const ChtObjectRecord &element) {
    uint8_t category = 0;
    const uint32_t designator = chElementToDesignator(chart, &element, &category);
    const ChtStyleSet set = chElementStyleSet(chart, designator, CHT_SA_TEXT);
    return chStyleSetFound(set) ? chStyleSetStyle(chart, set) : 0;
}

// Whether the item is held by a host range (a chart on host data) or by an
// active link (a chart on its own sheet: links are kept by nobody yet, so
// none is active).
bool ItemHeld(ChtInstance *chart, uint32_t item) {
    if (chart->sheet_flags & CHT_SHEET_OWN_DATA)
        return false;
    return chCallHost(chart, CHT_HOST_HOLDS_RANGE, 0, intptr_t(item)) != 0;
}

// The text data item of the selection; 0 when it has none.
uint32_t SelectionTextItem(ChtInstance *chart) {
    const uint32_t d = chSelectionDesignator(chart);
    return chTextDataItem(chart, chDesignatorType(d), chDesignatorIndex(d), chDesignatorItem(d)).item;
}

// The first "%d" of a format replaced by the number.
void FormatNumber(const char *format, int32_t number, char *out, size_t size) {
    const char *at = std::strstr(format, "%d");
    if (!at) {
        std::snprintf(out, size, "%s", format);
        return;
    }
    std::snprintf(out, size, "%.*s%d%s", int(at - format), format, number, at + 2);
}

// The text a pie chart's legend entry shows (ANSI) and, when it is not the
// text read, the text the edit receives.
void PieLegendText(ChtInstance *chart, int32_t entry, const uint16_t *read, char *ansi, size_t size, uint16_t *wide) {
    ansi[0] = 0;
    ChtPieSet *set = chPieSetOf(chart);
    if (!set || !set->records || set->record_count <= 0)
        return;
    ChtPieRecord *pie = (set->flags & 3) == 2 ? &set->records[set->record_count - 1] : &set->records[0];
    const bool other = entry >= 0 && entry < pie->point_count && pie->slice_of_point &&
                       pie->slice_of_point[entry] >= 0 && pie->slice_of_point[entry] < pie->slice_count &&
                       (pie->slices[pie->slice_of_point[entry]].flags & CHT_SLICE_OTHER);
    if (other) {
        chOtherSliceText(chart, set, pie, ansi, uint32_t(size));
    } else if (read[0]) {
        UNIStrcpyUniToAnsi(ansi, read);
        return;
    } else {
        FormatNumber(set->label_format, entry + 1, ansi, size);
    }
    ansi[CHT_EDIT_TEXT_LIMIT] = 0;
    UNIStrcpyAnsiToUni(wide, ansi);
}

// The failure of a start told over the text.
int32_t Fail(uint32_t owner, const char *text, const char *title) {
    MessageBoxA(HWND(owner), text, title, 0);
    return 0;
}

} // namespace

LRESULT CALLBACK chInPlaceEditProcMultiLine(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    return EditProc(window, message, wp, lp, true);
}

LRESULT CALLBACK chInPlaceEditProcSingleLine(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    return EditProc(window, message, wp, lp, false);
}

const ChtObjectRecord *chSelectionElement(ChtInstance *chart) {
    g_element = {};
    if (!chart)
        return &g_element;
    const uint32_t d = chSelectionDesignator(chart) & 0x1FFFFFFF;
    if (chart->selected_kind && chResolveDesignator(chart, d, &g_element) != 1)
        g_element = {};
    // The box is the selected element's, as the selection laid it out.
    if (g_element.kind)
        if (const uint32_t n = chFindElement(g_element))
            if (const ChtElementRecord *selected = chElementAt(n))
                g_element.bounds = selected->bounds;
    return &g_element;
}

int32_t chTextEditableInPlace(ChtInstance *chart, const ChtObjectRecord &element, uint16_t *style) {
    uint32_t item = 0;
    if (!chart || !element.kind || !chTextRecord(chart, element, &item))
        return 0;
    if (style)
        *style = TextStyleOf(chart, element);
    const uint32_t data = SelectionTextItem(chart);
    return data == 0 || !ItemHeld(chart, data) ? 1 : 0;
}

int32_t chTextOpensDataSheet(ChtInstance *chart, const ChtObjectRecord &element) {
    uint32_t item = 0;
    if (!chart || !(chart->sheet_flags & CHT_SHEET_OWN_DATA) || !element.kind || !chTextRecord(chart, element, &item))
        return 0;
    const uint32_t d = chSelectionDesignator(chart);
    const uint32_t type = chDesignatorType(d);
    if (type != ChtObjLegend && type != ChtObjPieTitles && !(type == ChtObjXAxis && chDesignatorIndex(d) == 3))
        return 0;
    // Series names and category labels are the sheet's own rows and columns.
    const uint32_t data = SelectionTextItem(chart);
    return (data >= CHT_DATA_SERIES_NAMES && data < CHT_DATA_SERIES_NAMES + CHT_SERIES_COUNT) ||
                   data == CHT_DATA_PIE_LABELS
               ? 1
               : 0;
}

uint32_t chEditCharFilter(uint32_t character) { return character; }

void chUpdateEditCommandStates(int32_t ending) {
    ChtTextEditState &s = State();
    ChtInstance *chart = s.instance ? s.instance : g_ending ? g_ending : chCurrentChart();
    if (!chart)
        return;
    uint32_t start = 0, end = 0;
    if (!ending && s.window) {
        const uint32_t selection = uint32_t(SendMessageA(EditWindow(), kGetSel, 0, 0));
        start = selection & 0xFFFF;
        end = selection >> 16;
    }
    const intptr_t cut_copy = !ending && end > start ? kAvailable : kUnavailable;
    SetEditCommand(chart, kCut, cut_copy);
    SetEditCommand(chart, kCopy, cut_copy);
    SetEditCommand(chart, kPaste, !ending && ClipboardHasText() ? kAvailable : kUnavailable);
    SetEditCommand(chart, kClear, ending && chSelectionHasVisibility(chart) ? kUnavailable : kAvailable);
}

int32_t chBeginInPlaceEdit(ChtInstance *chart, const ChtMessageRecord *message, const ChtDeviceInfo *device) {
    if (!chart || !message)
        return 0;
    ChtChartScope scope(chart);
    ChtTextEditState &s = State();
    const bool doughnut = chIsDoughnutChart(chart);
    if (s.window) {
        SendMessageA(EditWindow(), message->message, message->wparam, message->lparam);
        return 1;
    }
    const bool key = message->message == kKeyDown || message->message == kChar;
    bool caret_at_end = false;
    if (key) {
        if (chDragState().captured)
            return 0;
        const uint32_t code = uint32_t(message->wparam);
        if (code == kKeyEnter || code == kKeyEscape || code == kKeyCommit)
            return 0;
        caret_at_end = message->message == kKeyDown && code == kKeyF2;
    }
    const ChtObjectRecord selected = *chSelectionElement(chart);
    uint16_t style = 0;
    if (chTextOpensDataSheet(chart, selected)) {
        const ChtMessageRecord command = {message->hwnd, CHT_MSG_COMMAND, CHT_CMD_DATA_SHEET, 0};
        chHandleCommand(chart, &command, device);
    } else if (chTextEditableInPlace(chart, selected, &style)) {
        uint8_t category = 0;
        s.designator = chElementToDesignator(chart, &selected, &category);
        ChtDeviceInfo feedback;
        if (!chBeginFeedback(chart, &feedback))
            return 0;
        // A selection made without a paint since has no box yet: the one
        // of its laid-out element.
        ChtObjectRecord element = selected;
        if (element.bounds.right <= element.bounds.left || element.bounds.bottom <= element.bounds.top) {
            chInstallPlotDrawers();
            chInstallFrameDrawers();
            chLaidOutBounds(chart, element, &element.bounds);
        }
        // The object's text as it stands, as UTF-16.
        uint16_t text[kTextBytes / 2] = {};
        const uint32_t unicode = chart->text_in_unicode;
        chart->text_in_unicode = 1;
        ChtPropRequest read[2] = {{CHT_PROP_TEXT, uint16_t(kTextBytes), 0, 0, reinterpret_cast<intptr_t>(text)}, {}};
        chGetProperties(s.designator, read);
        chart->text_in_unicode = unicode;
        text[kTextBytes / 2 - 1] = 0;
        // The same text in ANSI, measured and shown in failure messages.
        char ansi[kTextBytes + 2] = {};
        const uint32_t type = chDesignatorType(s.designator);
        if (type == ChtObjLegend && chart->kind == CHT_KIND_PIE) {
            PieLegendText(chart, int32_t(chDesignatorItem(s.designator)), text, ansi, sizeof ansi, text);
        } else if (type == ChtObjPieTitles && chart->kind == CHT_KIND_PIE) {
            ChtPieSet *set = chPieSetOf(chart);
            ChtPieRecord *pie = set ? chFindPie(set, int32_t(chDesignatorIndex(s.designator))) : nullptr;
            if (set && pie)
                chPieTitleText(chart, set, pie, ansi, sizeof ansi);
        } else {
            UNIStrcpyUniToAnsi(ansi, text);
        }
        // The box: a quarter of the text's height round the text, with room
        // for the caret and the border.
        ChtTextMeasure measure = {};
        chMeasureText(ansi, style, &measure);
        const int32_t w = measure.width, h = measure.height;
        ChtRect32 box;
        box.left = element.bounds.left - (h >> 2);
        box.top = element.bounds.top - (h >> 2);
        box.right = box.left + w + 2 * h;
        box.bottom = box.top + ((11 * h) >> 3) + 2;
        const ChtRect32 &frame = chart->element_list.frame;
        if (frame.right > frame.left && frame.bottom > frame.top) {
            box.left = box.left < frame.left ? frame.left : box.left;
            box.top = box.top < frame.top ? frame.top : box.top;
            box.right = box.right > frame.right ? frame.right : box.right;
            box.bottom = box.bottom > frame.bottom ? frame.bottom : box.bottom;
        }
        POINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
        if (device && device->output_dc)
            LPtoDP(HDC(device->output_dc), corners, 2);
        ChtModuleState &m = chModule();
        if (!m.unicode_edit_library)
            m.unicode_edit_library = chLoadDLL(m.own_module, "ZVEDR31.DLL");
        if (!m.unicode_edit_library) {
            chEndFeedback(chart, &feedback);
            return Fail(message->hwnd, ansi, "Couldn't load ZVEDR10.DLL");
        }
        const bool multi_line =
            element.kind == CHT_KIND_LEGEND_NAME || (doughnut && element.kind == CHT_KIND_PIE_TITLE);
        const HWND window =
            CreateWindowExA(0, "ZSEDITD31", "", multi_line ? kMultiLineStyle : kSingleLineStyle, corners[0].x,
                            corners[0].y, corners[1].x - corners[0].x, corners[1].y - corners[0].y, HWND(message->hwnd),
                            HMENU(), HINSTANCE(m.own_module), nullptr);
        if (!window) {
            chEndFeedback(chart, &feedback);
            return Fail(message->hwnd, ansi, "Couldn't create edit ctrl");
        }
        s.saved_rect = PlacedRect(window);
        s.window = uint32_t(uintptr_t(window.Value()));
        s.instance = chart;
        s.control_held = s.shift_held = 0;
        SendMessageA(window, CHT_EDIT_SET_TEXT, 0, reinterpret_cast<LPARAM>(text));
        SendMessageA(window, kLimitText, CHT_EDIT_TEXT_LIMIT, 0);
        // The font at the chart's own pixel scales.
        WGLContext *context = chart->drawing_context;
        if (context) {
            int32_t first = 0, second = 0;
            WGLSGetResolution(context, &first, &second);
            const bool scaled = chart->pixel_scale[1] > 0;
            if (scaled)
                WGLSSetResolution(context, chart->pixel_scale[0], chart->pixel_scale[1]);
            const HFONT font = WGLSGetFontHandle(context, style);
            s.font = uint32_t(uintptr_t(font.Value()));
            if (scaled)
                WGLSSetResolution(context, first, second);
            SendMessageA(window, kSetFont, WPARAM(s.font), 1);
        }
        ShowWindow(window, SW_SHOW);
        chUpdateEditCommandStates(0);
        SendMessageA(window, kSetSel, 0, LPARAM(caret_at_end ? kCaretAtEnd : kSelectAll));
        chEndFeedback(chart, &feedback);
        if (key && !caret_at_end)
            SendMessageA(window, message->message, message->wparam, message->lparam);
        SetFocus(window);
        s.control_proc = reinterpret_cast<void *>(GetWindowLongPtrA(window, GWLP_WNDPROC));
        const bool multi_proc = type == ChtObjLegend || (type == ChtObjPieTitles && doughnut);
        SetWindowLongPtrA(
            window, GWLP_WNDPROC,
            reinterpret_cast<LONG_PTR>(multi_proc ? &chInPlaceEditProcMultiLine : &chInPlaceEditProcSingleLine));
    }
    if (message->message == kDoubleClick && !s.window) {
        if (!chCallHost(chart, CHT_HOST_STORAGE, 0, 0)) {
            const ChtRect32 &frame = chart->element_list.frame;
            if (frame.right > frame.left && frame.bottom > frame.top)
                chart->chart_rect = frame;
            chInvalidateAndRelayout(chart, 0);
        }
        chPaletteShow(chart);
    }
    return 1;
}

void chEndInPlaceEdit(uint32_t focus_window, ChtInstance *chart, int32_t commit) {
    ChtTextEditState &s = State();
    if (!s.window || (chart && chart != s.instance) || focus_window == s.window)
        return;
    const HWND window = EditWindow();
    {
        EditScope scope(s.instance);
        if (commit)
            Commit(window);
        else
            Cancel(window);
    }
    if (IsWindow(window))
        DestroyWindow(window);
}

void chMoveInPlaceEdit(ChtInstance *chart, int32_t dx, int32_t dy) {
    ChtTextEditState &s = State();
    if (!s.window || !chart || chart != s.instance)
        return;
    const HWND window = EditWindow();
    const ChtRect32 now = PlacedRect(window);
    const ChtRect32 &saved = s.saved_rect;
    if (now.left == saved.left && now.top == saved.top && now.right == saved.right && now.bottom == saved.bottom)
        MoveWindow(window, now.left + dx, now.top + dy, now.right - now.left, now.bottom - now.top, TRUE);
    s.saved_rect = PlacedRect(window);
}

void chRefreshInPlaceEditFont(void) {
    ChtTextEditState &s = State();
    if (!s.window || !s.instance)
        return;
    const ChtObjectRecord element = *chSelectionElement(s.instance);
    const uint16_t style = TextStyleOf(s.instance, element);
    if (!s.instance->drawing_context)
        return;
    const HFONT font = WGLSGetFontHandle(s.instance->drawing_context, style);
    SendMessageA(EditWindow(), kSetFont, WPARAM(uintptr_t(font.Value())), 1);
    ShowWindow(EditWindow(), SW_SHOW);
}

// What the rest of the engine calls of the edit.
bool chTextEditOpen(ChtInstance *) { return State().window != 0; }

int32_t chTextEditCommand(ChtInstance *chart, uint32_t command) {
    if (!State().window || !command)
        return 0;
    // The host's cut, copy, paste and clear become the edit's own messages,
    // or, while the chart's second sheet is in use, the sheet window's
    // clipboard requests.
    static const int32_t kSheetRequests[4] = {CHT_CLIP_CUT, CHT_CLIP_COPY, CHT_CLIP_PASTE, CHT_CLIP_CLEAR};
    ChtInstance *owner = chart ? chart : State().instance;
    for (uint32_t i = 0; owner && i < 4; ++i)
        if (command == owner->edit_commands[i]) {
            if (chBlockBit(owner, CHT_WORD_FIRST, CHT_BIT_SECOND_SHEET))
                chSheetWindowClipboard(0, kSheetRequests[i]);
            else
                SendMessageA(EditWindow(), kFirstEditCommand + i, 0, 0);
            return 1;
        }
    return 0;
}

void chCommitTextEdit(ChtInstance *chart) { chEndInPlaceEdit(0, chart, 1); }
void chCancelTextEdit(ChtInstance *chart) { chEndInPlaceEdit(0, chart, 0); }
