// Deferred window positions (see deferpos.h). Collections live in their own
// handle table; nothing is applied until EndDeferWindowPos.
#include "platform/user/deferpos.h"

#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/handle_table.h"
#include "platform/user/window.h"

namespace {

struct Entry {
    HWND hwnd;
    HWND after;
    int x, y, cx, cy;
    UINT flags;
};

struct Collection {
    std::mutex mu;
    std::vector<Entry> entries;
};

kst::HandleTable<Collection> &Table() {
    static kst::HandleTable<Collection> table;
    return table;
}

} // namespace

HDWP BeginDeferWindowPos(int count) {
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HDWP();
    }
    auto c = std::make_shared<Collection>();
    c->entries.reserve(static_cast<size_t>(count < 64 ? count : 64));
    uint32_t id = Table().Add(c);
    if (!id) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return HDWP();
    }
    return HDWP::FromValue(id);
}

HDWP DeferWindowPos(HDWP info, HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    std::shared_ptr<Collection> c = info ? Table().Get(info.Value()) : nullptr;
    if (!c) {
        SetLastError(ERROR_INVALID_HANDLE);
        return HDWP();
    }
    if (!IsWindow(hwnd)) {
        Table().Remove(info.Value());
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return HDWP();
    }
    std::lock_guard<std::mutex> lock(c->mu);
    for (Entry &e : c->entries) {
        if (e.hwnd != hwnd)
            continue;
        // The later call's parts replace the earlier's; what neither moves
        // stays as it is.
        if (!(flags & SWP_NOMOVE)) {
            e.x = x;
            e.y = y;
            e.flags &= ~static_cast<UINT>(SWP_NOMOVE);
        }
        if (!(flags & SWP_NOSIZE)) {
            e.cx = cx;
            e.cy = cy;
            e.flags &= ~static_cast<UINT>(SWP_NOSIZE);
        }
        if (!(flags & SWP_NOZORDER)) {
            e.after = after;
            e.flags &= ~static_cast<UINT>(SWP_NOZORDER);
        }
        const UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
        e.flags |= flags & ~kKeep;
        if (flags & SWP_SHOWWINDOW)
            e.flags &= ~static_cast<UINT>(SWP_HIDEWINDOW);
        if (flags & SWP_HIDEWINDOW)
            e.flags &= ~static_cast<UINT>(SWP_SHOWWINDOW);
        return info;
    }
    c->entries.push_back(Entry{hwnd, after, x, y, cx, cy, flags});
    return info;
}

BOOL EndDeferWindowPos(HDWP info) {
    std::shared_ptr<Collection> c = info ? Table().Remove(info.Value()) : nullptr;
    if (!c) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::vector<Entry> entries;
    {
        std::lock_guard<std::mutex> lock(c->mu);
        entries.swap(c->entries);
    }
    BOOL ok = TRUE;
    // No lock is held here: SetWindowPos sends messages, and a window
    // procedure may start collections of its own.
    for (const Entry &e : entries) {
        if (!IsWindow(e.hwnd))
            continue; // destroyed since it was recorded
        if (!SetWindowPos(e.hwnd, e.after, e.x, e.y, e.cx, e.cy, e.flags))
            ok = FALSE;
    }
    return ok;
}
