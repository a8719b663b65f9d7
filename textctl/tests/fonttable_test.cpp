// The font table and the character-format messages through the font module.
#include <cstring>

#include <algorithm>

#include "textctl/tests/test_host.h"

namespace txtest {
namespace {

using namespace tx;

TEST_F(TextControlTest, TwoControlsOfOneFaceAndSizeShareOneEntry) {
    HWND a = Create(10, 10, 300, 100);
    HWND b = Create(10, 200, 300, 100);
    ASSERT_TRUE(a && b);
    uint16_t fa, fb;
    {
        Locked ca(a), cb(b);
        fa = TxReadRuns(ca.get())[0].font;
        fb = TxReadRuns(cb.get())[0].font;
    }
    EXPECT_EQ(fa, fb);
    EXPECT_EQ(TxFontRefCount(fa), 2);
    DestroyWindow(a);
    EXPECT_EQ(TxFontRefCount(fa), 1);
}

TEST_F(TextControlTest, DeviceFontsAreMadeInWholePointsAndControlCharactersHaveNoWidth) {
    TxFontRecord rec = TxDefaultFontRecord(0);
    rec.lf.lfHeight = 270; // 13.5 points
    ASSERT_TRUE(TxReferenceContext());
    uint32_t r = TxRegisterFont(&rec, 0, nullptr);
    ASSERT_EQ(ErrorOf(r), 0);
    LOGFONTA lf{};
    ASSERT_TRUE(GetObjectA(TxDeviceFont(LOWORD(r), kFontDisplay), sizeof lf, &lf));
    EXPECT_EQ(lf.lfHeight, -52); // 13 points of 4 vertical units, as a character height
    int32_t widths[256];
    ASSERT_TRUE(TxFontWidths(LOWORD(r), widths));
    for (int c : {29, 30, 31})
        EXPECT_EQ(widths[c], 0) << c;
    EXPECT_GT(widths[int('W')], widths[int('i')]);
    EXPECT_GT(widths[0], 0); // the smallest width
    TEXTMETRICA tm{};
    ASSERT_TRUE(TxFontMetricsOf(LOWORD(r), &tm));
    EXPECT_GT(tm.tmHeight, 0);
    // The outline font keeps the escapement; the display font drops it.
    rec.lf.lfEscapement = 900;
    rec.lf.lfHeight = 600;
    HFONT outline = TxCreateDeviceFont(rec, kFontOutline);
    ASSERT_TRUE(GetObjectA(outline, sizeof lf, &lf));
    EXPECT_EQ(lf.lfEscapement, 900);
    EXPECT_EQ(lf.lfQuality, 1);
    EXPECT_EQ(lf.lfOutPrecision, 8);
    DeleteObject(outline);
    TxReleaseFont(LOWORD(r));
    EXPECT_EQ(TxState().fontCount, 0);
    EXPECT_FALSE(TxState().advances);
}

TEST_F(TextControlTest, FontRecordFacesAreAlwaysTerminated) {
    std::vector<BYTE> bytes = FontBytes("Helv", 240);
    std::memset(&bytes[TX_FONTRECORD_FACE], 'A', TX_FONTRECORD_FACESIZE);
    TxFontRecord r = TxDecodeFontRecord(bytes.data());
    EXPECT_EQ(std::strlen(r.lf.lfFaceName), 31u);
}

class CharFormat : public TextControlTest {
  protected:
    void SetUp() override {
        TextControlTest::SetUp();
        c_ = Create(10, 10, 400, 200);
        ASSERT_TRUE(c_);
        Insert(c_, "abcdef");
        Fm(KSTRCHFM_TEST_RESET);
    }
    TxCharRun Run(int i) {
        Locked cd(c_);
        return TxReadRuns(cd.get())[static_cast<size_t>(i)];
    }
    TxFontRecord FontOf(int i) {
        TxFontRecord r{};
        TxFontRecordOf(Run(i).font, &r);
        return r;
    }
    HWND c_;
};

TEST_F(CharFormat, OffsetIsCappedAndColourCanBeAutomatic) {
    Select(c_, 4, 2);
    EXPECT_EQ(SendMessageA(c_, TXM_SETOFFSET, 0, 2000), 0);
    EXPECT_EQ(Runs(c_), "(1,2) (3,2) (5,2)");
    EXPECT_EQ(Run(1).offset, 960);
    SendMessageA(c_, TXM_SETOFFSET, 8, 100);
    EXPECT_EQ(Run(1).offset, -100);
    SendMessageA(c_, TXM_SETOFFSET, 2, 100);
    EXPECT_EQ(Runs(c_), "(1,6)");
    SendMessageA(c_, TXM_SETCOLOR, 0, RGB(9, 9, 9));
    EXPECT_EQ(Run(1).color, RGB(9, 9, 9));
    SendMessageA(c_, TXM_SETCOLOR, 1, RGB(9, 9, 9));
    EXPECT_EQ(Run(0).color, TX_COLOR_AUTOMATIC);
    EXPECT_EQ(Runs(c_), "(1,6)");
    EXPECT_EQ(GetErrorCode(), 0u);
}

TEST_F(CharFormat, TheModuleRefusingACommandIsRecorded) {
    struct {
        UINT message;
        UINT command;
        uint16_t error;
    } cases[] = {{TXM_QUERYFONTMODULE, KSTRCHFM_QUERYSTYLE, 455},
                 {TXM_FONTMODULEAPPLY, KSTRCHFM_PREPARE, 448},
                 {TXM_APPLYMODULEFONT, KSTRCHFM_SETSTYLE, 450},
                 {TXM_SETCOLOR, KSTRCHFM_CHECK, 454},
                 {TXM_SETCOLOR, KSTRCHFM_TRANSFORM, 452}};
    Select(c_, 4, 2);
    for (auto k : cases) {
        Fm(KSTRCHFM_TEST_RESET);
        Fm(KSTRCHFM_TEST_ANSWER, k.command, 0);
        Notifications().clear();
        EXPECT_EQ(SendMessageA(c_, k.message, 0, 0), 0);
        EXPECT_EQ(GetErrorCode(), TxEncodeError(k.error)) << k.message;
        ASSERT_EQ(Notifications().size(), 1u);
        EXPECT_EQ(Notifications()[0].code, TXN_ERROR);
    }
    EXPECT_EQ(Runs(c_), "(1,6)");
}

TEST_F(CharFormat, TheFontDialogCancelledChangesNothingAndAppliedTransforms) {
    Select(c_, 4, 2);
    uint32_t color = Run(0).color;
    EXPECT_EQ(SendMessageA(c_, TXM_FONTDIALOG, 0, 0), 0);
    EXPECT_EQ(Runs(c_), "(1,6)");
    std::vector<int> j = FmJournal();
    EXPECT_EQ(j.back(), KSTRCHFM_CLOSE);
    EXPECT_NE(std::find(j.begin(), j.end(), KSTRCHFM_FONTDIALOG), j.end());
    // Applied, with a new offset in the high word.
    auto t = FontBytes("Courier", 0, 0);
    Fm(KSTRCHFM_TEST_TRANSFORM, 0, reinterpret_cast<LPARAM>(t.data()));
    Fm(KSTRCHFM_TEST_ANSWER, KSTRCHFM_FONTDIALOG2, MAKELONG(KSTRCHFM_APPLY, 60));
    SendMessageA(c_, TXM_FONTDIALOG, 1, 0);
    EXPECT_EQ(Runs(c_), "(1,2) (3,2) (5,2)");
    EXPECT_STREQ(FontOf(1).lf.lfFaceName, "Courier");
    EXPECT_EQ(FontOf(1).lf.lfHeight, 240);
    EXPECT_STREQ(FontOf(0).lf.lfFaceName, "Helv");
    EXPECT_EQ(Run(1).offset, 60);
    EXPECT_EQ(Run(1).color, color);
    EXPECT_EQ(GetErrorCode(), 0u);
}

TEST_F(CharFormat, FaceAndStyleChangeJustTheSelectionAndReadBack) {
    Select(c_, 4, 2);
    LRESULT extent = SendMessageA(c_, TXM_SETFACE, 18, reinterpret_cast<LPARAM>("Arial"));
    EXPECT_GT(HIWORD(extent), 0);
    EXPECT_EQ(GetErrorCode(), 0u);
    EXPECT_EQ(Runs(c_), "(1,2) (3,2) (5,2)");
    EXPECT_STREQ(FontOf(1).lf.lfFaceName, "Arial");
    EXPECT_EQ(FontOf(1).lf.lfHeight, 360);
    uint32_t words[2] = {7, 7};
    SendMessageA(c_, TXM_APPLYMODULEFONT, KSTRCHFM_STYLE_BOLD | (KSTRCHFM_STYLE_BOLD << 8),
                 reinterpret_cast<LPARAM>(words));
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(FontOf(1).lf.lfWeight, 700);
    EXPECT_EQ(FontOf(0).lf.lfWeight, 400);
    EXPECT_EQ(SendMessageA(c_, TXM_QUERYFONTMODULE, 0, 0), KSTRCHFM_STYLE_BOLD | KSTRCHFM_STYLE_ANSWERED);
    KstrchfmFaceQuery q{};
    EXPECT_EQ(SendMessageA(c_, TXM_FONTMODULEREQUEST, 0, reinterpret_cast<LPARAM>(&q)), 1);
    EXPECT_STREQ(q.face, "Arial");
    EXPECT_EQ(q.points, 18);
    // A wider selection mixes the styles.
    Select(c_, 6, 0);
    EXPECT_EQ(SendMessageA(c_, TXM_QUERYFONTMODULE, 0, 0), KSTRCHFM_STYLE_ANSWERED);
    EXPECT_EQ(GetErrorCode(), 0u);
}

} // namespace
} // namespace txtest
