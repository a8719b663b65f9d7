// The clipboard exchange with other X clients, through the CLIPBOARD
// selection.
//
// A hidden window of the backend's thread sits in the clipboard viewer
// chain. When a program of ours puts text on the clipboard, the backend takes
// the selection and answers other clients' requests from the clipboard
// (TARGETS, UTF8_STRING, TEXT, STRING). When another client takes the
// selection, the hidden window empties the clipboard and promises CF_TEXT;
// the text is fetched from that client (UTF8_STRING, else STRING) when a
// program asks for it (WM_RENDERFORMAT).
//
// Registered formats (0xC000 and up) that hold a memory block travel too, as
// targets named like the format: a program of ours that puts one there makes
// the selection ours and the block is given as it is; when another client
// takes the selection, each of its targets whose name is a format registered
// in this process is promised beside the text and fetched on demand. So two
// running programs of ours exchange their private formats.
//
// Text and blocks go both ways in one piece or in increments (INCR): we give
// data larger than kIncrAbove in pieces of that size, each when the requestor
// has deleted the one before; we take up to kMaxTextBytes.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/base/atom.h"
#include "platform/base/error.h"
#include "platform/x11/x11_private.h"
#include "platform/x11/x11_text.h"
#include "platform/kernel/memory.h"

#include <X11/extensions/Xfixes.h>
#undef None

namespace kst::x11 {

namespace {

constexpr const char *kClassName = "KstX11Clipboard";
// How long a request for another client's text, or one increment of it,
// may take.
constexpr int kConvertTimeoutMs = 2000;
// The largest text taken from another client.
constexpr size_t kMaxTextBytes = 64u << 20;
// Texts given larger than this go in increments of this size.
constexpr size_t kIncrAbove = 256u << 10;
// An increment transfer whose requestor has taken nothing for this long is
// given up.
constexpr uint64_t kIncrIdleMs = 10000;
// The most targets of another client looked at for formats of ours.
constexpr long kMaxTargets = 256;
// Registered formats take the numbers from here up.
constexpr UINT kFirstRegisteredFormat = 0xC000;

// A text being given in increments.
struct Outgoing {
    Window requestor;
    Atom property;
    Atom type;
    std::string data;
    size_t offset = 0;
    uint64_t last = 0; // steady-clock milliseconds of the last piece
};

struct ClipExchange {
    HWND hwnd;
    HWND next_viewer;
    Window xwin = 0;
    bool own_selection = false; // the X selection is ours
    bool fixes = false;         // the server tells us of every new owner
    int fixes_event_base = 0;
    std::vector<Outgoing> outgoing;
    std::vector<UINT> promised; // registered formats promised for another client
};

uint64_t SteadyMs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

ClipExchange g_clip;

// Opens the clipboard, waiting a little for another thread to close it.
// Messages sent here meanwhile are answered: the thread that has the
// clipboard open may be asking this one to render.
bool OpenWithRetry() {
    for (int i = 0; i < 200; ++i) {
        if (OpenClipboard(g_clip.hwnd))
            return true;
        MSG m;
        PeekMessageA(&m, HWND(), kNoMessage, kNoMessage, PM_NOREMOVE);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The clipboard's CF_TEXT, bounded by its block's size.
bool ReadClipboardText(std::string *out) {
    if (!OpenWithRetry())
        return false;
    bool ok = false;
    HANDLE h = GetClipboardData(CF_TEXT);
    if (h) {
        HGLOBAL g = HGLOBAL::FromValue(h.Value());
        const char *p = static_cast<const char *>(GlobalLock(g));
        if (p) {
            size_t size = GlobalSize(g);
            size_t n = 0;
            while (n < size && p[n])
                ++n;
            out->assign(p, n);
            GlobalUnlock(g);
            ok = true;
        }
    }
    CloseClipboard();
    return ok;
}

bool IsRegisteredFormat(UINT format) { return format >= kFirstRegisteredFormat && format <= 0xFFFF; }

std::string FormatName(UINT format) {
    char name[256];
    int n = GetClipboardFormatNameA(format, name, sizeof name);
    return n > 0 ? std::string(name, static_cast<size_t>(n)) : std::string();
}

// The registered formats on the clipboard, with their names.
std::vector<std::pair<UINT, std::string>> RegisteredFormatsOnClipboard() {
    std::vector<std::pair<UINT, std::string>> out;
    if (!OpenWithRetry())
        return out;
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f))
        if (IsRegisteredFormat(f))
            if (std::string name = FormatName(f); !name.empty())
                out.emplace_back(f, std::move(name));
    CloseClipboard();
    return out;
}

// The bytes of a registered format's memory block on the clipboard.
bool ReadClipboardBlock(UINT format, std::string *out) {
    if (!OpenWithRetry())
        return false;
    bool ok = false;
    if (HANDLE h = GetClipboardData(format)) {
        HGLOBAL g = HGLOBAL::FromValue(h.Value());
        const size_t size = GlobalSize(g);
        if (const char *p = static_cast<const char *>(GlobalLock(g))) {
            out->assign(p, size);
            GlobalUnlock(g);
            ok = true;
        }
    }
    CloseClipboard();
    return ok;
}

size_t MaxPropertyBytes() {
    X11State &s = St();
    long units = XExtendedMaxRequestSize(s.dpy);
    if (units <= 0)
        units = XMaxRequestSize(s.dpy);
    return units > 64 ? static_cast<size_t>(units) * 4 - 256 : 0;
}

// The size of the pieces of a text given in increments (and the largest
// given in one).
size_t PieceBytes() { return std::min(kIncrAbove, MaxPropertyBytes()); }

void TakePromise();

// The clipboard changed: when a program of ours has put text there, the
// selection becomes ours.
void OnClipboardChanged() {
    X11State &s = St();
    if (GetClipboardOwner() == g_clip.hwnd && g_clip.hwnd)
        return; // our own promise of another client's text
    if (IsClipboardFormatAvailable(CF_TEXT) || !RegisteredFormatsOnClipboard().empty()) {
        XSetSelectionOwner(s.dpy, s.clipboard, g_clip.xwin, CurrentTime);
        g_clip.own_selection = XGetSelectionOwner(s.dpy, s.clipboard) == g_clip.xwin;
    } else if (g_clip.own_selection) {
        XSetSelectionOwner(s.dpy, s.clipboard, kNone, CurrentTime);
        g_clip.own_selection = false;
    }
    XFlush(s.dpy);
}

// Waits for the answer to our XConvertSelection.
bool WaitForSelection(XSelectionEvent *out) {
    X11State &s = St();
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConvertTimeoutMs);
    XFlush(s.dpy);
    while (std::chrono::steady_clock::now() < until) {
        XEvent ev;
        if (XCheckTypedWindowEvent(s.dpy, g_clip.xwin, SelectionNotify, &ev)) {
            *out = ev.xselection;
            return true;
        }
        pollfd fd{ConnectionNumber(s.dpy), POLLIN, 0};
        poll(&fd, 1, 10);
    }
    return false;
}

// Waits until our selection property gets a new value.
bool WaitForNewValue() {
    X11State &s = St();
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConvertTimeoutMs);
    XFlush(s.dpy);
    while (std::chrono::steady_clock::now() < until) {
        XEvent ev;
        while (XCheckTypedWindowEvent(s.dpy, g_clip.xwin, PropertyNotify, &ev))
            if (ev.xproperty.atom == s.sel_property && ev.xproperty.state == PropertyNewValue)
                return true;
        pollfd fd{ConnectionNumber(s.dpy), POLLIN, 0};
        poll(&fd, 1, 10);
    }
    return false;
}

// Reads and deletes our selection property. False when it is not there (a
// value already read) or is not 8-bit text of one piece.
bool TakeProperty(std::string *bytes, Atom *type) {
    X11State &s = St();
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    long max_units = static_cast<long>(MaxPropertyBytes() / 4);
    *type = kNone;
    if (XGetWindowProperty(s.dpy, g_clip.xwin, s.sel_property, 0, max_units, True, AnyPropertyType, type, &format, &n,
                           &after, &data) != Success)
        return false;
    bool ok = *type != kNone && after == 0 && (format == 8 || *type == s.incr);
    if (ok && format == 8)
        bytes->assign(reinterpret_cast<const char *>(data), n);
    if (data)
        XFree(data);
    return ok;
}

// The increments of an INCR transfer, which deleting the INCR property
// started: each new value is the next piece, an empty one the end.
bool TakeIncrements(std::string *bytes, Atom *type) {
    bytes->clear();
    for (;;) {
        if (!WaitForNewValue())
            return false;
        std::string piece;
        Atom piece_type;
        if (!TakeProperty(&piece, &piece_type))
            continue; // a value already taken (the INCR property itself)
        if (piece.empty()) {
            *type = piece_type;
            return true;
        }
        if (bytes->size() + piece.size() > kMaxTextBytes) {
            std::fprintf(stderr, "x11: the clipboard text is too large to take\n");
            return false;
        }
        bytes->append(piece);
    }
}

// Asks the selection's owner for its text as `target`; the bytes and their
// type go to *bytes and *type.
bool Convert(Atom target, std::string *bytes, Atom *type) {
    X11State &s = St();
    XEvent stale; // notices of earlier transfers
    while (XCheckTypedWindowEvent(s.dpy, g_clip.xwin, PropertyNotify, &stale)) {
    }
    XDeleteProperty(s.dpy, g_clip.xwin, s.sel_property);
    XConvertSelection(s.dpy, s.clipboard, target, s.sel_property, g_clip.xwin, CurrentTime);
    XSelectionEvent ev{};
    if (!WaitForSelection(&ev) || ev.property == kNone)
        return false;
    if (!TakeProperty(bytes, type))
        return false;
    if (*type == s.incr)
        return TakeIncrements(bytes, type);
    return true;
}

// The bytes in a new memory block on the clipboard as the format.
void SetClipboardBytes(UINT format, const std::string &bytes) {
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!g)
        return;
    char *p = static_cast<char *>(GlobalLock(g));
    if (!p) {
        GlobalFree(g);
        return;
    }
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(g);
    if (!SetClipboardData(format, HANDLE::FromValue(g.Value())))
        GlobalFree(g);
}

// WM_RENDERFORMAT for CF_TEXT: the text of the selection's owner.
void RenderText() {
    X11State &s = St();
    std::string bytes, ansi;
    Atom type = 0;
    if (Convert(s.utf8_string, &bytes, &type) && type == s.utf8_string) {
        ansi = KstX11TextFromUtf8(bytes.data(), bytes.size());
    } else if (Convert(XA_STRING, &bytes, &type) && type == XA_STRING) {
        std::string utf8; // ISO 8859-1 bytes are their own code points
        for (unsigned char c : bytes) {
            if (c < 0x80) {
                utf8.push_back(static_cast<char>(c));
            } else {
                utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
                utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
        ansi = KstX11TextFromUtf8(utf8.data(), utf8.size());
    } else {
        return; // no text to be had: the clipboard gives none
    }
    ansi.push_back('\0');
    SetClipboardBytes(CF_TEXT, ansi);
}

// The targets the selection's owner offers (at most kMaxTargets).
std::vector<Atom> OwnerTargets() {
    X11State &s = St();
    std::vector<Atom> out;
    XEvent stale;
    while (XCheckTypedWindowEvent(s.dpy, g_clip.xwin, PropertyNotify, &stale)) {
    }
    XDeleteProperty(s.dpy, g_clip.xwin, s.sel_property);
    XConvertSelection(s.dpy, s.clipboard, s.targets, s.sel_property, g_clip.xwin, CurrentTime);
    XSelectionEvent ev{};
    if (!WaitForSelection(&ev) || ev.property == kNone)
        return out;
    Atom type = kNone;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(s.dpy, g_clip.xwin, s.sel_property, 0, kMaxTargets, True, XA_ATOM, &type, &format, &n,
                           &after, &data) == Success &&
        type == XA_ATOM && format == 32 && data) {
        const auto *atoms = reinterpret_cast<const Atom *>(data); // 32-bit items come as longs
        out.assign(atoms, atoms + n);
    }
    if (data)
        XFree(data);
    return out;
}

// The registered formats of this process among the owner's targets.
std::vector<UINT> OwnerFormats() {
    X11State &s = St();
    std::vector<UINT> formats;
    std::vector<Atom> targets = OwnerTargets();
    for (Atom a : targets) {
        if (a == s.targets || a == s.utf8_string || a == s.text || a == XA_STRING)
            continue;
        char *name = XGetAtomName(s.dpy, a);
        if (!name)
            continue;
        const ATOM format = GlobalFindAtomA(name); // never registers a name
        XFree(name);
        if (IsRegisteredFormat(format) && std::find(formats.begin(), formats.end(), format) == formats.end())
            formats.push_back(format);
    }
    return formats;
}

// Another client has the selection: the clipboard promises its text and
// the formats of ours it offers.
void TakePromise() {
    std::vector<UINT> formats = OwnerFormats();
    if (!OpenWithRetry())
        return;
    EmptyClipboard();
    SetClipboardData(CF_TEXT, HANDLE());
    for (UINT f : formats)
        SetClipboardData(f, HANDLE());
    g_clip.promised = std::move(formats);
    CloseClipboard();
}

// WM_RENDERFORMAT for a registered format: the owner's bytes as they are.
void RenderBlock(UINT format) {
    X11State &s = St();
    const std::string name = FormatName(format);
    if (name.empty())
        return;
    const Atom target = XInternAtom(s.dpy, name.c_str(), False);
    std::string bytes;
    Atom type = 0;
    if (!Convert(target, &bytes, &type) || type != target || bytes.empty())
        return; // nothing to be had: the clipboard gives none
    SetClipboardBytes(format, bytes);
}

LRESULT CALLBACK ClipProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_DRAWCLIPBOARD:
        OnClipboardChanged();
        if (g_clip.next_viewer)
            SendMessageA(g_clip.next_viewer, msg, wp, lp);
        return 0;
    case WM_CHANGECBCHAIN: {
        HWND removed = HWND::FromValue(static_cast<uint32_t>(wp));
        if (removed == g_clip.next_viewer)
            g_clip.next_viewer = HWND::FromValue(static_cast<uint32_t>(lp));
        else if (g_clip.next_viewer)
            SendMessageA(g_clip.next_viewer, msg, wp, lp);
        return 0;
    }
    case WM_RENDERFORMAT:
        if (wp == CF_TEXT)
            RenderText();
        else if (IsRegisteredFormat(static_cast<UINT>(wp)))
            RenderBlock(static_cast<UINT>(wp));
        return 0;
    case WM_RENDERALLFORMATS:
        if (OpenClipboard(h)) {
            if (GetClipboardOwner() == h) {
                RenderText();
                for (UINT f : g_clip.promised)
                    RenderBlock(f);
            }
            CloseClipboard();
        }
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

} // namespace

HWND ClipboardWindow() { return g_clip.hwnd; }

void ClipboardStart() {
    X11State &s = St();
    WNDCLASSA wc{};
    wc.lpfnWndProc = ClipProc;
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc); // already there when the backend starts again
    g_clip = ClipExchange{};
    g_clip.hwnd = CreateWindowExA(0, kClassName, "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr);
    g_clip.xwin = XCreateSimpleWindow(s.dpy, s.root, -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(s.dpy, g_clip.xwin, PropertyChangeMask); // INCR transfers
    int error_base;
    if (XFixesQueryExtension(s.dpy, &g_clip.fixes_event_base, &error_base)) {
        g_clip.fixes = true;
        XFixesSelectSelectionInput(s.dpy, g_clip.xwin, s.clipboard, XFixesSetSelectionOwnerNotifyMask);
    }
    if (!g_clip.hwnd)
        return;
    g_clip.next_viewer = SetClipboardViewer(g_clip.hwnd);
    Window owner = XGetSelectionOwner(s.dpy, s.clipboard);
    if (!IsClipboardFormatAvailable(CF_TEXT) && owner != kNone && owner != g_clip.xwin)
        TakePromise();
}

void ClipboardStop() {
    X11State &s = St();
    if (g_clip.hwnd) {
        ChangeClipboardChain(g_clip.hwnd, g_clip.next_viewer);
        DestroyWindow(g_clip.hwnd); // a promise still open is kept first (WM_RENDERALLFORMATS)
    }
    if (g_clip.own_selection)
        XSetSelectionOwner(s.dpy, s.clipboard, kNone, CurrentTime);
    if (g_clip.xwin)
        XDestroyWindow(s.dpy, g_clip.xwin);
    g_clip = ClipExchange{};
}

void ClipboardSelectionClear(const XSelectionClearEvent &ev) {
    X11State &s = St();
    if (ev.selection != s.clipboard || ev.window != g_clip.xwin)
        return;
    g_clip.own_selection = false;
    if (!g_clip.fixes) // else the owner's notice does it
        TakePromise();
}

bool ClipboardOwnerEvent(const XEvent &ev) {
    X11State &s = St();
    if (!g_clip.fixes || ev.type != g_clip.fixes_event_base + XFixesSelectionNotify)
        return false;
    const auto &n = reinterpret_cast<const XFixesSelectionNotifyEvent &>(ev);
    // A new owner other than us: from one client to another as much as
    // from us, the clipboard now promises its text.
    if (n.selection == s.clipboard && n.owner != kNone && n.owner != g_clip.xwin) {
        g_clip.own_selection = false;
        TakePromise();
    }
    return true;
}

namespace {

// Gives `out` to the requestor in `prop`: in one piece, or in increments
// (the requestor deletes the INCR property to ask for the first piece, and
// each piece to ask for the next).
void GiveBytes(const XSelectionRequestEvent &ev, Atom prop, Atom type, std::string out) {
    X11State &s = St();
    if (out.size() <= PieceBytes()) {
        XChangeProperty(s.dpy, ev.requestor, prop, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(out.data()), static_cast<int>(out.size()));
        return;
    }
    XSelectInput(s.dpy, ev.requestor, PropertyChangeMask);
    long size = static_cast<long>(out.size());
    XChangeProperty(s.dpy, ev.requestor, prop, s.incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&size), 1);
    Outgoing o{ev.requestor, prop, type, std::move(out), 0, SteadyMs()};
    g_clip.outgoing.push_back(std::move(o));
}

// The registered format on the clipboard that a target names, or 0.
UINT FormatOfTarget(Atom target) {
    X11State &s = St();
    char *name = XGetAtomName(s.dpy, target);
    if (!name)
        return 0;
    const ATOM format = GlobalFindAtomA(name);
    XFree(name);
    return IsRegisteredFormat(format) && IsClipboardFormatAvailable(format) ? format : 0;
}

} // namespace

void ClipboardSelectionRequest(const XSelectionRequestEvent &ev) {
    X11State &s = St();
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = ev.requestor;
    reply.xselection.selection = ev.selection;
    reply.xselection.target = ev.target;
    reply.xselection.property = kNone;
    reply.xselection.time = ev.time;
    Atom prop = ev.property != kNone ? ev.property : ev.target; // obsolete clients name no property
    const bool text_target = ev.target == s.utf8_string || ev.target == s.text || ev.target == XA_STRING;
    if (ev.selection == s.clipboard && g_clip.own_selection) {
        if (ev.target == s.targets) {
            std::vector<Atom> list{s.targets};
            if (IsClipboardFormatAvailable(CF_TEXT))
                list.insert(list.end(), {s.utf8_string, s.text, XA_STRING});
            for (const auto &f : RegisteredFormatsOnClipboard())
                list.push_back(XInternAtom(s.dpy, f.second.c_str(), False));
            XChangeProperty(s.dpy, ev.requestor, prop, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char *>(list.data()), static_cast<int>(list.size()));
            reply.xselection.property = prop;
        } else if (text_target) {
            std::string ansi;
            if (ReadClipboardText(&ansi)) {
                bool latin = ev.target == XA_STRING;
                std::string out =
                    latin ? KstX11TextToLatin1(ansi.data(), ansi.size()) : KstX11TextToUtf8(ansi.data(), ansi.size());
                GiveBytes(ev, prop, latin ? XA_STRING : s.utf8_string, std::move(out));
                reply.xselection.property = prop;
            }
        } else if (UINT format = FormatOfTarget(ev.target)) {
            std::string block;
            if (ReadClipboardBlock(format, &block)) {
                GiveBytes(ev, prop, ev.target, std::move(block));
                reply.xselection.property = prop;
            }
        }
    }
    XSendEvent(s.dpy, ev.requestor, False, 0, &reply);
    XFlush(s.dpy);
}

bool ClipboardPropertyEvent(const XEvent &ev) {
    X11State &s = St();
    if (ev.type != PropertyNotify || g_clip.outgoing.empty())
        return false;
    uint64_t now = SteadyMs();
    bool ours = false;
    for (auto it = g_clip.outgoing.begin(); it != g_clip.outgoing.end();) {
        Outgoing &o = *it;
        if (o.requestor == ev.xproperty.window && o.property == ev.xproperty.atom &&
            ev.xproperty.state == PropertyDelete) {
            ours = true;
            size_t n = std::min(PieceBytes(), o.data.size() - o.offset);
            // The last piece is empty: the end of the text.
            XChangeProperty(s.dpy, o.requestor, o.property, o.type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(o.data.data() + o.offset), static_cast<int>(n));
            o.last = now;
            bool done = n == 0;
            o.offset += n;
            if (done) {
                XSelectInput(s.dpy, o.requestor, NoEventMask);
                it = g_clip.outgoing.erase(it);
                continue;
            }
        } else if (now - o.last > kIncrIdleMs) {
            XSelectInput(s.dpy, o.requestor, NoEventMask);
            it = g_clip.outgoing.erase(it);
            continue;
        }
        ++it;
    }
    if (ours)
        XFlush(s.dpy);
    return ours;
}

} // namespace kst::x11
