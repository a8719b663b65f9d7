// The condition-builder module's stand-in (see kstrcond.h).
#include "outside/kstrcond/kstrcond.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/scroll.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

using namespace kstrcond;

namespace {

constexpr const char *kListClass = "KstConditionList";
constexpr int kRowHeight = 16, kIndent = 12, kMargin = 4;
constexpr const char *kOperators[] = {"=", "<>", "<", "<=", ">", ">="};
constexpr uint32_t kFirstRowHandle = 0x80000001u;

struct Row {
    RowHandle handle = 0;
    HWND control;
    int32_t connector = kConnectorAnd;
    std::string text, table, op, value;
    bool hasRecord = false;
    RowRecord record{};
    uint64_t serial = 0;   // the order rows were added in
    uint64_t groupEnd = 0; // the last serial nested under the row (its own: none)
    bool open = true;      // added and not yet finished
};

struct ConditionList {
    HWND window;
    HFONT normal, bold;
    std::vector<std::unique_ptr<Row>> rows;
    Row *current = nullptr;
    uint64_t serials = 0;
    int32_t top = 0; // the first row shown
};

std::map<uint32_t, std::unique_ptr<ConditionList>> &Lists() {
    static std::map<uint32_t, std::unique_ptr<ConditionList>> lists;
    return lists;
}

ConditionList *ListOf(HWND control) {
    auto it = Lists().find(control.Value());
    return it == Lists().end() ? nullptr : it->second.get();
}

// The row of a handle, and its list; null for a handle no list holds.
Row *RowOf(RowHandle handle, ConditionList **list = nullptr) {
    for (auto &[value, l] : Lists())
        for (auto &row : l->rows)
            if (row->handle == handle) {
                if (list)
                    *list = l.get();
                return row.get();
            }
    return nullptr;
}

RowHandle NewHandle() {
    static uint32_t next = kFirstRowHandle;
    // Never a window's handle, never 0.
    while (next == 0 || IsWindow(HWND::FromValue(next)) || RowOf(next))
        ++next;
    return next++;
}

// The last serial nested under the row: none while it is open.
uint64_t GroupEnd(const Row &row) { return row.open ? row.serial : row.groupEnd; }

// The row's own condition: empty while it has no value.
std::string RowCondition(const Row &row) {
    if (row.hasRecord) {
        if (!row.record.hasValue || row.text.empty())
            return {};
        const int32_t op = row.record.op >= 0 && row.record.op < 6 ? row.record.op : 0;
        return row.text + " " + kOperators[op] + " " + row.value;
    }
    std::string text = row.text;
    if (!row.op.empty())
        text += " " + row.op;
    if (!row.value.empty())
        text += " " + row.value;
    return text;
}

const char *ConnectorWord(int32_t connector) { return connector == kConnectorOr ? " or " : " and "; }

// The text of rows [from, to) at one level: each row with what is nested
// under it, joined by their connectors.
std::string LevelText(const ConditionList &list, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to;) {
        const Row &row = *list.rows[i];
        size_t end = i + 1;
        while (end < to && list.rows[end]->serial <= GroupEnd(row))
            ++end;
        std::string piece = RowCondition(row);
        const std::string nested = LevelText(list, i + 1, end);
        if (!nested.empty()) {
            const int32_t join = list.rows[i + 1]->connector;
            piece = piece.empty() ? nested : "(" + piece + ConnectorWord(join) + nested + ")";
        } else if (!piece.empty()) {
            piece = "(" + piece + ")";
        }
        if (!piece.empty())
            out += out.empty() ? piece : ConnectorWord(row.connector) + piece;
        i = end;
    }
    return out;
}

std::string ListText(const ConditionList &list) { return LevelText(list, 0, list.rows.size()); }

size_t IndexOf(const ConditionList &list, const Row *row) {
    for (size_t i = 0; i < list.rows.size(); ++i)
        if (list.rows[i].get() == row)
            return i;
    return list.rows.size();
}

int32_t Depth(const ConditionList &list, size_t at) {
    int32_t depth = 0;
    for (size_t i = 0; i < at; ++i)
        if (GroupEnd(*list.rows[i]) >= list.rows[at]->serial)
            ++depth;
    return depth;
}

std::string RowLine(const ConditionList &list, size_t at) {
    const Row &row = *list.rows[at];
    std::string line = at == 0 ? std::string() : std::string(row.connector == kConnectorOr ? "or " : "and ");
    std::string condition = RowCondition(row);
    if (condition.empty() && row.hasRecord)
        condition = row.text + " " + kOperators[std::clamp(row.record.op, 0, 5)];
    return line + condition;
}

void Repaint(ConditionList *list) { InvalidateRect(list->window, nullptr, TRUE); }

void Notify(ConditionList *list, uint16_t code) {
    SendMessageA(GetParent(list->window), WM_COMMAND, MAKEWPARAM(code, 0), LPARAM(list->window.Value()));
}

// Removes the row (what was nested under it stays, one level up).
void RemoveRow(ConditionList *list, Row *row) {
    const size_t at = IndexOf(*list, row);
    if (at >= list->rows.size())
        return;
    list->rows.erase(list->rows.begin() + std::ptrdiff_t(at));
    if (list->current == row)
        list->current = list->rows.empty() ? nullptr : list->rows[std::min(at, list->rows.size() - 1)].get();
    Repaint(list);
}

void Paint(ConditionList *list) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(list->window, &ps);
    RECT client{};
    GetClientRect(list->window, &client);
    FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = size_t(std::max(0, list->top)); i < list->rows.size(); ++i) {
        const int y = kMargin + int(i - size_t(list->top)) * kRowHeight;
        if (y > client.bottom)
            break;
        const bool current = list->rows[i].get() == list->current;
        HGDIOBJ old = SelectObject(dc, current && list->bold ? list->bold : list->normal);
        const std::string line = RowLine(*list, i);
        TextOutA(dc, kMargin + Depth(*list, i) * kIndent, y, line.c_str(), int(line.size()));
        if (old)
            SelectObject(dc, old);
    }
    FrameRect(dc, &client, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EndPaint(list->window, &ps);
}

void ChooseRow(ConditionList *list, int32_t i) {
    if (i < 0 || size_t(i) >= list->rows.size())
        return;
    list->current = list->rows[size_t(i)].get();
    Repaint(list);
    Notify(list, kCommandRowChosen);
}

void DeleteKey(ConditionList *list) {
    if (!list->current)
        return;
    RemoveRow(list, list->current);
    Notify(list, kCommandRowDeleted);
}

LRESULT WINAPI ConditionListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ConditionList *list = ListOf(window);
    if (!list)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(list);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        ChooseRow(list, list->top + (GET_Y_LPARAM(lParam) - kMargin) / kRowHeight);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        const int32_t at = list->current ? int32_t(IndexOf(*list, list->current)) : -1;
        if (wParam == VK_DELETE)
            DeleteKey(list);
        else if (wParam == VK_UP && at > 0)
            ChooseRow(list, at - 1);
        else if (wParam == VK_DOWN && at >= 0)
            ChooseRow(list, at + 1);
        return 0;
    }
    case WM_VSCROLL:
        if (LOWORD(wParam) == SB_LINEUP)
            list->top = std::max(0, list->top - 1);
        else if (LOWORD(wParam) == SB_LINEDOWN)
            list->top = std::min(int32_t(list->rows.size()), list->top + 1);
        Repaint(list);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool &ClassRegistered() {
    static bool registered = false;
    return registered;
}

// The class lives while a control does: a module unloaded and loaded again
// registers it afresh.
bool RegisterListClass() {
    bool &registered = ClassRegistered();
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ConditionListProc;
        wc.lpszClassName = kListClass;
        wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
        registered = RegisterClassA(&wc) != 0;
    }
    return registered;
}

std::string Text(const char *text) { return text ? text : ""; }

// Copies text into a buffer of room bytes, cut to fit.
void CopyOut(const std::string &text, char *buffer, int32_t room) {
    if (!buffer || room <= 0)
        return;
    const size_t n = std::min(text.size(), size_t(room - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

} // namespace

// ---- the entries (by name) ----------------------------------------------------

KST_API HWND CondCreate(HWND parent, HFONT normal, HFONT bold, const RECT *rect) {
    if (!parent || !rect || !RegisterListClass())
        return HWND();
    HWND window =
        CreateWindowExA(0, kListClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, rect->left, rect->top,
                        rect->right - rect->left, rect->bottom - rect->top, parent, HMENU(), HINSTANCE(), nullptr);
    if (!window)
        return HWND();
    auto list = std::make_unique<ConditionList>();
    list->window = window;
    list->normal = normal;
    list->bold = bold;
    Lists()[window.Value()] = std::move(list);
    return window;
}

KST_API void CondDestroy(HWND control) {
    if (!ListOf(control))
        return;
    Lists().erase(control.Value());
    if (IsWindow(control))
        DestroyWindow(control);
    if (Lists().empty() && ClassRegistered()) {
        UnregisterClassA(kListClass, HINSTANCE());
        ClassRegistered() = false;
    }
}

KST_API RowHandle CondAddRow(HWND control, int32_t connector, const char *text, const char *op, const char *value,
                             const void *record, int32_t recordSize) {
    ConditionList *list = ListOf(control);
    if (!list || (record && recordSize != int32_t(sizeof(RowRecord))))
        return 0;
    auto row = std::make_unique<Row>();
    row->control = control;
    row->connector = connector == kConnectorOr ? kConnectorOr : kConnectorAnd;
    row->text = Text(text);
    row->op = Text(op);
    row->value = Text(value);
    row->hasRecord = record != nullptr;
    if (record)
        std::memcpy(&row->record, record, sizeof(RowRecord));
    row->serial = ++list->serials;
    row->groupEnd = row->serial;
    // Nested under every row still open.
    for (auto &r : list->rows)
        if (r->open)
            r->groupEnd = row->serial;
    Row *added = row.get();
    list->rows.push_back(std::move(row));
    if (ListText(*list).size() >= size_t(kConditionTextRoom)) {
        for (auto &r : list->rows)
            if (r->groupEnd == added->serial && r.get() != added)
                r->groupEnd = added->serial - 1;
        list->rows.pop_back();
        return 0;
    }
    added->handle = NewHandle();
    list->current = added;
    Repaint(list);
    return added->handle;
}

KST_API void CondFinishRow(RowHandle handle) {
    if (Row *row = RowOf(handle)) {
        row->open = false;
        // Rows nested under it and still open close with it, nesting nothing.
        ConditionList *list = ListOf(row->control);
        for (auto &r : list->rows)
            if (r->open && r->serial > row->serial && r->serial <= row->groupEnd) {
                r->open = false;
                r->groupEnd = r->serial;
            }
    }
}

KST_API RowHandle CondCurrentRow(HWND control) {
    ConditionList *list = ListOf(control);
    if (!list)
        return 0;
    return list->current ? list->current->handle : control.Value();
}

KST_API void CondDeleteCurrentRow(HWND control) {
    if (ConditionList *list = ListOf(control); list && list->current)
        RemoveRow(list, list->current);
}

KST_API RowHandle CondFirstRow(HWND control, int32_t) {
    ConditionList *list = ListOf(control);
    return list && !list->rows.empty() ? list->rows.front()->handle : 0;
}

KST_API void CondDeleteRow(RowHandle handle) {
    ConditionList *list = nullptr;
    if (Row *row = RowOf(handle, &list))
        RemoveRow(list, row);
}

KST_API int32_t CondText(HWND control, int32_t, char *buffer, int32_t size) {
    ConditionList *list = ListOf(control);
    if (!list || !buffer || size <= 0)
        return -1;
    const std::string text = ListText(*list);
    if (text.size() >= size_t(size)) {
        buffer[0] = 0;
        return -1;
    }
    CopyOut(text, buffer, size);
    return int32_t(text.size());
}

KST_API int32_t CondSetRow(RowHandle handle, const char *field, const char *table, const char *value,
                           const void *record, int32_t recordSize) {
    ConditionList *list = nullptr;
    Row *row = RowOf(handle, &list);
    if (!row || !record || recordSize != int32_t(sizeof(RowRecord)))
        return 0;
    const Row before = *row;
    row->text = Text(field);
    row->table = Text(table);
    row->value = Text(value);
    row->op.clear();
    row->hasRecord = true;
    std::memcpy(&row->record, record, sizeof(RowRecord));
    if (ListText(*list).size() >= size_t(kConditionTextRoom)) {
        *row = before;
        return 0;
    }
    Repaint(list);
    return 1;
}

KST_API int32_t CondGetRow(RowHandle handle, char *field, char *table, char *value, void *record, int32_t recordSize) {
    Row *row = RowOf(handle);
    if (!row)
        return 0;
    CopyOut(row->text, field, kRowNameRoom);
    CopyOut(row->table, table, kRowNameRoom);
    CopyOut(row->value, value, kRowValueRoom);
    if (record && recordSize == int32_t(sizeof(RowRecord))) {
        RowRecord out = row->record;
        if (!row->hasRecord)
            out = RowRecord{0xFFFFFFFFu, 0, 0};
        std::memcpy(record, &out, sizeof out);
    }
    return 1;
}

// ---- test entries -------------------------------------------------------------

KST_API int32_t CondTestRowCount(HWND control) {
    ConditionList *list = ListOf(control);
    return list ? int32_t(list->rows.size()) : -1;
}

KST_API int32_t CondTestRowLine(HWND control, int32_t i, char *buffer, int32_t size) {
    ConditionList *list = ListOf(control);
    if (!list || i < 0 || size_t(i) >= list->rows.size())
        return 0;
    CopyOut(RowLine(*list, size_t(i)), buffer, size);
    return 1;
}

KST_API void CondTestClickRow(HWND control, int32_t i) {
    if (ConditionList *list = ListOf(control))
        ChooseRow(list, i);
}

KST_API void CondTestDeleteKey(HWND control) {
    if (ConditionList *list = ListOf(control))
        DeleteKey(list);
}
