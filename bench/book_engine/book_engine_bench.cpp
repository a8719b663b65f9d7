// The book's event engine on a headless window: a raise of an event nobody
// registered (one hash-chain walk), a raise through ten handlers, and a
// raise that walks a tree of 5,000 objects to the one under the point.
// Self-timings (nanoseconds per raise, median of three): the window
// system's message send is no like-for-like peer for an event engine. What
// the handlers received is checked against what they must receive.
#include <cstdio>

#include "alm32b/pump.h"
#include "bench/common/measure.h"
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

int32_t CALLBACK Count(PEVENTPARMBLOCK b, PSTATICEVENTDATA) {
    g_sink = g_sink + static_cast<long>(b->wParam);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Hit(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA d) {
    g_sink = g_sink + d->id;
    return PUMP_CONTINUE;
}

// Raises `calls` times; the check holds what the handlers added up.
template <class F> bench::Check Raises(int calls, F f) {
    const long before = g_sink;
    for (int i = 0; i < calls; ++i)
        f(i);
    bench::Check c;
    c.Add(static_cast<uint64_t>(g_sink - before));
    return c;
}

bench::Check Expect(long total) {
    bench::Check c;
    c.Add(static_cast<uint64_t>(total));
    return c;
}

} // namespace

int main() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "BenchPlain";
    RegisterClassA(&wc);
    HWND engine = CreateWindowExA(0, "BenchPlain", "", WS_POPUP, 0, 0, kColumns * kCell, 600, HWND(), HMENU(),
                                  HINSTANCE(), nullptr);
    if (!engine || !PumpCreate(engine, 0) || !PumpEngage(engine)) {
        std::fprintf(stderr, "book_engine_bench: no window or engine\n");
        return 1;
    }
    constexpr double kNanosPerCall = 1e9 / kCalls, kNanosPerTreeCall = 1e9 / kTreeCalls;
    bench::SelfHeader("ns");
    bench::SelfTiming(
        "raise, no registration",
        [&] {
            return Raises(kCalls, [&](int i) { PumpRaiseObjectEvent(engine, kQuietEvent, i, 0, nullptr, nullptr); });
        },
        Expect(0), kNanosPerCall);
    for (int h = 0; h < kHandlers; ++h)
        PumpAddEventEvent(engine, kBusyEvent, PUMP_POS_END, nullptr, Count, nullptr);
    bench::SelfTiming(
        "raise, ten handlers",
        [&] {
            return Raises(kCalls, [&](int i) { PumpRaiseObjectEvent(engine, kBusyEvent, i, 0, nullptr, nullptr); });
        },
        Expect(static_cast<long>(kHandlers) * (static_cast<long>(kCalls) * (kCalls - 1) / 2)), kNanosPerCall);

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
    const auto objectOf = [](int i) { return (i * 7919) % kObjects; };
    long hits = 0;
    for (int i = 0; i < kTreeCalls; ++i)
        hits += objectOf(i) + 1;
    bench::SelfTiming(
        "positional dispatch, 5,000 objects",
        [&] {
            return Raises(kTreeCalls, [&](int i) {
                const int k = objectOf(i);
                POINT pt{(k % kColumns) * kCell + 1, (k / kColumns) * kCell + 1};
                PumpRaiseObjectEvent(engine, kObjectEvent, 0, 0, &pt, nullptr);
            });
        },
        Expect(hits), kNanosPerTreeCall);
    DestroyWindow(engine);
    PumpDestroy(engine);
    return bench::ExitStatus();
}
