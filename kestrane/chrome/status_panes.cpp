// What the status panes show and what a click on them does: the mode, the
// view, the record shown and the found count, an object's place or size.
#include "kestrane/chrome/status_panes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "kestrane/chrome/status_bar.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/user/user.h"

namespace {

enum : int {
    kPaneView = 2,
    kPaneMode = 3,
    kPanePosition = 10,
    kPaneCounts = 11,
    kPaneRecord = 12,
    kPanePrevious = 15,
    kPaneNext = 16,
    kPanePage = 18,
    kPaneNextPage = 19,
    kPanePreviousPage = 20,
    kPaneContext = 21,
};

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

std::string ModeText(uint16_t m) {
    std::string text = m & kModeNoMacroRecording ? LoadTextString(IDS_PANE_MACRO) : "";
    if (m & kModeFind)
        return text + LoadTextString(IDS_MODE_FIND);
    if (m & kModeDesign)
        return text + LoadTextString(IDS_MODE_DESIGN);
    if (m & kModePreview)
        return text + LoadTextString(IDS_PANE_PREVIEW);
    return text + LoadTextString(IDS_MODE_BROWSE);
}

std::string CountsText() {
    int32_t shown, found, table;
    ViewRecordCounts(&shown, &found, &table);
    if (found == -1)
        return LoadTextString(IDS_PANE_UNKNOWN);
    if (table == -1)
        return Numbers(IDS_PANE_FOUND, found);
    return Numbers(IDS_PANE_FOUND_OF, found, table);
}

std::string RecordText(uint16_t m) {
    if (m & kModeFind)
        return LoadTextString(IDS_PANE_NO_RECORD);
    if (!(m & kModeRecordsShown))
        return "";
    int32_t shown, found, table;
    ViewRecordCounts(&shown, &found, &table);
    if (shown == -1)
        return LoadTextString(IDS_PANE_UNKNOWN);
    return shown > 0 ? Numbers(IDS_PANE_RECORD, shown) : LoadTextString(IDS_PANE_NO_RECORD);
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

// A form of more than one page.
bool HasPages(const ViewData *v) { return v && (v->viewFlags & kViewKindForm) && v->pageCount > 1; }

void PaneText(int pane, char *buffer, int size) {
    buffer[0] = 0;
    const DocumentData *d = Doc();
    if (!d || !View())
        return;
    const uint16_t m = d->modeWord;
    switch (pane) {
    case kPaneView:
        Put(buffer, size, GetViewCaption(d->currentView, "", 0));
        break;
    case kPaneMode:
        Put(buffer, size, ModeText(m));
        break;
    case kPanePosition:
        Put(buffer, size, PositionText());
        break;
    case kPaneCounts:
        Put(buffer, size, CountsText());
        break;
    case kPaneRecord:
        Put(buffer, size, RecordText(m));
        break;
    case kPaneContext:
        if (m & kModeDesign)
            Put(buffer, size, PositionText());
        break;
    case kPanePage:
        if (HasPages(View()))
            Put(buffer, size, Numbers(IDS_PANE_PAGE, d->currentFormPage));
        break;
    default:
        break;
    }
}

// A command for the frame, unless the same one already waits in its queue
// (quick clicks move once per command taken).
void PostOnce(UINT id) {
    HWND frame = AppState().mainFrame;
    MSG waiting;
    if (PeekMessageA(&waiting, frame, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) && LOWORD(waiting.wParam) == id)
        return;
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
        UpdateRecordCountPanes();
        return 1;
    case kPaneContext:
        SetStatusModeBit(kStatusShowsPosition, !(P().mode & kStatusShowsPosition));
        UpdateRecordCountPanes();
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
        PostOnce(IDM_NEXT_FORM_PAGE);
        return 1;
    case kPanePreviousPage:
        PostOnce(IDM_PREVIOUS_FORM_PAGE);
        return 1;
    default:
        return 0;
    }
}

} // namespace

void InstallStatusPanes() {
    StatusPanes().text = PaneText;
    StatusPanes().click = PaneClick;
}

void UpdateObjectPositionPanes(const RECT *rect) {
    if (rect) {
        // Document units (1/23040 inch) to hundredths of an inch.
        const int32_t v[4] = {rect->left * 5 / 1152, rect->top * 5 / 1152, rect->right * 5 / 1152,
                              rect->bottom * 5 / 1152};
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

void UpdateRecordCountPanes() {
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
