// The in-place extent of an embedded view (view_classes.h).
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "kestrane/formview/design_select.h"
#include "kestrane/objects/containers.h"
#include "kestrane/scriptobj/application_classes.h"
#include "kestrane/scriptobj/view_classes.h"
#include "kestrane/scriptobj/view_context.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/sysmetrics.h"
#include "platform/ole/storage.h"
#include "platform/user/window.h"

namespace {

constexpr char16_t kExtentStreamName[] = u"EXTENT";
// The view host window keeps the extent in these two properties.
constexpr const char *kExtentWidthProperty = "IPExtentLogW";
constexpr const char *kExtentHeightProperty = "IPExtentLogH";
constexpr ULONG kExtentBytes = 8;

const OLECHAR *ExtentStreamName() { return reinterpret_cast<const OLECHAR *>(kExtentStreamName); }

int32_t ExtentWord(const uint8_t *bytes) {
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

void PutExtentWord(uint8_t *bytes, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(uint32_t(value) >> (8 * i));
}

} // namespace

ViewExtent ReadViewExtent(IStorage *storage) {
    ViewExtent extent;
    IStream *stream = nullptr;
    if (!storage ||
        FAILED(storage->OpenStream(ExtentStreamName(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)) ||
        !stream)
        return extent;
    uint8_t bytes[kExtentBytes] = {};
    ULONG read = 0;
    // Both words or neither.
    if (SUCCEEDED(stream->Read(bytes, kExtentBytes, &read)) && read == kExtentBytes) {
        extent.width = ExtentWord(bytes);
        extent.height = ExtentWord(bytes + 4);
    }
    stream->Release();
    return extent;
}

HRESULT WriteViewExtent(IStorage *storage, const ViewExtent &extent) {
    IStream *stream = nullptr;
    if (!storage)
        return E_INVALIDARG;
    HRESULT hr =
        storage->CreateStream(ExtentStreamName(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
    if (FAILED(hr) || !stream)
        return FAILED(hr) ? hr : E_FAIL;
    uint8_t bytes[kExtentBytes] = {};
    PutExtentWord(bytes, extent.width);
    PutExtentWord(bytes + 4, extent.height);
    ULONG written = 0;
    hr = stream->Write(bytes, kExtentBytes, &written);
    stream->Release();
    return SUCCEEDED(hr) && written != kExtentBytes ? STG_E_WRITEFAULT : hr;
}

HWND AViewScriptObject::ExtentWindow() const { return join_ ? GetViewHostWindow(DocumentWindowOf(join_)) : HWND(); }

void AViewScriptObject::LoadExtent(IStorage *storage) {
    const ViewExtent extent = ReadViewExtent(storage);
    if (const HWND host = ExtentWindow()) {
        SetPropA(host, kExtentWidthProperty, HANDLE::FromValue(uint32_t(extent.width)));
        SetPropA(host, kExtentHeightProperty, HANDLE::FromValue(uint32_t(extent.height)));
    }
}

HRESULT AViewScriptObject::SaveExtent(IStorage *storage) const {
    const HWND host = ExtentWindow();
    if (!host)
        return S_OK;
    ViewExtent extent;
    extent.width = int32_t(GetPropA(host, kExtentWidthProperty).Value());
    extent.height = int32_t(GetPropA(host, kExtentHeightProperty).Value());
    return WriteViewExtent(storage, extent);
}

namespace {

// Page containers widen a form's extent by this much to the right and
// below (document units).
constexpr int32_t kContainerMargin = 4480;
constexpr int32_t kHimetricPerInch = 2540;
constexpr uint32_t kAspectContent = 0x0001;

void Unite(RECT *all, const RECT &r, bool *any) {
    if (!*any) {
        *all = r;
        *any = true;
        return;
    }
    all->left = std::min(all->left, r.left);
    all->top = std::min(all->top, r.top);
    all->right = std::max(all->right, r.right);
    all->bottom = std::max(all->bottom, r.bottom);
}

} // namespace

// The current view's extent in document units: the objects of a form (or
// form letter or envelope) and the containers of its page shown; any other
// view's page.
RECT AViewScriptObject::NaturalRect() {
    ViewData *v = ::View();
    RECT all{};
    if (!v)
        return all;
    if (classNumber_ != kScriptClassFormView && classNumber_ != kScriptClassFormLetter &&
        classNumber_ != kScriptClassEnvelope)
        return v->pageRect;
    bool any = GetSelectionBounds(&all, nullptr, kBoundsAllObjects | 1, nullptr) != 0;
    if (auto *root = static_cast<PanelContainer *>(v->rootContainer))
        for (uint16_t i = 0; i < root->childCount && i < kContainerChildMax; ++i) {
            const PanelContainer *c = root->children[i];
            if (c && c->pageNumber == v->currentPage)
                Unite(&all,
                      RECT{c->rect.left, c->rect.top, c->rect.right + kContainerMargin,
                           c->rect.bottom + kContainerMargin},
                      &any);
        }
    return all;
}

HRESULT AViewScriptObject::GetNaturalExtent(uint32_t aspect, SIZE *out) {
    if (!out)
        return E_INVALIDARG;
    *out = SIZE{100, 100};
    if (!(aspect & kAspectContent) || !view_)
        return E_FAIL;
    ScriptViewContext context{};
    SaveViewContext(&context);
    MakeCurrent();
    const HWND window = AppState().currentViewWindow;
    if (view_ == AppState().currentViewDataHandle && window) {
        const RECT device = DocRectToDevice(NaturalRect());
        POINT corners[2] = {{device.left, device.top}, {device.right, device.bottom}};
        HDC dc = GetDC(window);
        LPtoDP(dc, corners, 2);
        ReleaseDC(window, dc);
        const int32_t width = std::abs(corners[1].x - corners[0].x) + GetSystemMetrics(SM_CXVSCROLL);
        const int32_t height = std::abs(corners[1].y - corners[0].y) + GetSystemMetrics(SM_CYHSCROLL);
        HDC screen = GetDC(HWND());
        out->cx = MulDiv(width, kHimetricPerInch, GetDeviceCaps(screen, LOGPIXELSX));
        out->cy = MulDiv(height, kHimetricPerInch, GetDeviceCaps(screen, LOGPIXELSY));
        ReleaseDC(HWND(), screen);
    }
    RestoreViewContext(&context);
    return S_OK;
}
