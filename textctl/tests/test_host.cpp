// The test host (see test_host.h).
#include "textctl/tests/test_host.h"

#include <cstring>

#include "platform/kernel/profile.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"

namespace txtest {

namespace {

constexpr const char *kParentClass = "TxTestParent";

void RecordLine(HWND, int event, int line) { LineJournal().push_back({event, line}); }

LRESULT CALLBACK ParentProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CTLCOLOREDIT)
        return static_cast<LRESULT>(ParentBrush().Value());
    if (msg == WM_PAINT)
        ParentPaints()++;
    if (msg == WM_COMMAND) {
        const LRESULT paste = HIWORD(wp) == TXN_BEFOREPASTE
                                  ? SendMessageA(HWND::FromValue(static_cast<uint32_t>(lp)), TXM_GETPASTESIZE, 0, 0)
                                  : 0;
        Notifications().push_back({LOWORD(wp), HIWORD(wp), paste});
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

} // namespace

std::vector<Notification> &Notifications() {
    static std::vector<Notification> list;
    return list;
}

bool Notified(WORD code) {
    for (const Notification &n : Notifications())
        if (n.code == code)
            return true;
    return false;
}

int &ParentPaints() {
    static int n;
    return n;
}

HBRUSH &ParentBrush() {
    static HBRUSH brush;
    return brush;
}

std::vector<std::pair<int, int>> &LineJournal() {
    static std::vector<std::pair<int, int>> list;
    return list;
}

Locked::Locked(HWND control) : h_(tx::TxDataHandle(control)) {
    if (h_)
        cd_ = static_cast<tx::TXControlData *>(LocalLock(h_));
}
Locked::~Locked() {
    if (cd_)
        LocalUnlock(h_);
}

void TextControlTest::SetUp() {
    WriteProfileStringA("windows", "device", nullptr);
    ASSERT_TRUE(testkit::CopyFromBuild("kstrchfm.so"));
    fm_ = LoadLibraryA(KSTRCHFM_MODULE_NAME);
    ASSERT_TRUE(fm_);
    fmTest_ = reinterpret_cast<KstrchfmTestFn>(GetProcAddress(fm_, KSTRCHFM_TEST_ENTRY_NAME));
    ASSERT_TRUE(fmTest_);
    Fm(KSTRCHFM_TEST_RESET);
    ASSERT_TRUE(tx::TxLibraryInitTerm(GetModuleHandleA(nullptr), 0));
    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = kParentClass;
    RegisterClassA(&wc);
    parent_ = CreateWindowExA(0, kParentClass, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, HWND(),
                              HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(parent_);
    Notifications().clear();
    LineJournal().clear();
    ParentBrush() = HBRUSH();
    tx::TxState().lineJournal = RecordLine;
    GetErrorCode();
}

void TextControlTest::TearDown() {
    if (parent_)
        DestroyWindow(parent_);
    testkit::PumpUntilIdle();
    tx::TxLibraryInitTerm(GetModuleHandleA(nullptr), 1);
    UnregisterClassA(kParentClass, HINSTANCE());
    tx::TxFailAllocation(0);
    tx::TxState().lineJournal = nullptr;
    if (fm_)
        FreeLibrary(fm_);
}

HWND TextControlTest::Create(int x, int y, int w, int h, const BYTE *font, HWND source) {
    RECT r{x, y, x + w, y + h};
    return CreateTextControl(parent_, nextId_--, &r, font, source);
}

std::vector<BYTE> TextControlTest::FontBytes(const char *face, LONG height, LONG weight, BYTE charset) {
    tx::TxFontRecord r{};
    r.lf.lfHeight = height;
    r.lf.lfWeight = weight;
    r.lf.lfCharSet = charset;
    std::strncpy(r.lf.lfFaceName, face, LF_FACESIZE - 1);
    std::vector<BYTE> out(TX_FONTRECORD_SIZE);
    tx::TxEncodeFontRecord(r, out.data());
    return out;
}

std::vector<int> TextControlTest::FmJournal() {
    std::vector<int> out;
    LONG n = Fm(KSTRCHFM_TEST_JOURNAL_SIZE);
    for (LONG i = 0; i < n; i++)
        out.push_back(Fm(KSTRCHFM_TEST_JOURNAL_COMMAND, i));
    return out;
}

std::string TextControlTest::Runs(HWND control) {
    Locked cd(control);
    std::string s;
    for (const tx::TxCharRun &r : tx::TxReadRuns(cd.get())) {
        if (!s.empty())
            s += " ";
        s += "(" + std::to_string(r.start) + "," + std::to_string(r.length) + ")";
    }
    return s;
}

std::string TextControlTest::ParaRuns(HWND control) {
    Locked cd(control);
    std::string s;
    for (const tx::TxParaRun &r : tx::TxReadParaRuns(cd.get())) {
        if (!s.empty())
            s += " ";
        s += "[" + std::to_string(r.first) + "," + std::to_string(r.last) + "]";
    }
    return s;
}

std::string TextControlTest::Text(HWND control) {
    Locked cd(control);
    return tx::TxReadText(cd.get());
}

uint16_t TextControlTest::Insert(HWND control, const std::string &text) {
    Locked cd(control);
    return tx::TxReplaceText(cd.get(), static_cast<int>(text.size()), text.data(), false);
}

void TextControlTest::Select(HWND control, uint16_t caret, uint16_t anchor) {
    Locked cd(control);
    cd->selCaret = caret;
    cd->selAnchor = anchor;
}

void TextControlTest::Relayout(HWND control, int mode) {
    Locked cd(control);
    tx::TxRelayout(control, cd.get(), mode);
}

tx::TxLineTable TextControlTest::Lines(HWND control, tx::TxStores *stores) {
    Locked cd(control);
    tx::TxStores st;
    tx::TxLineTable t;
    EXPECT_TRUE(tx::TxReadStores(cd.get(), &st));
    EXPECT_TRUE(tx::TxReadLineTable(cd.get(), st, &t));
    if (stores)
        *stores = st;
    return t;
}

std::vector<std::string> TextControlTest::LineTexts(HWND control) {
    tx::TxStores st;
    tx::TxLineTable t = Lines(control, &st);
    std::vector<std::string> out;
    for (const tx::TxLine &l : t.lines)
        out.push_back(st.text.substr(l.first, static_cast<size_t>(l.end - l.first)));
    return out;
}

void TextControlTest::SetTabs(HWND control, const std::vector<std::pair<int, int>> &stops) {
    uint8_t tabs[42] = {};
    for (size_t i = 0; i < stops.size() && i < 14; i++) {
        tabs[3 * i] = static_cast<uint8_t>(stops[i].first);
        tabs[3 * i + 1] = static_cast<uint8_t>(stops[i].second & 0xFF);
        tabs[3 * i + 2] = static_cast<uint8_t>(stops[i].second >> 8);
    }
    Locked cd(control);
    uint16_t caret = cd->selCaret, anchor = cd->selAnchor;
    cd->selAnchor = 0;
    cd->selCaret = cd->textLength;
    tx::TxApplyParagraphFormat(cd.get(), tx::kParaKindTabs, tabs, 0);
    cd->selCaret = caret;
    cd->selAnchor = anchor;
    cd->caretLine = 1;
    cd->stateFlags |= tx::kStateRelayAll;
}

uint32_t TextControlTest::Move(HWND control, int code, POINT *point) {
    uint32_t r;
    {
        Locked cd(control);
        r = tx::TxMoveCaret(control, cd.get(), point, code);
    }
    Relayout(control, tx::kModeCaret);
    return r;
}

void TextControlTest::Type(HWND control, const std::string &text) {
    for (char c : text) {
        {
            Locked cd(control);
            tx::TxInsertChar(cd.get(), c);
        }
        Relayout(control);
    }
}

} // namespace txtest
