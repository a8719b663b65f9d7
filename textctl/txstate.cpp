// The library-wide state, the allocation wrappers and the error report.
#include <cstring>

#include "textctl/txprivate.h"

namespace tx {

TxLibState &TxState() {
    static TxLibState state;
    return state;
}

namespace {

// True when a test asked for this allocation to fail.
bool FailThisOne() {
    int &n = TxState().failAllocation;
    if (n <= 0)
        return false;
    return --n == 0;
}

} // namespace

HGLOBAL TxGlobalAlloc(UINT flags, SIZE_T bytes) { return FailThisOne() ? HGLOBAL() : GlobalAlloc(flags, bytes); }
HGLOBAL TxGlobalReAlloc(HGLOBAL h, SIZE_T bytes, UINT flags) {
    return FailThisOne() ? HGLOBAL() : GlobalReAlloc(h, bytes, flags);
}
HLOCAL TxLocalAlloc(UINT flags, SIZE_T bytes) { return FailThisOne() ? HLOCAL() : LocalAlloc(flags, bytes); }
HLOCAL TxLocalReAlloc(HLOCAL h, SIZE_T bytes, UINT flags) {
    return FailThisOne() ? HLOCAL() : LocalReAlloc(h, bytes, flags);
}
HGLOBAL TxBlockOf(UINT flags, const std::vector<uint8_t> &bytes) {
    HGLOBAL h = TxGlobalAlloc(flags, bytes.size());
    auto *p = h ? static_cast<uint8_t *>(GlobalLock(h)) : nullptr;
    if (!p) {
        if (h)
            GlobalFree(h);
        return HGLOBAL();
    }
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}
void TxFailAllocation(int n) { TxState().failAllocation = n; }

void TxReportError(HWND window, uint16_t code) {
    TxLibState &s = TxState();
    if (code < kFirstError || s.errorWord != 0)
        return;
    s.errorWord = code;
    HWND parent = GetParent(window);
    WORD id = static_cast<WORD>(GetWindowLongA(window, GWL_ID));
    if (parent)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, TXN_ERROR), static_cast<LPARAM>(window.Value()));
}

DWORD TxEncodeError(uint16_t e) {
    if (e == 0)
        return 0;
    DWORD h = e >> 12;
    if (h == 0)
        h = 1;
    return (h << 16) | (((e >> 6) & 0x3Fu) << 8) | (e & 0x3Fu);
}

} // namespace tx

DWORD GetErrorCode(void) {
    tx::TxLibState &s = tx::TxState();
    DWORD r = tx::TxEncodeError(s.errorWord);
    s.errorWord = 0;
    return r;
}
