// The join dialog (see joindlg.h).
#include "kestrane/datadlg/joindlg.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/datadlg/openfile.h"
#include "kestrane/datadlg/tablesource.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/query_items.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/find/join_link_records.h"
#include "kestrane/objects/containers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/heap.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/print.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/base/lstr.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"
#include "platform/user/window.h"
#include "zvsqry01/join_support.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr uint16_t kNewSideOptions = 2;
// The open-file dialog of Add Table: the file drivers' tables, shared.
constexpr uint32_t kJoinAddTableFlags = 0x80080001u;
constexpr uint16_t kJoinPrintMode = 20; // a window that prints itself
constexpr int kMinWidth = 540, kMinHeight = 530, kSmallScreenHeight = 440, kSmallScreen = 600;
constexpr int kStoredHeightLimit = 480;
constexpr int kDefaultLeft = 50, kDefaultTop = 40;
constexpr uint8_t kJoinNoTables = 0x02;
constexpr uint16_t kJoinFlagMainTablesLocked = 0x0800;
constexpr int32_t kMsgRemoveAsk[] = {32834, 32835, 32836, 32837, 32838, 32839, 32840, 32841};

JoinList *JoinListOf(HWND dialog) { return CanvasJoinList(GetDlgItem(dialog, kJoinCanvasId)); }
HWND JoinCanvasOf(HWND dialog) { return GetDlgItem(dialog, kJoinCanvasId); }

void EnableJoinItem(HWND dialog, int id, bool on) {
    if (HWND item = GetDlgItem(dialog, id))
        EnableWindow(item, on ? TRUE : FALSE);
}

void ReportJoin(int32_t code, int32_t previous = 0) {
    DbErrorRecord r;
    r.code = code;
    r.messageId = previous;
    ReportDbError(&r);
}

HWND SelectedList(const JoinList &list, TableID after, TableID *table) {
    for (TableID k = static_cast<TableID>(after + 1); k < list.Count(); ++k) {
        HWND lb = list.entries[k].listBox;
        if (lb && list.Shown(k) && SendMessageA(lb, LB_GETCURSEL, 0, 0) >= 0) {
            *table = k;
            return lb;
        }
    }
    return nullptr;
}

FieldID SelectedFieldOf(HWND list) {
    const LRESULT item = list ? SendMessageA(list, LB_GETCURSEL, 0, 0) : -1;
    return item < 0 ? kFieldNone : static_cast<FieldID>(SendMessageA(list, LB_GETITEMDATA, WPARAM(item), 0));
}

// Whether field occurs on either side of a pair of link above its mark.
bool FieldInLink(AJoin *join, int32_t link, FieldID field) {
    const int32_t mark = JoinLinkGetFlags(join, link);
    for (int32_t p = JoinLinkPairCount(join, link); p > mark; --p) {
        FieldID a = kFieldNone, b = kFieldNone;
        if (JoinLinkGetFieldPair(join, link, p - 1, &a, &b) == 0 && (a == field || b == field))
            return true;
    }
    return false;
}

bool HasValidPairAboveMark(AJoin *join, int32_t link) {
    const int32_t mark = JoinLinkGetFlags(join, link);
    for (int32_t p = JoinLinkPairCount(join, link); p > mark; --p)
        if (JoinLinkGetFieldPair(join, link, p - 1, nullptr, nullptr) == 0)
            return true;
    return false;
}

void SelectNoLinkAndReinstall(HWND dialog, JoinList *list) {
    HWND canvas = JoinCanvasOf(dialog);
    InstallJoinList(canvas, list);
    SendMessageA(canvas, kJcSelectLink, 0, 0);
}

// 102: links the selected fields of the first two lists with a selection.
INT_PTR LinkSelectedFields(HWND dialog) {
    JoinList *list = JoinListOf(dialog);
    AJoin *join = JoinDialog().join;
    if (!list)
        return 0;
    TableID a = 0, b = 0;
    HWND la = SelectedList(*list, 0, &a);
    HWND lb = la ? SelectedList(*list, a, &b) : nullptr;
    if (!lb)
        return 0;
    if (JoinListRoot(*list, a) == JoinListRoot(*list, b) && list->entries[a].parent != b &&
        list->entries[b].parent != a) {
        ShowMessageById(kMsgJoinSameTree, 0);
        return 0;
    }
    const FieldID fa = SelectedFieldOf(la), fb = SelectedFieldOf(lb);
    int32_t link = JoinFindLink(join, a, b);
    HWND canvas = JoinCanvasOf(dialog);
    if (link > 0) {
        if (FindLinkPair(join, link, fa, fb)) {
            ShowMessageById(kMsgJoinPairExists, 0);
            return 0;
        }
        if (FieldInLink(join, link, fa) || FieldInLink(join, link, fb)) {
            ShowMessageById(kMsgJoinFieldUsed, 0);
            return 0;
        }
        JoinLinkAddFieldPair(join, link, fa, fb);
        if (list->entries[a].link == link || list->entries[b].link == link) {
            PostMessageA(canvas, kJcSelectLink, WPARAM(JoinLinkPairCount(join, link)), LPARAM(link));
            InstallJoinList(canvas, list);
            EnableJoinItem(dialog, kJoinRemoveTable, false);
            return 1;
        }
    } else {
        link = AddJoinLinkRecord(join);
        if ((link & 0xFFFF) == kNoLinkRecord) {
            HandleEmergencyMessages(3);
            return 0;
        }
        JoinLinkSetTables(join, link, a, b);
        JoinLinkSetSideOptions(join, link, 0, kNewSideOptions, 1);
        JoinLinkSetSideOptions(join, link, 1, kNewSideOptions, 1);
        JoinLinkAddFieldPair(join, link, fa, fb);
        JoinLinkSetFlags(join, link, 0);
    }
    // The two trees become one: B's tree hangs below A when B is not a
    // root, else A's tree hangs below B.
    TableID child = b, parent = a;
    if (list->entries[b].parent == 0) {
        child = a;
        parent = b;
    }
    ReRootJoinTree(list, child);
    DetachJoinListEntry(list, child);
    AttachJoinListEntry(join, list, child, parent, static_cast<int16_t>(link));
    PostMessageA(canvas, kJcSelectLink, WPARAM(JoinLinkPairCount(join, link)), LPARAM(link));
    InstallJoinList(canvas, list);
    EnableJoinItem(dialog, kJoinRemoveTable, false);
    return 1;
}

// The table whose window stands topmost on the canvas.
TableID TopmostTable(HWND canvas) {
    for (HWND w = GetWindow(canvas, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (!IsWindowVisible(w))
            continue;
        HWND list = GetDlgCtrlID(w) > 0 ? w : HWND::FromValue(uintptr_t(GetWindowLongPtrA(w, GWLP_USERDATA)));
        if (list && GetDlgCtrlID(list) > 0)
            return static_cast<TableID>(GetDlgCtrlID(list));
    }
    return 0;
}

// 103: removes the topmost table (it keeps its entry, hidden).
INT_PTR RemoveTopmostTable(HWND dialog) {
    JoinList *list = JoinListOf(dialog);
    HWND canvas = JoinCanvasOf(dialog);
    const TableID t = TopmostTable(canvas);
    if (!list || t == 0 || t >= list->Count())
        return 0;
    if (ConfirmRemoveTable(t) == 1) {
        JoinListEntry &e = list->entries[t];
        e.flags |= kJoinEntryRemoved;
        ShowWindow(e.listBox, SW_HIDE);
        ShowWindow(e.frame, SW_HIDE);
        InstallJoinList(canvas, list);
        EnableJoinItem(dialog, kJoinRemoveTable, false);
        EnableJoinItem(dialog, kJoinAlias, false);
    }
    const JoinDialogState &d = JoinDialog();
    if (d.templateId == kJoinPageTemplate && d.tableRemoved)
        d.tableRemoved(d.hostContext, t);
    return t;
}

// 104: clears the selected pair of the selected link.
void RemoveSelectedPair(HWND dialog) {
    JoinList *list = JoinListOf(dialog);
    AJoin *join = JoinDialog().join;
    HWND canvas = JoinCanvasOf(dialog);
    const auto link = static_cast<int16_t>(SendMessageA(canvas, kJcSelectedLink, 0, 0));
    if (!list || link <= 0)
        return;
    for (TableID t = 1; t < list->Count(); ++t) {
        JoinListEntry &e = list->entries[t];
        if (e.link != link)
            continue;
        const FieldID ft = SelectedFieldOf(e.listBox);
        const FieldID fp = e.parent ? SelectedFieldOf(list->entries[e.parent].listBox) : kFieldNone;
        if (const int32_t pair = FindLinkPair(join, link, ft, fp))
            JoinLinkClearFieldPair(join, link, pair - 1);
        if (!HasValidPairAboveMark(join, link)) {
            DetachJoinListEntry(list, t);
            AttachJoinListEntry(join, list, t, 0, 0);
        }
        break;
    }
    SelectNoLinkAndReinstall(dialog, list);
    if (const TableID top = TopmostTable(canvas)) {
        SetFocus(list->entries[top].listBox);
        SendMessageA(canvas, kJcListActivated, 0, LPARAM(list->entries[top].listBox.Value()));
    }
}

// 105: the selected link's options.
void LinkOptions(HWND dialog) {
    JoinList *list = JoinListOf(dialog);
    AJoin *join = JoinDialog().join;
    const auto link = static_cast<int16_t>(SendMessageA(JoinCanvasOf(dialog), kJcSelectedLink, 0, 0));
    JoinLink *l = JoinGetLink(join, link);
    if (!list || !l)
        return;
    for (TableID t = 1; t < list->Count(); ++t) {
        const JoinListEntry &e = list->entries[t];
        if (e.link != link)
            continue;
        if (JoinDialog().templateId == kJoinPageTemplate) {
            const FieldID ft = SelectedFieldOf(e.listBox);
            const FieldID fp = e.parent ? SelectedFieldOf(list->entries[e.parent].listBox) : kFieldNone;
            const bool parentFirst = l->ends[0].table == e.parent;
            ApplyJoinListToLinks(dialog);
            if (JoinHooksOfDialog().runJoinKind)
                JoinHooksOfDialog().runJoinKind(dialog, join, link, parentFirst ? fp : ft, parentFirst ? ft : fp);
            return;
        }
        const int tSide = l->ends[0].table == t ? 0 : 1;
        uint16_t mine = l->ends[tSide].options, theirs = l->ends[1 - tSide].options;
        if (JoinHooksOfDialog().linkOptions &&
            JoinHooksOfDialog().linkOptions(dialog, JoinGetTableName(join, t), JoinGetTableName(join, e.parent), &mine,
                                            &theirs)) {
            JoinLinkSetSideOptions(join, link, tSide, mine, 0);
            JoinLinkSetSideOptions(join, link, 1 - tSide, theirs, 0);
        }
        return;
    }
}

// Releases a table the dialog added; the last of the join's tables is
// taken out of its array, so that what the join stores is as before.
void ReleaseAddedTable(AJoin *join, TableID k) {
    ATableDescriptor *t = JoinGetTable(join, k);
    if (!t)
        return;
    CloseTableDescriptor(t);
    if (k == join->tableCount && k > 1) {
        joincore::HeapFree(t);
        --join->tableCount;
    }
}

// Scrolls the canvas so that table k stands in view.
void ScrollIntoView(HWND canvas, const JoinList &list, TableID k) {
    HWND lb = list.entries[k].listBox;
    if (!lb)
        return;
    RECT w{}, c{};
    GetWindowRect(lb, &w);
    GetClientRect(canvas, &c);
    POINT tl{w.left, w.top}, br{w.right, w.bottom};
    ScreenToClient(canvas, &tl);
    ScreenToClient(canvas, &br);
    const POINT at = JoinCanvasScroll(canvas);
    if (br.x > c.right || tl.x < 0)
        SendMessageA(canvas, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, uint16_t(at.x + tl.x)), 0);
    if (br.y > c.bottom || tl.y - GetSystemMetrics(SM_CYCAPTION) < 0)
        SendMessageA(canvas, WM_VSCROLL,
                     MAKEWPARAM(SB_THUMBPOSITION, uint16_t(at.y + tl.y - GetSystemMetrics(SM_CYCAPTION))), 0);
}

// Hangs a newly set-up table as a root at the canvas's right.
void PlaceNewTable(HWND canvas, JoinList *list, TableID k) {
    AJoin *join = JoinDialog().join;
    RECT c{};
    GetClientRect(canvas, &c);
    const POINT at = JoinCanvasScroll(canvas);
    JoinSetTablePosition(join, k, c.right + at.x - 200, at.y - GetSystemMetrics(SM_CYCAPTION) + 50);
    if (list->entries.size() <= k)
        list->entries.resize(static_cast<size_t>(k) + 1);
    AttachJoinListEntry(join, list, k, 0, 0);
    list->entries[k].flags &= static_cast<uint8_t>(~kJoinEntryInitial);
}

void AfterNewTable(HWND dialog, JoinList *list, TableID k) {
    HWND canvas = JoinCanvasOf(dialog);
    InstallJoinList(canvas, list);
    ScrollIntoView(canvas, *list, k);
    SendMessageA(canvas, kJcSelectLink, 0, 0);
}

// Sets table k of the join up from the table the source opened. The join
// takes that table whatever the outcome: it keeps it, or closes it itself
// when the set-up fails, so the source holds it no longer.
bool SetUpSourceTable(AJoin *join, TableID k, ATableSource &source) {
    const bool ok = JoinSetupTable(join, k, source.fullName, source.table, source.driverIndex, source.connection, 0, 0,
                                   source.openInfo.word, 0) == 1;
    source.table = nullptr;
    return ok;
}

// 101: a table from the open-file dialog.
INT_PTR AddJoinTable(HWND dialog) {
    JoinDialogState &d = JoinDialog();
    JoinList *list = JoinListOf(dialog);
    if (!list)
        return 0;
    EnableJoinItem(dialog, kJoinAlias, false);
    ATableSource source{};
    source.driverIndex = -1;
    if (d.join->stateByte & kJoinNoTables)
        source.readOnly = 1;
    ConnectionRecord *connection = nullptr;
    const AppStateBlock &app = AppState();
    if (!RunOpenFileDialog(app.driverCount, app.driverTable, kJoinAddTableFlags, &source, &connection))
        return 0;
    TableID added = 0;
    if (const TableID existing = FindJoinTableBySource(d.join, &source)) {
        if (existing < list->Count() && (list->entries[existing].flags & kJoinEntryRemoved)) {
            JoinListEntry &e = list->entries[existing];
            e.flags &= static_cast<uint8_t>(~kJoinEntryRemoved);
            ShowWindow(e.listBox, SW_SHOWNOACTIVATE);
            ShowWindow(e.frame, SW_SHOWNOACTIVATE);
            InstallJoinList(JoinCanvasOf(dialog), list);
        } else {
            ShowMessageById(kMsgJoinTableOpen, 0, source.fullName);
        }
        CloseTableSource(&source);
        return 0;
    }
    if (source.table && !(d.join->stateByte & kJoinNoTables)) {
        const TableID k = GrowJoinTableArray(d.join);
        if (k && SetUpSourceTable(d.join, k, source)) {
            PlaceNewTable(JoinCanvasOf(dialog), list, k);
            added = k;
        } else if (k) {
            ReleaseAddedTable(d.join, k);
        }
    } else if (d.join->stateByte & kJoinNoTables) {
        ShowMessageById(kMsgJoinNoTables, 0);
    } else {
        ShowMessageById(kMsgJoinTableOpen, 0, source.fullName);
    }
    CloseTableSource(&source);
    if (added)
        AfterNewTable(dialog, list, added);
    if (CountShownTables(*list) > kJoinMaxShownTables)
        ReportJoin(kMsgJoinTooManyShown);
    return added;
}

// Opens the source of a join table once more: from its path on its own
// driver when the table keeps the source it was opened from, else by the
// name its handle gives on the driver of its driver's kind.
int32_t ReopenTableSource(const ATableDescriptor &t, ATableSource *source) {
    int32_t keeps = 0;
    const bool fromPath = XGetTableProperty(t.handle, kTablePropKeepsSource, &keeps) == 0 && keeps != 0;
    const char *name = fromPath ? t.path : XTableName(t.handle);
    int32_t driver = fromPath ? t.driverIndex : FindDriverByType(t.driverKind);
    if (!name || !*name) {
        name = t.path;
        driver = t.driverIndex;
    }
    OpenOptions options{};
    auto *connection = static_cast<ConnectionRecord *>(t.connection);
    return OpenTableSource(name, driver + 1, &connection, &options, source, 0);
}

// 110: the current table once more, under another name.
INT_PTR AliasJoinTable(HWND dialog) {
    JoinDialogState &d = JoinDialog();
    JoinList *list = JoinListOf(dialog);
    if (d.join->stateByte & kJoinNoTables) {
        ShowMessageById(kMsgJoinNoTables, 0);
        return 0;
    }
    HWND current = CurrentJoinList(JoinCanvasOf(dialog));
    const TableID t = current ? static_cast<TableID>(GetDlgCtrlID(current)) : TableID(0);
    const ATableDescriptor *td = JoinGetTable(d.join, t);
    if (!list || !td || !td->handle)
        return 0;
    ATableSource source{};
    source.driverIndex = -1;
    if (ReopenTableSource(*td, &source) != 0 || !source.table) {
        CloseTableSource(&source);
        return 0;
    }
    const TableID k = GrowJoinTableArray(d.join);
    TableID added = 0;
    // The join took a use of t's connection of its own for the new table.
    if (k && SetUpSourceTable(d.join, k, source)) {
        if (td->aliasText)
            JoinSetTableTexts(d.join, k, td->aliasText, nullptr);
        if (td->queryItem)
            JoinGetTable(d.join, k)->queryItem = static_cast<const AQueryItem *>(td->queryItem)->CloneVirtual();
        PlaceNewTable(JoinCanvasOf(dialog), list, k);
        added = k;
    } else if (k) {
        ReleaseAddedTable(d.join, k);
    }
    CloseTableSource(&source);
    if (added) {
        AfterNewTable(dialog, list, added);
        if (HWND frame = list->entries[t].frame)
            SetWindowTextA(frame, JoinGetTableName(d.join, t));
    }
    if (CountShownTables(*list) > kJoinMaxShownTables)
        ReportJoin(kMsgJoinTooManyShown);
    if (added && d.templateId == kJoinPageTemplate && d.tableAdded)
        d.tableAdded(d.hostContext, added);
    return added;
}

// The document's current record takes the join's new layout, keeping what
// it held of the tables whose records did not change shape: a record of
// the old layout could neither be written nor left.
void LayOutDocumentRecord(AJoin *join) {
    auto *doc = static_cast<DocumentData *>(JoinDialog().documentData);
    auto *record = doc ? static_cast<AJoinRecord *>(doc->editState.record) : nullptr;
    if (!record || record->join != join)
        return;
    if (AJoinRecord *laid = JoinLayoutRecord(record, join)) {
        FreeIfSet(record);
        doc->editState.record = laid;
    }
}

void RebuildJoinAfterDialog(AJoin *join, bool layOut) {
    JoinDialog().pathsResult = RebuildJoinPaths(join);
    CompactJoinLinks(join);
    CreateJoinIndexes(join);
    JoinBuildPathTable(join);
    RebuildFormulaDependencies(join, kTableCalc);
    if (layOut)
        LayOutDocumentRecord(join);
}

void RequestCommandStates() {
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
}

// The document's found set hears that its join was edited.
void MarkFoundSetJoinEdited(void *documentData) {
    auto *doc = static_cast<DocumentData *>(documentData);
    if (!doc || !doc->foundSet)
        return;
    if (FindSortState *state = FindSortStateOf(static_cast<AFoundSet *>(doc->foundSet), true))
        state->flags |= kFindJoinEdited;
}

void RedrawActiveView() {
    if (HWND view = AppState().activeViewWindow; view && IsWindow(view))
        InvalidateRect(view, nullptr, TRUE);
}

INT_PTR JoinOk(HWND dialog) {
    JoinDialogState &d = JoinDialog();
    SaveJoinDialogPlacement(dialog);
    WaitCursorOn();
    if (!ApplyJoinListToLinks(dialog)) {
        WaitCursorOff();
        return 1;
    }
    HWND canvas = JoinCanvasOf(dialog);
    StoreTablePositions(canvas);
    if (JoinList *list = JoinListOf(dialog))
        for (TableID k = 1; k < list->Count(); ++k)
            if (list->entries[k].flags & kJoinEntryRemoved)
                CloseTableDescriptor(JoinGetTable(d.join, k));
    RebuildJoinAfterDialog(d.join, true);
    RequestCommandStates();
    d.join->changed = 1;
    MarkFoundSetJoinEdited(d.documentData);
    DestroyWindow(canvas);
    RedrawActiveView();
    EndDialog(dialog, 1);
    WaitCursorOff();
    return 1;
}

INT_PTR JoinCancel(HWND dialog) {
    JoinDialogState &d = JoinDialog();
    for (int32_t link = 1; link <= JoinLinkCount(d.join); ++link) {
        const int32_t mark = JoinLinkGetFlags(d.join, link);
        for (int32_t p = JoinLinkPairCount(d.join, link); p > mark; --p)
            JoinLinkClearFieldPair(d.join, link, p - 1);
    }
    // Added tables go last to first, so that each is the last one.
    if (JoinList *list = JoinListOf(dialog))
        for (TableID k = static_cast<TableID>(list->Count() - 1); k >= 1; --k)
            if (!(list->entries[k].flags & kJoinEntryInitial))
                ReleaseAddedTable(d.join, k);
    RebuildJoinAfterDialog(d.join, false);
    DestroyWindow(JoinCanvasOf(dialog));
    EndDialog(dialog, 0);
    RedrawActiveView();
    return 1;
}

INT_PTR JoinPageEnd(HWND dialog, bool apply) {
    JoinDialogState &d = JoinDialog();
    GetWindowRect(dialog, &d.hostRect);
    SaveJoinDialogPlacement(dialog);
    StoreTablePositions(JoinCanvasOf(dialog));
    if (apply)
        ApplyJoinListToLinks(dialog);
    DestroyWindow(JoinCanvasOf(dialog));
    EndDialog(dialog, apply ? 1 : 0);
    return 1;
}

// Lays the buttons out in their column, the canvas, the scroll bars and
// the information lines below it.
void LayoutJoinDialog(HWND dialog, int width, int height) {
    const uint16_t tmpl = JoinDialog().templateId;
    RECT b{};
    GetWindowRect(GetDlgItem(dialog, tmpl == kJoinPageTemplate ? kJoinAlias : kJoinAddTable), &b);
    const int bh = b.bottom - b.top, bw = b.right - b.left;
    const int u = std::max(1, int(HIWORD(GetDialogBaseUnits())) / 4);
    const int x = width - bw - 6;
    struct Button {
        int id, group;
    };
    static const Button kDialogColumn[] = {{IDOK, 0}, {IDCANCEL, 0}, {101, 1}, {103, 1}, {110, 1},
                                           {102, 2},  {104, 2},      {105, 2}, {111, 3}, {11, 3}};
    static const Button kPageColumn[] = {{130, 0}, {110, 1}, {103, 1}, {102, 2}, {104, 2}, {105, 2}, {11, 3}};
    const Button *column = tmpl == kJoinPageTemplate ? kPageColumn : kDialogColumn;
    const int count = tmpl == kJoinPageTemplate ? 7 : 10;
    for (int k = 0; k < count; ++k)
        if (HWND item = GetDlgItem(dialog, column[k].id))
            MoveWindow(item, x, 4 + k * (bh + u) + column[k].group * u, bw, bh, TRUE);
    const int canvasHeight = height - 2 * bh - 32;
    MoveWindow(JoinCanvasOf(dialog), 6, 10, width - bw - 30, canvasHeight, TRUE);
    MoveWindow(GetDlgItem(dialog, kJoinVScroll), x - 18, 10, 12, canvasHeight, TRUE);
    MoveWindow(GetDlgItem(dialog, kJoinHScroll), 6, height - 2 * (bh - 4) - 30, width - bw - 26, 12, TRUE);
    const int l = bh - 4;
    MoveWindow(GetDlgItem(dialog, 115), 6, height - 2 * l - 14, 520, l, TRUE);
    MoveWindow(GetDlgItem(dialog, 116), 6, height - l - 8, 260, l, TRUE);
    MoveWindow(GetDlgItem(dialog, 117), 272, height - l - 8, 143, l, TRUE);
    MoveWindow(GetDlgItem(dialog, 118), 421, height - l - 8, 105, l, TRUE);
    MoveWindow(GetDlgItem(dialog, kJoinInfoField), 8, height - l - 6, 257, l - 4, TRUE);
    MoveWindow(GetDlgItem(dialog, kJoinInfoType), 274, height - l - 6, 140, l - 4, TRUE);
    MoveWindow(GetDlgItem(dialog, kJoinInfoSize), 423, height - l - 6, 102, l - 4, TRUE);
    MoveWindow(GetDlgItem(dialog, kJoinInfoTable), 8, height - 2 * l - 12, 517, l - 4, TRUE);
    RECT info{6, height - 2 * l - 14, 534, height - 3};
    InvalidateRect(dialog, &info, TRUE);
}

BOOL InitJoinDialog(HWND dialog, LPARAM param) {
    JoinDialogState &d = JoinDialog();
    d.templateId = static_cast<uint16_t>(param);
    d.dialog = dialog;
    RegisterJoinCanvasClass();
    RegisterTableFrameClass();
    HWND canvas = CreateWindowExA(0, kJoinCanvasClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER, 0, 0,
                                  100, 100, dialog, HMENU(uintptr_t(kJoinCanvasId)), HINSTANCE(), nullptr);
    if (!canvas) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    ShowWindow(GetDlgItem(dialog, kJoinVScroll), SW_HIDE);
    ShowWindow(GetDlgItem(dialog, kJoinHScroll), SW_HIDE);
    RECT r = JoinDialogPlacement(GetSystemMetrics(SM_CYSCREEN));
    MoveWindow(dialog, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    RECT client{};
    GetClientRect(dialog, &client);
    LayoutJoinDialog(dialog, client.right, client.bottom);
    // The canvas laid its tables out before it had its size.
    InstallJoinList(canvas, CanvasJoinList(canvas));
    return TRUE;
}

// 111: the canvas prints itself; the document window that was current
// becomes current again.
void PrintJoinCanvas(HWND dialog) {
    PrintDocument(JoinCanvasOf(dialog), kJoinPrintMode, nullptr);
    ReleaseCurrentDocument();
    if (HWND view = JoinDialog().viewWindow; view && IsWindow(view))
        ActivateDocumentWindow(view);
}

INT_PTR JoinCommand(HWND dialog, int id) {
    switch (id) {
    case IDOK:
        return JoinOk(dialog);
    case IDCANCEL:
        if (!GetDlgItem(dialog, IDCANCEL))
            return JoinPageEnd(dialog, true);
        return JoinCancel(dialog);
    case kJoinAddTable:
        return AddJoinTable(dialog);
    case kJoinLink:
        return LinkSelectedFields(dialog);
    case kJoinRemoveTable:
        return RemoveTopmostTable(dialog);
    case kJoinRemovePair:
        RemoveSelectedPair(dialog);
        return 1;
    case kJoinLinkOptions:
        LinkOptions(dialog);
        return 1;
    case kJoinAlias:
        return AliasJoinTable(dialog);
    case kJoinPrint:
        PrintJoinCanvas(dialog);
        return 1;
    case kJoinApply:
        return ApplyJoinListToLinks(dialog);
    case kJoinConnected: {
        JoinList *list = JoinListOf(dialog);
        return list ? IsJoinConnected(*list) : 0;
    }
    case kJoinPageOk:
        return JoinPageEnd(dialog, true);
    case kJoinPageBack:
        return JoinPageEnd(dialog, false);
    default:
        return 0;
    }
}

} // namespace

JoinDialogHooks &JoinHooksOfDialog() {
    static JoinDialogHooks hooks{};
    return hooks;
}

void SetJoinDialogContext(AJoin *join, void *viewData, void *documentData) {
    JoinDialogState &d = JoinDialog();
    d.join = join;
    d.viewData = viewData;
    d.documentData = documentData;
    d.mainTable = 1;
    if (auto *view = static_cast<const ViewData *>(viewData))
        if (const auto *root = static_cast<const PanelContainer *>(view->rootContainer); root && root->tableNumber)
            d.mainTable = root->tableNumber;
}

void SetJoinDialogHost(void *context, void (*tableAdded)(void *, TableID), void (*tableRemoved)(void *, TableID),
                       bool useRect, const RECT *rect) {
    JoinDialogState &d = JoinDialog();
    d.hostContext = context;
    d.tableAdded = tableAdded;
    d.tableRemoved = tableRemoved;
    d.useHostRect = useRect;
    if (rect)
        d.hostRect = *rect;
}

void GetJoinDialogRect(RECT *out) {
    if (out)
        *out = JoinDialog().hostRect;
}

RECT JoinDialogPlacement(int screenHeight) {
    const JoinDialogState &d = JoinDialog();
    if (d.templateId == kJoinPageTemplate && d.useHostRect)
        return d.hostRect;
    const bool small = screenHeight < kSmallScreen;
    const int left = ReadSettingInt(kJoinLeftSetting, kDefaultLeft);
    const int top = ReadSettingInt(kJoinTopSetting, kDefaultTop);
    const int width = ReadSettingInt(kJoinWidthSetting, kMinWidth);
    int height = ReadSettingInt(kJoinHeightSetting, small ? kSmallScreenHeight : kMinHeight);
    if (small && height > kStoredHeightLimit)
        height = kSmallScreenHeight;
    return RECT{left, top, left + width, top + height};
}

void SaveJoinDialogPlacement(HWND dialog) {
    RECT r{};
    GetWindowRect(dialog, &r);
    WriteProgramSettingInt(kJoinLeftSetting, r.left);
    WriteProgramSettingInt(kJoinTopSetting, r.top);
    WriteProgramSettingInt(kJoinWidthSetting, r.right - r.left);
    WriteProgramSettingInt(kJoinHeightSetting, r.bottom - r.top);
}

int32_t ApplyJoinListToLinks(HWND dialog) {
    JoinDialogState &d = JoinDialog();
    JoinList *list = JoinListOf(dialog);
    if (!list)
        return 0;
    if (CountShownTables(*list) > kJoinMaxShownTables) {
        ReportJoin(kMsgJoinTooManyToApply, kMsgJoinTooManyToApply);
        return 0;
    }
    if (d.templateId == kJoinDialogTemplate) {
        for (int32_t link = 1; link <= JoinLinkCount(d.join); ++link) {
            for (int32_t p = JoinLinkGetFlags(d.join, link); p >= 1; --p)
                JoinLinkClearFieldPair(d.join, link, p - 1);
            JoinLinkSetFlags(d.join, link, 0);
        }
    }
    for (TableID k = 1; k < list->Count(); ++k) {
        const int16_t link = list->entries[k].link;
        JoinLink *l = JoinGetLink(d.join, link);
        if (link <= 0 || !l || !HasValidPairAboveMark(d.join, link))
            continue;
        for (int side = 0; side < 2; ++side)
            JoinLinkSetSideOptions(d.join, link, side, l->ends[side].options, 1);
    }
    return 1;
}

void StoreTablePositions(HWND canvas) {
    JoinList *list = CanvasJoinList(canvas);
    if (!list)
        return;
    const POINT scroll = JoinCanvasScroll(canvas);
    for (TableID k = 1; k < list->Count(); ++k) {
        HWND lb = list->entries[k].listBox;
        if (!lb)
            continue;
        RECT w{};
        GetWindowRect(lb, &w);
        POINT tl{w.left, w.top};
        ScreenToClient(canvas, &tl);
        JoinSetTablePosition(JoinDialog().join, k, tl.x + scroll.x, tl.y + scroll.y - GetSystemMetrics(SM_CYCAPTION));
    }
}

int32_t ConfirmRemoveTable(TableID table) {
    AJoin *join = JoinDialog().join;
    std::vector<std::string> mains, others;
    const int32_t views = JoinGetViewCount(join);
    for (int32_t n = 1; n <= views; ++n) {
        const uintptr_t view = JoinGetView(join, n);
        char name[80] = {};
        int32_t use = 0;
        if (JoinHooksOfDialog().viewUse) {
            use = JoinHooksOfDialog().viewUse(join, view, table, name, sizeof name);
        } else if (auto *v = static_cast<ViewData *>(GlobalLock(HGLOBAL::FromValue(view)))) {
            const auto *root = static_cast<const PanelContainer *>(v->rootContainer);
            use = root && root->tableNumber == table ? 1 : 0;
            std::strncpy(name, v->name, sizeof name - 1);
            GlobalUnlock(HGLOBAL::FromValue(view));
        }
        if (use == 1)
            mains.emplace_back(name);
        else if (use == 2)
            others.emplace_back(name);
    }
    if (mains.empty() && others.empty())
        return 1;
    if ((join->flags & kJoinFlagMainTablesLocked) && !mains.empty()) {
        ShowMessageById(kMsgJoinRemoveRefused, 0);
        return 0;
    }
    const auto joined = [](const std::vector<std::string> &names) {
        std::vector<const char *> texts;
        for (const std::string &n : names)
            texts.push_back(n.c_str());
        char *text = JoinWordList(int(texts.size()), texts.data(), 3);
        std::string out = text ? text : "";
        FreeHeapBlock(text);
        return out;
    };
    const std::string m = joined(mains), o = joined(others);
    const size_t mi = std::min<size_t>(mains.size(), 2), oi = std::min<size_t>(others.size(), 2);
    // Rows: (1,0) (2+,0) (0,1) (0,2+) (1,1) (2+,1) (1,2+) (2+,2+).
    static const int kIndex[3][3] = {{-1, 2, 3}, {0, 4, 6}, {1, 5, 7}};
    const int32_t id = kMsgRemoveAsk[kIndex[mi][oi]];
    // The texts name the views first, then the table, then the other views.
    const char *first = mains.empty() ? o.c_str() : m.c_str();
    const int answer = ShowMessageById(id, MB_YESNO | MB_ICONQUESTION, first, JoinGetTableName(join, table), o.c_str());
    return answer == IDYES ? 1 : 0;
}

TableID FindJoinTableBySource(AJoin *join, const ATableSource *source) {
    if (!join || !source)
        return 0;
    for (TableID k = 1; k <= join->tableCount; ++k) {
        const ATableDescriptor *t = JoinGetTable(join, k);
        if (!t)
            continue;
        if (source->connection && source->table && t->handle) {
            if (XIsSameTable(t->handle, source->table) == 1)
                return k;
        } else if (lstrcmpiA(t->path, source->fullName) == 0) {
            return k;
        }
    }
    return 0;
}

INT_PTR CALLBACK JoinDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (const INT_PTR handled = ForwardHelpRequest(dialog, message, wParam))
        return handled;
    switch (message) {
    case WM_INITDIALOG:
        return InitJoinDialog(dialog, lParam);
    case WM_SIZE:
        LayoutJoinDialog(dialog, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_GETMINMAXINFO: {
        auto *info = reinterpret_cast<MINMAXINFO *>(lParam);
        info->ptMinTrackSize.x = kMinWidth;
        info->ptMinTrackSize.y = GetSystemMetrics(SM_CYSCREEN) <= kSmallScreen ? kSmallScreenHeight : kMinHeight;
        return TRUE;
    }
    case WM_COMMAND:
        return JoinCommand(dialog, LOWORD(wParam));
    case WM_HSCROLL:
    case WM_VSCROLL:
        SendMessageA(JoinCanvasOf(dialog), message, wParam, lParam);
        return TRUE;
    case WM_DESTROY:
        JoinDialog().templateId = 0;
        JoinDialog().dialog = nullptr;
        return FALSE;
    case 1725:
        return kJoinDialogTemplate;
    default:
        return FALSE;
    }
}

int32_t RunJoinDialog(AJoin *join, void *viewData, void *documentData) {
    SetJoinDialogContext(join, viewData, documentData);
    JoinDialog().viewWindow = AppState().currentViewWindow;
    const auto *shownDocument = static_cast<const DocumentData *>(documentData);
    const HGLOBAL shownView = shownDocument ? shownDocument->currentView : HGLOBAL();
    // Cancel leaves the document as unchanged as it was (editing the links
    // and putting them back marks the join changed on the way).
    const uint8_t changedBefore = join->changed;
    // The dialog keeps its marks in the links' flag words, which the
    // document stores: Cancel gives every link its own word back.
    std::vector<std::pair<const JoinLink *, uint16_t>> flagsBefore;
    for (const JoinLink *l = join->links; l; l = l->next)
        flagsBefore.emplace_back(l, l->flags);
    if ((join->flags & 0x20) && !join->changed) {
        RequestCommandStates();
        join->changed = 1;
    }
    RegisterTableFrameClass();
    JoinDialog().pathsResult = 0;
    SwapTemporaryTableSet(join, 1);
    const INT_PTR result = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kJoinDialogTemplate),
                                                  GetMessageParentWindow(), JoinDialogProc, kJoinDialogTemplate);
    SwapTemporaryTableSet(join, 2);
    // The document shows itself through the join as it is now: on its first
    // view when some table can no longer be reached from the first one (the
    // views need another main table), else again on the view it was on.
    if (shownView) {
        if (HWND window = JoinDialog().viewWindow)
            ActivateDocumentWindow(window);
        if (JoinDialog().pathsResult != 0)
            SwitchToView(1, HGLOBAL(), 0);
        else
            SwitchToView(0, shownView, 0);
    }
    // The palette and the field drag list follow the new join.
    if (HWND main = AppState().mainFrame)
        PostMessageA(main, kMsgProgramCommand, MAKEWPARAM(IDM_PALETTE, 1),
                     LPARAM(GetDlgItem(main, IDM_PALETTE).Value()));
    if (auto *doc = static_cast<DocumentData *>(documentData);
        doc && doc->fieldDragList && IsWindow(doc->fieldDragList) && JoinHooksOfDialog().updateAddFieldList) {
        JoinHooksOfDialog().updateAddFieldList(0);
        JoinHooksOfDialog().updateAddFieldList(1);
    }
    if (result != 1) {
        // The links left after Cancel are the ones the join had.
        for (JoinLink *l = join->links; l; l = l->next)
            for (const auto &[link, flags] : flagsBefore)
                if (link == l)
                    l->flags = flags;
        join->changed = changedBefore;
    }
    return result == 1 ? 1 : 0;
}
