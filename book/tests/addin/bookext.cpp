// An extension library for the book's tests: it counts its calls, and its
// closing entry answers what the test asks (BookExtSetClosingAnswer).
#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

namespace {
struct Calls {
    int32_t init = 0, term = 0, opened = 0, closing = 0, command = 0;
    int32_t closingAnswer = 1;
} g_calls;
} // namespace

extern "C" {
KST_API uintptr_t AlmExtInit(HWND, uint32_t api) {
    ++g_calls.init;
    return api ? 0x100 + api : 0;
}
KST_API void AlmExtTerm(HWND, uintptr_t) { ++g_calls.term; }
KST_API void AlmExtFileOpened(HWND, uintptr_t, uint32_t) { ++g_calls.opened; }
KST_API int32_t AlmExtFileClosing(HWND, uintptr_t) {
    ++g_calls.closing;
    return g_calls.closingAnswer;
}
KST_API void AlmExtCommand(HWND, uintptr_t) { ++g_calls.command; }
// What the tests read and set.
KST_API int32_t BookExtCommands(void) { return g_calls.command; }
KST_API int32_t BookExtOpened(void) { return g_calls.opened; }
KST_API void BookExtSetClosingAnswer(int32_t answer) { g_calls.closingAnswer = answer; }
}
