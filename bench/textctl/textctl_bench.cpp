// 200 characters typed one by one into the middle of a 30,000-character
// text: the formatted-text control, each character through the text store
// and one update pass, which draws what changed. A self-timing
// (microseconds per character, median of three, and the lines the control
// laid out per character): the platform's edit control keeps plain text
// with none of the control's runs and lays out the whole text again for
// each character, so it is no like-for-like peer. Each run's text is
// checked against the characters typed where they were typed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/common/measure.h"
#include "platform/kernel/profile.h"
#include "textctl/txprivate.h"

namespace {

constexpr int kTextLength = 30000;
constexpr int kTyped = 200;
constexpr int kParagraph = 400; // characters between line feeds
constexpr int kWidth = 600, kHeight = 10000;

long g_laidOut = 0;
void CountLines(HWND, int event, int) {
    if (event == tx::kJournalLaidOut)
        g_laidOut++;
}

std::string MakeText() {
    static const char *words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
    std::string s;
    for (int i = 0; static_cast<int>(s.size()) < kTextLength; i++) {
        s += words[i % 8];
        s += (s.size() % kParagraph) < 8 ? '\n' : ' ';
    }
    s.resize(kTextLength);
    return s;
}

bench::Check TextCheck(const std::string &text) {
    bench::Check c;
    for (unsigned char ch : text)
        c.Add(ch);
    return c;
}

} // namespace

int main(int, char **argv) {
    namespace fs = std::filesystem;
    // The font module lives beside the libraries; settings go to a scratch place.
    fs::path bin = fs::absolute(argv[0]).parent_path().parent_path() / "bin";
    setenv("KESTRANE_PROGRAM_DIR", bin.c_str(), 1);
    const fs::path settings = fs::temp_directory_path() / ("kestrane_textctl_bench_" + std::to_string(getpid()));
    fs::create_directories(settings);
    setenv("KESTRANE_SETTINGS_DIR", settings.c_str(), 1);
    WriteProfileStringA("windows", "device", nullptr);
    if (!tx::TxLibraryInitTerm(GetModuleHandleA(nullptr), 0)) {
        std::fprintf(stderr, "textctl_bench: the control library did not start\n");
        return 1;
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "BenchHost";
    RegisterClassA(&wc);
    HWND host = CreateWindowExA(0, "BenchHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 2 * kWidth, kHeight, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
    RECT r{0, 0, kWidth, kHeight};
    HWND ours = CreateTextControl(host, 1, &r, nullptr, HWND());
    if (!host || !ours) {
        std::fprintf(stderr, "textctl_bench: no windows\n");
        return 1;
    }
    const std::string text = MakeText();
    const uint16_t middle = kTextLength / 2;
    std::string typed;
    for (int i = 0; i < kTyped; ++i)
        typed += static_cast<char>('a' + i % 26);
    const bench::Check expected = TextCheck(text.substr(0, middle) + typed + text.substr(middle));
    HLOCAL h = tx::TxDataHandle(ours);
    auto *cd = static_cast<tx::TXControlData *>(LocalLock(h));
    ShowWindow(ours, SW_SHOWNA);
    long laidOut = 0;
    bench::SelfHeader("us");
    bench::SelfTiming(
        "typing into the middle of 30,000 characters",
        [&] {
            // The whole text again, laid out, the caret in its middle (not
            // timed: the median's three runs each type into the same text).
            tx::TxState().lineJournal = nullptr;
            cd->selCaret = cd->selAnchor = cd->textLength;
            tx::TxReplaceText(cd, -static_cast<int>(cd->textLength), nullptr, false);
            tx::TxReplaceText(cd, kTextLength, text.data(), false);
            tx::TxRelayout(ours, cd);
            cd->selCaret = cd->selAnchor = middle;
            tx::TxRelayout(ours, cd, tx::kModeCaret);
            g_laidOut = 0;
            tx::TxState().lineJournal = CountLines;
            for (int i = 0; i < kTyped; ++i) {
                tx::TxInsertChar(cd, typed[static_cast<size_t>(i)]);
                tx::TxRelayout(ours, cd);
            }
            tx::TxState().lineJournal = nullptr;
            laidOut = g_laidOut;
            return TextCheck(tx::TxReadText(cd));
        },
        expected, 1e6 / kTyped);
    std::printf("%-46s %11.2f\n", "lines laid out per character", static_cast<double>(laidOut) / kTyped);
    LocalUnlock(h);
    DestroyWindow(host);
    tx::TxLibraryInitTerm(GetModuleHandleA(nullptr), 1);
    std::error_code ignored;
    fs::remove_all(settings, ignored);
    return bench::ExitStatus();
}
