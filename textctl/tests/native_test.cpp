// Native text blocks: the saved stream against the independently encoded
// golden (tests/data/make_native_streams.py), save-load-save, older
// versions, and damaged or refused streams that change nothing.
#include <fstream>
#include <iterator>

#include "outside/tx_rtf/txnative.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/file.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "textctl/tests/test_host.h"

namespace txtest {
namespace {

std::vector<uint8_t> ReadData(const std::string &name) {
    std::ifstream f(std::string(KST_TEXTCTL_TEST_DATA) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::vector<uint8_t> Save(HWND c) {
    const LRESULT size = SendMessageA(c, TXM_GETSAVESIZE, 0, 0);
    std::vector<uint8_t> out(static_cast<size_t>(size) + 8, 0xEE);
    const LRESULT end = SendMessageA(c, TXM_SAVEMEMORY, 0, reinterpret_cast<LPARAM>(out.data()));
    EXPECT_EQ(end - reinterpret_cast<LPARAM>(out.data()), size);
    EXPECT_EQ(out[static_cast<size_t>(size)], 0xEE); // nothing past what it said
    out.resize(static_cast<size_t>(size));
    return out;
}

LRESULT Load(HWND c, const std::vector<uint8_t> &bytes) {
    return SendMessageA(c, TXM_LOADMEMORY, bytes.size(), reinterpret_cast<LPARAM>(bytes.data()));
}

TEST_F(TextControlTest, SavingAbcWritesTheGoldenStreamAndLoadsBackTheSame) {
    HWND c = Create(10, 10, 300, 100);
    ASSERT_TRUE(c);
    Insert(c, "abc");
    Relayout(c);
    const std::vector<uint8_t> saved = Save(c);
    EXPECT_EQ(saved, ReadData("abc_301.bin"));
    // Save, load into a fresh control, save: the same bytes.
    HWND d = Create(10, 200, 300, 100);
    ASSERT_TRUE(d);
    EXPECT_EQ(Load(d, saved), static_cast<LRESULT>(saved.size()) + reinterpret_cast<LPARAM>(saved.data()));
    EXPECT_EQ(Text(d), "abc");
    EXPECT_EQ(Save(d), saved);
    // A formatted text with paragraphs round-trips too.
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("red and\nplain"));
    Select(c, 3, 0);
    SendMessageA(c, TXM_SETCOLOR, 0, RGB(200, 0, 0));
    SendMessageA(c, TXM_SETALIGNMENT, 2, 0);
    const std::vector<uint8_t> formatted = Save(c);
    HWND e = Create(320, 10, 300, 100);
    ASSERT_TRUE(e);
    EXPECT_NE(Load(e, formatted), 0);
    EXPECT_EQ(Text(e), "red and\nplain");
    EXPECT_EQ(Runs(e), Runs(c));
    EXPECT_EQ(Save(e), formatted);
}

TEST_F(TextControlTest, OlderVersionsLoad) {
    struct Case {
        const char *file;
        bool coloured; // the runs keep their colours
    };
    for (const Case &k : {Case{"old_205.bin", false}, Case{"old_206.bin", false}, Case{"old_210.bin", false},
                          Case{"old_300.bin", true}}) {
        HWND c = Create(10, 10, 300, 100);
        ASSERT_TRUE(c);
        const std::vector<uint8_t> bytes = ReadData(k.file);
        ASSERT_FALSE(bytes.empty()) << k.file;
        EXPECT_NE(Load(c, bytes), 0) << k.file;
        EXPECT_EQ(Text(c), "one two") << k.file;
        std::vector<tx::TxCharRun> runs = tx::TxReadRuns(Locked(c).get());
        ASSERT_EQ(runs.size(), 2u) << k.file;
        EXPECT_EQ(runs[0].length, 3);
        EXPECT_EQ(runs[0].color, k.coloured ? 0x0000FFu : TX_COLOR_AUTOMATIC) << k.file;
        tx::TxFontRecord bold{};
        tx::TxFontRecordOf(runs[1].font, &bold);
        EXPECT_EQ(bold.lf.lfWeight, 700) << k.file;
        DestroyWindow(c);
    }
    // 211: the text alone, in the control's formats.
    HWND c = Create(10, 10, 300, 100);
    EXPECT_NE(Load(c, ReadData("old_211.bin")), 0);
    EXPECT_EQ(Text(c), "one two");
    EXPECT_EQ(Runs(c), "(1,7)");
}

TEST_F(TextControlTest, RefusedStreamsChangeNothing) {
    HWND c = Create(10, 10, 300, 100);
    ASSERT_TRUE(c);
    Insert(c, "keep");
    Relayout(c);
    const std::vector<uint8_t> good = ReadData("abc_301.bin");
    auto with = [&](size_t at, std::vector<uint8_t> patch) {
        std::vector<uint8_t> b = good;
        std::copy(patch.begin(), patch.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        uint16_t code;
    };
    const size_t section = 2 + 4 + 4 + 4; // version, length, "abc" and zero, section length
    const std::vector<Case> cases = {
        {"version 302", with(0, {0x2E, 0x01}), 264},
        {"version 250", with(0, {0xFA, 0x00}), 264},
        {"text of 65535", with(2, {0xFF, 0xFF, 0, 0}), 256},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + 20), 261},
        {"section of 64 KB", with(10, {0, 0, 1, 0}), 719},
        {"font index 2 of 1", with(section + 20, {2, 0}), 713},
        {"runs not covering the text", with(section + 24, {2, 0}), 712},
        {"format index 0", with(section + 20 + 20 + 61 + 6, {0, 0}), 715},
        {"more runs than bytes", with(section, {0xFF, 0x00}), 264},
    };
    for (const Case &k : cases) {
        GetErrorCode();
        EXPECT_EQ(Load(c, k.bytes), 0) << k.what;
        EXPECT_EQ(GetErrorCode(), tx::TxEncodeError(k.code)) << k.what;
        EXPECT_EQ(Text(c), "keep") << k.what;
        EXPECT_EQ(Runs(c), "(1,4)") << k.what;
    }
}

} // namespace
} // namespace txtest

namespace txtest {
namespace {

TEST_F(TextControlTest, SavingToAFileAndLoadingFromItsPosition) {
    HWND c = Create(10, 10, 300, 100);
    ASSERT_TRUE(c);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("in a file"));
    const std::string path = testkit::TempDir() + "/saved.bin";
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE());
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, "HEAD", 4, &written, nullptr);
    EXPECT_EQ(SendMessageA(c, TXM_SAVEFILE, static_cast<WPARAM>(f.Value()), 0), 1);
    const DWORD end = SetFilePointer(f, 0, nullptr, FILE_CURRENT);
    EXPECT_EQ(end, 4u + static_cast<DWORD>(SendMessageA(c, TXM_GETSAVESIZE, 0, 0)));
    // Loaded from where the stream starts.
    HWND d = Create(10, 200, 300, 100);
    SetFilePointer(f, 4, nullptr, FILE_BEGIN);
    SIZE size{7, 7};
    EXPECT_EQ(SendMessageA(d, TXM_LOADFILE, static_cast<WPARAM>(f.Value()), reinterpret_cast<LPARAM>(&size)), 1);
    EXPECT_EQ(Text(d), "in a file");
    EXPECT_EQ(SetFilePointer(f, 0, nullptr, FILE_CURRENT), end);
    // The extent request answers the window size the text needs.
    EXPECT_GT(size.cx, 0);
    EXPECT_GT(size.cy, 0);
    EXPECT_LE(size.cy, 100);
    // A short stream: the position is put back and nothing changes.
    SetFilePointer(f, 0, nullptr, FILE_BEGIN);
    EXPECT_EQ(SendMessageA(d, TXM_LOADFILE, static_cast<WPARAM>(f.Value()), 0), 0);
    EXPECT_EQ(SetFilePointer(f, 0, nullptr, FILE_CURRENT), 0u);
    EXPECT_EQ(Text(d), "in a file");
    CloseHandle(f);
}

TEST_F(TextControlTest, ALoadTooTallForTheWindowTakesNothingWithAnExtentRequest) {
    HWND c = Create(10, 10, 300, 300);
    ASSERT_TRUE(c);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one\ntwo\nthree\nfour\nfive\nsix"));
    Select(c, 0, 0);
    SendMessageA(c, TXM_SETALIGNMENT, 4, 0); // the first paragraph justified
    const std::string path = testkit::TempDir() + "/tall.bin";
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE());
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SendMessageA(c, TXM_SAVEFILE, static_cast<WPARAM>(f.Value()), 0), 1);
    // A window two lines high, its one paragraph centred, the caret at
    // its start (where the loaded formats would begin).
    HWND small = Create(320, 10, 300, 40);
    ASSERT_TRUE(small);
    SendMessageA(small, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("keep"));
    SendMessageA(small, TXM_SETALIGNMENT, 3, 0);
    Select(small, 0, 0);
    const LRESULT alignment = SendMessageA(small, TXM_GETALIGNMENT, 0, 0);
    const std::string runs = Runs(small);
    SetFilePointer(f, 0, nullptr, FILE_BEGIN);
    SIZE size{};
    EXPECT_EQ(SendMessageA(small, TXM_LOADFILE, static_cast<WPARAM>(f.Value()), reinterpret_cast<LPARAM>(&size)), 0);
    EXPECT_GT(size.cy, 40);
    EXPECT_EQ(Text(small), "keep");
    EXPECT_EQ(Runs(small), runs);
    EXPECT_EQ(SendMessageA(small, TXM_GETALIGNMENT, 0, 0), alignment);
    EXPECT_EQ(SetFilePointer(f, 0, nullptr, FILE_CURRENT), 0u); // put back
    // Without the request it loads, whatever the window.
    EXPECT_EQ(SendMessageA(small, TXM_LOADFILE, static_cast<WPARAM>(f.Value()), 0), 1);
    EXPECT_EQ(Text(small), "one\ntwo\nthree\nfour\nfive\nsixkeep");
    CloseHandle(f);
}

} // namespace
} // namespace txtest

namespace txtest {
namespace {

TEST_F(TextControlTest, PrintingDrawsTheTextWithoutMarksAndAnswersMillimetres) {
    HWND c = Create(10, 10, 300, 100);
    ASSERT_TRUE(c);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("a b\nsecond"));
    SendMessageA(c, TXM_SETOPTIONS, 0x0010, 0); // marks on screen
    HDC dc = CreateDCA(nullptr, "PDF Printer", nullptr, nullptr);
    ASSERT_TRUE(dc);
    const std::string pdf = testkit::TempDir() + "/print.pdf";
    DOCINFOA di{sizeof(DOCINFOA), "Text", pdf.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0);
    StartPage(dc);
    testkit::DcJournal journal;
    const LRESULT r = SendMessageA(c, TXM_PRINT, static_cast<WPARAM>(dc.Value()), 0);
    EXPECT_EQ(HIWORD(r), 1);
    const tx::TxLineTable t = Lines(c);
    ASSERT_EQ(t.lines.size(), 2u);
    const int bottom = t.lines[1].top + t.lines[1].height;
    EXPECT_EQ(LOWORD(r), bottom * 254 / 2880);
    // No marks (183, 182): the paragraph end prints as a blank.
    EXPECT_EQ(journal.Texts(), (std::vector<std::string>{"a b ", "second"}));
    // A page record whose area holds one line only: the second is left.
    journal.Clear();
    const int oneLine = (t.lines[0].height * 254 + 2879) / 2880 + 1;
    const LONG record[9] = {10, 10, 100, 10 + oneLine, 0, 10, 200, 200, 0};
    const LRESULT one = SendMessageA(c, TXM_PRINT, static_cast<WPARAM>(dc.Value()), reinterpret_cast<LPARAM>(record));
    EXPECT_EQ(journal.Texts(), std::vector<std::string>{"a b "});
    EXPECT_LT(LOWORD(one), LOWORD(r));
    EndPage(dc);
    EndDoc(dc);
    DeleteDC(dc);
}

TEST_F(TextControlTest, ALongTextPrintsPageByPageEachLineOnce) {
    HWND c = Create(10, 10, 300, 400);
    ASSERT_TRUE(c);
    std::string text;
    for (int i = 1; i <= 8; i++)
        text += "line " + std::to_string(i) + (i < 8 ? "\n" : "");
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ASSERT_EQ(Lines(c).lines.size(), 8u);
    HDC dc = CreateDCA(nullptr, "PDF Printer", nullptr, nullptr);
    ASSERT_TRUE(dc);
    const std::string pdf = testkit::TempDir() + "/pages.pdf";
    DOCINFOA di{sizeof(DOCINFOA), "Pages", pdf.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0);
    // Pages of 12 mm from 20 mm down: the area moves up by where the last
    // slice stopped.
    std::vector<std::string> printed;
    int pages = 0;
    LONG stopped = 0;
    for (; pages < 20; pages++) {
        StartPage(dc);
        testkit::DcJournal journal;
        const LONG record[9] = {10, 20 - stopped, 100, 420 - stopped, 10, 20, 100, 32, 0};
        const LRESULT r = SendMessageA(c, TXM_PRINT, static_cast<WPARAM>(dc.Value()), reinterpret_cast<LPARAM>(record));
        EndPage(dc);
        EXPECT_EQ(HIWORD(r), 1);
        for (std::string t : journal.Texts()) {
            while (!t.empty() && t.back() == ' ')
                t.pop_back();
            printed.push_back(t);
        }
        if (LOWORD(r) == stopped)
            break; // nothing further
        stopped = LOWORD(r);
    }
    EndDoc(dc);
    DeleteDC(dc);
    std::vector<std::string> lines;
    for (int i = 1; i <= 8; i++)
        lines.push_back("line " + std::to_string(i));
    EXPECT_EQ(printed, lines);
    EXPECT_GE(pages, 3);
    EXPECT_LT(pages, 20);
}

} // namespace
} // namespace txtest

namespace txtest {
namespace {

// The main program's scratch control: a stored field is loaded, changed
// through messages alone and stored again.
TEST_F(TextControlTest, AScratchControlRoundTripsAStoredField) {
    HWND source = Create(10, 10, 300, 100);
    ASSERT_TRUE(source);
    SendMessageA(source, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Name: old"));
    const std::vector<uint8_t> field = Save(source);
    HWND scratch = Create(10, 200, 300, 100);
    ASSERT_TRUE(scratch);
    EXPECT_EQ(SendMessageA(scratch, TXM_SETROTATION, 0, 0), 1);
    EXPECT_NE(Load(scratch, field), 0);
    const LRESULT length = SendMessageA(scratch, TXM_GETTEXTLENGTH, 0, 0);
    EXPECT_EQ(length, 9);
    EXPECT_EQ(SendMessageA(scratch, TXM_GETLINECOUNT, 0, 0), 1);
    SendMessageA(scratch, TXM_SETSEL, 0, MAKELPARAM(length, 6));
    SendMessageA(scratch, TXM_SETCOLOR, 0, RGB(0, 128, 0));
    EXPECT_EQ(SendMessageA(scratch, TXM_REPLACESEL, 0, reinterpret_cast<LPARAM>("new value")), 2);
    const std::vector<uint8_t> stored = Save(scratch);
    HWND check = Create(320, 200, 300, 100);
    ASSERT_TRUE(check);
    EXPECT_NE(Load(check, stored), 0);
    EXPECT_EQ(Text(check), "Name: new value");
    std::vector<tx::TxCharRun> runs = tx::TxReadRuns(Locked(check).get());
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].color, RGB(0, 128, 0));
    EXPECT_EQ(runs[1].length, 9);
    EXPECT_EQ(Save(check), stored);
}

} // namespace
} // namespace txtest
