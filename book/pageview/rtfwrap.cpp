// The rich-edit wrapper (rtfedit.h): the control window's life, its margins
// and undo, and the object list of the field's storage. No object server
// exists on this system, so every object a stored list names is kept as
// its entry and written back unchanged, its storage left in place; the
// running number of new objects' storages goes on past them.
#include <vector>

#include "alm32b/globals.h"
#include "book/pageview/rtfedit.h"
#include "platform/user/window.h"

namespace {

constexpr DWORD kOptionBits = 0x30A1C4;
constexpr int kMargin = 40, kMarginFloor = 24;
constexpr DWORD kStreamMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// A list longer than this is no list this field wrote.
constexpr size_t kMaxListBytes = 16u << 20;

const OLECHAR *ListName() { return OLESTR("OBJECT_LIST_300"); }

} // namespace

CTsyRichEdit::~CTsyRichEdit() {
    hold = 0;
    Shutdown(1);
    DestroyControlWindow();
}

HWND CTsyRichEdit::Create(HWND parent, const RECT *rect, UINT id, DWORD requested, HINSTANCE instance) {
    struct {
        DWORD bits;
        RECT rect;
    } block{requested & kOptionBits, rect ? *rect : RECT{}};
    style = requested & ~kOptionBits;
    optionBits = block.bits;
    const RECT r = block.rect;
    window_ = CreateWindowExA(0, RICHEDIT_CLASSA, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                              HMENU::FromValue(id), instance, &block);
    ownsWindow_ = window_ ? true : false;
    return window_;
}

int32_t CTsyRichEdit::Setup(CTsyFrameWindow *frame, CTsyMenuBase *menu, CTsyTargetFormatSet *formats, HWND window) {
    if (window)
        window_ = window;
    int32_t result = TsyResult(E_FAIL, 6);
    if (window_ && callback_.Setup(window_) >= 0 &&
        SendMessageA(window_, EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(&callback_)) &&
        SendMessageA(window_, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole)) && ole) {
        result = S_OK;
        if (frame) {
            callback_.SetFrame(frame, menu);
            formats_ = formats;
        }
    }
    if (result < 0)
        Shutdown(1);
    return result;
}

int32_t CTsyRichEdit::Shutdown(int) {
    if (hold > 0)
        return TsyResult(kTsyBusy, 2);
    if (ole) {
        ole->Release();
        ole = nullptr;
    }
    // A window the wrapper does not own outlives it: it keeps no callback.
    if (window_ && IsWindow(window_))
        SendMessageA(window_, EM_SETOLECALLBACK, 0, 0);
    formats_ = nullptr;
    return callback_.Shutdown(1);
}

void CTsyRichEdit::DestroyControlWindow() {
    if (ownsWindow_ && window_ && IsWindow(window_))
        DestroyWindow(window_);
    if (ownsWindow_)
        window_ = HWND();
    ownsWindow_ = false;
}

void CTsyRichEdit::Move(const RECT *rect) {
    if (!window_ || !rect)
        return;
    SetWindowPos(window_, HWND(), rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r{};
    GetClientRect(window_, &r);
    int mx = kMargin, my = kMargin;
    while (mx > r.right - kMarginFloor && mx > 0)
        mx--;
    while (my > r.bottom - kMarginFloor && my > 0)
        my--;
    if (mx > 1 || my > 1) {
        r.left += (mx / 4) * 3;
        r.right -= mx / 4;
        r.top += (my / 4) * 3;
        r.bottom -= my / 4;
    }
    SendMessageA(window_, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
}

size_t CTsyRichEdit::ObjectCount() const {
    const LONG live = ole ? ole->GetObjectCount() : 0;
    return static_cast<size_t>(live > 0 ? live : 0) + stored_.objects.size();
}

BOOL CTsyRichEdit::CanUndo() {
    if (ObjectCount() > 0 || !window_)
        return FALSE;
    return SendMessageA(window_, EM_CANUNDO, 0, 0) != 0;
}

void CTsyRichEdit::SetWordWrap(int on) {
    if (on == wordWrap)
        return;
    wordWrap = on;
    if (window_)
        SendMessageA(window_, EM_SETTARGETDEVICE, 0, on ? 0 : 1);
}

CTsyControl *BookTsyControl() {
    static CTsyControl control{g.hInstance};
    return &control;
}

int32_t CTsyRichEdit::SetRootStorage(IStorage *storage) {
    if (!storage)
        return S_OK;
    const int32_t r = callback_.SetRootStorage(storage);
    if (r >= 0) {
        stored_ = richtext::ObjectList{};
        storageChanged_ = false;
    }
    return r < 0 ? r : S_OK;
}

int32_t CTsyRichEdit::LoadStoredObjects() {
    stored_ = richtext::ObjectList{};
    if (!callback_.IsOutside())
        return S_OK;
    CTsyStream stream(BookTsyControl());
    int32_t r = stream.Open(callback_.Root(), ListName(), kStreamMode);
    if (r == STG_E_FILENOTFOUND)
        return S_OK;
    std::vector<uint8_t> bytes;
    if (r >= 0)
        r = stream.ReadAll(&bytes, kMaxListBytes);
    if (r < 0)
        return r;
    const HRESULT hr = richtext::DecodeObjectList(bytes.data(), bytes.size(), &stored_);
    callback_.running = stored_.running;
    return SUCCEEDED(hr) ? S_OK : TsyResult(hr, 2);
}

int32_t CTsyRichEdit::SaveStoredObjects() {
    if (!callback_.IsOutside())
        return S_OK;
    // The control's own objects (none here) would come first, each with the
    // storage it was given; the kept entries follow as they were read.
    stored_.running = callback_.running;
    const std::vector<uint8_t> bytes = richtext::EncodeObjectList(stored_);
    CTsyStream stream(BookTsyControl());
    int32_t r = stream.Create(callback_.Root(), ListName(), STGM_CREATE | kStreamMode);
    if (r >= 0)
        r = stream.Write(bytes.data(), bytes.size());
    if (r >= 0)
        r = stream.Commit();
    stream.Shutdown(1);
    if (r < 0)
        callback_.Root()->Discard(ListName());
    else
        storageChanged_ = true;
    return r < 0 ? r : S_OK;
}
