// The tests' container (test_container.h).
#include "kestrane/ole/tests/container/test_container.h"

#include "platform/ole/hglobal.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace container_test {

namespace {

constexpr char kClass[] = "KstTestContainer";

LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

TestContainer::TestContainer() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ContainerProc;
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);
        registered = true;
    }
    window = CreateWindowExA(0, kClass, "Container", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, HWND(), HMENU(), HINSTANCE(),
                             nullptr);
}

TestContainer::~TestContainer() {
    if (window && IsWindow(window))
        DestroyWindow(window);
}

HRESULT TestContainer::QueryInterface(REFIID iid, void **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite)
        *out = static_cast<IOleClientSite *>(this);
    else if (iid == IID_IAdviseSink)
        *out = static_cast<IAdviseSink *>(this);
    else if (iid == IID_IOleInPlaceSite || iid == IID_IOleWindow)
        *out = static_cast<IOleInPlaceSite *>(this);
    else if (iid == IID_IOleInPlaceFrame || iid == IID_IOleInPlaceUIWindow)
        *out = static_cast<IOleInPlaceFrame *>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT TestContainer::SaveObject() {
    log.push_back("save-request");
    return S_OK;
}

HRESULT TestContainer::GetMoniker(DWORD, DWORD, IMoniker **out) {
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT TestContainer::GetContainer(IOleContainer **out) {
    if (out)
        *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT TestContainer::ShowObject() {
    log.push_back("show-object");
    return S_OK;
}

HRESULT TestContainer::OnShowWindow(BOOL show) {
    log.push_back(show ? "shown" : "hidden");
    return S_OK;
}

HRESULT TestContainer::GetWindow(HWND *out) {
    if (!out)
        return E_INVALIDARG;
    *out = window;
    return S_OK;
}

HRESULT TestContainer::OnInPlaceActivate() {
    log.push_back("inplace");
    return S_OK;
}

HRESULT TestContainer::OnUIActivate() {
    log.push_back("ui");
    return S_OK;
}

HRESULT TestContainer::GetWindowContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **document, LPRECT pos,
                                        LPRECT clipOut, LPOLEINPLACEFRAMEINFO info) {
    AddRef();
    *frame = static_cast<IOleInPlaceFrame *>(this);
    *document = nullptr;
    *pos = position;
    *clipOut = clip;
    if (info) {
        info->fMDIApp = FALSE;
        info->hwndFrame = window;
    }
    return S_OK;
}

HRESULT TestContainer::OnUIDeactivate(BOOL) {
    log.push_back("ui-off");
    return S_OK;
}

HRESULT TestContainer::OnInPlaceDeactivate() {
    log.push_back("inplace-off");
    return S_OK;
}

HRESULT TestContainer::OnPosRectChange(LPCRECT rect) {
    if (rect)
        posRectChanges.push_back(*rect);
    return S_OK;
}

HRESULT TestContainer::GetBorder(LPRECT out) {
    if (!out)
        return E_INVALIDARG;
    GetClientRect(window, out);
    return S_OK;
}

HRESULT TestContainer::RequestBorderSpace(LPCBORDERWIDTHS widths) {
    if (!widths)
        return S_OK;
    const LONG sides[4] = {widths->left, widths->top, widths->right, widths->bottom};
    for (int i = 0; i < 4; ++i)
        if (sides[i] > 0 && !grant[i])
            return INPLACE_E_NOTOOLSPACE;
    return S_OK;
}

HRESULT TestContainer::SetBorderSpace(LPCBORDERWIDTHS widths) {
    lastBorder = widths ? *widths : BORDERWIDTHS{};
    return S_OK;
}

HRESULT TestContainer::SetActiveObject(IOleInPlaceActiveObject *object, LPCOLESTR) {
    active = object;
    log.push_back(object ? "active" : "inactive");
    return S_OK;
}

HRESULT TestContainer::InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) {
    // File (group 0), Window (group 4).
    AppendMenuA(shared, MF_POPUP, UINT_PTR(CreatePopupMenu().Value()), "File");
    AppendMenuA(shared, MF_POPUP, UINT_PTR(CreatePopupMenu().Value()), "Window");
    widths->width[0] = 1;
    widths->width[2] = 0;
    widths->width[4] = 1;
    containerMenus = 2;
    return S_OK;
}

HRESULT TestContainer::SetMenu(HMENU shared, HOLEMENU, HWND) {
    menuSet = shared;
    return S_OK;
}

HRESULT TestContainer::RemoveMenus(HMENU shared) {
    // The container's popups leave the shared menu (the server took its
    // own out before).
    while (GetMenuItemCount(shared) > 0) {
        HMENU sub = GetSubMenu(shared, 0);
        RemoveMenu(shared, 0, MF_BYPOSITION);
        if (sub)
            DestroyMenu(sub);
    }
    containerMenus = 0;
    log.push_back("menus-removed");
    return S_OK;
}

IStorage *TestContainer::NewStorage() {
    ILockBytes *bytes = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(HGLOBAL(), TRUE, &bytes)))
        return nullptr;
    IStorage *storage = nullptr;
    StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage);
    bytes->Release();
    return storage;
}

int TestContainer::Count(const std::string &entry) const {
    int n = 0;
    for (const std::string &e : log)
        n += e == entry;
    return n;
}

} // namespace container_test
