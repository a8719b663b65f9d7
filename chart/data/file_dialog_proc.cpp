// The data-file dialog's procedure and its run (file_dialog.h): the preview
// grid with its scroll bars, the four part fields with their take buttons
// and colour keys, the orientation, the named-range and sheet lists, the
// options dialog, the chart's preview painted by the host, OK applying the
// working sheet and Cancel discarding it.
#include <cstdio>
#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/instance.h"
#include "chart/data/data_kinds.h"
#include "chart/data/data_sheet.h"
#include "chart/data/datawin_dialog.h"
#include "chart/data/datawin_state.h"
#include "chart/data/error_queue.h"
#include "chart/data/file_dialog.h"
#include "chart/data/file_items.h"
#include "chart/data/item_links.h"
#include "chart/data/link_manager.h"
#include "zvcher22/chart_component.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"

namespace {

constexpr int kGridId = 1167, kChartPreviewId = 1168, kRepaintArea = 1117;
constexpr int kModeButton = 1004, kOptionsButton = 1005, kFileButton = 1007, kCopyButton = 1018;
constexpr int kRowsRadio = 1016, kColumnsRadio = 1017, kReplaceBox = 1106, kPreviewBox = 1006;
constexpr int kNameList = 1019, kSheetList = 1023, kSingleField = 1134, kSingleTake = 1135;
constexpr int kKindListId = 1132, kMemberListId = 1133;
constexpr uint16_t kOptionsTemplate = 320;
constexpr uint32_t kPartsCaption = 3002, kSingleCaption = 3024, kToSingle = 3020, kToParts = 3023;
constexpr uint32_t kTooManySeries = 189, kTooManyPoints = 333;
constexpr int32_t kSeriesLimit = 30, kPointLimit = 40;
constexpr uint8_t kRadarKind = 10;

// The four part fields in order: names, labels, data, titles; their take
// buttons and keys, the key texts, link classes, grid marks and the kinds
// of the range assignment.
constexpr int kFields[4] = {1102, 1103, 1104, 1105};
constexpr int kTakeButtons[4] = {1008, 1009, 1010, 1011};
constexpr int kKeys[4] = {1012, 1013, 1014, 1015};
constexpr uint32_t kKeyTexts[4] = {4300, 4600, 4200, 4400};
constexpr uint32_t kClasses[4] = {224, 225, 226, 223};
constexpr UINT kMarks[4] = {CHT_FP_MARK_1, CHT_FP_MARK_2, CHT_FP_MARK_3, CHT_FP_MARK_4};
constexpr int32_t kKinds[4] = {1, 4, 0, 2};
constexpr uint32_t kButtonBitmaps[4] = {4120, 4121, 4122, 4119};
enum { kNames, kLabels, kData, kTitles };

// Links dropped from the working sheet when the chart's links are replaced.
constexpr uint32_t kReplacedSingles[] = {233, 231, 232, 235, 236, 239, 240, 211, 212, 213, 214, 215, 216};

// Controls of each mode.
constexpr int kPartsControls[] = {1107, 1108, 1109, 1110, 1111, 1112, 1113, 1114, 1008, 1009,
                                  1010, 1011, 1012, 1013, 1014, 1015, 1102, 1103, 1104, 1105};
constexpr int kSingleFirst = 1118, kSingleLast = 1135;

FilePreviewState *g_state;
ChtDataRequest *g_request;

ChtLinkList *WorkingLinks(const FilePreviewState *s) {
    return s->working_sheet ? static_cast<ChtLinkList *>(s->working_sheet->links) : nullptr;
}

void Notify(int32_t code, void *argument) {
    if (g_request && g_request->notifier)
        g_request->notifier(g_request->chart, code, argument);
}

// The wait cursor shown for the life of a scope.
class WaitCursor {
  public:
    WaitCursor() : before_(SetCursor(LoadCursorA(HINSTANCE(), IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(before_); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

  private:
    HCURSOR before_;
};

int FieldIndex(int id) {
    for (int k = 0; k < 4; ++k)
        if (kFields[k] == id)
            return k;
    return -1;
}

bool SheetInColumns(const FilePreviewState *s) {
    return s->working_sheet && chSheetQuery(s->working_sheet, CHT_SQ_BIT0) != 0;
}

void SetRadios(HWND dialog, bool columns) {
    CheckDlgButton(dialog, kRowsRadio, columns ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(dialog, kColumnsRadio, columns ? BST_CHECKED : BST_UNCHECKED);
}

void SetCaption(HWND dialog, const FilePreviewState *s) {
    char caption[CHT_FP_TEXT_CHARS * 2] = "";
    chLoadResString(s->parts_mode ? kPartsCaption : kSingleCaption, caption, CHT_FP_TEXT_CHARS);
    const char *slash = std::strrchr(s->file_name, '/');
    const char *name = slash ? slash + 1 : s->file_name;
    if (const char *back = std::strrchr(name, '\\'))
        name = back + 1;
    const size_t used = std::strlen(caption);
    std::snprintf(caption + used, sizeof caption - used, "%s", name);
    SetWindowTextA(dialog, caption);
}

// More series than a chart holds give 189; a radar chart with more
// categories than it shows gives 333.
void CheckSeriesLimits(HWND dialog, const FilePreviewState *s) {
    if (!s->working_sheet)
        return;
    const bool columns = SheetInColumns(s);
    const int32_t across = chSheetQuery(s->working_sheet, CHT_SQ_HIGH_COLUMN);
    const int32_t down = chSheetQuery(s->working_sheet, CHT_SQ_HIGH_ROW);
    const int32_t points = columns ? down : across, series = columns ? across : down;
    const ChtInstance *chart = g_request ? g_request->chart : nullptr;
    uint32_t message = 0;
    if (chart && chart->kind == kRadarKind && points > kPointLimit)
        message = kTooManyPoints;
    else if (series > kSeriesLimit)
        message = kTooManySeries;
    if (message)
        dw_warn(dialog, message);
}

// A field's text applied (only when it was changed): the grid selects and
// marks the range, and the range is assigned to the field's part; an empty
// text clears the part's marked range.
void ApplyField(HWND dialog, FilePreviewState *s, int index);

void ChangeOrientation(HWND dialog, FilePreviewState *s, bool columns, bool from_radios) {
    s->busy = 1;
    chSheetSetFlag(s->working_sheet, CHT_SQ_BIT0, columns ? 1 : 0);
    ChtLinkList *links = WorkingLinks(s);
    if (from_radios) {
        char names[CHT_FP_TEXT_CHARS] = "", labels[CHT_FP_TEXT_CHARS] = "";
        GetDlgItemTextA(dialog, kFields[kNames], names, sizeof names);
        GetDlgItemTextA(dialog, kFields[kLabels], labels, sizeof labels);
        if (!names[0] && links)
            chLinkRemove(links, 121);
        if (!labels[0] && links)
            chLinkRemove(links, 233);
        SetDlgItemTextA(dialog, kFields[kNames], labels);
        SetDlgItemTextA(dialog, kFields[kLabels], names);
    } else {
        fv_clear_items(s, 233, 1, 1);
        fv_clear_items(s, 121, 1, 30);
    }
    char data[CHT_FP_TEXT_CHARS] = "";
    GetDlgItemTextA(dialog, kFields[kData], data, sizeof data);
    if (!data[0] && links)
        chLinkRemove(links, 1);
    for (int k : {kNames, kLabels, kData})
        SendDlgItemMessageA(dialog, kFields[k], EM_SETMODIFY, TRUE, 0);
    for (int k : {kLabels, kNames, kData})
        ApplyField(dialog, s, k);
    s->busy = 0;
}

// The orientation the marked names and labels suggest, shown and taken.
void FollowSuggestedOrientation(HWND dialog, FilePreviewState *s) {
    const bool columns = fv_orientation(s, SheetInColumns(s) ? 1 : 0) == 0;
    SetRadios(dialog, columns);
    if (columns != SheetInColumns(s))
        ChangeOrientation(dialog, s, columns, false);
}

// The reference of a link text: the part after its "!".
const char *RangePart(const char *text) {
    const char *bang = std::strrchr(text, '!');
    return bang ? bang + 1 : text;
}

void ApplyField(HWND dialog, FilePreviewState *s, int index) {
    const int id = index < 0 ? kSingleField : kFields[index];
    if (!SendDlgItemMessageA(dialog, id, EM_GETMODIFY, 0, 0))
        return;
    char text[CHT_FP_TEXT_CHARS] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    std::snprintf(s->reference, sizeof s->reference, "%s", RangePart(text));
    SendDlgItemMessageA(dialog, id, EM_SETMODIFY, FALSE, 0);
    SendDlgItemMessageA(dialog, kGridId, CHT_FP_SELECT_REFERENCE, 0, 0);
    if (index >= 0 && !text[0]) {
        s->ranges[index].first.column = -1;
        fv_invalidate_grid(dialog);
        if (ChtLinkList *links = WorkingLinks(s))
            chLinkRemove(links, kClasses[index]);
        if (index == kData && WorkingLinks(s))
            chLinkRemove(WorkingLinks(s), 1);
        return;
    }
    if (index >= 0)
        SendDlgItemMessageA(dialog, kGridId, kMarks[index], 0, 0);
    if ((index == kNames || index == kLabels) && !s->busy)
        FollowSuggestedOrientation(dialog, s);
    if (index >= 0) {
        fv_assign_kind(dialog, s, kKinds[index], 0);
    } else {
        fv_assign(dialog, s);
    }
    Notify(CHT_DN_CHANGED, s->working_sheet);
    fv_invalidate_grid(dialog);
    fv_invalidate_second(dialog);
}

// The grid's selection as a link text of the file into a field, applied.
void TakeSelection(HWND dialog, FilePreviewState *s, int index) {
    if (s->busy)
        return;
    const int id = index < 0 ? kSingleField : kFields[index];
    const CellRange range = fv_selection_range(s);
    char text[CHT_FP_TEXT_CHARS] = "";
    uint32_t size = CHT_FP_TEXT_CHARS - 1;
    if (!s->file || chDataFileQueryText(s->file, 1, &range, text, &size) != 0) {
        chErrorDrop(0);
        return;
    }
    SetDlgItemTextA(dialog, id, text);
    SendDlgItemMessageA(dialog, id, EM_SETMODIFY, TRUE, 0);
    SendDlgItemMessageA(dialog, id, EM_SETSEL, 0, -1);
    ApplyField(dialog, s, index);
    if (index == kData)
        CheckSeriesLimits(dialog, s);
}

// The fields filled from the working sheet's links of the four classes;
// at the start the replace-links flag follows how many of the parts' links
// are active.
void FillFields(HWND dialog, FilePreviewState *s, bool initial) {
    ChtLinkList *links = WorkingLinks(s);
    for (int k = 0; k < 4; ++k) {
        char text[CHT_FP_TEXT_CHARS] = "";
        uint32_t size = sizeof text;
        if (links)
            chLinkGetText(links, kClasses[k], 1, text, &size);
        SetDlgItemTextA(dialog, kFields[k], text);
        SendDlgItemMessageA(dialog, kFields[k], EM_SETMODIFY, TRUE, 0);
    }
    if (initial) {
        int32_t count = 0, active = 0;
        for (uint32_t item : {211u, 233u, 121u, 1u})
            if (ChtLink *link = links ? chLinkFind(links, item) : nullptr) {
                ++count;
                active += LMQueryStatus(link) & 1;
            }
        s->replace_links = s->replace_links_default = (active > 0 && 2 * active >= count) ? 1 : 0;
    }
    s->busy = 1;
    for (int k = 0; k < 4; ++k)
        ApplyField(dialog, s, k);
    s->busy = 0;
    SetRadios(dialog, SheetInColumns(s));
    CheckDlgButton(dialog, kReplaceBox, s->replace_links ? BST_CHECKED : BST_UNCHECKED);
}

struct ListFill {
    HWND list;
    DataFileHandle *file;
};

int AddNameToList(int, void *user, int, ImportCell *cell) {
    auto *fill = static_cast<ListFill *>(user);
    if (cell && cell->value)
        SendMessageA(fill->list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(cell->value));
    return 0;
}

void FillLists(HWND dialog, FilePreviewState *s) {
    for (int id : {kNameList, kSheetList}) {
        HWND list = GetDlgItem(dialog, id);
        SendMessageA(list, CB_RESETCONTENT, 0, 0);
        if (!s->file)
            continue;
        ListFill fill{list, s->file};
        if (id == kNameList)
            chDataFileEnumNames(s->file, AddNameToList, &fill);
        else
            chDataFileEnumSheets(s->file, AddNameToList, &fill);
        chErrorDrop(0);
    }
}

// The named range whose range is the selection, and the sheet shown.
void FollowSelection(HWND dialog, FilePreviewState *s) {
    if (!s->file)
        return;
    const CellRange selection = fv_selection_range(s);
    HWND names = GetDlgItem(dialog, kNameList);
    LRESULT found = -1;
    const LRESULT count = SendMessageA(names, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count && found < 0; ++i) {
        char name[CHT_FP_TEXT_CHARS] = "";
        SendMessageA(names, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(name));
        CellRange range{};
        if (chDataFileResolveRange(s->file, name, &range) == 0 && std::memcmp(&range, &selection, sizeof range) == 0)
            found = i;
    }
    chErrorDrop(0);
    SendMessageA(names, CB_SETCURSEL, WPARAM(found), 0);
    const LRESULT sheets = SendDlgItemMessageA(dialog, kSheetList, CB_GETCOUNT, 0, 0);
    const LRESULT shown = s->current_plane - 1 < sheets ? s->current_plane - 1 : -1;
    SendDlgItemMessageA(dialog, kSheetList, CB_SETCURSEL, WPARAM(shown), 0);
}

void SelectFromList(HWND dialog, FilePreviewState *s, int id) {
    const LRESULT at = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    if (at < 0)
        return;
    char text[CHT_FP_TEXT_CHARS] = "";
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(text));
    if (id == kSheetList)
        std::snprintf(s->reference, sizeof s->reference, "%.250s:a1", text);
    else
        std::snprintf(s->reference, sizeof s->reference, "%s", text);
    SendDlgItemMessageA(dialog, kGridId, CHT_FP_SELECT_REFERENCE, 0, 0);
}

void ComposeSingleRange(HWND dialog, FilePreviewState *s) {
    char text[CHT_FP_TEXT_CHARS] = "";
    const CellRange range = fv_selection_range(s);
    uint32_t size = CHT_FP_TEXT_CHARS - 1;
    if (!s->file || chDataFileQueryText(s->file, 1, &range, text, &size) != 0)
        chErrorDrop(0);
    SetDlgItemTextA(dialog, kSingleField, text);
}

void ShowChartPreview(HWND dialog, const FilePreviewState *s) {
    ShowWindow(GetDlgItem(dialog, kChartPreviewId), s->chart_preview ? SW_SHOW : SW_HIDE);
}

void SwitchMode(HWND dialog, FilePreviewState *s, int32_t parts) {
    s->parts_mode = parts;
    for (int id : kPartsControls)
        if (HWND control = GetDlgItem(dialog, id))
            ShowWindow(control, parts ? SW_SHOW : SW_HIDE);
    for (int id = kSingleFirst; id <= kSingleLast; ++id)
        if (HWND control = GetDlgItem(dialog, id))
            ShowWindow(control, parts ? SW_HIDE : SW_SHOW);
    for (int id : kKeys)
        EnableWindow(GetDlgItem(dialog, id), FALSE);
    EnableWindow(GetDlgItem(dialog, kRowsRadio), parts ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, kColumnsRadio), parts ? TRUE : FALSE);
    char text[CHT_FP_TEXT_CHARS] = "";
    chLoadResString(parts ? kToSingle : kToParts, text, sizeof text);
    if (text[0] == '~')
        text[0] = '&';
    SetDlgItemTextA(dialog, kModeButton, text);
    if (!parts) {
        fv_fill_kind_list(dialog, s);
        ComposeSingleRange(dialog, s);
    }
    SetCaption(dialog, s);
    InvalidateRect(GetDlgItem(dialog, kRepaintArea), nullptr, TRUE);
    for (int id : kPartsControls)
        if (HWND control = GetDlgItem(dialog, id))
            InvalidateRect(control, nullptr, TRUE);
    SetFocus(GetDlgItem(dialog, kGridId));
}

// The grid's two scroll bars made under and at the right of it, the grid
// shrunk to leave them room.
void MakeScrollBars(HWND dialog, HWND grid) {
    RECT r{};
    GetWindowRect(grid, &r);
    POINT corner{r.left, r.top};
    ScreenToClient(dialog, &corner);
    const int width = r.right - r.left, height = r.bottom - r.top;
    const int across = GetSystemMetrics(SM_CXVSCROLL), down = GetSystemMetrics(SM_CYHSCROLL);
    MoveWindow(grid, corner.x, corner.y, width - across, height - down, FALSE);
    HINSTANCE instance = HINSTANCE(chModule().language_library);
    HWND horizontal =
        CreateWindowExA(0, "SCROLLBAR", "os2hscroll", LONG(0x54000000), corner.x, corner.y + height - down,
                        width - across, down, dialog, HMENU(), instance, nullptr);
    HWND vertical = CreateWindowExA(0, "SCROLLBAR", "os2vscroll", LONG(0x54000001), corner.x + width - across, corner.y,
                                    across, height - down, dialog, HMENU(), instance, nullptr);
    SetWindowLongA(grid, CHT_FP_WORD_HSCROLL, LONG(horizontal.Value()));
    SetWindowLongA(grid, CHT_FP_WORD_VSCROLL, LONG(vertical.Value()));
}

void Initialise(HWND dialog, FilePreviewState *s) {
    s->flags |= 0x80000000u;
    // The repainted area only marks the room of the lower controls.
    ShowWindow(GetDlgItem(dialog, kRepaintArea), SW_HIDE);
    for (int id : kKeys)
        SendDlgItemMessageA(dialog, id, WM_SETFONT, WPARAM(s->font.Value()), 0);
    HWND grid = GetDlgItem(dialog, kGridId);
    MakeScrollBars(dialog, grid);
    SendMessageA(grid, CHT_FP_ATTACH, 0, reinterpret_cast<LPARAM>(s));
    SetCaption(dialog, s);
    SetRadios(dialog, SheetInColumns(s));
    FillFields(dialog, s, true);
    SwitchMode(dialog, s, 1);
    FillLists(dialog, s);
    ShowChartPreview(dialog, s);
    SetFocus(grid);
}

void CloseFile(FilePreviewState *s) {
    if (s->file)
        chDataFileClose(s->file);
    s->file = nullptr;
}

// OK: the fields applied, the working sheet (without the chart's other
// links when they are replaced) made the chart's sheet.
void Apply(HWND dialog, FilePreviewState *s) {
    if (s->parts_mode) {
        for (int k = 0; k < 4; ++k)
            ApplyField(dialog, s, k);
    } else {
        ApplyField(dialog, s, -1);
    }
    ChtLinkList *links = WorkingLinks(s);
    if (s->replace_links && links) {
        for (uint32_t item = 1; item <= 60; ++item)
            chLinkRemove(links, item);
        for (uint32_t item = 121; item <= 150; ++item)
            chLinkRemove(links, item);
        for (uint32_t item : kReplacedSingles)
            chLinkRemove(links, item);
    }
    ChtDataSheet *sheet = g_request ? g_request->sheet : nullptr;
    if (sheet && s->working_sheet) {
        chSheetClear(sheet);
        chSheetCopyKeepingHolders(s->working_sheet, sheet);
        if (sheet->links)
            chLinkListFree(static_cast<ChtLinkList *>(sheet->links));
        sheet->links = s->working_sheet->links;
        s->working_sheet->links = nullptr;
        if (s->replace_links && sheet->links)
            chLinkListRefresh(static_cast<ChtLinkList *>(sheet->links), 1);
    }
    if (s->working_sheet)
        chSheetRelease(s->working_sheet);
    s->working_sheet = nullptr;
    Notify(CHT_DN_CHANGED, sheet);
    Notify(9, nullptr);
    CloseFile(s);
}

// Cancel: the working sheet dropped, the grid's reference, cursor,
// selection and marks back at their defaults.
void Discard(FilePreviewState *s) {
    if (s->working_sheet) {
        if (s->working_sheet->links)
            chLinkListFree(static_cast<ChtLinkList *>(s->working_sheet->links));
        s->working_sheet->links = nullptr;
        chSheetRelease(s->working_sheet);
    }
    s->working_sheet = nullptr;
    s->reference[0] = 0;
    s->cursor = {1, 1, 1};
    s->anchor = s->end = s->origin;
    for (FilePreviewRange &range : s->ranges)
        range = FilePreviewRange{{-1, 0, 0}, {0, 0, 0}};
    Notify(9, nullptr);
    CloseFile(s);
}

void ChooseAnotherFile(HWND dialog, FilePreviewState *s) {
    if (fv_choose_file(dialog, s) != 0 || fv_open_file(s) != 0)
        return;
    if (fv_read_preview(s, s->file) != 0)
        s->file_name[0] = 0;
    s->reread = 0;
    SetCaption(dialog, s);
    for (FilePreviewRange &range : s->ranges)
        range = FilePreviewRange{{-1, 0, 0}, {0, 0, 0}};
    Notify(CHT_DN_CHANGED, s->working_sheet);
    fv_invalidate_grid(dialog);
    FillLists(dialog, s);
    FollowSuggestedOrientation(dialog, s);
    SetFocus(GetDlgItem(dialog, kGridId));
}

INT_PTR CALLBACK OptionsProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    FilePreviewState *s = g_state;
    if (message == WM_INITDIALOG) {
        CheckDlgButton(dialog, kPreviewBox, s && s->chart_preview ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        if (LOWORD(wparam) == IDOK && s)
            s->chart_preview = IsDlgButtonChecked(dialog, kPreviewBox) == BST_CHECKED ? 1 : 0;
        EndDialog(dialog, LOWORD(wparam) == IDOK ? 1 : 0);
        return TRUE;
    }
    return FALSE;
}

void Options(HWND dialog, FilePreviewState *s) {
    if (DialogBoxParamA(chModule().language_library, MAKEINTRESOURCEA(kOptionsTemplate), dialog, OptionsProc, 0) != 1)
        return;
    FillLists(dialog, s);
    ShowChartPreview(dialog, s);
}

void Orientation(HWND dialog, FilePreviewState *s, int id) {
    const bool columns = id == kColumnsRadio;
    if (IsDlgButtonChecked(dialog, id) != BST_CHECKED || columns == SheetInColumns(s))
        return;
    ChtInstance *chart = g_request ? g_request->chart : nullptr;
    if (chart && !dw_orientation_links(chart, WorkingLinks(s), uint32_t(dialog.Value()))) {
        SetRadios(dialog, SheetInColumns(s));
    } else {
        ChangeOrientation(dialog, s, columns, true);
    }
    CheckSeriesLimits(dialog, s);
}

void Command(HWND dialog, FilePreviewState *s, int id, int code) {
    WaitCursor wait;
    if (const int field = FieldIndex(id); field >= 0 || id == kSingleField) {
        if (code == EN_KILLFOCUS)
            ApplyField(dialog, s, field);
        return;
    }
    if (id >= kTakeButtons[0] && id <= kTakeButtons[3]) {
        TakeSelection(dialog, s, id - kTakeButtons[0]);
        return;
    }
    switch (id) {
    case IDOK:
    case IDCANCEL:
        if (id == IDOK)
            Apply(dialog, s);
        else
            Discard(s);
        EndDialog(dialog, id == IDOK ? 1 : 2);
        return;
    case kModeButton:
        SwitchMode(dialog, s, s->parts_mode ? 0 : 1);
        return;
    case kOptionsButton:
        Options(dialog, s);
        return;
    case kFileButton:
        ChooseAnotherFile(dialog, s);
        return;
    case kCopyButton:
        SendDlgItemMessageA(dialog, kGridId, WM_COMMAND, CHT_FPC_COPY, 0);
        return;
    case kRowsRadio:
    case kColumnsRadio:
        if (code == BN_CLICKED)
            Orientation(dialog, s, id);
        return;
    case kNameList:
    case kSheetList:
        if (code == CBN_SELCHANGE)
            SelectFromList(dialog, s, id);
        return;
    case kReplaceBox:
        s->replace_links = IsDlgButtonChecked(dialog, kReplaceBox) == BST_CHECKED ? 1 : 0;
        SetFocus(GetDlgItem(dialog, kGridId));
        return;
    case kKindListId:
        if (code == CBN_SELCHANGE) {
            fv_fill_member_list(dialog, s, int32_t(SendDlgItemMessageA(dialog, kKindListId, CB_GETCURSEL, 0, 0)));
            ComposeSingleRange(dialog, s);
        }
        return;
    case kMemberListId:
        if (code == LBN_SELCHANGE)
            ComposeSingleRange(dialog, s);
        return;
    case kSingleTake:
        TakeSelection(dialog, s, -1);
        return;
    default:
        return;
    }
}

void DrawTakeButton(const DRAWITEMSTRUCT *item, int index) {
    RECT r = item->rcItem;
    HDC dc = item->hDC;
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &r, face);
    DeleteObject(face);
    DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    HBITMAP bitmap = LoadBitmapA(chModule().language_library, MAKEINTRESOURCEA(kButtonBitmaps[index]));
    if (!bitmap)
        return;
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    const int shift = pressed ? 1 : 0;
    const int x = r.left + (r.right - r.left - info.bmWidth) / 2 + shift;
    const int y = r.top + (r.bottom - r.top - info.bmHeight) / 2 + shift;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ before = SelectObject(memory, bitmap);
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, before);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

void DrawKey(const DRAWITEMSTRUCT *item, const FilePreviewState *s, int index) {
    RECT r = item->rcItem;
    FillRect(item->hDC, &r, s->range_brushes[index]);
    char text[CHT_FP_TEXT_CHARS] = "";
    chLoadResString(kKeyTexts[index], text, sizeof text);
    HGDIOBJ before = s->font ? SelectObject(item->hDC, s->font) : HGDIOBJ();
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, RGB(255, 255, 255));
    DrawTextA(item->hDC, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (s->font)
        SelectObject(item->hDC, before);
}

bool DrawItem(const DRAWITEMSTRUCT *item, FilePreviewState *s) {
    const int id = int(item->CtlID);
    if (id >= kTakeButtons[0] && id <= kTakeButtons[3]) {
        DrawTakeButton(item, id - kTakeButtons[0]);
        return true;
    }
    if (id >= kKeys[0] && id <= kKeys[3]) {
        DrawKey(item, s, id - kKeys[0]);
        return true;
    }
    if (id == kChartPreviewId && g_request && g_request->preview_painter && s->working_sheet) {
        RECT client{};
        GetClientRect(item->hwndItem, &client);
        g_request->preview_painter(g_request->chart, s->working_sheet, item->hDC, &client, 1);
        return true;
    }
    return false;
}

} // namespace

INT_PTR CALLBACK fv_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    FilePreviewState *s = g_state;
    if (!s)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        Initialise(dialog, s);
        return FALSE;
    case WM_COMMAND:
        Command(dialog, s, LOWORD(wparam), HIWORD(wparam));
        return TRUE;
    case WM_SYSCOMMAND:
        if ((wparam & 0xFFF0) == SC_CLOSE) {
            Apply(dialog, s);
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        Apply(dialog, s);
        EndDialog(dialog, 0);
        return TRUE;
    case WM_DRAWITEM:
        return DrawItem(reinterpret_cast<const DRAWITEMSTRUCT *>(lparam), s) ? TRUE : FALSE;
    case WM_HSCROLL:
    case WM_VSCROLL:
        SendDlgItemMessageA(dialog, kGridId, message, wparam, lparam);
        return TRUE;
    case CHT_FP_CHANGED:
        FollowSelection(dialog, s);
        return TRUE;
    default:
        return FALSE;
    }
}

FilePreviewState *fv_state() { return g_state; }

intptr_t fv_start(ChtDataRequest *request, HWND owner, int32_t keep_current) {
    if (!request)
        return 0;
    ChtDataWindowGlobals &g = dw_globals();
    g.current_request = request;
    if (!g_state && chRegisterPreviewGrid() == 0) {
        chDataKindsInit();
        g_state = fv_create_state(uintptr_t(owner.Value()));
    } else if (!g_state) {
        chErrorQueue(CHT_ERRKIND_HAND, CHT_FV_NO_MEMORY);
    }
    intptr_t result = 0;
    if (g_state) {
        g_request = request;
        result = fv_run(g_state, request, owner);
        g_request = nullptr;
    }
    if (!keep_current)
        g.current_request = nullptr;
    return result;
}

intptr_t fv_run(FilePreviewState *s, ChtDataRequest *request, HWND owner) {
    ChtDataSheet *sheet = request->sheet;
    ChtLinkList *links = sheet ? static_cast<ChtLinkList *>(sheet->links) : nullptr;
    s->request = request;
    if (fv_find_file(owner, s, links) != 0)
        return 1;
    if (s->reread) {
        s->reread = fv_read_preview(s, s->file) != 0 ? 1 : 0;
        if (s->reread)
            s->file_name[0] = 0;
    }
    s->mode &= 0x1C0;
    ChtDataSheet *working = nullptr;
    if (!sheet || !chSheetCreate(&working) || !chSheetCopyKeepingHolders(sheet, working)) {
        if (working)
            chSheetRelease(working);
        CloseFile(s);
        return 1;
    }
    working->links =
        links ? chLinkListCopy(links, links->instance, links->ole_context) : chLinkListCreate(request->chart, nullptr);
    s->working_sheet = working;
    chCallHost(request->chart, CHT_HOST_DIALOG_OPENING, 0, 0);
    const INT_PTR answer =
        DialogBoxParamA(chModule().language_library, MAKEINTRESOURCEA(CHT_FV_DIALOG), owner, fv_dialog_proc, 0);
    chCallHost(request->chart, CHT_HOST_DIALOG_CLOSED, 0, 0);
    if (s->working_sheet) // the dialog could not be made
        Discard(s);
    return answer < 0 ? 0 : intptr_t(answer);
}

void fv_release() {
    fv_release_state(g_state);
    g_state = nullptr;
}
