// The caption library's stand-in: records the last caption given.
#include "outside/zvcapo10/zvcapo10.h"

#include <string>

namespace {

struct CaptionState {
    HWND window{};
    std::string text;
};

CaptionState &S() {
    static CaptionState s;
    return s;
}

} // namespace

KST_API int32_t CaptionInstall(HWND window, LPCSTR caption) {
    if (!window || !caption)
        return 0;
    S().window = window;
    S().text = caption;
    return 1;
}

KST_API HWND CaptionLastWindow(void) { return S().window; }
KST_API LPCSTR CaptionLastText(void) { return S().text.c_str(); }
