// The clipboard: formats in the order they were set, each with its data or
// a promise of it, the window that has it open, the owner and the viewer
// chain. Its own lock, never held while a message is sent.
#include "platform/user/clipboard.h"

#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/atom.h"
#include "platform/base/error.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "platform/user/later_private.h"
#include "platform/user/user.h"

namespace {

struct Entry {
    UINT format;
    HANDLE data; // null: promised, rendered on demand by the owner
};

struct Clip {
    std::mutex mu;
    std::vector<Entry> entries;
    bool open = false;
    std::thread::id open_tid;
    HWND open_hwnd;
    HWND owner;
    HWND viewer;
    bool changed = false; // contents changed while open: viewers hear of it at CloseClipboard
    int rendering = 0;    // WM_RENDERFORMAT being answered: SetClipboardData allowed unopened
};

Clip &C() {
    static Clip *c = new Clip; // outlives every window torn down at exit
    return *c;
}

bool IsGdiFormat(UINT f) {
    return f == CF_BITMAP || f == CF_PALETTE || f == CF_ENHMETAFILE || f == CF_DSPBITMAP || f == CF_DSPENHMETAFILE ||
           (f >= CF_GDIOBJFIRST && f <= CF_GDIOBJLAST);
}

// A metafile picture block names a metafile the clipboard owns with it:
// the metafile goes with the block. A block too small to hold the picture
// names nothing.
void DeletePictureMetafile(HGLOBAL block) {
    if (GlobalSize(block) < sizeof(METAFILEPICT))
        return;
    const void *p = GlobalLock(block);
    if (!p)
        return;
    METAFILEPICT pict;
    std::memcpy(&pict, p, sizeof pict);
    GlobalUnlock(block);
    if (pict.hMF)
        DeleteMetaFile(pict.hMF);
}

// Frees data the clipboard owns. Private formats (CF_PRIVATEFIRST..LAST)
// stay the owner's, which frees them on WM_DESTROYCLIPBOARD.
void FreeData(UINT f, HANDLE h) {
    if (!h)
        return;
    if (f >= CF_PRIVATEFIRST && f <= CF_PRIVATELAST)
        return;
    if (f == CF_METAFILEPICT)
        DeletePictureMetafile(HGLOBAL::FromValue(h.Value()));
    if (IsGdiFormat(f))
        DeleteObject(HGDIOBJ::FromValue(h.Value()));
    else
        GlobalFree(HGLOBAL::FromValue(h.Value()));
}

bool OpenedByMe(const Clip &c) { return c.open && c.open_tid == std::this_thread::get_id(); }

Entry *Find(Clip &c, UINT f) {
    for (Entry &e : c.entries)
        if (e.format == f)
            return &e;
    return nullptr;
}

} // namespace

namespace kst::user {

void ClipboardWindowDestroying(HWND h) {
    bool promised = false;
    {
        Clip &c = C();
        std::lock_guard<std::mutex> lock(c.mu);
        if (c.owner == h)
            for (const auto &e : c.entries)
                promised |= !e.data;
    }
    // Sent unlocked: the owner opens the clipboard and sets its data.
    if (promised)
        SendMessageA(h, WM_RENDERALLFORMATS, 0, 0);
}

void ClipboardWindowGone(HWND h) {
    Clip &c = C();
    std::lock_guard<std::mutex> lock(c.mu);
    if (c.owner == h) {
        c.owner = HWND();
        for (size_t i = 0; i < c.entries.size();) {
            if (!c.entries[i].data)
                c.entries.erase(c.entries.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }
    if (c.open && c.open_hwnd == h)
        c.open_hwnd = HWND();
    if (c.viewer == h)
        c.viewer = HWND();
}

} // namespace kst::user

BOOL OpenClipboard(HWND hwnd) {
    Clip &c = C();
    std::lock_guard<std::mutex> lock(c.mu);
    if (c.open && c.open_tid != std::this_thread::get_id()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!c.open)
        c.changed = false;
    c.open = true;
    c.open_tid = std::this_thread::get_id();
    c.open_hwnd = hwnd;
    return TRUE;
}

BOOL CloseClipboard(void) {
    Clip &c = C();
    HWND viewer;
    {
        std::lock_guard<std::mutex> lock(c.mu);
        if (!OpenedByMe(c)) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return FALSE;
        }
        c.open = false;
        c.open_hwnd = HWND();
        if (c.changed)
            viewer = c.viewer;
        c.changed = false;
    }
    if (viewer && IsWindow(viewer))
        SendMessageA(viewer, WM_DRAWCLIPBOARD, 0, 0);
    return TRUE;
}

BOOL EmptyClipboard(void) {
    Clip &c = C();
    HWND old_owner;
    {
        std::lock_guard<std::mutex> lock(c.mu);
        if (!OpenedByMe(c)) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return FALSE;
        }
        old_owner = c.owner;
    }
    // The old owner frees what it kept for the clipboard.
    if (old_owner && IsWindow(old_owner))
        SendMessageA(old_owner, WM_DESTROYCLIPBOARD, 0, 0);
    std::vector<Entry> gone;
    {
        std::lock_guard<std::mutex> lock(c.mu);
        gone.swap(c.entries);
        c.owner = c.open_hwnd;
        c.changed = true;
    }
    for (const Entry &e : gone)
        FreeData(e.format, e.data);
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    Clip &c = C();
    if (!format) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HANDLE();
    }
    HANDLE old;
    {
        std::lock_guard<std::mutex> lock(c.mu);
        if (!OpenedByMe(c) && c.rendering == 0) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return HANDLE();
        }
        // A promise needs an owner to keep it.
        if (!data && !c.owner) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return HANDLE();
        }
        if (Entry *e = Find(c, format)) {
            old = e->data;
            e->data = data;
        } else {
            c.entries.push_back({format, data});
        }
        if (c.rendering == 0) // a promise kept is no change of contents
            c.changed = true;
    }
    if (old && old != data)
        FreeData(format, old);
    return data;
}

HANDLE GetClipboardData(UINT format) {
    Clip &c = C();
    HWND owner;
    {
        std::lock_guard<std::mutex> lock(c.mu);
        if (!OpenedByMe(c)) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return HANDLE();
        }
        Entry *e = Find(c, format);
        if (!e) {
            SetLastError(ERROR_NOT_FOUND);
            return HANDLE();
        }
        if (e->data)
            return e->data;
        owner = c.owner;
        c.rendering++;
    }
    // The owner renders, on its own thread perhaps: SetClipboardData is
    // allowed there, unopened, while this send lasts.
    if (owner && IsWindow(owner))
        SendMessageA(owner, WM_RENDERFORMAT, format, 0);
    std::lock_guard<std::mutex> lock(c.mu);
    c.rendering--;
    Entry *e = Find(c, format);
    if (!e || !e->data) {
        SetLastError(ERROR_NOT_FOUND);
        return HANDLE();
    }
    return e->data;
}

UINT RegisterClipboardFormatA(LPCSTR name) { return RegisterWindowMessageA(name); }

int GetClipboardFormatNameA(UINT format, LPSTR buf, int size) {
    if (!buf || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    buf[0] = '\0';
    if (format < MAXINTATOM || format > 0xFFFF) { // the predefined formats have no names
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return static_cast<int>(GlobalGetAtomNameA(static_cast<ATOM>(format), buf, size));
}

UINT EnumClipboardFormats(UINT format) {
    Clip &c = C();
    std::lock_guard<std::mutex> lock(c.mu);
    if (!OpenedByMe(c)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    if (format == 0)
        return c.entries.empty() ? 0 : c.entries.front().format;
    for (size_t i = 0; i < c.entries.size(); ++i)
        if (c.entries[i].format == format)
            return i + 1 < c.entries.size() ? c.entries[i + 1].format : 0;
    return 0;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    Clip &c = C();
    std::lock_guard<std::mutex> lock(c.mu);
    return Find(c, format) != nullptr;
}

int CountClipboardFormats(void) {
    Clip &c = C();
    std::lock_guard<std::mutex> lock(c.mu);
    return static_cast<int>(c.entries.size());
}

HWND GetClipboardOwner(void) {
    Clip &c = C();
    std::lock_guard<std::mutex> lock(c.mu);
    return c.owner;
}

HWND GetOpenClipboardWindow(void) {
    Clip &c = C();
    std::lock_guard<std::mutex> lock(c.mu);
    return c.open ? c.open_hwnd : HWND();
}

HWND SetClipboardViewer(HWND hwnd) {
    Clip &c = C();
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return HWND();
    }
    HWND next;
    {
        std::lock_guard<std::mutex> lock(c.mu);
        next = c.viewer;
        c.viewer = hwnd;
    }
    // The new head draws at once; it keeps `next` to pass messages on.
    SendMessageA(hwnd, WM_DRAWCLIPBOARD, 0, 0);
    return next;
}

HWND GetClipboardViewer(void) {
    Clip &c = C();
    std::lock_guard<std::mutex> lock(c.mu);
    return c.viewer;
}

BOOL ChangeClipboardChain(HWND remove, HWND next) {
    Clip &c = C();
    HWND head;
    {
        std::lock_guard<std::mutex> lock(c.mu);
        head = c.viewer;
        if (head == remove) {
            c.viewer = next;
            return TRUE;
        }
    }
    // Each viewer passes the news along the chain; the one before `remove`
    // takes `next` as its successor.
    if (head && IsWindow(head))
        SendMessageA(head, WM_CHANGECBCHAIN, remove.Value(), static_cast<LPARAM>(next.Value()));
    return TRUE;
}
