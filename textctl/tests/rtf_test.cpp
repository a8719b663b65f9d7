// RTF through the filter library: a rich-text-only clipboard pastes through
// it, a copy carries it, the filter messages reach it over files, an outside
// reader (unrtf) reads what it writes, and its failures report their codes.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "textctl/tests/test_host.h"

namespace txtest {
namespace {

std::string ReadData(const std::string &name) {
    std::ifstream f(std::string(KST_TEXTCTL_TEST_DATA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

HGLOBAL Block(const std::string &bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

void PutRtf(HWND owner, const std::string &rtf) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    SetClipboardData(tx::TxState().cfRtf, Block(rtf));
    CloseClipboard();
}

std::string ClipboardRtf(HWND owner) {
    EXPECT_TRUE(OpenClipboard(owner));
    HGLOBAL h = HGLOBAL::FromValue(GetClipboardData(tx::TxState().cfRtf).Value());
    std::string s;
    if (const char *p = h ? static_cast<const char *>(GlobalLock(h)) : nullptr) {
        s.assign(p, strnlen(p, GlobalSize(h)));
        GlobalUnlock(h);
    }
    CloseClipboard();
    return s;
}

// Each run as its text and what the filter carries: face, size, weight,
// italic, underline, strike-out, colour and offset.
std::vector<std::string> Formats(HWND c) {
    tx::TXControlData *cd = Locked(c).get();
    const std::string text = tx::TxReadText(cd);
    std::vector<std::string> out;
    for (const tx::TxCharRun &r : tx::TxReadRuns(cd)) {
        tx::TxFontRecord f{};
        EXPECT_TRUE(tx::TxFontRecordOf(r.font, &f));
        char buf[200];
        std::snprintf(buf, sizeof buf, "%s|%s %ld %ld%s%s%s %08x %d", text.substr(r.start - 1u, r.length).c_str(),
                      f.lf.lfFaceName, static_cast<long>(f.lf.lfHeight), static_cast<long>(f.lf.lfWeight),
                      f.lf.lfItalic ? " i" : "", f.lf.lfUnderline ? " u" : "", f.lf.lfStrikeOut ? " s" : "", r.color,
                      r.offset);
        out.push_back(buf);
    }
    return out;
}

// Each paragraph's format: alignment bits and the five measures.
std::vector<std::string> ParaFormats(HWND c) {
    std::vector<std::string> out;
    for (const tx::TxParaRun &p : tx::TxReadParaRuns(Locked(c).get())) {
        uint8_t f[tx::kParaFormatSize];
        EXPECT_TRUE(tx::TxParagraphFormatData(p.format, f));
        char buf[120];
        std::snprintf(buf, sizeof buf, "%04x %d %d %d %d %d", kst::LoadLE16(f) & 0xC000,
                      static_cast<int>(kst::LoadLE32(f + 2)), static_cast<int>(kst::LoadLE32(f + 6)),
                      static_cast<int>(kst::LoadLE32(f + 10)), static_cast<int>(kst::LoadLE32(f + 14)),
                      static_cast<int>(kst::LoadLE32(f + 18)));
        out.push_back(buf);
    }
    return out;
}

class RtfTest : public TextControlTest {
  protected:
    void SetUp() override {
        TextControlTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("tx_rtf.so"));
    }
    HWND Control(int y) {
        HWND c = Create(10, y, 400, 120);
        EXPECT_TRUE(c);
        ShowWindow(c, SW_SHOWNA);
        SetFocus(c); // the clipboard commands go to the focused control
        testkit::PumpUntilIdle();
        return c;
    }
    std::string Filter() const { return testkit::ProgramDir() + "/TX_RTF.DLL"; }
};

TEST_F(RtfTest, RichTextPastesThroughTheFilterAndCopiesBackTheSame) {
    HWND c = Control(10);
    PutRtf(c, ReadData("features.rtf"));
    ASSERT_EQ(SendMessageA(c, WM_PASTE, 0, 0), 2);
    EXPECT_EQ(Text(c), "Bold italic under struck\nlarge red blue\ncaf\xe9 \x80 x2 H2O\nlink end");
    const std::vector<std::string> formats = Formats(c);
    ASSERT_GE(formats.size(), 7u);
    EXPECT_EQ(formats[0], "Bold|Arial 240 700 40000000 0");
    EXPECT_EQ(formats[1], " |Arial 240 400 40000000 0");
    EXPECT_EQ(formats[2], "italic|Arial 240 400 i 40000000 0");
    EXPECT_EQ(formats[4], "under|Arial 240 400 u 40000000 0");
    EXPECT_EQ(formats[6], "struck|Arial 240 400 s 40000000 0");
    const std::string all = ::testing::PrintToString(formats);
    for (const char *run :
         {"large|Times New Roman 360 400 40000000 0", "red|Arial 240 400 000000c8 0", "blue|Arial 240 400 00a00000 0",
          "2|Arial 240 400 40000000 80", "2|Arial 240 400 40000000 -80"})
        EXPECT_NE(all.find(run), std::string::npos) << run << " in " << all;
    EXPECT_EQ(ParaFormats(c), (std::vector<std::string>{"8000 720 360 -240 120 60", "4000 0 0 0 0 0",
                                                        "c000 1440 0 0 0 0", "0000 0 0 0 0 0"}));
    // Copy all: the clipboard's rich text, pasted alone into another
    // control, gives the same text, runs and paragraphs.
    Select(c, static_cast<uint16_t>(Text(c).size()), 0);
    ASSERT_EQ(SendMessageA(c, WM_COPY, 0, 0), 1);
    const std::string rtf = ClipboardRtf(c);
    ASSERT_EQ(rtf.compare(0, 6, "{\\rtf1"), 0);
    HWND d = Control(200);
    PutRtf(d, rtf);
    SetFocus(d);
    ASSERT_EQ(SendMessageA(d, WM_PASTE, 0, 0), 2);
    EXPECT_EQ(Text(d), Text(c));
    EXPECT_EQ(Formats(d), formats);
    EXPECT_EQ(ParaFormats(d), ParaFormats(c));
}

TEST_F(RtfTest, AnOutsideReaderFindsEachParagraphOfTheExport) {
    ASSERT_TRUE(testkit::RequireProgram("unrtf", "unrtf"));
    HWND c = Control(10);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("First paragraph\nSecond {braced} one\nThird\tend"));
    Select(c, 20, 6);
    SendMessageA(c, TXM_SETCOLOR, 0, RGB(0, 0, 255));
    Select(c, static_cast<uint16_t>(Text(c).size()), 0);
    // The filter writes to a file handle the host gives.
    const std::string path = testkit::TempDir() + "/export.rtf";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SendMessageA(c, TXM_EXPORTFILTER, file.Value(), reinterpret_cast<LPARAM>(Filter().c_str())), 1);
    // ... and reads back from one at its current position.
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    HWND d = Control(200);
    EXPECT_EQ(SendMessageA(d, TXM_IMPORTFILTERSOURCE, file.Value(), reinterpret_cast<LPARAM>(Filter().c_str())), 2);
    CloseHandle(file);
    EXPECT_EQ(Text(d), Text(c));
    EXPECT_EQ(Formats(d), Formats(c));
    const std::string command = "unrtf --text '" + path + "' 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, pipe))
        out.append(buf, n);
    EXPECT_EQ(pclose(pipe), 0) << out;
    for (const char *para : {"First paragraph", "Second {braced} one", "Third"})
        EXPECT_NE(out.find(para), std::string::npos) << para << " in " << out;
}

TEST_F(RtfTest, FilterFailuresReportTheirCodes) {
    HWND c = Control(10);
    SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("text"));
    Select(c, 4, 0);
    GetErrorCode();
    const std::string missing = testkit::ProgramDir() + "/NOFILTER.DLL";
    const std::string noEntry = testkit::BuildBinDir() + "/KSTRCHFM.DLL"; // ordinal 1 only
    HGLOBAL notRtf = Block("not rich text");
    const struct {
        UINT message;
        WPARAM wParam;
        std::string library;
        uint16_t error;
    } cases[] = {
        {TXM_EXPORTFILTER, static_cast<WPARAM>(-1), missing, 1728},
        {TXM_EXPORTFILTER, static_cast<WPARAM>(-1), noEntry, 1729},
        {TXM_IMPORTFILTERDATA, notRtf.Value(), Filter(), 0x740 | 3}, // the filter's status 3
    };
    for (const auto &k : cases) {
        EXPECT_EQ(SendMessageA(c, k.message, k.wParam, reinterpret_cast<LPARAM>(k.library.c_str())), 0);
        EXPECT_EQ(GetErrorCode(), tx::TxEncodeError(k.error)) << k.error;
    }
    EXPECT_EQ(Text(c), "text");
    // The data block stays the caller's; without the filter a rich-text
    // clipboard falls back to its plain text.
    GlobalFree(notRtf);
    ASSERT_TRUE(DeleteFileA((testkit::ProgramDir() + "/tx_rtf.so").c_str()));
    ASSERT_TRUE(OpenClipboard(c));
    EmptyClipboard();
    SetClipboardData(tx::TxState().cfRtf, Block("{\\rtf1 rich}"));
    SetClipboardData(CF_TEXT, Block(std::string("plain", 6)));
    CloseClipboard();
    Select(c, 4, 4);
    SetFocus(c);
    EXPECT_EQ(SendMessageA(c, WM_PASTE, 0, 0), 2);
    EXPECT_EQ(Text(c), "textplain");
}

} // namespace
} // namespace txtest
