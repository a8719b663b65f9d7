// almerind: the book's launcher. Starts the display, loads the book module
// "ALM32B.DLL" and calls its WinMain with the command-line tail; the exit
// code is 0 when the book ran and ended normally.
#include <cstdio>
#include <string>

#include "platform/kernel/module.h"
#include "platform/user/window.h"
#include "platform/x11/x11_backend.h"

namespace {

constexpr int kExitFailed = 1;

typedef int32_t(CALLBACK *BOOKWINMAIN)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int32_t show);

} // namespace

int main(int argc, char **argv) {
    // The tail: the arguments after the program's name, one blank between.
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            tail += ' ';
        tail += argv[i];
    }
    KstDisplayStart();
    HMODULE book = LoadLibraryA("ALM32B.DLL");
    if (!book) {
        std::fprintf(stderr, "almerind: the book module ALM32B.DLL could not be loaded.\n");
        return kExitFailed;
    }
    auto winMain = reinterpret_cast<BOOKWINMAIN>(GetProcAddress(book, "WinMain"));
    if (!winMain) {
        std::fprintf(stderr, "almerind: ALM32B.DLL has no WinMain.\n");
        FreeLibrary(book);
        return kExitFailed;
    }
    int32_t result = winMain(static_cast<HINSTANCE>(book), HINSTANCE(), tail.data(), SW_SHOWNORMAL);
    FreeLibrary(book);
    return result == 1 ? 0 : kExitFailed;
}
