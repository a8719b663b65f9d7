// The book's event engine on a headless window: a raise of an event nobody
// registered (one hash-chain walk), a raise through ten handlers, and a
// raise that walks a tree of 5,000 objects to the one under the point.
// The peer is SendMessageA of the same number to a plain window procedure
// on the same window system, measured in the same run. Prints nanoseconds
// per call and the ratio (ours / peer's).
#include <chrono>
#include <cstdio>

#include "alm32b/pump.h"
#include "platform/user/user.h"

namespace {

constexpr int kCalls = 200000;
constexpr int kTreeCalls = 2000;
constexpr int kHandlers = 10;
constexpr int kObjects = 5000;
constexpr int kColumns = 100;
constexpr int kCell = 10;
constexpr uint32_t kQuietEvent = 5500;
constexpr uint32_t kBusyEvent = 5501;
constexpr uint32_t kObjectEvent = 13648;

volatile long g_sink;

LRESULT CALLBACK PlainProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg >= WM_USER) {
        g_sink = g_sink + static_cast<long>(wp);
        return 1;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

int32_t CALLBACK Count(PEVENTPARMBLOCK b, PSTATICEVENTDATA) {
    g_sink = g_sink + static_cast<long>(b->wParam);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Hit(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA d) {
    g_sink = g_sink + d->id;
    return PUMP_CONTINUE;
}

template <class F> double NanosPerCall(int calls, F f) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        f(i);
    std::chrono::duration<double, std::nano> d = std::chrono::steady_clock::now() - start;
    return d.count() / calls;
}

void Report(const char *what, double ours, double peer) {
    std::printf("%-44s %10.1f ns   peer %8.1f ns   ratio %6.2f\n", what, ours, peer, ours / peer);
}

} // namespace

int main() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "BenchPlain";
    RegisterClassA(&wc);
    HWND plain = CreateWindowExA(0, "BenchPlain", "", WS_POPUP, 0, 0, kColumns * kCell, 600, HWND(), HMENU(),
                                 HINSTANCE(), nullptr);
    HWND engine = CreateWindowExA(0, "BenchPlain", "", WS_POPUP, 0, 0, kColumns * kCell, 600, HWND(), HMENU(),
                                  HINSTANCE(), nullptr);
    if (!plain || !engine || !PumpCreate(engine, 0) || !PumpEngage(engine)) {
        std::fprintf(stderr, "book_engine_bench: no window or engine\n");
        return 1;
    }
    double peer = NanosPerCall(kCalls, [&](int i) { SendMessageA(plain, WM_USER + 1, i, 0); });

    Report("raise, no registration",
           NanosPerCall(kCalls, [&](int i) { PumpRaiseObjectEvent(engine, kQuietEvent, i, 0, nullptr, nullptr); }),
           peer);
    for (int h = 0; h < kHandlers; ++h)
        PumpAddEventEvent(engine, kBusyEvent, PUMP_POS_END, nullptr, Count, nullptr);
    Report("raise, ten handlers",
           NanosPerCall(kCalls, [&](int i) { PumpRaiseObjectEvent(engine, kBusyEvent, i, 0, nullptr, nullptr); }),
           peer);

    // A grid of 5,000 objects; each raise hits one of them by its point.
    POBJECTTREE root = PumpGetRootObject(engine);
    for (int k = 0; k < kObjects; ++k) {
        OBJECTDATA d{};
        d.id = static_cast<uint32_t>(k + 1);
        d.rect = RECT{(k % kColumns) * kCell, (k / kColumns) * kCell, (k % kColumns + 1) * kCell,
                      (k / kColumns + 1) * kCell};
        POBJECTTREE n = PumpAppendChildObject(engine, root, &d, nullptr, nullptr);
        if (n)
            PumpAddObjectEvent(engine, n, PUMP_LIST_A, PUMP_POS_END, kObjectEvent, Hit);
    }
    Report("positional dispatch, 5,000 objects",
           NanosPerCall(kTreeCalls,
                        [&](int i) {
                            int k = (i * 7919) % kObjects;
                            POINT pt{(k % kColumns) * kCell + 1, (k / kColumns) * kCell + 1};
                            PumpRaiseObjectEvent(engine, kObjectEvent, 0, 0, &pt, nullptr);
                        }),
           peer);
    DestroyWindow(engine);
    PumpDestroy(engine);
    DestroyWindow(plain);
    return 0;
}
