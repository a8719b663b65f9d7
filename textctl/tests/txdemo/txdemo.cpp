// txdemo: three linked text controls in a window of their own, the first
// showing a picture, for a person to type into and watch the text flow from
// box to box (and for the end-to-end test, which types into it on an X
// server of its own).
//
//     txdemo PICTURE.BMP
//
// The control is reached by name as the main program reaches it. With
// KESTRANE_IDLE_FILE set, each moment the message queue is empty the file
// receives a rising count.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kstrchtx/kstrchtx.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/user/user.h"
#include "platform/x11/x11_backend.h"

namespace {

constexpr const char *kClass = "TxDemo";
constexpr const char *kTitle = "Text flow";
constexpr int kBoxes = 3, kBoxWidth = 180, kBoxHeight = 120, kGap = 10;
constexpr int kWindowWidth = kBoxes * (kBoxWidth + kGap) + kGap + 8, kWindowHeight = kBoxHeight + 2 * kGap + 30;
constexpr WPARAM kOpaque = 0x0001;
constexpr int kExitFailed = 1;

LRESULT CALLBACK DemoProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CTLCOLOREDIT)
        return static_cast<LRESULT>(HBRUSH(GetStockObject(WHITE_BRUSH)).Value());
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

// Tells the test that nothing waits: no input, posted message or paint.
void NoteIdle(unsigned *count) {
    const char *path = std::getenv("KESTRANE_IDLE_FILE");
    MSG waiting;
    if (!path || !*path || PeekMessageA(&waiting, HWND(), 0, 0, PM_NOREMOVE))
        return;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, HANDLE());
    if (file == INVALID_HANDLE_VALUE)
        return;
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%u\n", ++*count);
    DWORD written = 0;
    WriteFile(file, text, static_cast<DWORD>(n), &written, nullptr);
    CloseHandle(file);
}

} // namespace

int main(int argc, char **argv) {
    KstDisplayStart();
    // The control's library is linked with the demo, so the loader finds it
    // in the process by its name but does not attach it: the demo does, as
    // the loader would a library it loads.
    HMODULE library = LoadLibraryA("KSTRCHTX.DLL");
    auto attach = library
                      ? reinterpret_cast<BOOL(WINAPI *)(HINSTANCE, DWORD, LPVOID)>(GetProcAddress(library, "DllMain"))
                      : nullptr;
    auto create =
        library ? reinterpret_cast<TX_CreateTextControlFn>(GetProcAddress(library, "CreateTextControl")) : nullptr;
    if (!attach || !create || !attach(library, DLL_PROCESS_ATTACH, nullptr)) {
        std::fprintf(stderr, "txdemo: KSTRCHTX.DLL could not be loaded.\n");
        return kExitFailed;
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = DemoProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
    HWND main = CreateWindowExA(0, kClass, kTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, kWindowWidth,
                                kWindowHeight, HWND(), HMENU(), HINSTANCE(), nullptr);
    HWND boxes[kBoxes];
    for (int i = 0; i < kBoxes; i++) {
        const int x = kGap + i * (kBoxWidth + kGap);
        const RECT r{x, kGap, x + kBoxWidth, kGap + kBoxHeight};
        boxes[i] = create(main, static_cast<WORD>(100 + i), &r, nullptr, HWND());
        if (!boxes[i]) {
            auto error = reinterpret_cast<TX_GetErrorCodeFn>(GetProcAddress(library, "GetErrorCode"));
            std::fprintf(stderr, "txdemo: a text control could not be made (%08X).\n",
                         static_cast<unsigned>(error ? error() : 0));
            return kExitFailed;
        }
        ShowWindow(boxes[i], SW_SHOWNA);
        SendMessageA(boxes[i], TXM_SETOPTIONS, kOpaque, 0);
    }
    for (int i = 0; i + 1 < kBoxes; i++)
        SendMessageA(boxes[i], TXM_LINKNEXT, static_cast<WPARAM>(boxes[i + 1].Value()), 0);
    // The picture stands in the first box; typing goes on below it.
    if (argc > 1) {
        SendMessageA(boxes[0], TXM_INSERTPICTURE, 0, reinterpret_cast<LPARAM>(argv[1]));
        SendMessageA(boxes[0], TXM_SETSEL, 0, MAKELPARAM(1, 1));
    }
    SetFocus(boxes[0]);
    unsigned idle = 0;
    MSG msg{};
    for (;;) {
        NoteIdle(&idle);
        if (GetMessageA(&msg, HWND(), 0, 0) <= 0)
            break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    attach(library, DLL_PROCESS_DETACH, nullptr);
    FreeLibrary(library);
    return 0;
}
