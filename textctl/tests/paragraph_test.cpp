// Paragraph formats: the pool, changes and queries over the selection and
// their messages.
#include "platform/base/byteio.h"
#include "textctl/tests/test_host.h"

namespace txtest {
namespace {

using namespace tx;

class Paragraphs : public TextControlTest {
  protected:
    void SetUp() override {
        TextControlTest::SetUp();
        c_ = Create(10, 10, 400, 200);
        ASSERT_TRUE(c_);
        Fm(KSTRCHFM_TEST_RESET);
    }
    int32_t MeasureOf(int para, int i) {
        Locked cd(c_);
        uint8_t f[kParaFormatSize];
        TxParagraphFormatData(TxReadParaRuns(cd.get())[static_cast<size_t>(para)].format, f);
        return static_cast<int32_t>(kst::LoadLE32(f + 2 + 4 * i));
    }
    HWND c_;
};

TEST(ParagraphPool, OneFormatInternedTwiceHasOneIdWithCountTwo) {
    uint8_t f[kParaFormatSize];
    TxDefaultParagraphFormat(f);
    uint32_t a = TxRegisterParaFormat(f, 0), b = TxRegisterParaFormat(f, 0);
    EXPECT_EQ(ErrorOf(a), 0);
    EXPECT_EQ(LOWORD(a), LOWORD(b));
    EXPECT_EQ(TxParaRefCount(LOWORD(a)), 2);
    EXPECT_EQ(kst::LoadLE16(f + 22), 100);
    EXPECT_EQ(f[24], 1);
    EXPECT_EQ(kst::LoadLE16(f + 25), 1134);
    EXPECT_EQ(kst::LoadLE16(f + 24 + 3 * 13 + 1), 15876);
    TxReleaseParaFormat(LOWORD(a));
    TxReleaseParaFormat(LOWORD(a));
    EXPECT_EQ(TxState().paraCount, 0);
    EXPECT_FALSE(TxState().paraPool);
}

TEST_F(Paragraphs, AlignmentSurvivesSplittingAndReadsBack) {
    Insert(c_, "abcd");
    Select(c_, 2, 2);
    EXPECT_EQ(SendMessageA(c_, TXM_SETALIGNMENT, 3, 0), 2);
    Insert(c_, "\n\n");
    EXPECT_EQ(ParaRuns(c_), "[1,3] [4,4] [5,7]");
    Select(c_, 0, 6);
    std::vector<TXControlData *> one;
    Locked cd(c_);
    one.push_back(cd.get());
    EXPECT_EQ(TxQueryParagraphFormat(one, kParaKindQueryAlignment, nullptr, nullptr), 3u);
    cd->selCaret = cd->selAnchor = 0;
    ASSERT_EQ(TxApplyParagraphFormat(cd.get(), kParaKindAlignment, nullptr, 2), 2u);
    cd->selAnchor = 6;
    EXPECT_EQ(TxQueryParagraphFormat(one, kParaKindQueryAlignment, nullptr, nullptr), 5u);
}

TEST_F(Paragraphs, IndentsQueryMarksDifferingMeasuresAndSetRespectsTheFormatWidth) {
    Insert(c_, "ab\ncd");
    int32_t indents[5] = {200, 100, 0, 50, 0x8000};
    Select(c_, 1, 1);
    EXPECT_EQ(SendMessageA(c_, TXM_SETINDENTS, 0, reinterpret_cast<LPARAM>(indents)), 2);
    EXPECT_EQ(MeasureOf(0, 0), 200);
    EXPECT_EQ(MeasureOf(1, 0), 0);
    Select(c_, 0, 5);
    int32_t out[5] = {};
    LRESULT room = SendMessageA(c_, TXM_GETINDENTS, 0, reinterpret_cast<LPARAM>(out));
    EXPECT_NE(LOWORD(room), 0);
    EXPECT_EQ(out[0], 0x8000);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[1], 0x8000);
    // A left indent beyond the format changes no measure; the spacing given
    // with it still applies.
    Select(c_, 4, 4);
    int32_t wide[5] = {100000, 0x8000, 0x8000, 0x8000, 0x8000};
    EXPECT_EQ(SendMessageA(c_, TXM_SETINDENTS, 0, reinterpret_cast<LPARAM>(wide)), 2);
    EXPECT_EQ(MeasureOf(1, 0), 0);
    SendMessageA(c_, TXM_SETLINESPACING, 150, 0);
    LRESULT spacing = SendMessageA(c_, TXM_GETLINESPACING, 0, 0);
    EXPECT_EQ(LOWORD(spacing), 150);
    EXPECT_GT(HIWORD(spacing), 0);
    SendMessageA(c_, TXM_SETLINESPACING, 400, 1);
    spacing = SendMessageA(c_, TXM_GETLINESPACING, 0, 0);
    EXPECT_EQ(HIWORD(spacing), 400);
    EXPECT_GT(LOWORD(spacing), 100);
    EXPECT_EQ(GetErrorCode(), 0u);
}

TEST_F(Paragraphs, TabsTravelInDeviceUnitsAndTheDialogAppliesOnlyWhenAsked) {
    uint8_t tabs[42] = {};
    EXPECT_EQ(SendMessageA(c_, TXM_GETTABS, 0, reinterpret_cast<LPARAM>(tabs)), 0);
    EXPECT_EQ(tabs[0], 1);
    EXPECT_EQ(kst::LoadLE16(tabs + 1), (1134 * 96 + 720) / 1440); // 2 cm at 96 dpi, rounded
    kst::StoreLE16(tabs + 1, 96);                                 // one inch
    SendMessageA(c_, TXM_SETTABS, 0, reinterpret_cast<LPARAM>(tabs));
    {
        Locked cd(c_);
        uint8_t f[kParaFormatSize];
        TxParagraphFormatData(TxReadParaRuns(cd.get())[0].format, f);
        EXPECT_EQ(kst::LoadLE16(f + 25), 1440);
    }
    // Cancelled: nothing changes.
    uint16_t before;
    {
        Locked cd(c_);
        before = TxReadParaRuns(cd.get())[0].format;
    }
    EXPECT_EQ(SendMessageA(c_, TXM_PARAFORMATDIALOG, 0, 0), 0);
    {
        Locked cd(c_);
        EXPECT_EQ(TxReadParaRuns(cd.get())[0].format, before);
    }
    EXPECT_EQ(FmJournal().back(), KSTRCHFM_PARADIALOG);
    Fm(KSTRCHFM_TEST_ANSWER, KSTRCHFM_PARADIALOG, KSTRCHFM_APPLY);
    EXPECT_EQ(SendMessageA(c_, TXM_PARAFORMATDIALOG, 0, 0), 2);
}

} // namespace
} // namespace txtest
