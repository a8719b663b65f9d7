// Document window redraw, saving and closing.
#include "kestrane/viewsvc/docclose.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/res/kestrane_view_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/childframe.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/locked_block.h"
#include "platform/kernel/memory.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr const char *kDocumentFilter = "Kestrane Documents (*.ksr)\0*.ksr\0All Files (*.*)\0*.*\0";
constexpr const char *kDocumentExtension = "ksr";
constexpr int kPropertyAtomA = 11, kPropertyAtomB = 24; // main-frame properties that keep 1550 back

bool Ready(int flags) {
    return !ViewServices().checkDataReady || ViewServices().checkDataReady(AppState().currentViewDataHandle, flags);
}

bool Prepare(int mode, int a, int b) {
    return !ViewServices().prepareViewSwitch || ViewServices().prepareViewSwitch(mode, a, b);
}

// Dispatches messages until painting is no longer suspended, or the window
// is gone.
void WaitWhileSuspended(HWND window, HGLOBAL handle) {
    for (;;) {
        if (!IsWindow(window) || GetWindowDocumentData(window) != handle)
            return;
        {
            kst::Locked<DocumentData> d(handle);
            if (!d || !(d->displayFlags & kDisplayRedrawSuspended))
                return;
        }
        MSG msg;
        if (!GetMessageA(&msg, HWND(), 0, 0)) {
            PostQuitMessage(int(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void ReportError(int32_t code, const char *name) {
    DbErrorRecord record;
    record.code = code;
    record.fieldName = name;
    ReportDbError(&record);
}

bool OtherDocumentWindow(HWND frame) {
    HWND client = AppState().mdiClient;
    if (!client)
        return false;
    for (HWND child = GetWindow(client, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child != frame && GetWindowDocumentData(child))
            return true;
    }
    return false;
}

} // namespace

int EnableDocumentRedraw(HWND window, int enable) {
    HGLOBAL handle = GetWindowDocumentData(window);
    kst::Locked<DocumentData> d(handle);
    if (!d)
        return 0;
    if (!enable) {
        d->displayFlags |= kDisplayRedrawSuspended;
        return 1;
    }
    d->displayFlags &= uint16_t(~kDisplayRedrawSuspended);
    if (d->pendingUpdateRgn && AppState().collectUpdates == 0) {
        HRGN region = HRGN::FromValue(d->pendingUpdateRgn.Value());
        InvalidateRgn(window, region, TRUE);
        DeleteObject(region);
        d->pendingUpdateRgn = HANDLE();
    }
    return 1;
}

void AccumulateUpdateArea(HWND window) {
    kst::Locked<DocumentData> d(GetWindowDocumentData(window));
    if (!d)
        return;
    HRGN fetched = CreateRectRgn(0, 0, 0, 0);
    if (!fetched)
        return;
    if (GetUpdateRgn(window, fetched, TRUE) == ERROR) {
        DeleteObject(fetched);
        return;
    }
    if (d->pendingUpdateRgn) {
        HRGN pending = HRGN::FromValue(d->pendingUpdateRgn.Value());
        HRGN both = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(both, pending, fetched, RGN_OR);
        DeleteObject(pending);
        DeleteObject(fetched);
        d->pendingUpdateRgn = HANDLE::FromValue(both.Value());
    } else {
        d->pendingUpdateRgn = HANDLE::FromValue(fetched.Value());
    }
}

int QueryCloseDocumentWindow(HWND window) {
    HGLOBAL handle = GetWindowDocumentData(window);
    AJoin *join = nullptr;
    {
        kst::Locked<DocumentData> d(handle);
        if (d)
            join = d->join;
    }
    if (join && ViewServices().recordDocumentClose)
        ViewServices().recordDocumentClose(join);
    if (handle && join) {
        WaitWhileSuspended(window, handle);
        if (!IsWindow(window))
            return 0;
        ActivateDocumentWindow(window);
        if (!Prepare(1, 1, 0))
            return 0;
        if (ViewServices().runCloseMacro) {
            ViewServices().runCloseMacro(join);
            // The macro may have closed the window itself.
            if (!IsWindow(window) || GetWindowDocumentData(window) != handle)
                return 0;
            ActivateDocumentWindow(window);
        }
        if (join->changed && !(join->flags & kJoinFlagNoDeferredLoading)) {
            const int answer = ShowMessageById(IDS_SAVE_CHANGES, MB_YESNOCANCEL | MB_ICONQUESTION,
                                               static_cast<const char *>(join->name));
            if (answer == IDCANCEL)
                return 0;
            if (answer == IDYES) {
                const int saved = (join->flags & kJoinFlagTemporaryCopies) ? SaveDocumentWindowWithTables(window)
                                                                           : SaveDocumentWindowAs(window, 0);
                if (!saved)
                    return 0;
            }
        }
    }
    const int available = ViewServices().isCommandAvailable ? ViewServices().isCommandAvailable(IDM_BROWSE_MODE) : 1;
    if (available && AppState().mainFrame)
        SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_BROWSE_MODE, 0);
    else if (ViewServices().selectIconSet)
        ViewServices().selectIconSet(kIconSetNoView);
    return 1;
}

int SaveDocumentWindowWithTables(HWND window) {
    // The copy of the tables beside the document comes with the data-source
    // dialogs' save; until then the document alone is saved.
    return SaveDocumentWindowAs(window, 0);
}

std::string ProposedDocumentPath(const ADocumentFile *doc, AJoin *join) {
    if (!doc->path.empty())
        return doc->path;
    // Untitled: the proposed name in the folder of the first table. The
    // proposed name may come as a full name (made in the folder current
    // then): only its file name is taken.
    std::string folder;
    if (ATableDescriptor *t = JoinGetTable(join, 1)) {
        const std::string table = t->path;
        const size_t slash = table.find_last_of("/\\");
        if (slash != std::string::npos)
            folder = table.substr(0, slash + 1);
    }
    std::string name = join->name;
    if (const size_t cut = name.find_last_of("/\\"); cut != std::string::npos && !folder.empty())
        name = name.substr(cut + 1);
    return folder + name;
}

int SaveDocumentWindowAs(HWND window, int chooseName) {
    ActivateDocumentWindow(window);
    DocumentData *d = Doc();
    if (!d || !d->join)
        return 0;
    AJoin *join = d->join;
    if (!Ready(1))
        return 0;
    if ((d->modeWord & kModeDesign) && ViewServices().endActiveObjectEdit)
        ViewServices().endActiveObjectEdit();
    ADocumentFile *doc = ViewServices().documentFileOf ? ViewServices().documentFileOf(join) : nullptr;
    if (!doc)
        return 0;
    std::string target = doc->path;
    bool chosen = false;
    if (chooseName || !(join->formatByte & 1) || join->renameFlag || target.empty()) {
        char path[MAX_PATH + 1] = "";
        std::snprintf(path, sizeof path, "%s", ProposedDocumentPath(doc, join).c_str());
        if (ViewServices().chooseDocumentSaveName) {
            if (!ViewServices().chooseDocumentSaveName(path, sizeof path))
                return 0;
        } else {
            OPENFILENAMEA ofn{};
            ofn.lStructSize = sizeof ofn;
            ofn.hwndOwner = AppState().mainFrame;
            ofn.lpstrFilter = kDocumentFilter;
            ofn.lpstrFile = path;
            ofn.nMaxFile = sizeof path;
            ofn.lpstrDefExt = kDocumentExtension;
            ofn.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
            if (!GetSaveFileNameA(&ofn))
                return 0;
        }
        if (join->renameFlag && strcasecmp(path, doc->path.c_str()) == 0) {
            ReportError(kSameNameError, path);
            return 0;
        }
        target = path;
        chosen = true;
    }
    // The file becomes recent once it is written (a save that fails or is
    // refused leaves no entry for a file that does not exist).
    auto becomeRecent = [&target] {
        if (ViewServices().addRecentFile)
            ViewServices().addRecentFile(target.c_str());
    };
    HGLOBAL viewHandle = d->currentView;
    if (auto *view = viewHandle ? static_cast<ViewData *>(GlobalLock(viewHandle)) : nullptr) {
        view->savedFormPage = d->currentFormPage;
        GlobalUnlock(viewHandle);
    }
    if (ViewServices().commitCurrentRecord && (d->modeWord & kModeFind))
        ViewServices().commitCurrentRecord(1, 2);
    // The current view is stored by its place in the join's list.
    if (viewHandle) {
        const int32_t index = JoinGetViewIndex(join, viewHandle.Value());
        doc->settings.currentView = uint16_t(index > 0 ? index - 1 : 0);
    }
    // File > Save As offers the table copies; Save of an untitled document
    // writes the document alone.
    if (chooseName && chosen && ViewServices().writeDocumentAs) {
        if (!ViewServices().writeDocumentAs(doc, target.c_str()))
            return 0;
        becomeRecent();
        SetDocumentView(GetWindowDocumentData(window), viewHandle, 1);
        return 1;
    }
    const int32_t rc = SaveDocumentFile(doc, target.c_str());
    if (rc == kDocFileInUse) {
        ShowMessageById(IDS_FILE_IN_USE, MB_OK | MB_ICONHAND, target.c_str());
        return 0;
    }
    if (rc == kDocFileIncomplete && ViewServices().reportUnsavableDocument) {
        // What could not be read would be lost: the document says why.
        ViewServices().reportUnsavableDocument(join);
        return 0;
    }
    if (rc != 0) {
        ReportError(kCannotSaveError, target.c_str());
        return 0;
    }
    becomeRecent();
    HGLOBAL self = GetWindowDocumentData(window);
    SetDocumentView(self, viewHandle, 1);
    return 1;
}

int CloseDocumentWindow(HWND window) {
    HWND main = AppState().mainFrame;
    if (main)
        SetPropA(main, kWindowGoingProperty, HANDLE(window.Value()));
    HWND frame = FrameOfViewWindow(window);
    if (!frame)
        frame = window;
    HGLOBAL handle = GetWindowDocumentData(window);
    if (!handle) {
        // A window that never held a document (one whose making failed)
        // leaves the main frame as it is.
        if (main)
            RemovePropA(main, kWindowGoingProperty);
        return 1;
    }
    AJoin *join = nullptr;
    {
        ActivateDocumentWindow(window);
        if (WindowHasDocumentView(window) && !Prepare(2, 0, 0)) {
            if (main)
                RemovePropA(main, kWindowGoingProperty);
            return 0;
        }
        kst::Locked<DocumentData> d(handle);
        if (d)
            join = d->join;
    }
    const bool last = join && CountDocumentsOfJoin(join) <= 1;
    const bool others = OtherDocumentWindow(frame);
    if (handle) {
        if (AppState().activeViewWindow == window)
            AppState().activeViewWindow = HWND();
        ReleaseCurrentDocument();
        FreeDocumentData(handle);
    }
    if (ViewServices().documentWindowClosed)
        ViewServices().documentWindowClosed(frame, last ? join : nullptr);
    if (others) {
        if (ViewServices().requestMenuBarRebuild)
            ViewServices().requestMenuBarRebuild();
    } else if (main) {
        if (ViewServices().selectIconSet)
            ViewServices().selectIconSet(kIconSetNoView);
        if (ViewServices().requestMenuBarRebuild)
            ViewServices().requestMenuBarRebuild();
        char title[kChildTitleMax + 1];
        if (LoadResString(IDS_NO_DOCUMENT_TITLE, title, sizeof title))
            SetWindowTextA(main, title);
    }
    ResetDrawingObjects();
    if (!others && main && !GetPropA(main, MAKEINTATOM(kPropertyAtomA)) && !GetPropA(main, MAKEINTATOM(kPropertyAtomB)))
        PostMessageA(main, WM_COMMAND, IDM_LAST_DOCUMENT_CLOSED,
                     LPARAM(GetDlgItem(main, int(IDM_LAST_DOCUMENT_CLOSED)).Value()));
    if (main)
        RemovePropA(main, kWindowGoingProperty);
    return 1;
}
