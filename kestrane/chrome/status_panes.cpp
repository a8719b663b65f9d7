// What the status panes show and what a click on them does: the mode, the
// view, the record shown and the found count, an object's place or size.
#include "kestrane/chrome/status_panes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kestrane/chrome/hooks.h"
#include "kestrane/chrome/icon_bars.h"
#include "kestrane/chrome/status_bar.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/zoom.h"
#include "kestrane/winmgr/commands.h"
#include "platform/gdi/gdi.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"

namespace {

enum : int {
    kPaneZoom = 1,
    kPaneView = 2,
    kPaneMode = 3,
    kPanePosition = 10,
    kPaneCounts = 11,
    kPaneRecord = 12,
    kPanePrevious = 15,
    kPaneNext = 16,
    kPaneIconBars = 14,
    kPaneViewText = 17,
    kPanePage = 18,
    kPaneNextPage = 19,
    kPanePreviousPage = 20,
    kPaneContext = 21,
};

constexpr uint16_t kViewMultiPage = 0x10;
constexpr UINT kViewTextMessage = 1033;
constexpr int kViewTextAsked = 512;
constexpr int32_t kIconBarsShownText = 9001, kIconBarsHiddenText = 9002;
// The mode list: command and text.
constexpr struct {
    UINT command;
    int32_t text;
} kModeList[] = {{IDM_FIND, IDS_MODE_FIND},
                 {4324, IDS_PANE_PREVIEW},
                 {IDM_BROWSE_MODE, IDS_MODE_BROWSE},
                 {IDM_DESIGN_MODE, IDS_MODE_DESIGN}};

constexpr uint16_t kStatusShowsPosition = 0x01;

struct PaneState {
    int32_t left = 0, top = 0, right = 0, bottom = 0; // hundredths
    uint16_t mode = 0;
};

PaneState &P() {
    static PaneState p;
    return p;
}

void Put(char *buffer, int size, const std::string &text) { std::snprintf(buffer, size_t(size), "%s", text.c_str()); }

// A text with up to two numbers ("%d").
std::string Numbers(int32_t id, int32_t a, int32_t b = 0) {
    const std::string format = LoadTextString(id);
    char out[128] = "";
    std::snprintf(out, sizeof out, format.c_str(), a, b);
    return out;
}

// The record on screen holds changes not written yet, in any of its tables.
bool RecordChanged() {
    AJoinRecord *current = CurrentRecord();
    if (!current || !current->join)
        return false;
    for (TableID table = 1; table <= current->join->tableCount; ++table)
        if (IsTableRecordChanged(table, current))
            return true;
    return false;
}

std::string ModeText(uint16_t m, uint16_t o) {
    std::string text = m & kModeNoMacroRecording ? LoadTextString(IDS_PANE_MACRO) : "";
    if (m & kModeFind)
        return text + LoadTextString(IDS_MODE_FIND);
    if (m & kModeDesign) {
        text += LoadTextString(IDS_MODE_DESIGN);
        if (o & kOptionDesignPreview)
            text += LoadTextString(IDS_PANE_SEPARATOR) + LoadTextString(IDS_PANE_PREVIEW);
        return text;
    }
    if (m & kModePreview)
        return text + LoadTextString(IDS_PANE_PREVIEW);
    text += LoadTextString(IDS_MODE_BROWSE);
    if (RecordChanged())
        text += LoadTextString(IDS_PANE_SEPARATOR) + LoadTextString(IDS_PANE_CHANGED);
    return text;
}

// The counts show only when the document's options ask for them.
std::string CountsText() {
    if (!Doc() || !(Doc()->optionWord & kOptionShowCounts))
        return "";
    int32_t shown, found, table;
    ViewRecordCounts(&shown, &found, &table);
    if (found == -1)
        return LoadTextString(IDS_PANE_UNKNOWN);
    if (table == -1)
        return Numbers(IDS_PANE_FOUND, found);
    return Numbers(IDS_PANE_FOUND_OF, found, table);
}

// Browse shows the record's place in the found set; elsewhere (design,
// preview of a single-page view) the document's own record-pane value.
std::string RecordText(const DocumentData &d, const ViewData &view) {
    const uint16_t m = d.modeWord, v = view.viewFlags;
    if (m & kModeFind)
        return LoadTextString(IDS_PANE_NO_RECORD);
    if ((m & kModeRecordsShown) && !((m & kModePreview) && !(v & kViewMultiPage))) {
        int32_t shown, found, table;
        ViewRecordCounts(&shown, &found, &table);
        if (view.recordSwitch == 0 && shown != 0)
            return shown == -1 ? LoadTextString(IDS_PANE_UNKNOWN) : Numbers(IDS_PANE_RECORD, shown);
        return LoadTextString(IDS_PANE_NO_RECORD);
    }
    if (((m & kModeDesign) && (v & 0x02)) || ((m & kModeRecordsShown) && d.recordPaneValue == 1 && (v & 0x01)))
        return LoadTextString(IDS_PANE_LIST);
    return Numbers(IDS_PANE_NUMBER, d.recordPaneValue);
}

// A value in hundredths as whole part, separator, two digits; the sign
// goes with the whole number.
void PutHundredths(char *out, size_t size, int32_t value, char separator) {
    const int32_t magnitude = value < 0 ? -value : value;
    std::snprintf(out, size, "%s%ld%c%02ld", value < 0 ? "-" : "", long(magnitude / 100), separator,
                  long(magnitude % 100));
}

std::string PositionText() {
    const PaneState &p = P();
    const bool place = p.mode & kStatusShowsPosition;
    const int32_t a = place ? p.left : std::max(p.right - p.left, 0);
    const int32_t b = place ? p.top : std::max(p.bottom - p.top, 0);
    char first[24], second[24];
    const char separator = IntlDecimalSeparator();
    PutHundredths(first, sizeof first, a, separator);
    PutHundredths(second, sizeof second, b, separator);
    std::string text = LoadTextString(place ? IDS_PANE_POSITION : IDS_PANE_SIZE);
    char out[128];
    std::snprintf(out, sizeof out, text.c_str(), first, second);
    return out;
}

// The design context pane: a worksheet's (or, while its records are
// redrawn, a report's) counts, else a form's or report's selection.
std::string ContextText(uint16_t m, uint16_t v) {
    if (!(m & kModeDesign))
        return "";
    const bool redraw = IsCommandChecked(IDM_VIEW_REDRAW);
    if ((v & kViewGridKinds) == kViewKindWorksheet || ((v & kViewKindReport) && redraw))
        return CountsText();
    if ((v & kViewKindForm) || (v & kViewKindReport))
        return PositionText();
    return "";
}

// Zoom shows in design and preview only.
bool ZoomShown(uint16_t m, uint16_t v) {
    if (m & kModeFind)
        return false;
    return (m & kModePreview) || ((m & kModeDesign) && !(v & 0x1800));
}

// A view of more than one page: marked multi-page, or a form (whose pages
// the form view inserts and deletes).
bool MultiPage(const ViewData *v) { return v && (v->viewFlags & (kViewMultiPage | kViewKindForm)) && v->pageCount > 1; }

std::string ViewWindowText() {
    char text[kViewTextAsked + 1] = "";
    if (HWND view = AppState().activeViewWindow)
        SendMessageA(view, kViewTextMessage, kViewTextAsked, LPARAM(text));
    text[kViewTextAsked] = 0;
    return text;
}

// The view window's text in pieces that each fit the pane: words (each
// with the blank after it) gathered while their widths stay below the
// pane's; a word that alone reaches it is a piece by itself.
std::vector<std::string> ViewTextPieces(const std::string &text) {
    const int32_t width = GetPaneWidth(kPaneViewText);
    std::vector<std::string> pieces;
    std::string piece;
    int32_t used = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string word = text.substr(at, end - at);
        const int32_t w = StatusTextWidth(word.c_str());
        if (!piece.empty() && used + w >= width) {
            pieces.push_back(piece);
            piece.clear();
            used = 0;
        }
        piece += word;
        used += w;
        at = end;
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

// The text fitted to the pane: cut after the last blank before the
// fitting length less 4 with "..." added; with fewer than 4 characters
// fitting, its last characters become dots.
std::string FittedViewText() {
    std::string text = ViewWindowText();
    const std::vector<std::string> pieces = ViewTextPieces(text);
    const size_t fits = pieces.empty() ? text.size() : pieces[0].size();
    if (fits >= text.size())
        return text;
    if (fits < 4) {
        text.resize(fits);
        for (size_t i = 0; i < 3 && i < text.size(); ++i)
            text[text.size() - 1 - i] = '.';
        return text;
    }
    const size_t limit = fits - 4;
    const size_t blank = text.rfind(' ', limit);
    text.resize(blank == std::string::npos ? limit : blank);
    return text + "...";
}

void PaneText(int pane, char *buffer, int size) {
    buffer[0] = 0;
    const DocumentData *d = Doc();
    if (!d || !View())
        return;
    const uint16_t m = d->modeWord;
    switch (pane) {
    case kPaneView:
        Put(buffer, size, View()->name);
        break;
    case kPaneMode:
        Put(buffer, size, ModeText(m, d->optionWord));
        break;
    case kPanePosition:
        Put(buffer, size, PositionText());
        break;
    case kPaneCounts:
        Put(buffer, size, CountsText());
        break;
    case kPaneRecord:
        Put(buffer, size, RecordText(*d, *View()));
        break;
    case kPaneContext:
        Put(buffer, size, ContextText(m, View()->viewFlags));
        break;
    case kPaneZoom:
        if (ZoomShown(m, View()->viewFlags)) {
            char zoom[kZoomPercentTextMax + 1];
            FormatZoomPercent(d->zoomDivisor, zoom, sizeof zoom);
            Put(buffer, size, zoom);
        }
        break;
    case kPaneViewText:
        Put(buffer, size, FittedViewText());
        break;
    case kPanePage:
        if (MultiPage(View()))
            Put(buffer, size, Numbers(IDS_PANE_NUMBER, d->currentFormPage));
        break;
    default:
        break;
    }
}

// ---- pictures and lists --------------------------------------------------------

// One bitmap per picture for the run: the bar shows what it is given.
uint32_t Picture(int32_t id) {
    static std::map<int32_t, HBITMAP> loaded;
    HBITMAP &b = loaded[id];
    if (!b)
        b = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(id));
    return b.Value();
}

uint32_t PaneIcon(int pane) {
    if (!Doc() || !View())
        return 0;
    switch (pane) {
    case kPaneIconBars:
        return Picture(27768);
    case kPanePrevious:
        return Picture(27769);
    case kPaneNext:
        return Picture(27770);
    case kPanePreviousPage:
        return MultiPage(View()) ? Picture(27769) : 0;
    case kPaneNextPage:
        return MultiPage(View()) ? Picture(27770) : 0;
    default:
        return 0;
    }
}

// The items of a pane's list and its current index.
std::vector<std::string> ListItems(int pane, int32_t *current, std::vector<UINT> *commands = nullptr) {
    std::vector<std::string> items;
    *current = -1;
    const DocumentData *d = Doc();
    const ViewData *v = View();
    if (!d || !v)
        return items;
    const uint16_t m = d->modeWord;
    const ChromeHooks &h = ChromeHooksTable();
    switch (pane) {
    case kPaneZoom:
        if (ZoomShown(m, v->viewFlags))
            for (int level = 0; level < kZoomStepCount; ++level) {
                char zoom[kZoomPercentTextMax + 1];
                FormatZoomPercent(GetZoomDivisor(level), zoom, sizeof zoom);
                items.push_back(zoom);
            }
        *current = items.empty() ? -1 : ZoomStepOf(d->zoomDivisor);
        break;
    case kPaneView:
        if (!(m & kModeNoMacroRecording) && h.viewCount && h.viewInfo)
            for (int i = 0, n = h.viewCount(); i < n; ++i) {
                std::string name;
                bool hidden = false;
                if (h.viewInfo(i, &name, &hidden) && (!hidden || (m & kModeDesign)) &&
                    (!h.viewPermitted || h.viewPermitted(i))) {
                    if (h.currentViewIndex && h.currentViewIndex() == i)
                        *current = int32_t(items.size());
                    items.push_back(name);
                }
            }
        break;
    case kPaneMode: {
        const UINT now = m & kModeFind      ? IDM_FIND
                         : m & kModeDesign  ? IDM_DESIGN_MODE
                         : m & kModePreview ? 4324
                                            : IDM_BROWSE_MODE;
        for (const auto &mode : kModeList)
            if (IsCommandAvailable(mode.command)) {
                if (mode.command == now)
                    *current = int32_t(items.size());
                items.push_back(LoadTextString(mode.text));
                if (commands)
                    commands->push_back(mode.command);
            }
        break;
    }
    case kPaneIconBars:
        // The bars' names, then the switch of all of them.
        if (IconBarNameList *list = GetIconBarNameList()) {
            for (int32_t i = 0; i < list->count; ++i)
                items.push_back(list->names[i]);
            *current = list->current;
            std::free(list);
        }
        items.push_back(LoadTextString(IsIconBarShown(0) ? kIconBarsShownText : kIconBarsHiddenText));
        break;
    case kPaneViewText:
        items = ViewTextPieces(ViewWindowText());
        *current = items.empty() ? -1 : 0;
        break;
    case kPanePage:
        if (MultiPage(v)) {
            for (uint16_t page = 1; page <= v->pageCount; ++page)
                items.push_back(std::to_string(page));
            *current = int32_t(d->currentFormPage) - 1;
        }
        break;
    default:
        break;
    }
    return items;
}

int PaneListInfo(int pane, int32_t *current) { return int(ListItems(pane, current).size()); }

int PaneItemText(int pane, int index, char *buffer, int size) {
    int32_t current;
    const std::vector<std::string> items = ListItems(pane, &current);
    if (index < 0 || size_t(index) >= items.size())
        return 0;
    Put(buffer, size, items[size_t(index)]);
    return 1;
}

// What the macro recorder notes of a pane's choice or click: the zoom
// level chosen, the page chosen, the page turned.
constexpr uint32_t kMacroEventZoom = 20, kMacroEventPage = 12;
constexpr uint32_t kMacroZoomLevelFirst = 4350, kMacroPageChosen = 540;
constexpr uint32_t kMacroNextPage = 530, kMacroPreviousPage = 520;

void RecordPaneMacro(uint32_t kind, uint32_t value, int32_t number) {
    const RecordViewHooks &h = RecordViewServices();
    if (h.isMacroRecording && h.recordMacroEvent && h.isMacroRecording())
        h.recordMacroEvent(kind, value, number);
}

int PaneChosen(int pane, int index, const char *) {
    int32_t current;
    std::vector<UINT> commands;
    const std::vector<std::string> items = ListItems(pane, &current, &commands);
    if (index < 0 || size_t(index) >= items.size())
        return 0;
    HWND frame = AppState().mainFrame;
    switch (pane) {
    case kPaneZoom:
        if (HWND view = AppState().activeViewWindow)
            SendMessageA(view, WM_COMMAND, IDM_ZOOM_LEVEL_FIRST + UINT(index), 0);
        RecordPaneMacro(kMacroEventZoom, kMacroZoomLevelFirst + uint32_t(index), 0);
        UpdateStatusPane(kPaneZoom);
        return 1;
    case kPaneView: {
        std::string name;
        bool hidden = false;
        const ChromeHooks &h = ChromeHooksTable();
        for (int i = 0, n = h.viewCount ? h.viewCount() : 0; i < n; ++i)
            if (h.viewInfo(i, &name, &hidden) && name == items[size_t(index)]) {
                BringWindowToTop(frame);
                PostMessageA(frame, WM_COMMAND, IDM_VIEW_BASE + UINT(i) + 1, 0);
                return 1;
            }
        return 0;
    }
    case kPaneMode:
        PostMessageA(frame, WM_COMMAND, commands[size_t(index)], 0);
        return 1;
    case kPaneIconBars:
        if (index != current)
            ToggleIconBars(size_t(index) + 1 < items.size() ? items[size_t(index)].c_str() : nullptr);
        return 1;
    case kPanePage:
        RecordPaneMacro(kMacroEventPage, kMacroPageChosen, index + 1);
        if (ViewServices().selectViewPage)
            ViewServices().selectViewPage(Doc()->currentView, uint16_t(index + 1));
        return 1;
    default:
        return 1;
    }
}

// A command for the frame, unless the same one already waits in its queue
// (quick clicks move once per command taken).
// The macro recorder notes the command that is posted (macroValue 0:
// nothing to note).
void PostOnce(UINT id, uint32_t macroValue = 0) {
    HWND frame = AppState().mainFrame;
    MSG waiting;
    if (PeekMessageA(&waiting, frame, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) && LOWORD(waiting.wParam) == id)
        return;
    if (macroValue)
        RecordPaneMacro(kMacroEventPage, macroValue, 0);
    PostMessageA(frame, WM_COMMAND, id, 0);
}

int PaneClick(int pane) {
    if (!Doc() || !View())
        return 0;
    switch (pane) {
    case kPanePosition:
        SetStatusModeBit(kStatusShowsPosition, P().mode == 0);
        return 1;
    case kPaneCounts:
        UpdateRecordCountPanes(true);
        return 1;
    case kPaneContext:
        SetStatusModeBit(kStatusShowsPosition, !(P().mode & kStatusShowsPosition));
        UpdateRecordCountPanes(true);
        return 1;
    case kPaneRecord: {
        int32_t shown, found, table;
        ViewRecordCounts(&shown, &found, &table);
        if (!(Doc()->modeWord & kModeFind) && shown > 0)
            PostMessageA(AppState().mainFrame, WM_COMMAND, IDM_GO_TO_RECORD, 0);
        return 1;
    }
    case kPanePrevious:
        PostOnce(IDM_PREVIOUS_RECORD);
        return 1;
    case kPaneNext:
        PostOnce(IDM_NEXT_RECORD);
        return 1;
    case kPaneNextPage:
        PostOnce(IDM_NEXT_FORM_PAGE, kMacroNextPage);
        return 1;
    case kPanePreviousPage:
        PostOnce(IDM_PREVIOUS_FORM_PAGE, kMacroPreviousPage);
        return 1;
    default:
        return 0;
    }
}

} // namespace

void InstallStatusPanes() {
    StatusPanes().text = PaneText;
    StatusPanes().click = PaneClick;
    StatusPanes().icon = PaneIcon;
    StatusPanes().listInfo = PaneListInfo;
    StatusPanes().itemText = PaneItemText;
    StatusPanes().chosen = PaneChosen;
    RegisterCommand(IDM_VIEW_STATUS_BAR, CommandEntry{[](UINT, LPARAM) { ToggleStatusBar(); }, nullptr,
                                                      [](UINT) { return ShowStatusBar(-1) != 0; }});
}

void UpdateObjectPositionPanes(const RECT *rect) {
    if (rect) {
        // Document units (1/23040 inch) to hundredths of an inch, or of a
        // centimetre in a view measured in centimetres.
        int32_t v[4] = {rect->left * 5 / 1152, rect->top * 5 / 1152, rect->right * 5 / 1152, rect->bottom * 5 / 1152};
        if (View() && !(View()->measureFlags & kMeasureUnitMask))
            for (int32_t &value : v)
                value = MulDiv(value, 127, 50);
        PaneState &p = P();
        const bool changed = v[0] != p.left || v[1] != p.top || v[2] != p.right || v[3] != p.bottom;
        p.left = v[0], p.top = v[1], p.right = v[2], p.bottom = v[3];
        if (changed)
            UpdateStatusPane(kPanePosition);
    } else {
        UpdateStatusPane(kPanePosition);
    }
    UpdateStatusPane(kPaneContext);
}

void UpdateRecordCountPanes(bool recount) {
    if (recount && Doc() && View()) {
        // The set the record on screen belongs to (the document's without
        // one): its table and its records counted again.
        AJoinRecord *current = CurrentRecord();
        auto *set = current && current->foundSet ? current->foundSet : static_cast<AFoundSet *>(Doc()->foundSet);
        int32_t n;
        if (set && set->join)
            GetTableRecordCount(set, &n, 1);
        if (set) {
            GetFoundSetCount(set, &n, 1);
            // A worksheet's grid sizes its rows by the found count.
            if (View()->viewFlags & kViewKindWorksheet)
                SetGridRecordCount(static_cast<mmViewWin *>(View()->gridObject), n);
        }
    }
    UpdateStatusPane(kPaneCounts);
    UpdateStatusPane(kPaneContext);
}

void SetStatusModeBit(uint16_t bit, bool on) {
    PaneState &p = P();
    p.mode = on ? uint16_t(p.mode | bit) : uint16_t(p.mode & ~bit);
    UpdateStatusPane(kPanePosition);
    UpdateStatusPane(kPaneContext);
}

uint16_t GetStatusBarMode() { return P().mode; }
