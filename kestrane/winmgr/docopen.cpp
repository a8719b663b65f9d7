// Opening a document into a window.
#include "kestrane/winmgr/docopen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_view_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/winmgr/winmgr_private.h"
#include "platform/user/dialog.h"
#include "platform/kernel/file.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

constexpr int kViewWindowId = 666;
constexpr int kOpenReadyFlags = 3;
constexpr int kFirstViewNameMax = 79;

// Frees a document whose window could not be made.
void Discard(ADocumentFile *doc) { FreeDocumentFile(doc); }

int32_t MessageForStatus(int32_t status) {
    switch (status) {
    case kDocFileNotDocument:
    case kDocFileTooNew:
        return IDS_NOT_A_DOCUMENT;
    case kDocFilePasswordDamaged:
        return IDS_PASSWORD_DAMAGED;
    default:
        return IDS_CANNOT_OPEN;
    }
}

class WaitCursor {
  public:
    WaitCursor() {
        if (WindowHooks().waitCursorOn)
            WindowHooks().waitCursorOn();
    }
    ~WaitCursor() {
        if (WindowHooks().waitCursorOff)
            WindowHooks().waitCursorOff();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

ShellWindowHooks &WindowHooks() { return WinMgr().windowHooks; }

namespace {

// Until the view windows of their own come, the program watches the stand-in
// document windows for what the chrome needs: the activation of a document
// window and the right button in its view.
LRESULT CALLBACK WatchedViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto &previous = WinMgr().watchedProcs;
    auto it = previous.find(window);
    WNDPROC next = it != previous.end() ? it->second : DefWindowProcA;
    if (message == WM_RBUTTONUP && WindowHooks().showViewContextMenu) {
        if (WindowHooks().activateViewWindow && AppState().activeViewWindow != window) {
            // The activation hands the keyboard to the document window; what
            // inside the view had it (a worksheet's grid) keeps it, so that
            // the keys after the menu still move and edit there.
            const HWND focus = GetFocus();
            WindowHooks().activateViewWindow(window, 0, 1);
            if (focus && (focus == window || IsChild(window, focus)) && GetFocus() != focus)
                SetFocus(focus);
        }
        WindowHooks().showViewContextMenu();
        return 0;
    }
    if (message == WM_NCDESTROY)
        previous.erase(window);
    return CallWindowProcA(next, window, message, wParam, lParam);
}

LRESULT CALLBACK WatchedFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto &previous = WinMgr().watchedProcs;
    auto it = previous.find(window);
    WNDPROC next = it != previous.end() ? it->second : DefWindowProcA;
    if (message == WM_NCDESTROY)
        previous.erase(window);
    LRESULT result = CallWindowProcA(next, window, message, wParam, lParam);
    // The frame keeps no keyboard of its own: the view's window takes it on.
    if (message == WM_SETFOCUS && GetFocus() == window && WindowHooks().focusDocumentWindow)
        WindowHooks().focusDocumentWindow(window, GetDlgItem(window, kViewWindowId));
    if (message == WM_MDIACTIVATE && HWND::FromValue(uint32_t(lParam)) == window && WindowHooks().activateViewWindow) {
        HWND view = GetDlgItem(window, kViewWindowId);
        WindowHooks().activateViewWindow(view ? view : window, 0, 1);
    }
    return result;
}

void Watch(HWND window, WNDPROC proc) {
    if (!window)
        return;
    auto previous = WNDPROC(SetWindowLongPtrA(window, GWLP_WNDPROC, LONG_PTR(proc)));
    WinMgr().watchedProcs[window] = previous;
}

// The loaded document in a document window of its own (path names it in
// messages and the recent files; null for a new document). Frees doc on
// failure. The frame, or null after a message.
HWND OpenDocumentWindow(ADocumentFile *doc, const char *path);

} // namespace

void WatchDocumentWindow(HWND frame, HWND view) {
    Watch(frame, WatchedFrameProc);
    Watch(view, WatchedViewProc);
}

// Opening a document, in this order: the document core reads the file (the
// join, the view records through their tag readers); the readiness check
// (passwords, tables) with flags 3; the document frame; the document data
// on its view window, bound to the join; the stored current view (the
// first view when the stored number names none), or a first form view for
// a document without views; that view shown in the window and the window
// made active; the recent-file entry. A failure undoes the steps made so
// far in reverse (closing the frame frees the data and the document),
// shows one message and leaves the file as it was: nothing is written.
HWND OpenDocumentFile(const char *path) {
    if (!path || !*path)
        return HWND();
    const ShellWindowHooks &h = WindowHooks();
    // A name that names no file (a mistyped command line, a recent file
    // moved away) is said so, by its name, before any reader guesses.
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        ShowMessageById(IDS_FILE_NOT_FOUND, MB_ICONEXCLAMATION, path);
        return HWND();
    }
    ADocumentFile *doc = nullptr;
    bool table = false;
    {
        WaitCursor wait;
        // A table file opens as a new untitled document over the table.
        constexpr int32_t kNotATable = 1;
        int32_t status = h.openTableDocument ? h.openTableDocument(path, &doc) : kNotATable;
        if (status == kNotATable)
            status = LoadDocumentFile(path, &doc);
        else if (status != 0 || !doc)
            return HWND(); // the table source said why
        else
            table = true;
        if (status != 0 || !doc) {
            ShowMessageById(MessageForStatus(status), MB_ICONEXCLAMATION, path);
            return HWND();
        }
    }
    AJoin *join = doc->join;
    HWND frame = OpenDocumentWindow(doc, path);
    // The table's own view (a host query's form) once its window is current;
    // when that fails the document goes again and the open fails.
    if (frame && table && h.tableDocumentShown && h.tableDocumentShown(join) == 1) {
        DestroyWindow(frame);
        ShowMessageById(IDS_CANNOT_OPEN, MB_ICONEXCLAMATION, path);
        return HWND();
    }
    return frame;
}

HWND OpenNewDocument() {
    ADocumentFile *doc = NewDocumentFile();
    if (!doc) {
        ShowMessageById(IDS_CANNOT_OPEN, MB_ICONEXCLAMATION, "");
        return HWND();
    }
    return OpenDocumentWindow(doc, nullptr);
}

HWND OpenStoredDocument(IStorage *root) {
    ADocumentFile *doc = nullptr;
    if (!root || LoadFromStorage(root, nullptr, &doc) != 0 || !doc)
        return HWND();
    return OpenDocumentWindow(doc, nullptr);
}

HWND OpenSpecDocument(TableOpenSpec *spec) {
    if (!spec || !spec->query)
        return HWND();
    ADocumentFile *doc = NewDocumentFile();
    if (!doc) {
        ShowMessageById(IDS_CANNOT_OPEN, MB_ICONEXCLAMATION, spec->name);
        return HWND();
    }
    constexpr TableID kFirstTable = 1;
    if (JoinSetupTable(doc->join, kFirstTable, spec->name, spec->query, spec->driverIndex, spec->connection, 0, 0,
                       spec->openOptions.word, 0) != 1) {
        FreeDocumentFile(doc);
        ShowMessageById(IDS_CANNOT_OPEN, MB_ICONEXCLAMATION, spec->name);
        return HWND();
    }
    spec->query = nullptr; // the document's from here
    // Named as the table was: its name without folder and extension.
    std::string name = spec->name;
    if (const size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    std::strncpy(doc->join->name, name.c_str(), sizeof doc->join->name - 1);
    if (spec->sqlText)
        JoinSetTableTexts(doc->join, kFirstTable, nullptr, spec->sqlText);
    return OpenDocumentWindow(doc, nullptr);
}

namespace {

HWND OpenDocumentWindow(ADocumentFile *doc, const char *path) {
    const ShellWindowHooks &h = WindowHooks();
    // An untitled new document is named by its join in messages.
    if (!path || !*path)
        path = doc->join->name;
    if (h.checkDataReady) {
        if (!h.checkDataReady(doc->join, kOpenReadyFlags)) {
            Discard(doc);
            return HWND();
        }
    } else if (JoinDocumentPart *part = JoinDocument(doc->join); part && !part->password.encoded.empty()) {
        // Without the password dialog a protected document is never opened
        // unchecked.
        Discard(doc);
        ShowMessageById(IDS_PASSWORD_DOCUMENT, MB_ICONEXCLAMATION, path);
        return HWND();
    }
    if (!h.createDocumentFrame || !h.createDocumentData || !h.bindDocumentData) {
        Discard(doc);
        ShowMessageById(IDS_CANNOT_OPEN, MB_ICONEXCLAMATION, path);
        return HWND();
    }
    HWND frame = h.createDocumentFrame(1);
    if (!frame) {
        Discard(doc);
        return HWND();
    }
    HWND view = GetDlgItem(frame, kViewWindowId);
    HWND target = view ? view : frame;
    HGLOBAL data = h.createDocumentData(target);
    if (!data) {
        Discard(doc);
        DestroyWindow(frame);
        ShowMessageById(IDS_CANNOT_OPEN, MB_ICONEXCLAMATION, path);
        return HWND();
    }
    // From here the window owns the document: closing it frees both.
    WinMgr().documents.push_back(doc);
    h.bindDocumentData(doc->join, target, HGLOBAL(), data);
    if (h.activateDocumentWindow)
        h.activateDocumentWindow(target);
    HGLOBAL shown;
    if (const int32_t views = JoinGetViewCount(doc->join); views > 0) {
        int32_t n = int32_t(doc->settings.currentView) + 1;
        if (n > views)
            n = 1;
        shown = HGLOBAL::FromValue(uint32_t(JoinGetView(doc->join, n)));
    } else if (h.createFirstView) {
        char name[kFirstViewNameMax + 1] = "";
        char format[kFirstViewNameMax + 1] = "";
        if (LoadResString(IDS_FIRST_VIEW_NAME, format, sizeof format))
            std::snprintf(name, sizeof name, format, 1);
        // The view made for showing the document is no change of it.
        const uint8_t changed = doc->join->changed;
        shown = h.createFirstView(target, name);
        doc->join->changed = changed;
    }
    if (!shown || (h.showDocumentView && !h.showDocumentView(target, data, shown))) {
        DestroyWindow(frame);
        ShowMessageById(IDS_CANNOT_OPEN, MB_ICONEXCLAMATION, path);
        return HWND();
    }
    ShowWindow(frame, SW_SHOW);
    WatchDocumentWindow(frame, view);
    if (h.activateViewWindow && view)
        h.activateViewWindow(view, 0, 1);
    // What this build could not read is said once; such a document is not saved.
    if (h.reportUnreadDocumentParts)
        h.reportUnreadDocumentParts(doc->join);
    // A new document has no file yet: it becomes recent when it is saved.
    if (!doc->path.empty() || GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
        AddRecentFileEntry(doc->path.empty() ? path : doc->path.c_str());
        if (HWND main = AppState().mainFrame)
            RefreshRecentFileEntries(GetMenu(main));
    }
    AppState().userControl = 1;
    if (h.documentShown)
        h.documentShown(doc->join);
    return frame;
}

} // namespace

ADocumentFile *FindOpenDocument(AJoin *join) {
    for (ADocumentFile *doc : WinMgr().documents) {
        if (doc->join == join)
            return doc;
    }
    return nullptr;
}

int OpenDocumentCount() { return int(WinMgr().documents.size()); }

ADocumentFile *OpenDocumentAt(int index) {
    const auto &documents = WinMgr().documents;
    return index >= 0 && size_t(index) < documents.size() ? documents[size_t(index)] : nullptr;
}

void DocumentWindowClosed(HWND frame, AJoin *join) {
    HWND active = AppState().activeViewWindow;
    if (active && (!IsWindow(active) || active == frame || IsChild(frame, active))) {
        AppState().activeViewWindow = HWND();
        if (WindowHooks().activateViewWindow)
            WindowHooks().activateViewWindow(HWND(), 0, 0);
    }
    auto &docs = WinMgr().documents;
    auto it = std::find_if(docs.begin(), docs.end(), [join](ADocumentFile *d) { return d->join == join; });
    if (it == docs.end())
        return;
    ADocumentFile *doc = *it;
    docs.erase(it);
    if (AppState().currentJoin == join)
        AppState().currentJoin = nullptr;
    FreeDocumentFile(doc);
}

void CloseAllDocuments() {
    auto docs = std::move(WinMgr().documents);
    WinMgr().documents.clear();
    for (ADocumentFile *doc : docs)
        FreeDocumentFile(doc);
    AppState().currentJoin = nullptr;
}
