// The field-mapping dialog (see fieldmapdlg.h).
//
// The lists show one row per map row that has a field on either side (rows
// of hidden source fields left out); on OK the map takes as many rows as
// the lists hold, each read back from the lists, so that a row index never
// passes the map's rows and the four lists stay of one length.
#include "kestrane/datadlg/fieldmapdlg.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "kestrane/dbcore/join_changes.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/find/valuetext.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/base/byteio.h"
#include "platform/gdi/gdi.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr int kLowMemoryNotice = 3; // HandleEmergencyMessages: the low-memory box
constexpr uint32_t kModeBits = kMapImportTable | kMapImportDocument | kMapRestructure;
constexpr int32_t kTextTransfer = 236, kTextNoMark = 238, kTextKey = 508;
constexpr int32_t kTextMarkByName = 237, kTextMarkKey = 239;
constexpr int32_t kTitleDocument = 243, kTitleRestructure = 244;
constexpr int32_t kModeTexts[3] = {248, 249, 250};
constexpr int32_t kModeOfItem[4] = {0, kImportModeAdd, kImportModeUpdate, kImportModeUpdateAdd};
constexpr int kTextRoom = 256;
constexpr uint16_t kTypePicture = kFieldMemo2;
constexpr uint32_t kKindServerA = 17, kKindServerB = 18;

struct MapDialogState {
    HWND dialog{};
    uint32_t options = 0;
    AJoin *source = nullptr;
    AJoin *target = nullptr;
    AFieldMap *map = nullptr;
    // The map cache: one slot per target table (a table import) or one.
    std::vector<AFieldMapEntry *> rows;
    std::vector<uint16_t> counts;
    size_t slot = 0;
    int32_t modeItem = 1; // 1 add, 2 update, 3 update and add
    // The record browser.
    bool namesShown = true;
    bool atLast = false;
    int32_t record = 0;
    int32_t total = -1;
    std::vector<std::vector<uint8_t>> buffers; // the record read of each source table
    std::string counterFormat;                 // the counter's own template text
    // The lists scroll as one table: the top row they all show.
    int32_t top = 0;
    WNDPROC transferProc = nullptr; // list 104's own window procedure
    bool filling = false;           // the lists are being filled: nothing is drawn
    bool pictureMissingTold = false;
};
MapDialogState &State() {
    static MapDialogState state;
    return state;
}

HWND Item(int id) { return GetDlgItem(State().dialog, id); }
LRESULT ListSend(int id, UINT message, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(Item(id), message, w, l); }
int32_t MapRowCount() { return int32_t(ListSend(kMapSources, LB_GETCOUNT)); }
bool Selected(int list, int32_t row) { return ListSend(list, LB_GETSEL, WPARAM(row)) > 0; }
void Select(int list, int32_t row, bool on) { ListSend(list, LB_SETSEL, on ? TRUE : FALSE, LPARAM(row)); }
int32_t SelectedCount(int list) { return int32_t(ListSend(list, LB_GETSELCOUNT)); }
FieldID RowField(int list, int32_t row) {
    const LRESULT data = ListSend(list, LB_GETITEMDATA, WPARAM(row));
    return data == LB_ERR ? kFieldNone : FieldID(uint32_t(data));
}

std::string Text(int32_t id) {
    char text[kTextRoom] = {};
    LoadResString(id, text, sizeof text);
    return text;
}

bool ModeIs(uint32_t bit) { return (State().options & kModeBits) == bit; }
bool NeedsKey() { return State().modeItem != 1; }

const AFieldEntry *EntryOf(AJoin *join, FieldID field) {
    return field == kFieldNone || field == 0 ? nullptr : JoinGetField(join, field);
}

// The shown name of a field: its table's name first when the join has
// several tables (not for pseudo-tables, nor for the target of a table
// import); calculated and variable fields show nothing when restructuring.
std::string FieldText(AJoin *join, FieldID field, bool prefix) {
    const AFieldEntry *e = EntryOf(join, field);
    if (!e)
        return "";
    const TableID table = FieldTable(field);
    const bool pseudo = table == kTableCalc || table == kTableVars;
    if (pseudo && ModeIs(kMapRestructure))
        return "";
    std::string text;
    if (prefix && !pseudo && JoinGetTableCount(join) > 1)
        if (const char *name = JoinGetTableName(join, table))
            text = std::string(name) + ".";
    return text + e->desc.name;
}

void AddMark(int list, bool on, int32_t onText) {
    const std::string text = Text(on ? onText : kTextNoMark);
    const LRESULT at = ListSend(list, LB_ADDSTRING, 0, LPARAM(text.c_str()));
    if (at >= 0) {
        ListSend(list, LB_SETITEMDATA, WPARAM(at), on ? 1 : 0);
        if (on)
            Select(list, int32_t(at), true);
    }
}
void AddField(int list, const std::string &text, FieldID field) {
    const LRESULT at = ListSend(list, LB_ADDSTRING, 0, LPARAM(text.c_str()));
    if (at >= 0)
        ListSend(list, LB_SETITEMDATA, WPARAM(at), LPARAM(field));
}

const int kLists[] = {kMapKeys, kMapSources, kMapTransfers, kMapTargets};

void EnableOk() {
    const bool ok = SelectedCount(kMapTransfers) > 0 && (!NeedsKey() || SelectedCount(kMapKeys) > 0);
    EnableWindow(Item(IDOK), ok ? TRUE : FALSE);
}

// The rows a list shows at once.
int32_t PageRows() {
    RECT client{};
    GetClientRect(Item(kMapTargets), &client);
    const LRESULT height = ListSend(kMapTargets, LB_GETITEMHEIGHT, 0);
    return height > 0 ? std::max<int32_t>(1, int32_t((client.bottom - client.top + 2) / height)) : 1;
}

// Every list shows row `top` first (kept where a whole page still
// follows), and the scroll bar says so.
void ScrollListsTo(int32_t top) {
    const int32_t last = std::max<int32_t>(0, MapRowCount() - PageRows());
    top = std::clamp<int32_t>(top, 0, last);
    for (int list : kLists)
        ListSend(list, LB_SETTOPINDEX, WPARAM(top));
    State().top = top;
    SetScrollPos(Item(kMapScrollBar), SB_CTL, top, TRUE);
}

// The scroll bar of the lists: the rows out of a page when they do not
// fit, else disabled.
void SetUpScrollBar() {
    const int32_t rows = MapRowCount(), page = PageRows();
    HWND bar = Item(kMapScrollBar);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = rows > page ? rows - 1 : 0;
    info.nPage = rows > page ? UINT(page) : 0;
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    EnableWindow(bar, rows > page ? TRUE : FALSE);
    ScrollListsTo(0);
}

// A list that scrolled on its own (its caret or selection moved) takes
// the others along.
void FollowList(int list) {
    const LRESULT top = ListSend(list, LB_GETTOPINDEX);
    if (top >= 0 && int32_t(top) != State().top)
        ScrollListsTo(int32_t(top));
}

void Scroll(int code, int thumb) {
    const int32_t top = State().top, page = PageRows();
    switch (code) {
    case SB_LINEUP:
        ScrollListsTo(top - 1);
        return;
    case SB_LINEDOWN:
        ScrollListsTo(top + 1);
        return;
    case SB_PAGEUP:
        ScrollListsTo(page * (top / page - 1));
        return;
    case SB_PAGEDOWN:
        ScrollListsTo(page * (top / page + 1));
        return;
    case SB_TOP:
        ScrollListsTo(0);
        return;
    case SB_BOTTOM:
        ScrollListsTo(MapRowCount());
        return;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        ScrollListsTo(thumb);
        return;
    case SB_ENDSCROLL:
        SetFocus(State().dialog);
        return;
    default:
        return;
    }
}

// The transfer list's keys: the arrows move its caret past the rows shown,
// and the other lists follow.
LRESULT CALLBACK TransferListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC previous = State().transferProc;
    const LRESULT result = previous ? CallWindowProcA(previous, list, message, wParam, lParam)
                                    : DefWindowProcA(list, message, wParam, lParam);
    if ((message == WM_KEYDOWN || message == WM_KEYUP) && (wParam == VK_UP || wParam == VK_DOWN) && State().dialog)
        FollowList(kMapTransfers);
    return result;
}

// The lists from the rows of the slot shown.
void FillLists() {
    MapDialogState &s = State();
    s.filling = true;
    for (int list : kLists) {
        SendMessageA(Item(list), WM_SETREDRAW, FALSE, 0);
        ListSend(list, LB_RESETCONTENT);
    }
    const AFieldMapEntry *rows = s.rows[s.slot];
    for (uint16_t r = 0; rows && r < s.counts[s.slot]; ++r) {
        const AFieldEntry *source = EntryOf(s.source, rows[r].source);
        const AFieldEntry *target = EntryOf(s.target, rows[r].target);
        if (source && (source->flagByte & kFieldHidden))
            continue;
        if (!source && !target)
            continue;
        AddMark(kMapTransfers, rows[r].flags & kFieldMapTransfer, kTextTransfer);
        AddMark(kMapKeys, rows[r].flags & kFieldMapKey, kTextKey);
        AddField(kMapSources, FieldText(s.source, rows[r].source, true), source ? rows[r].source : kFieldNone);
        AddField(kMapTargets, FieldText(s.target, rows[r].target, !ModeIs(kMapImportTable)),
                 target ? rows[r].target : kFieldNone);
    }
    for (int list : kLists) {
        SendMessageA(Item(list), WM_SETREDRAW, TRUE, 0);
        ListSend(list, LB_SETTOPINDEX, 0);
        InvalidateRect(Item(list), nullptr, TRUE);
    }
    s.filling = false;
    s.namesShown = true;
    s.atLast = false;
    s.record = 0;
    SetUpScrollBar();
}

// The key column shows only for the update modes; the target list takes
// its room while it is hidden.
void ShowKeyColumn(bool show) {
    RECT keys{}, targets{};
    GetWindowRect(Item(kMapKeys), &keys);
    GetWindowRect(Item(kMapTargets), &targets);
    MapWindowPoints(HWND(), State().dialog, reinterpret_cast<POINT *>(&keys), 2);
    MapWindowPoints(HWND(), State().dialog, reinterpret_cast<POINT *>(&targets), 2);
    const bool shown = IsWindowVisible(Item(kMapKeys));
    if (show != shown) {
        const int width = keys.right - keys.left;
        SetWindowPos(Item(kMapTargets), HWND(), 0, 0, targets.right - targets.left + (show ? -width : width),
                     targets.bottom - targets.top, SWP_NOMOVE | SWP_NOZORDER);
    }
    ShowWindow(Item(kMapKeys), show ? SW_SHOW : SW_HIDE);
}

// A rebuild of the slot shown; false (the lists as they were) when the
// builder failed.
bool Rebuild(bool byName, TableID table) {
    MapDialogState &s = State();
    const uint32_t mode = s.options & kModeBits;
    AFieldMapEntry *rows = nullptr;
    uint16_t count = 0;
    const TableID source = ModeIs(kMapImportTable) ? 1 : 0;
    const int32_t rc =
        byName ? BuildFieldMapping(s.target, table, s.source, source, &rows, &count, int32_t(mode))
               : BuildFieldMappingByPosition(s.target, table, s.source, source, &rows, &count, int32_t(mode));
    if (rc != 0 && rc != kMapUnmatched) {
        FreeBlock(rows);
        return false;
    }
    FreeBlock(s.rows[s.slot]);
    s.rows[s.slot] = rows;
    s.counts[s.slot] = count;
    FillLists();
    return true;
}

TableID ShownTable() {
    const MapDialogState &s = State();
    return ModeIs(kMapImportTable) ? TableID(s.slot + 1) : 0;
}

void MoveTarget(bool up) {
    const int32_t row = int32_t(ListSend(kMapTargets, LB_GETCARETINDEX));
    const int32_t other = up ? row - 1 : row + 1;
    if (row < 0 || other < 0 || other >= MapRowCount())
        return;
    auto take = [](int32_t r) {
        char text[kTextRoom] = {};
        if (ListSend(kMapTargets, LB_GETTEXTLEN, WPARAM(r)) < kTextRoom)
            ListSend(kMapTargets, LB_GETTEXT, WPARAM(r), LPARAM(text));
        return std::make_pair(std::string(text), RowField(kMapTargets, r));
    };
    const auto a = take(row), b = take(other);
    auto put = [](int32_t r, const std::pair<std::string, FieldID> &v) {
        ListSend(kMapTargets, LB_DELETESTRING, WPARAM(r));
        ListSend(kMapTargets, LB_INSERTSTRING, WPARAM(r), LPARAM(v.first.c_str()));
        ListSend(kMapTargets, LB_SETITEMDATA, WPARAM(r), LPARAM(v.second));
    };
    put(row, b);
    put(other, a);
    // A pair left without a target field is no longer transferred (nor a
    // key): the marks stay with their rows otherwise.
    for (int32_t r : {row, other})
        if (!EntryOf(State().target, RowField(kMapTargets, r))) {
            Select(kMapTransfers, r, false);
            Select(kMapKeys, r, false);
        }
    ListSend(kMapTargets, LB_SETCARETINDEX, WPARAM(other));
    EnableOk();
}

// The picture rules of a row marked for transfer: true when it may stay
// marked.
bool TransferAllowed(FieldID source, FieldID target) {
    MapDialogState &s = State();
    const uint16_t t = JoinGetFieldType(s.target, target), srcType = JoinGetFieldType(s.source, source);
    if (s.options & kMapPictureRules) {
        const ATableDescriptor *tt = JoinGetTable(s.target, FieldTable(target));
        const ATableDescriptor *st = JoinGetTable(s.source, FieldTable(source));
        const uint32_t tk = tt ? tt->driverKind : 0, sk = st ? st->driverKind : 0;
        const bool serverTarget = tk == kKindServerA || tk == kKindServerB;
        const bool serverSource = sk == kKindServerA || sk == kKindServerB;
        int32_t message = 0;
        uint16_t named = t;
        if (t == kTypePicture && serverTarget && srcType == kTypePicture && sk != tk)
            message = kMsgMapPictureServer;
        else if (t == kTypePicture && !serverTarget && srcType != kTypePicture)
            message = kMsgMapPictureTarget;
        else if (t != kTypePicture && srcType == kTypePicture && !serverSource)
            message = kMsgMapPictureFromOther, named = srcType;
        if (!message)
            return true;
        ShowMessageById(message, MB_OKCANCEL | MB_ICONSTOP, Text(FieldTypeToStringId(named)).c_str());
        return false;
    }
    if ((t == kTypePicture) == (srcType == kTypePicture))
        return true;
    char name[kTextRoom] = {};
    const bool targetPicture = t == kTypePicture;
    JoinFieldDisplayName(targetPicture ? s.target : s.source, targetPicture ? target : source, name, sizeof name, 0);
    const std::string typeName = Text(FieldTypeToStringId(targetPicture ? srcType : t));
    return ShowMessageById(targetPicture ? kMsgMapPictureTargetOnly : kMsgMapPictureSource,
                           MB_OKCANCEL | MB_ICONEXCLAMATION, typeName.c_str(), name) != IDCANCEL;
}

void ListChanged(int list) {
    MapDialogState &s = State();
    const int32_t row = int32_t(ListSend(list, LB_GETCARETINDEX));
    if (row < 0 || row >= MapRowCount())
        return;
    const FieldID source = RowField(kMapSources, row), target = RowField(kMapTargets, row);
    if (list == kMapTransfers && Selected(kMapTransfers, row) && !TransferAllowed(source, target))
        Select(kMapTransfers, row, false);
    if (list == kMapKeys && Selected(kMapKeys, row)) {
        const uint16_t a = JoinGetFieldType(s.source, source), b = JoinGetFieldType(s.target, target);
        int32_t message = 0;
        if (a == kTypePicture || b == kTypePicture)
            message = kMsgMapPictureKey;
        else if (a == kFieldMemo || b == kFieldMemo)
            message = kMsgMapMemoKey;
        if (message) {
            ShowMessageById(message, MB_OK | MB_ICONEXCLAMATION);
            Select(kMapKeys, row, false);
        }
    }
    // A key row is always a transfer row.
    if (list == kMapTransfers && !Selected(kMapTransfers, row))
        Select(kMapKeys, row, false);
    EnableOk();
}

void SetMode(int32_t item) {
    MapDialogState &s = State();
    if (item < 1 || item > 3)
        item = 1;
    ShowKeyColumn(item != 1);
    s.modeItem = item;
    EnableOk();
    InvalidateRect(s.dialog, nullptr, TRUE);
}

void ShowCounter() {
    const MapDialogState &s = State();
    if (s.total < 0)
        return;
    char text[kTextRoom] = {};
    const MsgArg args[] = {MsgArg(int64_t(s.record)), MsgArg(int64_t(s.total))};
    FormatMessageText(s.counterFormat.c_str(), args, 2, text, sizeof text);
    SetWindowTextA(Item(kMapCounter), text);
}

// The record browser: list 103 shows the names of the source fields, or the
// values of the record read from each source table (a row per field, in
// table order, each row keeping its field's ID).
void ShowNames() {
    MapDialogState &s = State();
    const int32_t top = int32_t(ListSend(kMapSources, LB_GETTOPINDEX));
    for (int32_t r = 0; r < MapRowCount(); ++r) {
        const FieldID field = RowField(kMapSources, r);
        ListSend(kMapSources, LB_DELETESTRING, WPARAM(r));
        ListSend(kMapSources, LB_INSERTSTRING, WPARAM(r), LPARAM(FieldText(s.source, field, true).c_str()));
        ListSend(kMapSources, LB_SETITEMDATA, WPARAM(r), LPARAM(field));
    }
    ListSend(kMapSources, LB_SETTOPINDEX, WPARAM(top));
    s.namesShown = true;
    s.atLast = false;
    s.record = 0;
    ShowCounter();
}

// The value of field in the record read from its table ("" when none was).
std::string ValueText(FieldID field) {
    MapDialogState &s = State();
    const AFieldEntry *e = EntryOf(s.source, field);
    const TableID table = FieldTable(field);
    if (!e || table == 0 || table > s.buffers.size() || s.buffers[table - 1].empty() || e->driverFieldNumber < 0)
        return "";
    ATableDescriptor *t = JoinGetTable(s.source, table);
    int32_t n = 0;
    FieldDescriptor *list = nullptr;
    if (!t || !t->handle || XFieldList(t->handle, &n, &list) != 0 || e->driverFieldNumber >= n || !list)
        return "";
    const FieldDescriptor &d = list[e->driverFieldNumber];
    if (d.type == kFieldMemo || d.type == kFieldMemo2)
        return "";
    const void *value = DataBuffGetValuePtr(&d, s.buffers[table - 1].data());
    char text[kTextRoom] = {};
    FormatFieldValue(text, sizeof text, value, e, 0);
    return text;
}

void ShowValues() {
    MapDialogState &s = State();
    const int32_t top = int32_t(ListSend(kMapSources, LB_GETTOPINDEX));
    RECT box{};
    GetClientRect(Item(kMapSources), &box);
    TEXTMETRICA tm{};
    if (HDC dc = GetDC(Item(kMapSources))) {
        GetTextMetricsA(dc, &tm);
        ReleaseDC(Item(kMapSources), dc);
    }
    const size_t room = size_t(std::max<int32_t>(tm.tmAveCharWidth > 0 ? box.right / tm.tmAveCharWidth : 0, 4));
    for (int32_t r = 0; r < MapRowCount(); ++r) {
        const FieldID field = RowField(kMapSources, r);
        std::string text = ValueText(field);
        if (text.size() > room)
            text = text.substr(0, room - 3) + "...";
        ListSend(kMapSources, LB_DELETESTRING, WPARAM(r));
        ListSend(kMapSources, LB_INSERTSTRING, WPARAM(r), LPARAM(text.c_str()));
        ListSend(kMapSources, LB_SETITEMDATA, WPARAM(r), LPARAM(field));
    }
    ListSend(kMapSources, LB_SETTOPINDEX, WPARAM(top));
    s.namesShown = false;
    ShowCounter();
}

enum class Read { First, Next, Previous, Last };
// Reads one record of every source table into its buffer; false when a
// table has none there (the end of its data).
bool ReadSources(Read how) {
    MapDialogState &s = State();
    const uint16_t tables = JoinGetTableCount(s.source);
    s.buffers.resize(tables);
    for (uint16_t i = 1; i <= tables; ++i) {
        ATableDescriptor *t = JoinGetTable(s.source, i);
        if (!t || !t->handle)
            return false;
        uint32_t size = 0, idSize = 0;
        int32_t n = 0;
        FieldDescriptor *list = nullptr;
        if (XRecordSize(t->handle, &size) != 0 || XRecIdSize(t->handle, &idSize) != 0 ||
            XFieldList(t->handle, &n, &list) != 0 || n <= 0)
            return false;
        std::vector<uint8_t> &buffer = s.buffers[i - 1];
        const uint32_t head = RecordBufferHeaderSize(uint32_t(n), idSize);
        const uint32_t room = std::max(size, head) + 64u * uint32_t(n);
        std::vector<uint8_t> last;
        if (buffer.size() >= head)
            last.assign(RecordBufferRecordId(buffer.data(), uint32_t(n)),
                        RecordBufferRecordId(buffer.data(), uint32_t(n)) + idSize);
        std::vector<uint8_t> read(room);
        int32_t got = 1;
        int32_t rc = 0;
        switch (how) {
        case Read::First:
            rc = XReadFirst(t->handle, 0, &got, room, read.data());
            break;
        case Read::Last:
            rc = XReadLast(t->handle, 0, &got, room, read.data());
            break;
        case Read::Next:
        case Read::Previous:
            if (last.empty())
                return false;
            rc = how == Read::Next ? XReadNext(t->handle, 0, nullptr, last.data(), &got, room, read.data())
                                   : XReadPrev(t->handle, 0, nullptr, last.data(), &got, room, read.data());
            break;
        }
        if (rc != 0 || got != 1 || kst::LoadLE32(read.data()) < head)
            return false;
        buffer.swap(read);
    }
    return true;
}

void Browse(int button) {
    MapDialogState &s = State();
    switch (button) {
    case kMapShowNames:
        if (!s.namesShown)
            ShowNames();
        return;
    case kMapPrevious:
        if (s.namesShown)
            return;
        if (!ReadSources(Read::Previous)) {
            ShowNames();
            return;
        }
        --s.record;
        s.atLast = false;
        ShowValues();
        return;
    case kMapNext:
        if (s.atLast)
            return;
        if (!ReadSources(s.namesShown ? Read::First : Read::Next)) {
            if (s.namesShown) {
                ShowNames();
                return;
            }
            Browse(kMapLast);
            return;
        }
        ++s.record;
        s.atLast = false;
        ShowValues();
        return;
    case kMapLast:
        if (s.atLast || !ReadSources(Read::Last))
            return;
        s.record = s.total >= 0 ? s.total : s.record;
        s.atLast = true;
        ShowValues();
        return;
    default:
        return;
    }
}

bool Initialise(HWND dialog) {
    MapDialogState &s = State();
    s.dialog = dialog;
    s.namesShown = true;
    s.atLast = false;
    s.record = 0;
    s.modeItem = 1;
    s.top = 0;
    if (HWND list = Item(kMapTransfers))
        s.transferProc = WNDPROC(SetWindowLongPtrA(list, GWLP_WNDPROC, LONG_PTR(&TransferListProc)));
    CenterWindow(dialog, GetParent(dialog));
    char format[kTextRoom] = {};
    GetWindowTextA(Item(kMapCounter), format, sizeof format);
    s.counterFormat = format;
    // The cache: a slot per target table for a table import, else one.
    TableID shown = 0;
    if (ModeIs(kMapImportTable)) {
        for (uint16_t r = 0; r < s.map->entryCount && !shown; ++r)
            if (s.map->entries[r].target != kFieldNone)
                shown = FieldTable(s.map->entries[r].target);
        if (!shown || shown > JoinGetTableCount(s.target))
            shown = 1;
        FillTableList(s.target, Item(kMapTargetTable), 0);
        SendMessageA(Item(kMapTargetTable), CB_SETCURSEL, WPARAM(shown - 1), 0);
        const size_t slots = std::max<uint16_t>(JoinGetTableCount(s.target), 1);
        s.rows.assign(slots, nullptr);
        s.counts.assign(slots, 0);
        s.slot = size_t(shown - 1);
        char title[kTextRoom] = {}, text[kTextRoom] = {};
        GetWindowTextA(Item(kMapTitleText), title, sizeof title);
        const MsgArg arg(JoinGetTableName(s.target, shown));
        FormatMessageText(title, &arg, 1, text, sizeof text);
        SetWindowTextA(Item(kMapTitleText), text);
    } else {
        ShowWindow(Item(kMapTargetTable), SW_HIDE);
        s.rows.assign(1, nullptr);
        s.counts.assign(1, 0);
        s.slot = 0;
        SetWindowTextA(dialog, Text(ModeIs(kMapImportDocument) ? kTitleDocument : kTitleRestructure).c_str());
    }
    s.rows[s.slot] = s.map->entries;
    s.counts[s.slot] = s.map->entryCount;
    FillLists();
    // The mark box: its items are the four marks, their index as data.
    for (int32_t text : {kTextNoMark, kTextTransfer, kTextMarkByName, kTextMarkKey}) {
        const LRESULT at = SendMessageA(Item(kMapMarkChoice), CB_ADDSTRING, 0, LPARAM(Text(text).c_str()));
        if (at >= 0)
            SendMessageA(Item(kMapMarkChoice), CB_SETITEMDATA, WPARAM(at), at);
    }
    if (ModeIs(kMapImportTable)) {
        for (int i = 0; i < 3; ++i) {
            const LRESULT at = SendMessageA(Item(kMapMode), CB_ADDSTRING, 0, LPARAM(Text(kModeTexts[i]).c_str()));
            SendMessageA(Item(kMapMode), CB_SETITEMDATA, WPARAM(at), LPARAM(i + 1));
        }
        const int32_t item = s.map->mode == kImportModeUpdate ? 2 : s.map->mode == kImportModeUpdateAdd ? 3 : 1;
        SendMessageA(Item(kMapMode), CB_SETCURSEL, WPARAM(item - 1), 0);
        SetMode(item);
        // The record total: the largest count of the source's tables, or
        // unknown when any count fails.
        s.total = 0;
        for (uint16_t i = 1; i <= JoinGetTableCount(s.source); ++i) {
            ATableDescriptor *t = JoinGetTable(s.source, i);
            int32_t count = -1;
            if (!t || !t->handle || XRecordCount(t->handle, &count, 1) != 0 || count < 0) {
                s.total = -1;
                break;
            }
            s.total = std::max(s.total, count);
        }
        ShowWindow(Item(kMapCounter), s.total >= 0 ? SW_SHOW : SW_HIDE);
        ShowCounter();
    } else {
        for (int id : {kMapMode, kMapCounter, kMapPrevious, kMapNext})
            ShowWindow(Item(id), SW_HIDE);
        SetMode(1);
    }
    EnableWindow(Item(IDOK), FieldMapHasTransfers(s.counts[s.slot], s.rows[s.slot]) ? TRUE : FALSE);
    return true;
}

// OK: the map takes the rows the lists show; false keeps the dialog open.
bool Accept() {
    MapDialogState &s = State();
    if (NeedsKey() && SelectedCount(kMapKeys) == 0) {
        ShowMessageById(kMsgMapNeedsKey, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const int32_t rows = std::min<int32_t>(MapRowCount(), s.counts[s.slot]);
    if (s.options & kMapCheckLinks)
        for (int32_t r = 0; r < rows; ++r) {
            const FieldID source = RowField(kMapSources, r), target = RowField(kMapTargets, r);
            const AFieldEntry *e = EntryOf(s.source, source);
            if (!e || !(e->options & kFieldOptChanged20))
                continue;
            const uint16_t type = JoinGetFieldType(s.target, target);
            if (Selected(kMapTransfers, r) && FieldTable(target) == FieldTable(source) && type != kFieldMemo &&
                type != kFieldBool && type != kTypePicture)
                continue;
            char name[kTextRoom] = {};
            JoinFieldDisplayName(s.source, source, name, sizeof name, 0);
            const char *table = JoinGetTableName(s.source, FieldTable(source));
            ShowMessageById(kMsgMapLinkField, MB_OK | MB_ICONEXCLAMATION, name, name, table ? table : "");
            return false;
        }
    AFieldMapEntry *entries = s.rows[s.slot];
    s.map->keyCount = 0;
    for (int32_t r = 0; r < rows; ++r) {
        AFieldMapEntry &e = entries[r];
        e = AFieldMapEntry{kFieldNone, kFieldNone, 0};
        if (NeedsKey() && Selected(kMapKeys, r)) {
            e.flags |= kFieldMapKey;
            ++s.map->keyCount;
        }
        if (Selected(kMapTransfers, r))
            e.flags |= kFieldMapTransfer;
        const LRESULT source = ListSend(kMapSources, LB_GETITEMDATA, WPARAM(r));
        const LRESULT target = ListSend(kMapTargets, LB_GETITEMDATA, WPARAM(r));
        if (source > 0 && EntryOf(s.source, FieldID(source)))
            e.source = FieldID(source);
        if (target > 0 && EntryOf(s.target, FieldID(target)))
            e.target = FieldID(target);
    }
    s.map->entries = entries;
    s.map->entryCount = uint16_t(rows);
    s.map->mode = kModeOfItem[s.modeItem];
    return true;
}

void Command(int id, int code) {
    MapDialogState &s = State();
    switch (id) {
    case IDOK:
        if (Accept())
            EndDialog(s.dialog, 1);
        return;
    case IDCANCEL:
        s.map->entries = s.rows[s.slot];
        s.map->entryCount = s.counts[s.slot];
        EndDialog(s.dialog, 0);
        return;
    case kMapKeys:
    case kMapTransfers:
    case kMapTargets:
        if (code == LBN_SELCHANGE) {
            ListChanged(id);
            FollowList(id);
        }
        return;
    case kMapSources:
        if (code == LBN_SELCHANGE)
            FollowList(id);
        return;
    case kMapShowNames:
    case kMapPrevious:
    case kMapNext:
    case kMapLast:
        Browse(id);
        ScrollListsTo(s.top); // the source list was filled again
        return;
    case kMapByName:
    case kMapByPosition:
        if (Rebuild(id == kMapByName, ShownTable())) {
            EnableWindow(Item(IDOK), FieldMapHasTransfers(s.counts[s.slot], s.rows[s.slot]) ? TRUE : FALSE);
            EnableWindow(Item(id), FALSE);
            EnableWindow(Item(id == kMapByName ? kMapByPosition : kMapByName), TRUE);
            EnableWindow(Item(kMapClear), TRUE);
        }
        return;
    case kMapTargetTable:
        if (code == CBN_SELCHANGE && ModeIs(kMapImportTable)) {
            const LRESULT at = SendMessageA(Item(kMapTargetTable), CB_GETCURSEL, 0, 0);
            if (at < 0 || size_t(at) >= s.rows.size())
                return;
            s.slot = size_t(at);
            if (Rebuild(true, TableID(at + 1)))
                EnableOk();
            EnableWindow(Item(kMapByName), FALSE);
            EnableWindow(Item(kMapByPosition), TRUE);
            EnableWindow(Item(kMapClear), TRUE);
        }
        return;
    case kMapClear:
        for (uint16_t r = 0; s.rows[s.slot] && r < s.counts[s.slot]; ++r)
            s.rows[s.slot][r].flags = 0;
        for (int list : {kMapTransfers, kMapKeys})
            ListSend(list, LB_SETSEL, FALSE, -1);
        EnableWindow(Item(kMapClear), FALSE);
        EnableWindow(Item(IDOK), FALSE);
        EnableWindow(Item(kMapByName), TRUE);
        EnableWindow(Item(kMapByPosition), TRUE);
        return;
    case kMapMarkChoice:
        // The chosen mark goes to the transfer list's focus row as its
        // data, and the row is checked again as if its mark had changed.
        if (code == CBN_SELENDOK) {
            const LRESULT mark = SendMessageA(Item(kMapMarkChoice), CB_GETCURSEL, 0, 0);
            const int32_t row = int32_t(ListSend(kMapTransfers, LB_GETCARETINDEX));
            if (mark < 0 || row < 0 || row >= MapRowCount())
                return;
            ListSend(kMapTransfers, LB_SETITEMDATA, WPARAM(row), mark);
            ListChanged(kMapTransfers);
        }
        return;
    case kMapMode:
        if (code == CBN_SELCHANGE) {
            const LRESULT at = SendMessageA(Item(kMapMode), CB_GETCURSEL, 0, 0);
            SetMode(at < 0 ? 1 : int32_t(SendMessageA(Item(kMapMode), CB_GETITEMDATA, WPARAM(at), 0)));
        }
        return;
    case kMapUp:
    case kMapDown:
        MoveTarget(id == kMapUp);
        FollowList(kMapTargets);
        return;
    default:
        return;
    }
}

// Drawing. The lists, the mark pictures and the picture buttons are drawn
// here; pictures come from the language module.

constexpr int32_t kMissingPart = 32770;
constexpr int kMarksCursor = 14;
constexpr int32_t kPictureKeyOff = 27976, kPictureKeyOn = 27977;
constexpr int32_t kPictureNoMark = 27979, kPictureTransfer = 27980;
constexpr int kTextInset = 3;

struct ButtonFaces {
    int id;
    int32_t pressed, normal;
};
constexpr ButtonFaces kButtonFaces[] = {
    {kMapPrevious, 27981, 27982},  {kMapNext, 27983, 27984}, {kMapLast, 27985, 27986},
    {kMapShowNames, 27987, 27988}, {kMapUp, 27992, 27993},   {kMapDown, 27990, 27991},
};

HBITMAP LoadPicture(int32_t id) { return LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(id)); }

SIZE PictureSize(HBITMAP picture) {
    BITMAP info{};
    if (!picture || !GetObjectA(picture, sizeof info, &info))
        return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

// The picture's rectangle when it is centred in rc, moved right by shift.
RECT CentredIn(const RECT &rc, SIZE size, int shift) {
    const int x = rc.left + (rc.right - rc.left - size.cx) / 2 + shift;
    const int y = rc.top + (rc.bottom - rc.top - size.cy) / 2;
    return RECT{x, y, x + size.cx, y + size.cy};
}

void DrawPicture(HDC dc, HBITMAP picture, const RECT &at) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(dc, at.left, at.top, at.right - at.left, at.bottom - at.top, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

// A picture centred in rc (moved right by shift); false when it cannot be
// loaded.
bool DrawPictureCentred(HDC dc, int32_t id, const RECT &rc, int shift) {
    HBITMAP picture = LoadPicture(id);
    if (!picture)
        return false;
    DrawPicture(dc, picture, CentredIn(rc, PictureSize(picture), shift));
    DeleteObject(picture);
    return true;
}

// Rows of lists 102-105: as high as the transfer picture or a line of the
// dialog's font with a pixel above and below, whichever is more.
int32_t MeasureRow(HWND dialog, HWND control) {
    HBITMAP picture = LoadPicture(kPictureTransfer);
    const int32_t pictureHeight = PictureSize(picture).cy;
    if (picture)
        DeleteObject(picture);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return std::max<int32_t>(pictureHeight, metrics.tmHeight + 2);
}

// A mark row (lists 102 and 104).
void DrawMarkRow(const DRAWITEMSTRUCT &d, int32_t row, bool selected) {
    const bool key = d.CtlID == UINT(kMapKeys);
    FillRect(d.hDC, &d.rcItem, GetSysColorBrush(COLOR_WINDOW));
    // A marked row with no field on one side cannot transfer: its mark goes
    // again, and OK stays only while another row transfers.
    const bool unpaired = RowField(kMapSources, row) == kFieldNone || RowField(kMapTargets, row) == kFieldNone;
    if (selected && unpaired) {
        PostMessageA(d.hwndItem, LB_SETSEL, FALSE, LPARAM(row));
        const int32_t others = SelectedCount(kMapTransfers) - (Selected(kMapTransfers, row) ? 1 : 0);
        EnableWindow(Item(IDOK), others > 0 ? TRUE : FALSE);
    } else if (selected && key && !Selected(kMapTransfers, row)) {
        Select(kMapTransfers, row, true); // a key row is a transfer row
    }
    if (key) {
        DrawPictureCentred(d.hDC, selected ? kPictureKeyOn : kPictureKeyOff, d.rcItem, 0);
        return;
    }
    if (DrawPictureCentred(d.hDC, selected ? kPictureTransfer : kPictureNoMark, d.rcItem,
                           GetSystemMetrics(SM_CXVSCROLL) / 2))
        return;
    const std::string text = Text(selected ? kTextTransfer : kTextNoMark);
    RECT rc = d.rcItem;
    const int mode = SetBkMode(d.hDC, TRANSPARENT);
    DrawTextA(d.hDC, text.c_str(), int(text.size()), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetBkMode(d.hDC, mode);
}

// An item of the mark box: its picture centred, or its text centred on the
// bottom line when the picture cannot be loaded; the highlight colours when
// selected.
void DrawMarkChoice(const DRAWITEMSTRUCT &d, int32_t item, bool selected) {
    struct Mark {
        const char *picture; // a name, or an id made a resource name
        int32_t text;
    };
    static const Mark kMarks[] = {{MAKEINTRESOURCEA(kPictureNoMark), kTextNoMark},
                                  {MAKEINTRESOURCEA(kPictureTransfer), kTextTransfer},
                                  {"impview_mapn", kTextMarkByName},
                                  {"impview_key", kTextMarkKey}};
    if (item >= int32_t(std::size(kMarks)))
        return;
    FillRect(d.hDC, &d.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (HBITMAP picture = LoadBitmapA(AppState().languageModule, kMarks[item].picture)) {
        DrawPicture(d.hDC, picture, CentredIn(d.rcItem, PictureSize(picture), 0));
        DeleteObject(picture);
        return;
    }
    const std::string text = Text(kMarks[item].text);
    RECT rc = d.rcItem;
    const COLORREF oldColour = SetTextColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const int mode = SetBkMode(d.hDC, TRANSPARENT);
    DrawTextA(d.hDC, text.c_str(), int(text.size()), &rc, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    SetBkMode(d.hDC, mode);
    SetTextColor(d.hDC, oldColour);
}

// A field row (lists 103 and 105): the text on the row's bottom line,
// source names right-aligned in grey, target names left-aligned.
void DrawFieldRow(const DRAWITEMSTRUCT &d, int32_t row, bool selected) {
    const bool source = d.CtlID == UINT(kMapSources);
    FillRect(d.hDC, &d.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    char text[kTextRoom] = {};
    if (SendMessageA(d.hwndItem, LB_GETTEXTLEN, WPARAM(row), 0) < kTextRoom)
        SendMessageA(d.hwndItem, LB_GETTEXT, WPARAM(row), LPARAM(text));
    const COLORREF colour = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : source ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    const COLORREF oldColour = SetTextColor(d.hDC, colour);
    const int mode = SetBkMode(d.hDC, TRANSPARENT);
    RECT rc = d.rcItem;
    if (source)
        rc.right -= kTextInset;
    else
        rc.left += kTextInset;
    DrawTextA(d.hDC, text, -1, &rc, (source ? DT_RIGHT : DT_LEFT) | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    SetBkMode(d.hDC, mode);
    SetTextColor(d.hDC, oldColour);
}

// A picture button: the pressed face while it goes down, else the normal
// one, framed in the highlight colour while it has the focus. A face that
// cannot be loaded is told once per dialog (the box would else come back
// with every repaint).
void DrawPictureButton(const DRAWITEMSTRUCT &d, const ButtonFaces &faces) {
    FillRect(d.hDC, &d.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    const bool pressed = (d.itemAction & ODA_SELECT) && (d.itemState & ODS_SELECTED);
    HBITMAP picture = LoadPicture(pressed ? faces.pressed : faces.normal);
    if (!picture) {
        MapDialogState &s = State();
        if (!s.pictureMissingTold) {
            s.pictureMissingTold = true;
            ShowMessageById(kMissingPart, MB_OK | MB_ICONEXCLAMATION);
        }
        return;
    }
    const RECT at = CentredIn(d.rcItem, PictureSize(picture), 0);
    DrawPicture(d.hDC, picture, at);
    DeleteObject(picture);
    const RECT frame{at.left - 1, at.top - 1, at.right + 1, at.bottom + 1};
    FrameRect(d.hDC, &frame, GetSysColorBrush((d.itemState & ODS_FOCUS) ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
}

// The header bar over the lists: the cells 117 (sources), 118 (the
// transfer arrow), 119 (targets) and, in the update modes, 120 (the key)
// on the button face, framed and divided by lines; the arrow again in
// frame 153.
constexpr int kHeaderSources = 117, kHeaderTransfers = 118, kHeaderTargets = 119, kHeaderKeys = 120;
constexpr int kArrowFrame = 153;
constexpr int32_t kTextFieldsOf = 233, kTextFieldsOfTable = 235, kTextFieldsHere = 245, kTextFieldsOfTargets = 867;
constexpr int32_t kTextOneTable = 246, kTextTables = 247;

RECT ItemRect(int id) {
    RECT rc{};
    GetWindowRect(Item(id), &rc);
    MapWindowPoints(HWND(), State().dialog, reinterpret_cast<POINT *>(&rc), 2);
    return rc;
}

std::string Formatted(int32_t id, const char *value) {
    char text[kTextRoom] = {};
    const MsgArg arg(value ? value : "");
    FormatMessageText(Text(id).c_str(), &arg, 1, text, sizeof text);
    return text;
}

void HeaderText(HDC dc, const std::string &text, RECT rc) {
    DrawTextA(dc, text.c_str(), int(text.size()), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void PaintHeaders(HDC dc) {
    MapDialogState &s = State();
    const bool keys = s.modeItem != 1;
    RECT sources = ItemRect(kHeaderSources), transfers = ItemRect(kHeaderTransfers);
    RECT targets = ItemRect(kHeaderTargets), keyCell = ItemRect(kHeaderKeys);
    // The target cell spans the target list, which takes the key column's
    // room while that is hidden.
    targets.right = keys ? keyCell.left : std::max(targets.right, ItemRect(kMapTargets).right);
    const RECT bar{sources.left, sources.top, keys ? keyCell.right : targets.right, sources.bottom};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &bar, GetSysColorBrush(COLOR_WINDOWFRAME));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int x : {transfers.left, targets.left, keys ? keyCell.left : -1})
        if (x >= 0) {
            MoveToEx(dc, x, bar.top, nullptr);
            LineTo(dc, x, bar.bottom);
        }
    SelectObject(dc, oldPen);
    const int mode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, HGDIOBJ(SendMessageA(s.dialog, WM_GETFONT, 0, 0)));
    const char *source = JoinGetTableName(s.source, 1);
    if (ModeIs(kMapImportTable)) {
        HeaderText(dc, Formatted(kTextFieldsOfTable, source), sources);
        HeaderText(dc, Text(kTextFieldsHere), targets);
    } else {
        HeaderText(dc, Formatted(kTextFieldsOf, source), sources);
        HeaderText(dc,
                   ModeIs(kMapImportDocument)
                       ? Formatted(kTextFieldsOf, JoinGetTableName(s.target, 1))
                       : Formatted(kTextFieldsOfTargets,
                                   Text(JoinGetTableCount(s.target) > 1 ? kTextTables : kTextOneTable).c_str()),
                   targets);
    }
    SelectObject(dc, oldFont);
    SetBkMode(dc, mode);
    DrawPictureCentred(dc, kPictureTransfer, transfers, 0);
    if (keys)
        DrawPictureCentred(dc, kPictureKeyOn, keyCell, 0);
    DrawPictureCentred(dc, kPictureTransfer, ItemRect(kArrowFrame), 0);
}

void DrawItem(const DRAWITEMSTRUCT &d) {
    for (const ButtonFaces &faces : kButtonFaces)
        if (d.CtlID == UINT(faces.id)) {
            DrawPictureButton(d, faces);
            return;
        }
    const int32_t row = int32_t(d.itemID);
    if (State().filling || row < 0 || d.rcItem.right <= d.rcItem.left || d.rcItem.bottom <= d.rcItem.top)
        return;
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    switch (int(d.CtlID)) {
    case kMapKeys:
    case kMapTransfers:
        DrawMarkRow(d, row, selected);
        return;
    case kMapSources:
    case kMapTargets:
        DrawFieldRow(d, row, selected);
        return;
    case kMapMarkChoice:
        DrawMarkChoice(d, row, selected);
        return;
    default:
        return;
    }
}

} // namespace

void SyncFieldMapListTops(HWND dialog, int32_t row) {
    auto top = [dialog](int list) { return int32_t(SendDlgItemMessageA(dialog, list, LB_GETTOPINDEX, 0, 0)); };
    const int32_t targets = top(kMapTargets), transfers = top(kMapTransfers), keys = top(kMapKeys);
    if (targets == transfers && transfers == keys)
        return;
    if (transfers != keys) {
        for (int list : {kMapTransfers, kMapKeys})
            if (top(list) != targets)
                SendDlgItemMessageA(dialog, list, LB_SETTOPINDEX, WPARAM(targets), 0);
        return;
    }
    SetScrollPos(GetDlgItem(dialog, kMapScrollBar), SB_CTL, row, TRUE);
    for (int list : {kMapKeys, kMapSources, kMapTransfers})
        SendDlgItemMessageA(dialog, list, LB_SETTOPINDEX, WPARAM(targets), 0);
    if (State().dialog == dialog)
        State().top = row;
}

int32_t GetListSelCount(HWND dialog, int list) {
    const LRESULT count = SendDlgItemMessageA(dialog, list, LB_GETSELCOUNT, 0, 0);
    return count > 0 ? int32_t(count) : -1;
}

INT_PTR CALLBACK FieldMapDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ForwardHelpRequest(dialog, message, wParam))
        return 1;
    switch (message) {
    case WM_INITDIALOG:
        if (!Initialise(dialog)) {
            HandleEmergencyMessages(kLowMemoryNotice);
            EndDialog(dialog, 0);
        }
        return 1;
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam));
        return 1;
    case WM_VSCROLL:
        Scroll(LOWORD(wParam), int16_t(HIWORD(wParam)));
        return 1;
    case WM_MEASUREITEM: {
        auto *m = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
        const int id = m ? int(m->CtlID) : 0;
        if (id != kMapKeys && id != kMapSources && id != kMapTransfers && id != kMapTargets && id != kMapMarkChoice)
            return 0;
        m->itemHeight = UINT(MeasureRow(dialog, GetDlgItem(dialog, id)));
        return 1;
    }
    case WM_PAINT: {
        if (State().dialog != dialog)
            return 0;
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(dialog, &paint);
        PaintHeaders(dc);
        EndPaint(dialog, &paint);
        return 1;
    }
    case WM_SETCURSOR: {
        // Over the mark lists the cursor tells that a click marks.
        const HWND under = HWND::FromValue(uint32_t(wParam));
        if (!under || (under != GetDlgItem(dialog, kMapTransfers) && under != GetDlgItem(dialog, kMapKeys)))
            return 0;
        HCURSOR cursor = LoadCursorA(AppState().languageModule, MAKEINTRESOURCEA(kMarksCursor));
        SetCursor(cursor ? cursor : LoadCursorA(HINSTANCE(), IDC_ARROW));
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
        return 1;
    }
    case WM_DRAWITEM:
        if (lParam && State().dialog == dialog)
            DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
        return 1;
    case WM_DESTROY:
        if (State().transferProc)
            SetWindowLongPtrA(GetDlgItem(dialog, kMapTransfers), GWLP_WNDPROC, LONG_PTR(State().transferProc));
        State().transferProc = nullptr;
        State().dialog = HWND();
        return 0;
    default:
        return 0;
    }
}

int32_t RunImportSetupDialog(AJoin *sourceJoin, AJoin *targetJoin, uint32_t flags, AFieldMap *map) {
    MapDialogState &s = State();
    if (!sourceJoin || !targetJoin || !map || s.dialog)
        return 0;
    // The dialog cannot show its marks without the arrow picture.
    HBITMAP arrow = LoadPicture(kPictureTransfer);
    if (!arrow) {
        ShowMessageById(kMissingPart, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    DeleteObject(arrow);
    s = MapDialogState{};
    s.options = flags & 0xFF;
    s.source = sourceJoin;
    s.target = targetJoin;
    s.map = map;
    const INT_PTR rc = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kFieldMapDialog),
                                              GetMessageParentWindow(), FieldMapDlgProc, 0);
    // Every cached row array but the one the map holds goes.
    for (AFieldMapEntry *rows : s.rows)
        if (rows != map->entries)
            FreeBlock(rows);
    s = MapDialogState{};
    return rc == 1 ? 1 : 0;
}
