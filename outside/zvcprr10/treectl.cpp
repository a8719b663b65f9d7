// The tree control (class ZV_TREE_CLASS): items kept in a flat vector in
// insertion order with their parent; the rows shown are the top-level items
// and the children of expanded items, depth first. Rows are as high as the
// image list's images or the font's text (the larger), each indented by its
// level; the selected row is drawn in the highlight colours.
#include <algorithm>
#include <string>
#include <vector>

#include "outside/zvcprr10/zvtree_private.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"

namespace {

constexpr int kIndent = 16;    // per level
constexpr int kInset = 2;      // before the image and between image and text
constexpr int kRowPadding = 2; // above and below the taller of image and text

struct Item {
    ZVTREEITEM id = 0;
    ZVTREEITEM parent = 0;
    std::string text;
    int32_t image = -1;
    uintptr_t data = 0;
    bool expanded = false;
};

struct Tree {
    HWND window{};
    std::vector<Item> items;
    ZVTREEITEM next = 1;
    ZVTREEITEM caret = 0;
    HIMAGELIST images = nullptr;
    HFONT font{};
    int top = 0; // the first row shown
};

// One record per tree window (UI thread only).
std::vector<Tree> &Trees() {
    static std::vector<Tree> trees;
    return trees;
}

Tree *Of(HWND window) {
    for (Tree &t : Trees())
        if (t.window == window)
            return &t;
    return nullptr;
}

Item *ItemOf(Tree &t, ZVTREEITEM id) {
    for (Item &i : t.items)
        if (i.id == id && id)
            return &i;
    return nullptr;
}

bool HasChildren(const Tree &t, ZVTREEITEM id) {
    return std::any_of(t.items.begin(), t.items.end(), [id](const Item &i) { return i.parent == id; });
}

// The rows shown, depth first, with their levels.
void Rows(const Tree &t, ZVTREEITEM parent, int level, std::vector<std::pair<ZVTREEITEM, int>> *out) {
    for (const Item &i : t.items)
        if (i.parent == parent) {
            out->push_back({i.id, level});
            if (i.expanded)
                Rows(t, i.id, level + 1, out);
        }
}
std::vector<std::pair<ZVTREEITEM, int>> Rows(const Tree &t) {
    std::vector<std::pair<ZVTREEITEM, int>> rows;
    Rows(t, ZV_TREE_ROOT, 0, &rows);
    return rows;
}

int RowHeight(const Tree &t) {
    int cx = 0, cy = 0;
    if (t.images)
        zvtree::ImageSize(t.images, &cx, &cy);
    int text = 0;
    HDC dc = GetDC(t.window);
    if (dc) {
        HGDIOBJ old = t.font ? SelectObject(dc, t.font) : HGDIOBJ();
        TEXTMETRICA tm{};
        if (GetTextMetricsA(dc, &tm))
            text = tm.tmHeight;
        if (old)
            SelectObject(dc, old);
        ReleaseDC(t.window, dc);
    }
    return std::max(cy, text) + 2 * kRowPadding;
}

int VisibleRows(const Tree &t) {
    RECT r{};
    GetClientRect(t.window, &r);
    return std::max(1, static_cast<int>(r.bottom - r.top) / std::max(1, RowHeight(t)));
}

void Scroll(Tree &t) {
    auto rows = Rows(t);
    auto at = std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r.first == t.caret; });
    if (at == rows.end())
        return;
    int index = static_cast<int>(at - rows.begin());
    int shown = VisibleRows(t);
    if (index < t.top)
        t.top = index;
    else if (index >= t.top + shown)
        t.top = index - shown + 1;
}

void Select(Tree &t, ZVTREEITEM item) {
    if (item == t.caret)
        return;
    ZVTREENOTIFY n{};
    n.hdr.hwndFrom = t.window;
    n.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(t.window));
    n.hdr.code = ZV_TREEN_SELCHANGED;
    n.oldItem = t.caret;
    n.newItem = item;
    t.caret = item;
    Scroll(t);
    InvalidateRect(t.window, nullptr, TRUE);
    HWND window = t.window; // the record may move while the parent answers
    if (HWND parent = GetParent(window))
        SendMessageA(parent, WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
}

void Remove(Tree &t, ZVTREEITEM id) {
    std::vector<ZVTREEITEM> children;
    for (const Item &i : t.items)
        if (i.parent == id)
            children.push_back(i.id);
    for (ZVTREEITEM c : children)
        Remove(t, c);
    t.items.erase(std::remove_if(t.items.begin(), t.items.end(), [id](const Item &i) { return i.id == id; }),
                  t.items.end());
}

ZVTREEITEM Next(Tree &t, UINT code, ZVTREEITEM from) {
    switch (code) {
    case ZV_TVGN_ROOT:
        for (const Item &i : t.items)
            if (i.parent == ZV_TREE_ROOT)
                return i.id;
        return 0;
    case ZV_TVGN_CARET:
        return t.caret;
    case ZV_TVGN_PARENT: {
        Item *i = ItemOf(t, from);
        return i ? i->parent : 0;
    }
    case ZV_TVGN_CHILD:
        for (const Item &i : t.items)
            if (i.parent == from && (from == ZV_TREE_ROOT || ItemOf(t, from)))
                return i.id;
        return 0;
    case ZV_TVGN_NEXT:
    case ZV_TVGN_PREVIOUS: {
        Item *i = ItemOf(t, from);
        if (!i)
            return 0;
        std::vector<ZVTREEITEM> siblings;
        for (const Item &s : t.items)
            if (s.parent == i->parent)
                siblings.push_back(s.id);
        auto at = std::find(siblings.begin(), siblings.end(), from);
        if (code == ZV_TVGN_NEXT)
            return at + 1 < siblings.end() ? *(at + 1) : 0;
        return at > siblings.begin() ? *(at - 1) : 0;
    }
    default:
        return 0;
    }
}

void Paint(Tree &t) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(t.window, &ps);
    if (!dc)
        return;
    RECT client{};
    GetClientRect(t.window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = t.font ? SelectObject(dc, t.font) : HGDIOBJ();
    int height = RowHeight(t), cx = 0, cy = 0;
    if (t.images)
        zvtree::ImageSize(t.images, &cx, &cy);
    auto rows = Rows(t);
    int y = 0;
    SetBkMode(dc, TRANSPARENT);
    for (size_t r = static_cast<size_t>(std::max(0, t.top)); r < rows.size() && y < client.bottom; ++r, y += height) {
        const Item *item = ItemOf(t, rows[r].first);
        if (!item)
            continue;
        int x = kInset + rows[r].second * kIndent;
        bool selected = item->id == t.caret;
        if (item->image >= 0 && t.images) {
            ImageList_Draw(t.images, item->image, dc, x, y + (height - cy) / 2, 0);
            x += cx + kInset;
        }
        SIZE size{};
        GetTextExtentPoint32A(dc, item->text.c_str(), static_cast<int>(item->text.size()), &size);
        RECT box{x, y, x + size.cx + 2 * kInset, y + height};
        if (selected)
            FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text{x + kInset, y, box.right, y + height};
        DrawTextA(dc, item->text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(t.window, &ps);
}

LRESULT CALLBACK TreeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        Tree t;
        t.window = window;
        Trees().push_back(std::move(t));
        return 0;
    }
    if (message == WM_NCDESTROY) {
        auto &trees = Trees();
        trees.erase(std::remove_if(trees.begin(), trees.end(), [window](const Tree &t) { return t.window == window; }),
                    trees.end());
        return DefWindowProcA(window, message, wParam, lParam);
    }
    Tree *t = Of(window);
    if (!t)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_SETFONT:
        t->font = HFONT::FromValue(static_cast<uint32_t>(wParam));
        if (LOWORD(lParam))
            InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return static_cast<LRESULT>(t->font.Value());
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_PAINT:
        Paint(*t);
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(window);
        auto rows = Rows(*t);
        int row = t->top + static_cast<int16_t>(HIWORD(lParam)) / std::max(1, RowHeight(*t));
        if (row >= 0 && static_cast<size_t>(row) < rows.size())
            Select(*t, rows[static_cast<size_t>(row)].first);
        return 0;
    }
    case WM_KEYDOWN: {
        if (wParam != VK_UP && wParam != VK_DOWN && wParam != VK_HOME && wParam != VK_END)
            return 0;
        auto rows = Rows(*t);
        if (rows.empty())
            return 0;
        auto at = std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r.first == t->caret; });
        size_t index = at == rows.end() ? 0 : static_cast<size_t>(at - rows.begin());
        if (at != rows.end()) {
            if (wParam == VK_UP && index > 0)
                --index;
            else if (wParam == VK_DOWN && index + 1 < rows.size())
                ++index;
        }
        if (wParam == VK_HOME)
            index = 0;
        else if (wParam == VK_END)
            index = rows.size() - 1;
        Select(*t, rows[index].first);
        return 0;
    }
    case ZV_TVM_INSERTITEM: {
        auto *in = reinterpret_cast<const ZVTREEINSERT *>(lParam);
        if (!in || (in->parent != ZV_TREE_ROOT && !ItemOf(*t, in->parent)))
            return 0;
        Item item;
        item.id = t->next++;
        item.parent = in->parent;
        item.text = in->text ? in->text : "";
        item.image = in->image;
        item.data = in->data;
        t->items.push_back(std::move(item));
        InvalidateRect(window, nullptr, TRUE);
        return static_cast<LRESULT>(t->items.back().id);
    }
    case ZV_TVM_DELETEITEM: {
        auto id = static_cast<ZVTREEITEM>(lParam);
        if (!ItemOf(*t, id))
            return FALSE;
        // A selection inside the removed branch is gone with it, unannounced.
        for (ZVTREEITEM c = t->caret; c; c = ItemOf(*t, c) ? ItemOf(*t, c)->parent : 0)
            if (c == id) {
                t->caret = 0;
                break;
            }
        Remove(*t, id);
        t->top = std::min<int>(t->top, std::max<int>(0, static_cast<int>(Rows(*t).size()) - 1));
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    }
    case ZV_TVM_EXPAND: {
        Item *item = ItemOf(*t, static_cast<ZVTREEITEM>(lParam));
        if (!item)
            return FALSE;
        if (wParam == ZV_TVE_EXPAND)
            item->expanded = true;
        else if (wParam == ZV_TVE_COLLAPSE)
            item->expanded = false;
        else if (wParam == ZV_TVE_TOGGLE)
            item->expanded = !item->expanded;
        else
            return FALSE;
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    }
    case ZV_TVM_GETITEMRECT: {
        auto *rect = reinterpret_cast<RECT *>(lParam);
        if (!rect)
            return FALSE;
        auto id = static_cast<ZVTREEITEM>(static_cast<uint32_t>(rect->left));
        auto rows = Rows(*t);
        int height = RowHeight(*t);
        for (size_t r = 0; r < rows.size(); ++r)
            if (rows[r].first == id) {
                int y = (static_cast<int>(r) - t->top) * height;
                RECT client{};
                GetClientRect(window, &client);
                *rect = RECT{kInset + rows[r].second * kIndent, y, client.right, y + height};
                return static_cast<int>(r) >= t->top && y < client.bottom;
            }
        return FALSE;
    }
    case ZV_TVM_GETCOUNT:
        return static_cast<LRESULT>(t->items.size());
    case ZV_TVM_SETIMAGELIST: {
        HIMAGELIST old = t->images;
        t->images = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(window, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case ZV_TVM_GETNEXTITEM:
        return static_cast<LRESULT>(Next(*t, static_cast<UINT>(wParam), static_cast<ZVTREEITEM>(lParam)));
    case ZV_TVM_SELECTITEM: {
        auto id = static_cast<ZVTREEITEM>(lParam);
        if (wParam != ZV_TVGN_CARET || (id && !ItemOf(*t, id)))
            return FALSE;
        Select(*t, id);
        return TRUE;
    }
    case ZV_TVM_GETITEM: {
        auto *info = reinterpret_cast<ZVTREEITEMINFO *>(lParam);
        Item *item = info ? ItemOf(*t, info->item) : nullptr;
        if (!item)
            return FALSE;
        info->data = item->data;
        info->image = item->image;
        info->expanded = item->expanded && HasChildren(*t, item->id);
        if (info->text && info->textMax > 0) {
            size_t n = std::min(item->text.size(), static_cast<size_t>(info->textMax - 1));
            item->text.copy(info->text, n);
            info->text[n] = '\0';
        }
        return TRUE;
    }
    default:
        if (message >= ZV_TVM_FIRST && message <= ZV_TVM_LAST)
            return 0;
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

extern "C" KST_EXPORT BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        WNDCLASSA wc{};
        if (GetClassInfoA(HINSTANCE(), ZV_TREE_CLASS, &wc))
            return TRUE;
        wc.lpfnWndProc = TreeProc;
        wc.lpszClassName = ZV_TREE_CLASS;
        wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
        wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
        return RegisterClassA(&wc) != 0;
    }
    if (reason == DLL_PROCESS_DETACH)
        UnregisterClassA(ZV_TREE_CLASS, HINSTANCE());
    return TRUE;
}
