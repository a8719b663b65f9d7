// The join canvas, its caption windows and its field lists (see
// joincanvas.h).
#include "kestrane/datadlg/joincanvas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "kestrane/chrome/owner_draw.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/scroll.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr int32_t kCalcFieldsSetting = 32705;
constexpr int32_t kTextTablePath = 8490, kTextFieldName = 8491, kTextFieldType = 8492, kTextFieldSize = 8493;
constexpr size_t kPathShown = 45;
constexpr int kLineTolerance = 5;
constexpr int kLineStep = 10, kPageStep = 25;
constexpr int kCaptionInside = 5;
// Child, clip siblings, border, notify, strings kept, no integral height;
// owner-drawn, so that linked fields stand out.
constexpr DWORD kListStyle = 0x44800141 | LBS_OWNERDRAWFIXED;
constexpr int kSelectedPen = 2;

// The list-box class's own procedure, which the field lists' subclass
// procedure calls on.
WNDPROC g_listClassProc = nullptr;

// What the canvas keeps beside its join list.
struct CanvasState {
    JoinList *list = nullptr;
    HWND current = nullptr;  // the list activated last
    HWND previous = nullptr; // the one activated before it
    int16_t selectedLink = 0;
    int32_t selectedPair = 0; // 1-based pair of the selected link
    int selectionState = 0;   // 3 while a link is selected
    POINT scroll{};           // scroll positions
};

// The canvas's state; null for a window of another class (the join kind
// dialog draws link lines on itself).
CanvasState *CanvasStateOf(HWND canvas) {
    char name[8] = {};
    if (!canvas || GetClassNameA(canvas, name, sizeof name) == 0 || std::strcmp(name, kJoinCanvasClass) != 0)
        return nullptr;
    return reinterpret_cast<CanvasState *>(GetWindowLongPtrA(canvas, GWLP_USERDATA));
}

HWND CanvasDialogOf(HWND canvas) { return GetParent(canvas); }

void EnableCanvasItem(HWND dialog, int id, bool on) {
    if (HWND item = GetDlgItem(dialog, id))
        EnableWindow(item, on ? TRUE : FALSE);
}

TableID TableOfList(HWND list) { return static_cast<TableID>(GetDlgCtrlID(list)); }

int CaptionHeight() { return GetSystemMetrics(SM_CYCAPTION); }

// The dialog's command state after a selection change or an activation:
// Join while two lists have a selection and no link is selected; Alias
// while a list is current.
void UpdateCommandState(HWND canvas) {
    CanvasState *s = CanvasStateOf(canvas);
    if (!s || !s->list)
        return;
    int selected = 0;
    for (TableID k = 1; k < s->list->Count(); ++k) {
        HWND lb = s->list->entries[k].listBox;
        if (lb && s->list->Shown(k) && GetDlgCtrlID(lb) != 0 && SendMessageA(lb, LB_GETCURSEL, 0, 0) >= 0)
            ++selected;
    }
    EnableCanvasItem(CanvasDialogOf(canvas), kJoinLink, selected == 2 && s->selectedLink == 0);
    EnableCanvasItem(CanvasDialogOf(canvas), kJoinAlias, s->current != nullptr);
}

void SetInfoLine(HWND dialog, int id, int32_t format, size_t limit, const char *value) {
    std::string f = LoadTextString(format);
    if (f.size() > limit)
        f.resize(limit);
    char text[300] = {};
    const MsgArg args[] = {MsgArg(value)};
    FormatMessageText(f.c_str(), args, 1, text, sizeof text, nullptr);
    SetDlgItemTextA(dialog, id, text);
}

std::string ShortPath(AJoin *join, TableID table) {
    const ATableDescriptor *t = JoinGetTable(join, table);
    char path[MAX_PATH + 1] = {};
    if (t)
        std::snprintf(path, sizeof path, "%s", t->path);
    if (std::strlen(path) > kPathShown - 1)
        ShortenPathText(path, kPathShown);
    return path;
}

void ShowTableLines(HWND canvas, TableID table) {
    HWND dialog = CanvasDialogOf(canvas);
    SetInfoLine(dialog, kJoinInfoTable, kTextTablePath, 20, ShortPath(JoinDialog().join, table).c_str());
    SetInfoLine(dialog, kJoinInfoField, kTextFieldName, 20, "");
    SetInfoLine(dialog, kJoinInfoType, kTextFieldType, 20, "");
    SetInfoLine(dialog, kJoinInfoSize, kTextFieldSize, 10, "");
}

// The size text of a field: its width, with the decimals of a number.
std::string FieldSizeText(AJoin *join, FieldID field) {
    const AFieldEntry *f = JoinGetField(join, field);
    if (!f || f->desc.width <= 0)
        return std::string();
    if (f->desc.type == kFieldNumber && f->desc.decimals > 0)
        return std::to_string(f->desc.width) + "." + std::to_string(f->desc.decimals);
    return std::to_string(f->desc.width);
}

// Item rectangle of item in list, reduced to its vertical middle, in the
// canvas's client coordinates (the edges are the list's window edges).
bool ItemMiddle(HWND canvas, HWND list, int item, RECT *out) {
    RECT r{};
    if (item < 0 || SendMessageA(list, LB_GETITEMRECT, WPARAM(item), LPARAM(&r)) == LB_ERR)
        return false;
    POINT middle{0, (r.top + r.bottom) / 2};
    MapWindowPoints(list, canvas, &middle, 1);
    RECT w{};
    GetWindowRect(list, &w);
    POINT tl{w.left, w.top}, br{w.right, w.bottom};
    ScreenToClient(canvas, &tl);
    ScreenToClient(canvas, &br);
    *out = RECT{tl.x, middle.y, br.x, middle.y};
    return true;
}

// Walks the pairs above the mark of every entry's link: fn(entry, link,
// pair, first field, second field) until it answers true.
template <class F> bool ForEachPair(AJoin *join, const JoinList &list, F fn) {
    for (TableID k = 1; k < list.Count(); ++k) {
        const int16_t link = list.entries[k].link;
        if (link <= 0 || !list.Shown(k))
            continue;
        const int32_t mark = JoinLinkGetFlags(join, link);
        for (int32_t p = JoinLinkPairCount(join, link); p > mark; --p) {
            FieldID a = kFieldNone, b = kFieldNone;
            if (JoinLinkGetFieldPair(join, link, p - 1, &a, &b) != 0)
                continue;
            if (fn(k, link, p, a, b))
                return true;
        }
    }
    return false;
}

// The segment of one pair (first field on the link's first table), in the
// canvas's logical units.
bool PairSegment(HWND canvas, int16_t link, FieldID a, FieldID b, RECT *segment) {
    CanvasState *s = CanvasStateOf(canvas);
    AJoin *join = JoinDialog().join;
    TableID ta = 0, tb = 0;
    if (!s || JoinLinkGetInfo(join, link, &ta, &tb, nullptr) != 0 || ta >= s->list->Count() || tb >= s->list->Count())
        return false;
    HWND la = s->list->entries[ta].listBox, lb = s->list->entries[tb].listBox;
    if (!la || !lb)
        return false;
    return LinkLineGeometry(canvas, la, JoinListItemOf(la, JoinDialog().join, a), lb,
                            JoinListItemOf(lb, JoinDialog().join, b), segment);
}

void DrawLinks(HWND canvas, HDC dc) {
    CanvasState *s = CanvasStateOf(canvas);
    if (!s || !s->list)
        return;
    HPEN bold = CreatePen(PS_SOLID, kSelectedPen, RGB(0, 0, 0));
    ForEachPair(JoinDialog().join, *s->list, [&](TableID, int16_t link, int32_t pair, FieldID a, FieldID b) {
        RECT seg{};
        if (!PairSegment(canvas, link, a, b, &seg))
            return false;
        const bool selected = link == s->selectedLink && pair == s->selectedPair;
        HGDIOBJ old = SelectObject(dc, selected ? HGDIOBJ(bold) : GetStockObject(BLACK_PEN));
        MoveToEx(dc, seg.left, seg.top, nullptr);
        LineTo(dc, seg.right, seg.bottom);
        SelectObject(dc, old);
        return false;
    });
    DeleteObject(bold);
}

HWND CanvasScrollBar(HWND canvas, int id) { return GetDlgItem(CanvasDialogOf(canvas), id); }

// The scroll ranges over every table's list (its caption included).
void UpdateScrollRanges(HWND canvas) {
    CanvasState *s = CanvasStateOf(canvas);
    if (!s || !s->list)
        return;
    const LONG h = s->scroll.x, v = s->scroll.y;
    LONG l = 0, r = 0, t = 0, b = 0;
    for (TableID k = 1; k < s->list->Count(); ++k) {
        HWND lb = s->list->entries[k].listBox;
        if (!lb || !s->list->Shown(k))
            continue;
        RECT w{};
        GetWindowRect(lb, &w);
        POINT tl{w.left, w.top}, br{w.right, w.bottom};
        ScreenToClient(canvas, &tl);
        ScreenToClient(canvas, &br);
        tl.y -= CaptionHeight();
        l = std::min(l, tl.x + h);
        r = std::max(r, br.x + h);
        t = std::min(t, tl.y + v);
        b = std::max(b, br.y + v);
    }
    RECT client{};
    GetClientRect(canvas, &client);
    const LONG extentX = r + h - l, extentY = b + v - t;
    const auto set = [](HWND bar, LONG extent, LONG size, LONG low) {
        if (!bar)
            return;
        if (extent > size) {
            SetScrollRange(bar, SB_CTL, low, extent - size, TRUE);
            ShowWindow(bar, SW_SHOW);
            EnableWindow(bar, TRUE);
        } else {
            ShowWindow(bar, SW_HIDE);
        }
    };
    set(CanvasScrollBar(canvas, kJoinHScroll), extentX, client.right, l);
    set(CanvasScrollBar(canvas, kJoinVScroll), extentY, client.bottom, t);
}

void ScrollCanvas(HWND canvas, bool horizontal, int code, int position) {
    CanvasState *s = CanvasStateOf(canvas);
    if (!s)
        return;
    HWND bar = CanvasScrollBar(canvas, horizontal ? kJoinHScroll : kJoinVScroll);
    int low = 0, high = 0;
    if (bar)
        GetScrollRange(bar, SB_CTL, &low, &high);
    LONG &at = horizontal ? s->scroll.x : s->scroll.y;
    LONG to = at;
    switch (code) {
    case SB_LINEUP:
        to -= kLineStep;
        break;
    case SB_LINEDOWN:
        to += kLineStep;
        break;
    case SB_PAGEUP:
        to -= kPageStep;
        break;
    case SB_PAGEDOWN:
        to += kPageStep;
        break;
    case SB_THUMBPOSITION:
        to = position;
        break;
    case SB_TOP:
        to = low;
        break;
    case SB_BOTTOM:
        to = high;
        break;
    default:
        return;
    }
    to = std::clamp<LONG>(to, low, std::max(low, high));
    if (to == at)
        return;
    const LONG delta = at - to;
    at = to;
    if (bar)
        SetScrollPos(bar, SB_CTL, to, TRUE);
    ScrollWindowEx(canvas, horizontal ? delta : 0, horizontal ? 0 : delta, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    InvalidateRect(canvas, nullptr, TRUE);
}

void CreateTableWindows(HWND canvas, TableID k, POINT at) {
    CanvasState *s = CanvasStateOf(canvas);
    JoinListEntry &e = s->list->entries[k];
    AJoin *join = JoinDialog().join;
    const JoinDialogState &d = JoinDialog();
    const int width = (e.width + 1) * d.cellWidth + GetSystemMetrics(SM_CXVSCROLL);
    const char *name = JoinGetTableName(join, k);
    const int x = at.x - s->scroll.x, y = at.y - s->scroll.y;
    e.frame = CreateWindowExA(0, kTableFrameClass, name ? name : "", WS_CHILD | WS_CAPTION | WS_CLIPSIBLINGS, x, y,
                              width, CaptionHeight(), canvas, HMENU(), HINSTANCE(), nullptr);
    e.listBox = CreateWindowExA(0, "LISTBOX", "", kListStyle & ~WS_VISIBLE, x, y + CaptionHeight() - 1, width,
                                e.height * d.cellHeight, canvas, HMENU(uintptr_t(k)), HINSTANCE(), nullptr);
    if (!e.frame || !e.listBox)
        return;
    SetWindowLongPtrA(e.frame, GWLP_USERDATA, LONG_PTR(e.listBox.Value()));
    SetWindowLongPtrA(e.listBox, GWLP_USERDATA, LONG_PTR(e.frame.Value()));
    SubclassJoinFieldList(e.listBox);
    SendMessageA(e.listBox, WM_SETFONT, SendMessageA(canvas, WM_GETFONT, 0, 0), FALSE);
    FillJoinFieldList(join, k, canvas, k, s->list->fieldFilter);
    ShowWindow(e.frame, SW_SHOWNORMAL);
    ShowWindow(e.listBox, SW_SHOWNOACTIVATE);
}

void DestroyTableWindows(JoinList *list) {
    for (JoinListEntry &e : list->entries) {
        if (e.listBox)
            DestroyWindow(e.listBox);
        if (e.frame)
            DestroyWindow(e.frame);
        e.listBox = e.frame = nullptr;
    }
}

// Selects the field in list and tells the canvas.
void SelectLinkedField(HWND canvas, HWND list, FieldID field) {
    const int item = JoinListItemOf(list, JoinDialog().join, field);
    if (item < 0)
        return;
    SendMessageA(list, LB_SETCURSEL, WPARAM(item), 0);
    SendMessageA(canvas, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), LPARAM(list.Value()));
}

void SelectLink(HWND canvas, int32_t pair, int16_t link) {
    CanvasState *s = CanvasStateOf(canvas);
    if (!s || !s->list)
        return;
    AJoin *join = JoinDialog().join;
    s->selectedLink = link;
    for (TableID k = 1; k < s->list->Count(); ++k) {
        HWND lb = s->list->entries[k].listBox;
        if (!lb)
            continue;
        SendMessageA(lb, LB_SETCURSEL, WPARAM(-1), 0);
        SendMessageA(canvas, WM_COMMAND, MAKEWPARAM(k, LBN_SELCHANGE), LPARAM(lb.Value()));
    }
    if (link > 0) {
        if (pair == 0)
            pair = JoinLinkPairCount(join, link);
        s->selectedPair = pair;
        FieldID a = kFieldNone, b = kFieldNone;
        TableID ta = 0, tb = 0;
        if (pair > JoinLinkGetFlags(join, link) && JoinLinkGetFieldPair(join, link, pair - 1, &a, &b) == 0 &&
            JoinLinkGetInfo(join, link, &ta, &tb, nullptr) == 0 && ta < s->list->Count() && tb < s->list->Count()) {
            SelectLinkedField(canvas, s->list->entries[ta].listBox, a);
            SelectLinkedField(canvas, s->list->entries[tb].listBox, b);
        }
    } else {
        s->selectedPair = 0;
    }
    InvalidateRect(canvas, nullptr, TRUE);
    EnableCanvasItem(CanvasDialogOf(canvas), kJoinRemovePair, link > 0);
    EnableCanvasItem(CanvasDialogOf(canvas), kJoinLinkOptions, link > 0);
    s->selectionState = link > 0 ? 3 : 0;
    UpdateCommandState(canvas);
}

void HitTest(HWND canvas, POINT client, bool doubleClick) {
    CanvasState *s = CanvasStateOf(canvas);
    if (!s || !s->list)
        return;
    for (TableID k = 1; k < s->list->Count(); ++k)
        if (HWND lb = s->list->entries[k].listBox)
            SendMessageA(lb, WM_NCACTIVATE, FALSE, 0);
    s->current = nullptr;
    EnableCanvasItem(CanvasDialogOf(canvas), kJoinRemoveTable, false);
    const POINT at{client.x + s->scroll.x, client.y + s->scroll.y};
    int16_t hitLink = 0;
    int32_t hitPair = 0;
    ForEachPair(JoinDialog().join, *s->list, [&](TableID, int16_t link, int32_t pair, FieldID a, FieldID b) {
        RECT seg{};
        if (!PairSegment(canvas, link, a, b, &seg))
            return false;
        const bool falls = (seg.right - seg.left) * (seg.bottom - seg.top) >= 0;
        RECT norm{std::min(seg.left, seg.right), std::min(seg.top, seg.bottom), std::max(seg.left, seg.right),
                  std::max(seg.top, seg.bottom)};
        if (!PointNearLine(norm, kLineTolerance, falls ? 0 : 1, at, 0))
            return false;
        hitLink = link;
        hitPair = pair;
        return true;
    });
    if (doubleClick) {
        if (hitLink)
            SendMessageA(CanvasDialogOf(canvas), WM_COMMAND, kJoinLinkOptions, 0);
        return;
    }
    SelectLink(canvas, hitPair, hitLink);
}

void ListActivated(HWND canvas, HWND list) {
    CanvasState *s = CanvasStateOf(canvas);
    if (!s || !s->list)
        return;
    const TableID k = TableOfList(list);
    if (k == 0 || k >= s->list->Count())
        return;
    const JoinListEntry &e = s->list->entries[k];
    EnableCanvasItem(CanvasDialogOf(canvas), kJoinRemoveTable, e.link == 0 && e.firstChild == 0);
    if (SendMessageA(list, LB_GETCURSEL, 0, 0) < 0)
        ShowTableLines(canvas, k);
    // Selecting no link empties every list: only when a link was selected,
    // or the field the user just pressed on would lose its selection.
    if (s->selectedLink)
        SelectLink(canvas, 0, 0);
}

// The shown tables as boxes, a row a field under a caption row, in the
// canvas's logical units (client coordinates plus the scroll positions);
// bounds receives what they cover.
void DrawTableBoxes(HWND canvas, HDC dc, RECT *bounds) {
    CanvasState *s = CanvasStateOf(canvas);
    AJoin *join = JoinDialog().join;
    const int row = JoinDialog().cellHeight;
    *bounds = RECT{0, 0, 0, 0};
    for (TableID k = 1; k < s->list->Count(); ++k) {
        const JoinListEntry &e = s->list->entries[k];
        if (!e.listBox || !s->list->Shown(k))
            continue;
        RECT w{};
        GetWindowRect(e.listBox, &w);
        POINT tl{w.left, w.top};
        ScreenToClient(canvas, &tl);
        tl.x += s->scroll.x;
        tl.y += s->scroll.y;
        const int width = w.right - w.left;
        RECT caption{tl.x, tl.y - CaptionHeight(), tl.x + width, tl.y};
        const LRESULT count = SendMessageA(e.listBox, LB_GETCOUNT, 0, 0);
        UnionRect(bounds, bounds, &caption);
        const RECT rows{tl.x, tl.y, tl.x + width, tl.y + int(count) * row};
        UnionRect(bounds, bounds, &rows);
        if (!dc)
            continue;
        Rectangle(dc, caption.left, caption.top, caption.right, caption.bottom);
        char name[33] = {};
        std::snprintf(name, sizeof name, "%s", JoinGetTableName(join, k));
        TextOutA(dc, caption.left + 3, caption.top + 2, name, int(std::strlen(name)));
        for (LRESULT i = 0; i < count; ++i) {
            const int top = tl.y + int(i) * row;
            Rectangle(dc, tl.x, top, tl.x + width, top + row);
            char text[256] = {};
            SendMessageA(e.listBox, LB_GETTEXT, WPARAM(i), LPARAM(text));
            TextOutA(dc, tl.x + 3, top + 2, text, int(std::strlen(text)));
        }
    }
}

// Prints the diagram on as many pages as it covers, left to right and top
// to bottom, at the screen's size.
void PrintDiagram(HWND canvas, HDC dc) {
    CanvasState *s = CanvasStateOf(canvas);
    if (!s || !s->list || !dc)
        return;
    RECT bounds{};
    DrawTableBoxes(canvas, HDC(), &bounds);
    HDC screen = GetDC(HWND());
    const int screenDpi = std::max(1, GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(HWND(), screen);
    const int printerDpi = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
    // The page in screen pixels; a degenerate page prints one page.
    const int pageWidth = GetDeviceCaps(dc, HORZRES) * screenDpi / printerDpi;
    const int pageHeight = GetDeviceCaps(dc, VERTRES) * screenDpi / printerDpi;
    const int stepX = pageWidth > 0 ? pageWidth : std::max<int>(1, bounds.right - bounds.left);
    const int stepY = pageHeight > 0 ? pageHeight : std::max<int>(1, bounds.bottom - bounds.top);
    HFONT font = CreateFontA(-JoinDialog().cellHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    for (LONG y = bounds.top; y < bounds.bottom; y += stepY) {
        for (LONG x = bounds.left; x < bounds.right; x += stepX) {
            StartPage(dc);
            SetMapMode(dc, MM_ANISOTROPIC);
            SetWindowExtEx(dc, screenDpi, screenDpi, nullptr);
            SetViewportExtEx(dc, printerDpi, printerDpi, nullptr);
            SetWindowOrgEx(dc, x, y, nullptr);
            HGDIOBJ old = SelectObject(dc, font);
            RECT ignored{};
            DrawTableBoxes(canvas, dc, &ignored);
            DrawLinks(canvas, dc);
            SelectObject(dc, old);
            EndPage(dc);
        }
    }
    DeleteObject(font);
}

LRESULT CanvasCreate(HWND canvas) {
    auto *s = new CanvasState;
    SetWindowLongPtrA(canvas, GWLP_USERDATA, LONG_PTR(s));
    JoinDialogState &d = JoinDialog();
    d.canvas = canvas;
    HDC dc = GetDC(canvas);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(HFONT::FromValue(uintptr_t(SendMessageA(canvas, WM_GETFONT, 0, 0)))));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(canvas, dc);
    d.cellWidth = tm.tmAveCharWidth + 2;
    d.cellHeight = tm.tmHeight > 0 ? tm.tmHeight : 16;
    d.calculatedFields = ReadSettingInt(kCalcFieldsSetting, 0) != 0;
    JoinList *list = BuildJoinList(nullptr, canvas);
    if (!list) {
        HandleEmergencyMessages(3);
        return -1;
    }
    InstallJoinList(canvas, list);
    SelectLink(canvas, 0, JoinLinkCount(d.join) > 0 ? 1 : 0);
    PostMessageA(canvas, WM_HSCROLL, SB_TOP, 0);
    PostMessageA(canvas, WM_VSCROLL, SB_TOP, 0);
    return 0;
}

void CanvasDestroy(HWND canvas) {
    CanvasState *s = CanvasStateOf(canvas);
    if (!s)
        return;
    if (s->list) {
        DestroyTableWindows(s->list);
        delete s->list;
    }
    delete s;
    SetWindowLongPtrA(canvas, GWLP_USERDATA, 0);
    if (JoinDialog().canvas == canvas)
        JoinDialog().canvas = nullptr;
}

} // namespace

JoinDialogState &JoinDialog() {
    static JoinDialogState state;
    return state;
}

bool RegisterJoinCanvasClass() {
    WNDCLASSA existing{};
    if (GetClassInfoA(AppState().programInstance, kJoinCanvasClass, &existing))
        return true;
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = JoinCanvasProc;
    wc.cbWndExtra = 6;
    wc.hInstance = AppState().programInstance;
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = HBRUSH::FromValue(uint32_t(COLOR_WINDOW + 1));
    wc.lpszClassName = kJoinCanvasClass;
    return RegisterClassA(&wc) != 0;
}

bool RegisterTableFrameClass() {
    WNDCLASSA existing{};
    if (GetClassInfoA(AppState().programInstance, kTableFrameClass, &existing))
        return true;
    WNDCLASSA wc{};
    wc.style = 0x200;
    wc.lpfnWndProc = TableFrameProc;
    wc.cbClsExtra = 8;
    wc.cbWndExtra = 8;
    wc.hInstance = AppState().programInstance;
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = kTableFrameClass;
    return RegisterClassA(&wc) != 0;
}

JoinList *CanvasJoinList(HWND canvas) {
    CanvasState *s = canvas ? CanvasStateOf(canvas) : nullptr;
    return s ? s->list : nullptr;
}

HWND CurrentJoinList(HWND canvas) {
    CanvasState *s = canvas ? CanvasStateOf(canvas) : nullptr;
    return s ? s->current : nullptr;
}

POINT JoinCanvasScroll(HWND canvas) {
    CanvasState *s = canvas ? CanvasStateOf(canvas) : nullptr;
    return s ? s->scroll : POINT{};
}

JoinList *BuildJoinList(JoinList *existing, HWND canvas) {
    JoinDialogState &d = JoinDialog();
    JoinList *list = existing;
    if (list)
        DestroyTableWindows(list);
    else
        list = new (std::nothrow) JoinList;
    if (!list)
        return nullptr;
    (void)canvas;
    list->fieldFilter = d.calculatedFields ? kJoinListFieldsWithCalc : kJoinListFields;
    if (FillJoinList(d.join, list, d.mainTable, d.templateId == kJoinDialogTemplate)) {
        d.calculatedFields = true;
        list->fieldFilter = kJoinListFieldsWithCalc;
    }
    return list;
}

int32_t InstallJoinList(HWND canvas, JoinList *list) {
    CanvasState *s = CanvasStateOf(canvas);
    if (!list || !s)
        return -1;
    s->list = list;
    EnableCanvasItem(CanvasDialogOf(canvas), IDOK, IsJoinConnected(*list) != 0);
    MeasureJoinForest(list);
    const std::vector<JoinCell> cells = LayoutJoinForest(*list);
    const JoinDialogState &d = JoinDialog();
    for (TableID k = 1; k < list->Count(); ++k) {
        if (list->entries[k].listBox || !list->Shown(k))
            continue;
        CreateTableWindows(canvas, k, JoinTablePlacement(d.join, *list, k, cells[k], d.cellWidth, d.cellHeight));
    }
    RECT client{};
    GetClientRect(canvas, &client);
    SendMessageA(canvas, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    SendMessageA(CanvasDialogOf(canvas), WM_COMMAND, kJoinLayoutChanged, 0);
    return 0;
}

void ActivateJoinList(HWND list, bool activate) {
    HWND canvas = GetParent(list);
    CanvasState *s = canvas ? CanvasStateOf(canvas) : nullptr;
    if (!s || !activate)
        return;
    if (s->current != list) {
        if (s->previous && s->previous != list && IsWindow(s->previous))
            SendMessageA(s->previous, LB_SETCURSEL, WPARAM(-1), 0);
        s->previous = s->current;
    }
    s->current = list;
    EnableCanvasItem(CanvasDialogOf(canvas), kJoinAlias, true);
}

int JoinListItemOf(HWND list, AJoin *join, FieldID field) {
    if (!list || field == kFieldNone)
        return -1;
    char name[80] = {};
    if (JoinFieldDisplayName(join, field, name, sizeof name, kDisplayNameBare) < 0)
        return -1;
    const LRESULT item = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name));
    return item == LB_ERR ? -1 : int(item);
}

bool LinkLineGeometry(HWND canvas, HWND listA, int itemA, HWND listB, int itemB, RECT *segment) {
    RECT a{}, b{};
    if (!ItemMiddle(canvas, listA, itemA, &a) || !ItemMiddle(canvas, listB, itemB, &b))
        return false;
    const POINT scroll = JoinCanvasScroll(canvas);
    if (a.left < b.left)
        *segment = RECT{a.right, a.top, b.left, b.top};
    else
        *segment = RECT{a.left, a.top, b.right, b.top};
    OffsetRect(segment, scroll.x, scroll.y);
    return true;
}

int32_t IsFieldLinked(HWND canvas, TableID table, FieldID field) {
    CanvasState *s = CanvasStateOf(canvas);
    if (!s || !s->list || table == 0 || table >= s->list->Count())
        return 0;
    AJoin *join = JoinDialog().join;
    return ForEachPair(join, *s->list,
                       [&](TableID k, int16_t link, int32_t, FieldID a, FieldID b) {
                           if (k != table && s->list->entries[k].parent != table)
                               return false;
                           TableID ta = 0;
                           JoinLinkGetInfo(join, link, &ta, nullptr, nullptr);
                           return (ta == table ? a : b) == field;
                       })
               ? 1
               : 0;
}

void ShowJoinFieldInfo(HWND list, int item) {
    HWND canvas = GetParent(list);
    // Lists that other dialogs borrow the procedure for have no lines.
    if (!canvas || item < 0 || !CanvasStateOf(canvas))
        return;
    AJoin *join = JoinDialog().join;
    const FieldID field = static_cast<FieldID>(SendMessageA(list, LB_GETITEMDATA, WPARAM(item), 0));
    const AFieldEntry *f = JoinGetField(join, field);
    HWND dialog = CanvasDialogOf(canvas);
    SetInfoLine(dialog, kJoinInfoTable, kTextTablePath, 20, ShortPath(join, TableOfList(list)).c_str());
    char name[80] = {};
    JoinFieldDisplayName(join, field, name, sizeof name, kDisplayNameBare);
    SetInfoLine(dialog, kJoinInfoField, kTextFieldName, 20, name);
    std::string type;
    if (f) {
        const bool calc = FieldTable(field) == kTableCalc, variable = FieldTable(field) == kTableVars;
        type = LoadTextString(GetFieldTypeStringId(calc, variable, int32_t(JoinGetFieldType(join, field))));
        if (type.size() > 15)
            type.resize(15);
    }
    SetInfoLine(dialog, kJoinInfoType, kTextFieldType, 20, type.c_str());
    SetInfoLine(dialog, kJoinInfoSize, kTextFieldSize, 10, FieldSizeText(join, field).c_str());
}

LRESULT CALLBACK JoinCanvasProc(HWND canvas, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return CanvasCreate(canvas);
    case WM_DESTROY:
        CanvasDestroy(canvas);
        return 0;
    case WM_SIZE:
        UpdateScrollRanges(canvas);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(canvas, &ps);
        const POINT scroll = JoinCanvasScroll(canvas);
        SetWindowOrgEx(dc, scroll.x, scroll.y, nullptr);
        DrawLinks(canvas, dc);
        EndPaint(canvas, &ps);
        return 0;
    }
    case WM_GETFONT:
        return SendMessageA(CanvasDialogOf(canvas), WM_GETFONT, 0, 0);
    case WM_MEASUREITEM:
        MeasureOwnerDrawItem(CanvasDialogOf(canvas), reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        // Linked fields on the grey-text colour.
        DrawRelationFieldItem(canvas, reinterpret_cast<DRAWITEMSTRUCT *>(lParam), [](HWND c, UINT id, uint32_t field) {
            return IsFieldLinked(c, static_cast<TableID>(id), field) == 1;
        });
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == LBN_SELCHANGE) {
            if (HWND current = CurrentJoinList(canvas)) {
                const LRESULT item = SendMessageA(current, LB_GETCURSEL, 0, 0);
                if (item >= 0)
                    ShowJoinFieldInfo(current, int(item));
            }
            UpdateCommandState(canvas);
        }
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        ScrollCanvas(canvas, message == WM_HSCROLL, LOWORD(wParam), int(int16_t(HIWORD(wParam))));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        HitTest(canvas, POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))}, message == WM_LBUTTONDBLCLK);
        break;
    case kJcSelectLink:
        SelectLink(canvas, int32_t(wParam), int16_t(lParam));
        return 0;
    case kJcSelectedLink: {
        CanvasState *s = CanvasStateOf(canvas);
        return s ? s->selectedLink : 0;
    }
    case kJcListActivated:
        ListActivated(canvas, HWND::FromValue(uintptr_t(lParam)));
        return 0;
    case kJcPrint:
        PrintDiagram(canvas, HDC::FromValue(uintptr_t(wParam)));
        return 0;
    default:
        break;
    }
    return DefWindowProcA(canvas, message, wParam, lParam);
}

LRESULT CALLBACK TableFrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND list = HWND::FromValue(uintptr_t(GetWindowLongPtrA(frame, GWLP_USERDATA)));
    switch (message) {
    case WM_MOVE:
        if (list) {
            RECT w{};
            GetWindowRect(frame, &w);
            POINT tl{w.left, w.top};
            ScreenToClient(GetParent(frame), &tl);
            SetWindowPos(list, frame, tl.x, tl.y + CaptionHeight() - 1, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
            InvalidateRect(list, nullptr, TRUE);
            InvalidateRect(GetParent(frame), nullptr, TRUE);
        }
        break;
    case WM_WINDOWPOSCHANGING:
        if (IsWindowVisible(frame)) {
            auto *pos = reinterpret_cast<WINDOWPOS *>(lParam);
            RECT f{}, c{};
            GetWindowRect(frame, &f);
            GetClientRect(GetParent(frame), &c);
            const int width = f.right - f.left, caption = CaptionHeight();
            pos->x = std::clamp<int>(pos->x, kCaptionInside - width,
                                     std::max(kCaptionInside - width, int(c.right) - kCaptionInside));
            pos->y = std::clamp<int>(pos->y, kCaptionInside - caption,
                                     std::max(kCaptionInside - caption, int(c.bottom) - kCaptionInside));
        }
        break;
    case WM_NCLBUTTONDOWN:
        if (list) {
            ActivateJoinList(list, true);
            PostMessageA(GetParent(frame), kJcListActivated, 0, LPARAM(list.Value()));
            BringWindowToTop(list);
            if (SendMessageA(list, LB_GETCURSEL, 0, 0) < 0)
                SendMessageA(list, LB_SETCURSEL, 0, 0);
            SetFocus(list);
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(frame, message, wParam, lParam);
}

void SubclassJoinFieldList(HWND list) {
    const auto former =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(list, GWLP_WNDPROC, LONG_PTR(JoinListSubclassProc)));
    // Every list is of the list-box class: one procedure to call on.
    if (former && former != JoinListSubclassProc)
        g_listClassProc = former;
}

LRESULT CALLBACK JoinListSubclassProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC old = g_listClassProc;
    static HWND dragFrom;
    switch (message) {
    case WM_NCACTIVATE:
        if (wParam)
            ActivateJoinList(list, true);
        break;
    case LB_SETCURSEL:
        if (int(wParam) >= 0)
            ShowJoinFieldInfo(list, int(wParam));
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: { // a quick second press starts a drag too
        ActivateJoinList(list, true);
        // The table pressed on comes to the front (Remove takes the
        // frontmost table).
        if (HWND frame = HWND::FromValue(uint32_t(GetWindowLongPtrA(list, GWLP_USERDATA))))
            BringWindowToTop(frame);
        BringWindowToTop(list);
        // A selected link lets go of its fields before the pressed one is
        // selected.
        if (SendMessageA(GetParent(list), kJcSelectedLink, 0, 0) != 0)
            SendMessageA(GetParent(list), kJcSelectLink, 0, 0);
        const LRESULT r = old ? CallWindowProcA(old, list, message, wParam, lParam) : 0;
        PostMessageA(GetParent(list), kJcListActivated, 0, LPARAM(list.Value()));
        dragFrom = list;
        SetCapture(list);
        return r;
    }
    case WM_MOUSEMOVE:
        // A field dragged out of its list keeps its selection: the list's
        // own tracking would move it to the row nearest the pointer.
        if (dragFrom == list) {
            RECT client{};
            GetClientRect(list, &client);
            const POINT p{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
            if (!PtInRect(&client, p))
                return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (dragFrom == list) {
            dragFrom = nullptr;
            ReleaseCapture();
            POINT p{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
            ClientToScreen(list, &p);
            HWND target = WindowFromPoint(p);
            HWND canvas = GetParent(list);
            if (target && target != list && GetParent(target) == canvas && GetDlgCtrlID(target) > 0 &&
                CanvasJoinList(canvas) && TableOfList(target) < CanvasJoinList(canvas)->Count()) {
                ScreenToClient(target, &p);
                const LRESULT height = SendMessageA(target, LB_GETITEMHEIGHT, 0, 0);
                const LRESULT item = SendMessageA(target, LB_GETTOPINDEX, 0, 0) + (height > 0 ? p.y / height : 0);
                if (item >= 0 && item < SendMessageA(target, LB_GETCOUNT, 0, 0)) {
                    SendMessageA(target, LB_SETCURSEL, WPARAM(item), 0);
                    ActivateJoinList(target, true);
                    PostMessageA(CanvasDialogOf(canvas), WM_COMMAND, kJoinLink, 0);
                }
            }
        }
        break;
    case WM_DESTROY:
        if (dragFrom == list)
            dragFrom = nullptr;
        break;
    default:
        break;
    }
    return old ? CallWindowProcA(old, list, message, wParam, lParam) : DefWindowProcA(list, message, wParam, lParam);
}
