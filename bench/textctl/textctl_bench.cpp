// 200 characters typed one by one into the middle of a 30,000-character
// text: the formatted-text control (each character through the text store
// and one update pass, which draws what changed) against the platform's
// multi-line edit control given the same characters as WM_CHAR and painted
// after each. Prints microseconds per character, the lines the control laid
// out per character, and the ratio (ours / peer's).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kernel/profile.h"
#include "platform/user/controls/controls.h"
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

template <class F> double MicrosPerChar(F f) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTyped; ++i)
        f(i);
    std::chrono::duration<double, std::micro> d = std::chrono::steady_clock::now() - start;
    return d.count() / kTyped;
}

} // namespace

int main(int, char **argv) {
    namespace fs = std::filesystem;
    // The font module lives beside the libraries; settings go to a scratch place.
    fs::path bin = fs::absolute(argv[0]).parent_path().parent_path() / "bin";
    setenv("KESTRANE_PROGRAM_DIR", bin.c_str(), 1);
    fs::path settings = fs::temp_directory_path() / "kestrane_textctl_bench";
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
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, kWidth, 0, kWidth, kHeight, host,
                                HMENU::FromValue(2), HINSTANCE(), nullptr);
    if (!host || !ours || !edit) {
        std::fprintf(stderr, "textctl_bench: no windows\n");
        return 1;
    }
    const std::string text = MakeText();
    const uint16_t middle = kTextLength / 2;
    HLOCAL h = tx::TxDataHandle(ours);
    auto *cd = static_cast<tx::TXControlData *>(LocalLock(h));
    ShowWindow(ours, SW_SHOWNA);
    tx::TxReplaceText(cd, kTextLength, text.data(), false);
    tx::TxRelayout(ours, cd);
    cd->selCaret = cd->selAnchor = middle;
    tx::TxRelayout(ours, cd, tx::kModeCaret);
    tx::TxState().lineJournal = CountLines;
    double mine = MicrosPerChar([&](int i) {
        tx::TxInsertChar(cd, static_cast<char>('a' + i % 26));
        tx::TxRelayout(ours, cd);
    });
    tx::TxState().lineJournal = nullptr;
    LocalUnlock(h);

    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    SetWindowTextA(edit, crlf.c_str());
    const int at = static_cast<int>(crlf.size() / 2);
    SendMessageA(edit, EM_SETSEL, at, at);
    UpdateWindow(edit);
    double peer = MicrosPerChar([&](int i) {
        SendMessageA(edit, WM_CHAR, static_cast<WPARAM>('a' + i % 26), 0);
        UpdateWindow(edit);
    });
    std::printf("%-44s %10.1f us   peer %8.1f us   ratio %6.2f\n", "typing into the middle of 30,000 characters", mine,
                peer, mine / peer);
    std::printf("%-44s %10.2f\n", "lines laid out per character", static_cast<double>(g_laidOut) / kTyped);
    DestroyWindow(host);
    tx::TxLibraryInitTerm(GetModuleHandleA(nullptr), 1);
    return 0;
}
