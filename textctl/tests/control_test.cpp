// Creating and destroying controls, the class, the reference context and
// the window procedure's own handling.
#include <cstring>

#include "platform/kernel/profile.h"
#include "platform/pm/module.h"
#include "platform/testkit/user_kit.h"
#include "textctl/tests/test_host.h"

namespace txtest {
namespace {

using namespace tx;

TEST_F(TextControlTest, TheClassAndClipboardFormatsAreRegisteredAtAttach) {
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(HINSTANCE(), TX_CLASS_NAME, &wc));
    EXPECT_EQ(wc.style, 0x4008u);
    EXPECT_EQ(wc.cbWndExtra, 4);
    EXPECT_NE(TxState().cfNative, 0u);
    EXPECT_EQ(TxState().cfNative, RegisterClipboardFormatA("TX Format"));
    EXPECT_EQ(TxState().cfRtf, RegisterClipboardFormatA("Rich Text Format"));
    EXPECT_EQ(TxState().decimalSeparator, '.');
}

TEST_F(TextControlTest, TheLibraryHoldsTheRuntimeModuleWhileLoaded) {
    EXPECT_EQ(TxState().runtimeModule.Value(), KST_PM_RUNTIME_HANDLE);
    ASSERT_TRUE(TxLibraryInitTerm(GetModuleHandleA(nullptr), 1));
    EXPECT_FALSE(TxState().runtimeModule);
    WNDCLASSA wc{};
    EXPECT_FALSE(GetClassInfoA(HINSTANCE(), TX_CLASS_NAME, &wc));
    ASSERT_TRUE(TxLibraryInitTerm(GetModuleHandleA(nullptr), 0));
}

TEST_F(TextControlTest, TheDecimalSeparatorIsACommaWithoutTheSetting) {
    TxLibraryInitTerm(GetModuleHandleA(nullptr), 1);
    WriteProfileStringA("intl", "sDecimal", nullptr);
    ASSERT_TRUE(TxLibraryInitTerm(GetModuleHandleA(nullptr), 0));
    EXPECT_EQ(TxState().decimalSeparator, ',');
}

TEST_F(TextControlTest, CreationRefusesBadRectanglesAndAPendingError) {
    EXPECT_FALSE(Create(0, 0, 2, 50));
    EXPECT_EQ(GetErrorCode(), 0x10A00u);
    EXPECT_EQ(GetErrorCode(), 0u);
    // 32000 twips at 96 dpi are 2133 pixels.
    EXPECT_FALSE(Create(0, 0, 2200, 50));
    EXPECT_EQ(GetErrorCode(), 0x10A01u);
    // A pending error blocks creation until it is fetched.
    TxReportError(HWND(), 700);
    EXPECT_FALSE(Create(0, 0, 200, 50));
    EXPECT_EQ(GetErrorCode(), TxEncodeError(700));
    EXPECT_TRUE(Create(0, 0, 200, 50));
    // Lower than one line of the font: the minimum tracking size refuses it.
    EXPECT_FALSE(Create(0, 0, 200, 10));
    EXPECT_EQ(GetErrorCode(), 0x10A00u);
    EXPECT_TRUE(Notifications().empty());
}

TEST_F(TextControlTest, AControlWithoutRecordOrSourceStartsInHelvTwelvePoints) {
    HWND c = Create(10, 10, 300, 100);
    ASSERT_TRUE(c);
    EXPECT_EQ(GetErrorCode(), 0u);
    Locked cd(c);
    ASSERT_EQ(cd->charRunCount, 1);
    TxCharRun run = TxReadRuns(cd.get())[0];
    TxFontRecord rec;
    ASSERT_TRUE(TxFontRecordOf(run.font, &rec));
    EXPECT_STREQ(rec.lf.lfFaceName, "Helv");
    EXPECT_EQ(rec.lf.lfHeight, 240);
    EXPECT_EQ(rec.lf.lfWeight, 400);
    EXPECT_EQ(rec.lf.lfPitchAndFamily, 0x22);
    EXPECT_EQ(run.start, 1);
    EXPECT_EQ(run.length, 0);
    EXPECT_EQ(run.color, TX_COLOR_AUTOMATIC);
    EXPECT_EQ(run.slot, 1);
    EXPECT_EQ(cd->textLimit, 65534);
    EXPECT_EQ(cd->lineLimit, 65535);
    EXPECT_EQ(cd->stateFlags, 0x8000);
    EXPECT_EQ(cd->zoom, 100);
    EXPECT_EQ(cd->maxWidth, 2133);
    EXPECT_EQ(ParaRuns(c), "[1,1]");
    EXPECT_GT(cd->caretHeight, 0);
    EXPECT_EQ(cd->windowRect.right, 310);
    // The font module accepted the font: check, context, transform, close.
    EXPECT_EQ(FmJournal(), (std::vector<int>{9, 2, 5, 7}));
    EXPECT_EQ(GetWindowLongA(c, GWL_STYLE) & (WS_CHILD | WS_BORDER), WS_CHILD | WS_BORDER);
}

TEST_F(TextControlTest, AFontRecordGivesTheFirstRunItsFont) {
    auto font = FontBytes("Courier", 200, 700);
    HWND c = Create(10, 10, 300, 100, font.data());
    ASSERT_TRUE(c);
    TxFontRecord rec;
    Locked cd(c);
    ASSERT_TRUE(TxFontRecordOf(TxReadRuns(cd.get())[0].font, &rec));
    EXPECT_STREQ(rec.lf.lfFaceName, "Courier");
    EXPECT_EQ(rec.lf.lfWeight, 700);
    // The block was hung on the parent only during creation.
    EXPECT_FALSE(GetPropA(parent_, TX_CLASS_NAME));
}

TEST_F(TextControlTest, TheModuleRefusingTheDefaultFontIsRecordedWithTheWindowKept) {
    struct {
        UINT command;
        uint16_t error;
    } cases[] = {{KSTRCHFM_CHECK, 323}, {KSTRCHFM_TRANSFORM, 324}};
    for (auto k : cases) {
        Fm(KSTRCHFM_TEST_RESET);
        Fm(KSTRCHFM_TEST_ANSWER, k.command, 0);
        Notifications().clear();
        HWND c = Create(10, 10, 300, 100);
        EXPECT_EQ(GetErrorCode(), TxEncodeError(k.error)) << k.command;
        ASSERT_FALSE(Notifications().empty());
        EXPECT_EQ(Notifications()[0].code, TXN_ERROR);
        if (c) {
            Locked cd(c);
            EXPECT_FALSE(cd->charRuns);
        }
        DestroyWindow(c);
        Fm(KSTRCHFM_TEST_RESET);
    }
}

TEST_F(TextControlTest, ASourceControlGivesItsFirstFormatsButNotItsText) {
    auto font = FontBytes("Courier", 200);
    HWND a = Create(10, 10, 300, 100, font.data());
    ASSERT_TRUE(a);
    Insert(a, "abc");
    {
        Locked cd(a);
        Select(a, 0, 3);
        ASSERT_EQ(TxApplyCharFormat(cd.get(), nullptr, 0, 120, RGB(1, 2, 3), TX_ID_UNCHANGED, nullptr), 0);
        cd->styleFlags = 0x05;
        std::vector<TxCharRun> runs = TxReadRuns(cd.get());
        runs[0].slot = 2;
        TxWriteRuns(cd.get(), runs);
    }
    HWND b = Create(10, 200, 300, 100, nullptr, a);
    ASSERT_TRUE(b);
    Locked src(a), cd(b);
    TxCharRun sr = TxReadRuns(src.get())[0], r = TxReadRuns(cd.get())[0];
    EXPECT_EQ(r.font, sr.font);
    EXPECT_EQ(r.offset, 120);
    EXPECT_EQ(r.color, RGB(1, 2, 3));
    EXPECT_EQ(r.slot, 2);
    EXPECT_EQ(r.length, 0);
    EXPECT_EQ(cd->textLength, 0);
    EXPECT_EQ(cd->styleFlags, 0x05);
    EXPECT_EQ(TxReadParaRuns(cd.get())[0].format, TxReadParaRuns(src.get())[0].format);
    EXPECT_EQ(TxFontRefCount(sr.font), 2);
}

TEST_F(TextControlTest, TheReferenceContextLivesWhileControlsAndTheApplicationDo) {
    HWND a = Create(10, 10, 300, 100);
    HWND b = Create(10, 200, 300, 100);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(TxState().refContext);
    EXPECT_EQ(GetDeviceCaps(TxState().refContext, LOGPIXELSY), 96);
    SendMessageA(a, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(TxState().refContext);
    SendMessageA(a, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_TRUE(TxState().refContext);
    Fm(KSTRCHFM_TEST_RESET);
    DestroyWindow(a);
    EXPECT_TRUE(TxState().refContext);
    EXPECT_TRUE(FmJournal().empty());
    DestroyWindow(b);
    EXPECT_FALSE(TxState().refContext);
    EXPECT_EQ(FmJournal(), (std::vector<int>{KSTRCHFM_CLOSE}));
    EXPECT_EQ(TxState().fontCount, 0);
    EXPECT_EQ(TxState().paraCount, 0);
}

TEST_F(TextControlTest, TheWindowProcedureAnswersItsOwnMessages) {
    HWND c = Create(10, 10, 300, 100);
    ASSERT_TRUE(c);
    EXPECT_EQ(SendMessageA(c, WM_GETDLGCODE, 0, 0), 0x89);
    EXPECT_EQ(SendMessageA(c, WM_ERASEBKGND, 0, 0), 0);
    // WM_COMMAND from a child that is not the picture window: 0.
    EXPECT_EQ(SendMessageA(c, WM_COMMAND, 5, static_cast<LPARAM>(parent_.Value())), 0);
    // Painting validates (the default window procedure until painting lands).
    ShowWindow(c, SW_SHOW);
    testkit::PumpUntilIdle();
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(c, &update, FALSE));
    // Chain queries: the control is its own chain.
    EXPECT_EQ(SendMessageA(c, TXM_CHAINQUERY, kChainFirst, 0), static_cast<LRESULT>(c.Value()));
    EXPECT_EQ(SendMessageA(c, TXM_CHAINQUERY, kChainLast, 0), static_cast<LRESULT>(c.Value()));
    EXPECT_EQ(SendMessageA(c, TXM_CHAINQUERY, kChainNext, 0), 0);
    EXPECT_EQ(SendMessageA(c, TXM_CHAINQUERY, kChainCount, 0), 1);
    EXPECT_EQ(SendMessageA(c, TXM_CHAINQUERY, kChainTextEnd, 0), static_cast<LRESULT>(c.Value()));
    EXPECT_EQ(SendMessageA(c, TXM_CHAINQUERY, kChainIsAfter, static_cast<LPARAM>(c.Value())), 0);
}

TEST_F(TextControlTest, ALayoutChangeGivesTypedTextASlotOfItsCharacterSet) {
    HWND c = Create(10, 10, 300, 100);
    ASSERT_TRUE(c);
    testkit::ChangeKeyboardLayout(c, HKL::FromValue(0x04190419u), 204);
    KstUserSetKeyboardLayout(HKL::FromValue(KST_HKL_US_ENGLISH));
    Locked cd(c);
    EXPECT_EQ(cd->keyboardSlot, 2);
    uint16_t font = 0;
    EXPECT_EQ(TxLayoutRecord(cd.get(), 2, &font), 0x04190419u);
    TxFontRecord rec;
    ASSERT_TRUE(TxFontRecordOf(font, &rec));
    EXPECT_EQ(rec.lf.lfCharSet, 204);
    // The next typed characters take that font.
    ASSERT_EQ(TxInsertChar(cd.get(), 'x'), 2u);
    TxCharRun r = TxReadRuns(cd.get())[0];
    EXPECT_EQ(r.font, font);
    EXPECT_EQ(r.slot, 2);
}

} // namespace
} // namespace txtest
