// The font module stand-in, loaded by name as the control loads it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "outside/kstrchfm/kstrchfm.h"
#include "platform/base/byteio.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"

namespace {

constexpr int kRec = 61;

class FontModule : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kstrchfm.so"));
        module_ = LoadLibraryA(KSTRCHFM_MODULE_NAME);
        ASSERT_TRUE(module_);
        entry_ = reinterpret_cast<KstrchfmEntryFn>(GetProcAddress(module_, MAKEINTRESOURCEA(KSTRCHFM_ENTRY_ORDINAL)));
        test_ = reinterpret_cast<KstrchfmTestFn>(GetProcAddress(module_, KSTRCHFM_TEST_ENTRY_NAME));
        ASSERT_TRUE(entry_ && test_);
        test_(KSTRCHFM_TEST_RESET, 0, 0);
    }
    void TearDown() override { FreeLibrary(module_); }

    static std::vector<uint8_t> Font(const char *face, int32_t twips, int32_t weight = 400) {
        std::vector<uint8_t> r(kRec, 0);
        kst::StoreLE32(&r[0], static_cast<uint32_t>(twips));
        kst::StoreLE32(&r[16], static_cast<uint32_t>(weight));
        std::strncpy(reinterpret_cast<char *>(&r[28]), face, 31);
        return r;
    }
    LONG Call(UINT cmd, LPARAM a = 0, LPARAM b = 0) { return entry_(cmd, a, b); }

    HMODULE module_{};
    KstrchfmEntryFn entry_{};
    KstrchfmTestFn test_{};
};

TEST_F(FontModule, ChecksRecordsAndAnswersTheDefaultsOfEveryCommand) {
    auto good = Font("Helv", 240);
    auto noface = Font("", 240);
    auto zero = Font("Helv", 0);
    auto unterminated = Font("Helv", 240);
    std::memset(&unterminated[28], 'A', 32);
    EXPECT_EQ(Call(KSTRCHFM_CHECK, 1, (LPARAM)good.data()), 1);
    for (auto *bad : {&noface, &zero, &unterminated})
        EXPECT_EQ(Call(KSTRCHFM_CHECK, 1, (LPARAM)bad->data()), 0);
    EXPECT_EQ(Call(KSTRCHFM_FONTDIALOG), KSTRCHFM_CANCELLED);
    EXPECT_EQ(Call(KSTRCHFM_FONTDIALOG2), KSTRCHFM_CANCELLED);
    EXPECT_EQ(Call(KSTRCHFM_PARADIALOG), KSTRCHFM_CANCELLED);
    EXPECT_EQ(Call(KSTRCHFM_PREPARE), 0);
    EXPECT_EQ(Call(KSTRCHFM_PICTURE), 0);
    for (UINT c : {2u, 7u, 14u, 16u})
        EXPECT_EQ(Call(c), 1) << c;
    EXPECT_EQ(test_(KSTRCHFM_TEST_JOURNAL_SIZE, 0, 0), 13);
    EXPECT_EQ(test_(KSTRCHFM_TEST_JOURNAL_COMMAND, 0, 0), KSTRCHFM_CHECK);
    // A test's answer overrides, and 0 makes any command fail.
    test_(KSTRCHFM_TEST_ANSWER, KSTRCHFM_CLOSE, 0);
    EXPECT_EQ(Call(KSTRCHFM_CLOSE), 0);
    test_(KSTRCHFM_TEST_ANSWER, KSTRCHFM_FONTDIALOG, MAKELONG(KSTRCHFM_APPLY, 120));
    EXPECT_EQ(Call(KSTRCHFM_FONTDIALOG), MAKELONG(KSTRCHFM_APPLY, 120));
}

TEST_F(FontModule, FaceSizeAndStyleChangesApplyToTheRecordsUntilClosed) {
    std::vector<uint8_t> two = Font("Helv", 240);
    auto second = Font("Courier", 200, 700);
    two.insert(two.end(), second.begin(), second.end());
    // Nothing pending: unchanged.
    auto before = two;
    EXPECT_EQ(Call(KSTRCHFM_TRANSFORM, 2, (LPARAM)two.data()), 1);
    EXPECT_EQ(two, before);
    auto face = Font("Arial", 14); // points
    EXPECT_EQ(Call(KSTRCHFM_SETFACE, 0, (LPARAM)face.data()), 1);
    EXPECT_EQ(Call(KSTRCHFM_SETSTYLE, KSTRCHFM_STYLE_BOLD | (KSTRCHFM_STYLE_BOLD << 8)), 1);
    EXPECT_EQ(Call(KSTRCHFM_TRANSFORM, 2, (LPARAM)two.data()), 1);
    for (int i = 0; i < 2; i++) {
        EXPECT_STREQ(reinterpret_cast<char *>(&two[i * kRec + 28]), "Arial");
        EXPECT_EQ(kst::LoadLE32(&two[i * kRec]), 280u);
        EXPECT_EQ(kst::LoadLE32(&two[i * kRec + 16]), 700u);
    }
    // Commands 4 and 11 answer what command 9 last checked.
    EXPECT_EQ(Call(KSTRCHFM_CHECK, 2, (LPARAM)two.data()), 1);
    EXPECT_EQ(Call(KSTRCHFM_QUERYSTYLE), KSTRCHFM_STYLE_BOLD | KSTRCHFM_STYLE_ANSWERED);
    KstrchfmFaceQuery q{};
    EXPECT_EQ(Call(KSTRCHFM_QUERYFACE, 0, (LPARAM)&q), 1);
    EXPECT_STREQ(q.face, "Arial");
    EXPECT_EQ(q.points, 14);
    // Closing drops the change.
    Call(KSTRCHFM_CLOSE);
    auto plain = Font("Helv", 240);
    EXPECT_EQ(Call(KSTRCHFM_TRANSFORM, 1, (LPARAM)plain.data()), 1);
    EXPECT_EQ(plain, Font("Helv", 240));
    // Mixed records: no common style beyond the marker, no common face.
    auto mixed = Font("Helv", 240);
    auto bold = Font("Courier", 200, 700);
    mixed.insert(mixed.end(), bold.begin(), bold.end());
    Call(KSTRCHFM_CHECK, 2, (LPARAM)mixed.data());
    EXPECT_EQ(Call(KSTRCHFM_QUERYSTYLE), KSTRCHFM_STYLE_ANSWERED);
    Call(KSTRCHFM_QUERYFACE, 0, (LPARAM)&q);
    EXPECT_STREQ(q.face, "");
    EXPECT_EQ(q.points, 0);
}

TEST_F(FontModule, ATransformationBecomesPendingWhenADialogApplies) {
    auto t = Font("Courier", 0, 0);
    test_(KSTRCHFM_TEST_TRANSFORM, 0, (LPARAM)t.data());
    test_(KSTRCHFM_TEST_ANSWER, KSTRCHFM_FONTDIALOG, KSTRCHFM_APPLY);
    auto rec = Font("Helv", 240);
    Call(KSTRCHFM_TRANSFORM, 1, (LPARAM)rec.data());
    EXPECT_STREQ(reinterpret_cast<char *>(&rec[28]), "Helv");
    EXPECT_EQ(Call(KSTRCHFM_FONTDIALOG), KSTRCHFM_APPLY);
    Call(KSTRCHFM_TRANSFORM, 1, (LPARAM)rec.data());
    EXPECT_STREQ(reinterpret_cast<char *>(&rec[28]), "Courier");
    EXPECT_EQ(kst::LoadLE32(&rec[0]), 240u);
}

} // namespace
