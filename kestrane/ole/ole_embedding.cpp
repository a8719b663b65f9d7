// The document's side of an embedding (ole_embedding.h).
#include "kestrane/ole/ole_embedding.h"

#include <cstring>

#include "include/zvsqry01/driverinfo.h"
#include "kestrane/chrome/menu_bar.h"
#include "kestrane/chrome/menu_list.h"
#include "kestrane/chrome/status_bar.h"
#include "kestrane/ole/ole_document.h"
#include "kestrane/ole/ole_hatch.h"
#include "kestrane/ole/ole_server_private.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/scriptobj/application_classes.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/base/atom.h"
#include "platform/kernel/memory.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr char kShortcutAtom[] = "Cellix SHORTCUTS";
constexpr uint32_t kInitNewMinimumSize = 10;
constexpr size_t kInitNewHandleOffset = 6;
constexpr LONG kClipChildren = 0x02000000;
constexpr int kShowNoActivate = 5;
// The menu groups of the program in a shared menu (edit, object, help).
constexpr int kGroupEdit = 1, kGroupObject = 3, kGroupHelp = 5;

AOleDocument *EmbeddedDocumentOf(AOleServerObject *server) { return dynamic_cast<AOleDocument *>(server->Owner()); }
AJoin *EmbeddedJoinOf(AOleServerObject *server) {
    AOleDocument *d = EmbeddedDocumentOf(server);
    return d ? d->Join() : nullptr;
}

uint16_t Read16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t *p) { return uint32_t(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24)); }

// The set-up block another program left on the main window, opened as
// the document's first table through the driver of its kind.
bool OpenFromInitNewBlock(AJoin *join, HANDLE property) {
    InitNewRequest request;
    if (!ReadInitNewBlock(HGLOBAL::FromValue(property.Value()), &request) || request.setupText.empty())
        return false;
    int32_t driver = -1;
    const DriverInfo *drivers = AppState().driverTable;
    for (int32_t i = 0; drivers && i < AppState().driverCount; ++i)
        if (drivers[i].kind == request.driverKind)
            driver = i;
    if (driver < 0)
        return false;
    constexpr TableID kFirstTable = 1;
    return JoinSetupTable(join, kFirstTable, request.setupText.c_str(), nullptr, driver, nullptr, 0, 0, nullptr, 0) ==
           1;
}

} // namespace

bool ReadInitNewBlock(HGLOBAL block, InitNewRequest *out) {
    const SIZE_T room = block ? GlobalSize(block) : 0;
    if (room < kInitNewMinimumSize)
        return false;
    const auto *bytes = static_cast<const uint8_t *>(GlobalLock(block));
    if (!bytes)
        return false;
    const uint16_t size = Read16(bytes), kind = Read16(bytes + 2);
    const HGLOBAL setup = HGLOBAL::FromValue(Read32(bytes + kInitNewHandleOffset));
    GlobalUnlock(block);
    if (size < kInitNewMinimumSize || size > room || !setup)
        return false;
    const SIZE_T textRoom = GlobalSize(setup);
    const auto *text = textRoom ? static_cast<const char *>(GlobalLock(setup)) : nullptr;
    if (!text)
        return false;
    out->driverKind = kind;
    out->setupText.assign(text, strnlen(text, textRoom));
    GlobalUnlock(setup);
    return true;
}

int32_t DocumentInitNewEmbedding(AOleServerObject *doc) {
    AJoin *join = EmbeddedJoinOf(doc);
    const HWND main = AppState().mainFrame;
    const bool wasEnabled = main && IsWindowEnabled(main);
    if (main)
        EnableWindow(main, FALSE);
    bool ok = join != nullptr;
    const HANDLE property = main ? GetPropA(main, kInitNewProperty) : HANDLE();
    AOleServerObject *served = doc->served ? doc->served : doc;
    if (ok && property) {
        ok = OpenFromInitNewBlock(join, property);
    } else if (ok && GlobalFindAtomA(kShortcutAtom)) {
        // The spreadsheet product asks for a query: its connection is not
        // reachable here, and the untitled document stays as it is.
        served->embeddingContext = kEmbeddingSpreadsheetShortcut;
    }
    if (ok) {
        join->flags |= kJoinFlagEmbedded;
        doc->flags = uint16_t((doc->flags | kServerEmbedded) & ~kServerDead);
    } else {
        doc->flags = uint16_t((doc->flags | kServerDead) & ~kServerEmbedded);
    }
    if (main)
        EnableWindow(main, wasEnabled);
    return ok ? 1 : 0;
}

// ---- In place -----------------------------------------------------------------

HRESULT DocumentActivateInPlace(AOleServerObject *doc, IOleClientSite *site, int32_t ui, AOleServerObject *via) {
    (void)via;
    if (!site)
        return E_INVALIDARG;
    if (!doc->EnsureState())
        return E_FAIL;
    OleServerState *s = doc->State();
    if (s->inPlaceSite && ui && doc->hatch && doc->hatch->uiActive) {
        site->ShowObject();
        return S_OK;
    }
    const HWND main = AppState().mainFrame;
    if (main && IsWindowVisible(main))
        return E_FAIL;
    if (!s->inPlaceSite) {
        IOleInPlaceSite *inPlace = nullptr;
        if (HRESULT hr = site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void **>(&inPlace)); FAILED(hr))
            return hr;
        s->inPlaceSite = inPlace;
        HRESULT hr = inPlace->CanInPlaceActivate();
        if (hr == S_OK)
            hr = inPlace->OnInPlaceActivate();
        if (hr != S_OK) {
            inPlace->Release();
            s->inPlaceSite = nullptr;
            return hr;
        }
        HWND container{};
        inPlace->GetWindow(&container);
        RECT position{}, clip{};
        s->frameInfo = OLEINPLACEFRAMEINFO{};
        s->frameInfo.cb = sizeof(OLEINPLACEFRAMEINFO);
        hr = inPlace->GetWindowContext(&s->inPlaceFrame, &s->inPlaceDocument, &position, &clip, &s->frameInfo);
        if (FAILED(hr)) {
            inPlace->OnInPlaceDeactivate();
            inPlace->Release();
            s->inPlaceSite = nullptr;
            return hr;
        }
        const HWND view = AppState().currentViewWindow;
        doc->inPlaceParent = view ? GetParent(view) : HWND();
        if (!doc->hatch) {
            doc->hatch = std::make_unique<AOleHatchWindow>(AppState().programInstance);
            if (!doc->hatch->Create(doc->inPlaceParent ? doc->inPlaceParent : container, kHatchChildId,
                                    doc->inPlaceParent)) {
                doc->hatch.reset();
                inPlace->OnInPlaceDeactivate();
                inPlace->Release();
                s->inPlaceSite = nullptr;
                return E_FAIL;
            }
        }
        doc->hatch->SetOwnerWindow(doc->inPlaceParent);
        if (view) {
            const LONG style = GetWindowLongA(view, GWL_STYLE);
            if (!(style & kClipChildren))
                SetWindowLongA(view, GWL_STYLE, style | kClipChildren);
            doc->hatch->SetViewWindow(view);
        }
        AOleServerObject *served = doc->served ? doc->served : doc;
        doc->hatch->SetObjectRects(&position, &clip, served->Ops().GetPositionRect(served));
        const HWND hatch = doc->hatch->GetHatchWindow();
        SetParent(hatch, container);
        ShowWindow(hatch, kShowNoActivate);
        if (main)
            ShowWindow(main, SW_HIDE);
        doc->Notify(kServerEventShowObject);
        doc->undoState = 1;
    }
    if (ui)
        return DocumentActivateUI(doc);
    HidePropertiesPalette();
    return S_OK;
}

namespace {

void RemoveInPlaceMenus(AOleServerObject *doc) {
    OleServerState *s = doc->State();
    if (doc->menuDescriptor) {
        GlobalFree(doc->menuDescriptor);
        doc->menuDescriptor = HOLEMENU();
    }
    if (!doc->sharedMenu)
        return;
    // The program's popups leave the shared menu, last first.
    for (int i = GetMenuItemCount(doc->sharedMenu) - 1; i >= 0; --i) {
        HMENU sub = GetSubMenu(doc->sharedMenu, i);
        for (int j = 0; sub && doc->inPlaceMenu && j < GetMenuItemCount(doc->inPlaceMenu); ++j)
            if (GetSubMenu(doc->inPlaceMenu, j) == sub) {
                RemoveMenu(doc->sharedMenu, UINT(i), MF_BYPOSITION);
                break;
            }
    }
    if (s && s->inPlaceFrame)
        s->inPlaceFrame->RemoveMenus(doc->sharedMenu);
    DestroyMenu(doc->sharedMenu);
    doc->sharedMenu = HMENU();
}

// The shared menu: the container's groups, the program's edit, object and
// help groups around them.
bool SetInPlaceMenus(AOleServerObject *doc) {
    OleServerState *s = doc->State();
    doc->sharedMenu = HMENU();
    doc->menuDescriptor = HOLEMENU();
    if (!s || !s->inPlaceFrame)
        return false;
    if (!doc->inPlaceMenu) {
        // The model is loaded once into the menu system's cache, which
        // keeps the built menu.
        AMenuList *model = CachedContextMenuList(IDR_MENU_INPLACE_SERVER);
        if (!model || model->GetCount() == 0)
            return false;
        doc->inPlaceMenu = model->menu ? model->menu : model->BuildMenu(true);
    }
    HMENU shared = CreateMenu();
    OLEMENUGROUPWIDTHS widths{};
    if (!shared || FAILED(s->inPlaceFrame->InsertMenus(shared, &widths))) {
        if (shared)
            DestroyMenu(shared);
        return false;
    }
    // Each of the program's groups goes after the container's groups
    // before it.
    const int groups[3] = {kGroupEdit, kGroupObject, kGroupHelp};
    const int count = doc->inPlaceMenu ? GetMenuItemCount(doc->inPlaceMenu) : 0;
    for (int g = 0; g < 3 && g < count; ++g) {
        int at = 0;
        for (int k = 0; k < groups[g]; ++k)
            at += int(widths.width[k]);
        char text[80] = {};
        GetMenuStringA(doc->inPlaceMenu, UINT(g), text, int(sizeof text), MF_BYPOSITION);
        HMENU sub = GetSubMenu(doc->inPlaceMenu, g);
        InsertMenuA(shared, UINT(at), MF_BYPOSITION | MF_POPUP, UINT_PTR(sub.Value()), text);
        widths.width[groups[g]] = 1;
    }
    doc->sharedMenu = shared;
    doc->menuDescriptor = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof widths);
    if (void *p = doc->menuDescriptor ? GlobalLock(doc->menuDescriptor) : nullptr) {
        std::memcpy(p, &widths, sizeof widths);
        GlobalUnlock(doc->menuDescriptor);
    }
    return true;
}

} // namespace

HRESULT DocumentActivateUI(AOleServerObject *doc, AOleServerObject *via) {
    (void)via;
    OleServerState *s = doc->State();
    if (!s || !s->inPlaceSite)
        return E_INVALIDARG;
    if (!doc->hatch || doc->hatch->uiActive)
        return S_OK;
    if (s->inPlaceSite->OnUIActivate() != S_OK)
        return E_FAIL;
    doc->hatch->uiActive = 1;
    doc->hatch->SetHandles(1);
    InvalidateRect(doc->hatch->GetHatchWindow(), nullptr, TRUE);
    const std::string name = LoadTextString(IDS_INPLACE_OBJECT_NAME);
    std::u16string wide(name.begin(), name.end());
    if (s->inPlaceFrame)
        s->inPlaceFrame->SetActiveObject(&s->inPlaceActive, reinterpret_cast<LPCOLESTR>(wide.c_str()));
    if (s->inPlaceDocument)
        s->inPlaceDocument->SetActiveObject(&s->inPlaceActive, reinterpret_cast<LPCOLESTR>(wide.c_str()));
    SetInPlaceMenus(doc);
    DocumentOnDocWindowActivate(doc, TRUE);
    return S_OK;
}

void DocumentDeactivateUI(AOleServerObject *doc, AOleServerObject *via) {
    (void)via;
    OleServerState *s = doc->State();
    if (!s || !doc->hatch || !doc->hatch->uiActive)
        return;
    doc->hatch->uiActive = 0;
    doc->hatch->SetHandles(0);
    InvalidateRect(doc->hatch->GetHatchWindow(), nullptr, TRUE);
    if (s->inPlaceFrame) {
        s->inPlaceFrame->SetActiveObject(nullptr, nullptr);
        s->inPlaceFrame->SetMenu(HMENU(), HOLEMENU(), HWND());
    }
    if (s->inPlaceDocument)
        s->inPlaceDocument->SetActiveObject(nullptr, nullptr);
    doc->tools = InPlaceToolState{};
    RemoveInPlaceMenus(doc);
    if (s->inPlaceSite)
        s->inPlaceSite->OnUIDeactivate(FALSE);
}

void DocumentDeactivateInPlace(AOleServerObject *doc, AOleServerObject *via) {
    OleServerState *s = doc->State();
    if (!s || !s->inPlaceSite)
        return;
    DocumentDeactivateUI(doc, via);
    RemoveInPlaceMenus(doc);
    if (!s->inPlaceSite)
        return;
    doc->flags |= kServerRendering;
    doc->Notify(kServerEventDataChanged);
    doc->flags &= uint16_t(~kServerRendering);
    if (doc->hatch) {
        const HWND view = doc->hatch->ViewWindow();
        if (view && doc->inPlaceParent) {
            SetParent(view, doc->inPlaceParent);
            ShowWindow(view, SW_SHOW);
        }
        doc->hatch->SetViewWindow(HWND());
        const HWND hatch = doc->hatch->GetHatchWindow();
        if (hatch) {
            if (doc->inPlaceParent)
                SetParent(hatch, doc->inPlaceParent);
            ShowWindow(hatch, SW_HIDE);
        }
    }
    if (s->inPlaceFrame)
        s->inPlaceFrame->Release();
    if (s->inPlaceDocument)
        s->inPlaceDocument->Release();
    s->inPlaceFrame = nullptr;
    s->inPlaceDocument = nullptr;
    IOleInPlaceSite *site = s->inPlaceSite;
    s->inPlaceSite = nullptr;
    site->OnInPlaceDeactivate();
    site->Release();
    if (doc->inPlaceParent)
        PostMessageA(doc->inPlaceParent, WM_SIZE, 0, 0);
    HidePropertiesPalette();
}

int32_t DocumentNegotiateBorderSpace(AOleServerObject *doc, AOleServerObject *via) {
    (void)via;
    OleServerState *s = doc->State();
    if (!s || !s->inPlaceFrame)
        return 0;
    InPlaceToolState &t = doc->tools;
    ++t.nesting;
    // The frame tools are one icon bar's height tall, as wide as the frame.
    if (!t.width || !t.height) {
        t.height = GetSystemMetrics(SM_CYMENU) + 8;
        t.width = GetSystemMetrics(SM_CXVSCROLL) + 8;
    }
    struct Try {
        int side;
        BORDERWIDTHS widths;
    };
    const Try tries[4] = {
        {2, {0, t.height, 0, 0}}, {4, {0, 0, 0, t.height}}, {1, {t.width, 0, 0, 0}}, {3, {0, 0, t.width, 0}}};
    BORDERWIDTHS granted{};
    t.side = 5;
    for (const Try &k : tries)
        if (s->inPlaceFrame->RequestBorderSpace(&k.widths) == S_OK) {
            t.side = k.side;
            granted = k.widths;
            break;
        }
    const int16_t status = GetStatusBarHeight();
    if (status > 0) {
        granted.bottom += status;
        if (s->inPlaceFrame->RequestBorderSpace(&granted) != S_OK)
            granted.bottom -= status;
    }
    s->inPlaceFrame->SetBorderSpace(&granted);
    --t.nesting;
    return 1;
}

HRESULT DocumentOnDocWindowActivate(AOleServerObject *doc, BOOL activating, AOleServerObject *via) {
    OleServerState *s = doc->State();
    if (!s || !s->inPlaceFrame || !s->inPlaceSite)
        return S_OK;
    ++doc->tools.nesting;
    if (activating) {
        s->inPlaceFrame->SetMenu(doc->sharedMenu, doc->menuDescriptor, AppState().mainFrame);
        if (!DocumentNegotiateBorderSpace(doc, via))
            s->inPlaceFrame->SetBorderSpace(nullptr);
        if (doc->toolWindow)
            SetWindowPos(doc->toolWindow, HWND(), 0, 0, 0, 0, 65);
    } else if (doc->toolWindow) {
        SetWindowPos(doc->toolWindow, HWND(), 0, 0, 0, 0, 129);
    }
    --doc->tools.nesting;
    return S_OK;
}
