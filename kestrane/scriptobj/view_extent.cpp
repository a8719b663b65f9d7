// The in-place extent of an embedded view (view_classes.h).
#include <cstdint>

#include "kestrane/scriptobj/application_classes.h"
#include "kestrane/scriptobj/view_classes.h"
#include "kestrane/viewsvc/current.h"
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
