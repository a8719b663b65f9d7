// The current document and the drawing window; the document frame.
#include "kestrane/viewsvc/current.h"

#include <cstring>
#include <vector>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/childframe.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/printer.h"
#include "outside/kstrdax/palette.h"
#include "platform/fw/mdi.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/res/resource.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

// What the view services keep for the process.
struct ViewServiceState {
    ViewServiceHooks hooks;
};
ViewServiceState &State() {
    static ViewServiceState state;
    return state;
}

constexpr WORD kPaletteVersion = 0x300;
constexpr int kSelectionHandleHalf = 40;
constexpr uint32_t kNoColour = 0xFFFFFFFFu;
constexpr int kDrawingCacheColourWords = 4; // words 381-384: cached colours

// The font reference DC: the printer reference context (a hook may stand
// for it).
HDC PrinterReferenceDC() {
    if (ViewServices().printerReferenceDC)
        return ViewServices().printerReferenceDC();
    return GetPrinterInfoDC();
}

// Step 9 of making a window current: fonts are made for the view DC itself
// with the text-only printer, else for the printer reference DC.
void ChooseFontReferenceDC(HDC viewDC) {
    int printerState = ViewServices().printerState ? ViewServices().printerState() : GetPrinterState();
    HDC reference = printerState == kPrinterStateTextOnly ? viewDC : PrinterReferenceDC();
    AppStateBlock &st = AppState();
    if (reference != st.measuringDC) {
        ResetDrawingObjects();
        st.measuringDC = reference;
    }
}

// While a job prints, the printer's DC stands in as the view's DC: it is
// the job's to delete. A window of another document activated meanwhile
// (painted while the print's progress pumps messages) must not release it,
// or the job's next page finds no printer.
void ReleaseViewDC(HWND window, HDC dc) {
    if (dc && dc != AppState().printDC)
        ReleaseDC(window, dc);
}

void TakeWindowDC(HWND window) {
    AppStateBlock &st = AppState();
    st.currentViewWindow = window;
    HDC dc = GetDC(window);
    st.referenceDC = dc;
    st.viewDC = dc;
}

// Reads a data resource of the language module; empty when it is missing.
bool LoadLanguageData(int id, const uint8_t **bytes, DWORD *size) {
    HMODULE module = AppState().languageModule;
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), RT_RCDATA);
    if (!info)
        return false;
    HGLOBAL loaded = LoadResource(module, info);
    *bytes = loaded ? static_cast<const uint8_t *>(LockResource(loaded)) : nullptr;
    *size = SizeofResource(module, info);
    return *bytes != nullptr;
}

uint16_t Word16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Word32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The view palette from data 26985, checked against the resource's size.
HPALETTE BuildViewPalette() {
    const uint8_t *bytes = nullptr;
    DWORD size = 0;
    if (!LoadLanguageData(IDR_VIEW_PALETTE, &bytes, &size) || size < 2)
        return HPALETTE();
    uint16_t count = Word16(bytes);
    if (count == 0 || size < 2u + 6u * count)
        return HPALETTE();
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count);
    auto *pal = reinterpret_cast<LOGPALETTE *>(block.data());
    pal->palVersion = kPaletteVersion;
    pal->palNumEntries = count;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t *e = bytes + 2 + 6 * i;
        PALETTEENTRY &out = pal->palPalEntry[i];
        out.peRed = BYTE(Word16(e));
        out.peGreen = BYTE(Word16(e + 2));
        out.peBlue = BYTE(Word16(e + 4));
        out.peFlags = 0;
    }
    return RP_CreatePalette(pal);
}

// The value list of data 26992 copied into a heap block of the same layout
// (32-bit count, the values), checked against the resource's size.
HGLOBAL CopyViewValues() {
    const uint8_t *bytes = nullptr;
    DWORD size = 0;
    if (!LoadLanguageData(IDR_VIEW_VALUES, &bytes, &size) || size < 4)
        return HGLOBAL();
    uint32_t count = Word32(bytes);
    if (count > uint32_t(kViewValueCountMax) || size < 4u + 4u * count)
        return HGLOBAL();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4u + 4u * count);
    auto *out = block ? static_cast<uint8_t *>(GlobalLock(block)) : nullptr;
    if (!out) {
        if (block)
            GlobalFree(block);
        return HGLOBAL();
    }
    std::memcpy(out, bytes, 4u + 4u * count);
    GlobalUnlock(block);
    return block;
}

// The palette and the value list go on the main frame once.
bool LoadFrameColourResources(HDC viewDC) {
    HWND frame = AppState().mainFrame;
    if (!frame || GetWindowLongPtrA(frame, kMainFrameValuesWord) != 0)
        return true;
    HPALETTE palette = BuildViewPalette();
    if (!palette) {
        ShowMessageById(IDS_RESOURCE_DAMAGED, MB_ICONSTOP);
        return false;
    }
    RP_SelectPalette(viewDC, palette, FALSE);
    RP_RealizePalette(viewDC);
    SetWindowLongPtrA(frame, kMainFramePaletteWord, LONG_PTR(palette.Value()));
    if (ViewServices().sharedTextControl) {
        if (HWND text = ViewServices().sharedTextControl())
            SendMessageA(text, kSharedTextPaletteMessage, WPARAM(palette.Value()), 0);
    }
    HGLOBAL values = CopyViewValues();
    if (!values) {
        ShowMessageById(IDS_RESOURCE_DAMAGED, MB_ICONSTOP);
        return false;
    }
    SetWindowLongPtrA(frame, kMainFrameValuesWord, LONG_PTR(values.Value()));
    return true;
}

void MapViewDC(HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, kLogicalUnitsPerInch, kLogicalUnitsPerInch, nullptr);
    SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
    POINT one{1, 1};
    DPtoLP(dc, &one, 1);
    AppState().twipsPerPixel = one.y;
}

} // namespace

ViewServiceHooks &ViewServices() { return State().hooks; }

void RaiseViewScriptEvent(int32_t event, const char *text) {
    if (ViewServices().raiseScriptEventString)
        ViewServices().raiseScriptEventString(AppState().currentViewDataHandle, event, text ? text : "");
}

HWND GetViewHostWindow(HWND frame) {
    if (!frame || !IsWindow(frame))
        return HWND();
    if (HWND view = GetDlgItem(frame, kViewWindowId))
        return view;
    if (ViewServices().inPlaceContainerWindow)
        return ViewServices().inPlaceContainerWindow(frame);
    return HWND();
}

int IsGridOrTableObjectWindow(HWND window) {
    const ViewServiceHooks &h = ViewServices();
    return (h.isGridWindow && h.isGridWindow(window)) || (h.isTableObjectWindow && h.isTableObjectWindow(window)) ? 1
                                                                                                                  : 0;
}

void ReleaseCurrentDocument() {
    AppStateBlock &st = AppState();
    if (st.currentDocumentWord) {
        ResetDrawingObjects();
        GlobalUnlock(HGLOBAL::FromValue(uint32_t(st.currentDocumentWord)));
        st.currentDocumentWord = 0;
        st.currentDocumentData = nullptr;
        if (st.currentViewDataHandle) {
            GlobalUnlock(st.currentViewDataHandle);
            st.currentViewDataHandle = HGLOBAL();
            st.currentViewData = nullptr;
        }
    }
    if (st.currentViewWindow)
        ReleaseViewDC(st.currentViewWindow, st.viewDC);
    st.currentViewWindow = HWND();
    st.viewDC = HDC();
}

int ActivateDocumentWindow(HWND window) {
    AppStateBlock &st = AppState();
    if (window && IsWindow(window)) {
        if (IsGridOrTableObjectWindow(window))
            return SetCurrentDrawingWindow(window);
        if (GetParent(window) == st.mdiClient || GetDlgItem(window, kViewWindowId)) {
            if (HWND host = GetViewHostWindow(window))
                window = host;
        }
    }
    if (window == st.currentViewWindow)
        return 0;
    ReleaseCurrentDocument();
    if (!window)
        return 1;
    HGLOBAL data = GetWindowDocumentData(window);
    st.currentDocumentWord = data.Value();
    st.currentDocumentData = data ? GlobalLock(data) : nullptr;
    if (!st.currentDocumentData)
        st.currentDocumentWord = 0;
    if (auto *d = static_cast<DocumentData *>(st.currentDocumentData)) {
        st.currentViewDataHandle = d->currentView;
        st.currentViewData = d->currentView ? GlobalLock(d->currentView) : nullptr;
        if (!st.currentViewData)
            st.currentViewDataHandle = HGLOBAL();
        st.currentJoin = d->join;
    }
    TakeWindowDC(window);
    if (st.currentViewData && st.currentDocumentData && ViewServices().selectViewPage) {
        auto *d = static_cast<DocumentData *>(st.currentDocumentData);
        ViewServices().selectViewPage(st.currentViewDataHandle, d->currentFormPage);
    }
    ChooseFontReferenceDC(st.viewDC);
    return 1;
}

int SetCurrentDrawingWindow(HWND window) {
    AppStateBlock &st = AppState();
    if (window == st.currentViewWindow)
        return 0;
    if (st.currentViewWindow)
        ResetDrawingObjects();
    if (!window)
        return 1;
    if (st.currentViewWindow)
        ReleaseViewDC(st.currentViewWindow, st.viewDC);
    TakeWindowDC(window);
    ChooseFontReferenceDC(st.viewDC);
    return 1;
}

void ResetCurrentState() {
    AppStateBlock &st = AppState();
    st.currentDocumentWord = 0;
    st.currentDocumentData = nullptr;
    st.currentViewDataHandle = HGLOBAL();
    st.currentViewData = nullptr;
    st.waitCursorDepth = 0;
    for (int i = 0; i < 16; ++i)
        st.drawingCache[i] = i < kDrawingCacheColourWords ? kNoColour : 0;
    st.controlBrushes[0] = st.controlBrushes[1] = st.controlBrushes[2] = 0;
    st.selectionHandle = RECT{-kSelectionHandleHalf, -kSelectionHandleHalf, kSelectionHandleHalf, kSelectionHandleHalf};
    ResetDrawingObjects();
}

HWND CreateDocumentFrame(int asMdiChild) {
    AppStateBlock &st = AppState();
    if (!st.menuBarBuilt && ViewServices().rebuildMenuBar)
        ViewServices().rebuildMenuBar();
    if (ViewServices().isStatusBarMissing && ViewServices().isStatusBarMissing() && ViewServices().createStatusBar)
        ViewServices().createStatusBar();

    HWND frameWindow;
    if (asMdiChild) {
        char title[kChildTitleMax + 1];
        if (!LoadResString(IDS_CHILD_TITLE, title, sizeof title))
            return HWND();
        auto *mainFrame = dynamic_cast<FwMDIFrameWnd *>(FwWnd::FromHandlePermanent(st.mainFrame));
        if (!mainFrame)
            return HWND();
        auto *child = new CChild;
        RECT rect{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
        if (!child->Create(nullptr, title, kChildFrameStyle, rect, mainFrame)) {
            delete child;
            return HWND();
        }
        frameWindow = child->GetSafeHwnd();
    } else {
        auto *plain = new FwWnd;
        RECT rect{0, 0, 10, 10};
        if (!plain->CreateEx(0, nullptr, "", kPlainFrameStyle, rect, FwWnd::FromHandle(st.mdiClient), 0)) {
            delete plain;
            return HWND();
        }
        plain->SetAutoDelete(true);
        frameWindow = plain->GetSafeHwnd();
    }

    HWND view = GetDlgItem(frameWindow, kViewWindowId);
    HDC dc = GetDC(view ? view : frameWindow);
    if (asMdiChild && !LoadFrameColourResources(dc)) {
        ReleaseDC(view ? view : frameWindow, dc);
        DestroyWindow(frameWindow);
        return HWND();
    }
    MapViewDC(dc);
    ReleaseDC(view ? view : frameWindow, dc);
    return frameWindow;
}

BOOL IsActiveChildMaximized() {
    BOOL maximized = FALSE;
    if (AppState().mdiClient)
        SendMessageA(AppState().mdiClient, WM_MDIGETACTIVE, 0, LPARAM(&maximized));
    return maximized;
}

void RepaintOwnerlessChildren() {
    HWND client = AppState().mdiClient;
    if (!client)
        return;
    for (HWND child = GetWindow(client, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!GetWindow(child, GW_OWNER))
            InvalidateRect(child, nullptr, TRUE);
    }
}

void StopViewServices() {
    ResetDrawingObjects();
    FreeTypefaceTable();
    StopPrinterServices();
    if (HWND frame = AppState().mainFrame; frame && IsWindow(frame)) {
        if (LONG_PTR values = GetWindowLongPtrA(frame, kMainFrameValuesWord)) {
            GlobalFree(HGLOBAL::FromValue(uint32_t(values)));
            SetWindowLongPtrA(frame, kMainFrameValuesWord, 0);
        }
        if (LONG_PTR palette = GetWindowLongPtrA(frame, kMainFramePaletteWord)) {
            RP_DeletePalette(HPALETTE::FromValue(uint32_t(palette)));
            SetWindowLongPtrA(frame, kMainFramePaletteWord, 0);
        }
    }
}
