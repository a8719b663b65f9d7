// The join's display-format table: equal formats shared, compaction by
// first use, carrying formats into another document, the stored record
// (its byte substitutions and the older layout) and damaged records.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/tests/library_fixture.h"
#include "kestrane/find/display_formats.h"
#include "kestrane/find/hooks.h"
#include "kestrane/find/valuetext.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/shell/appstate.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/testkit/testkit.h"

namespace {

class DisplayFormatsTest : public dbcore_test::LibraryTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartLibrary({}));
        InstallDisplayFormatTable();
        join_ = CreateDocumentJoin("Formats", 0);
        other_ = CreateDocumentJoin("Other", 0);
        ASSERT_TRUE(join_ && other_);
    }
    void TearDown() override {
        JoinFree(join_, 1);
        JoinFree(other_, 1);
        JoinHooks() = JoinHostHooks{};
        StopLibrary();
    }
    // A format whose code is the compiled text (a constant expression).
    static std::vector<uint8_t> Format(const char *text, uint16_t header = 1) {
        std::vector<uint8_t> code(256);
        int32_t length = int32_t(code.size()), parsed = 0;
        EXPECT_EQ(exprParse(text, &length, code.data(), nullptr, nullptr, &parsed, nullptr), 0) << text;
        std::vector<uint8_t> f(kDisplayFormatHeader + size_t(length));
        kst::StoreLE16(f.data(), uint16_t(f.size()));
        kst::StoreLE16(f.data() + 2, header);
        std::memcpy(f.data() + kDisplayFormatHeader, code.data(), size_t(length));
        return f;
    }

    AJoin *join_ = nullptr;
    AJoin *other_ = nullptr;
};

// What the objects of the test hold: their format numbers.
std::vector<uint16_t> g_held;
void WalkHeld(FormatRenumber renumber) {
    for (uint16_t &n : g_held)
        n = renumber(n);
}

TEST_F(DisplayFormatsTest, EqualFormatsAreShared) {
    const auto a = Format("1"), b = Format("2"), c = Format("'x'");
    EXPECT_EQ(JoinAddDisplayFormat(join_, a.data()), 1);
    EXPECT_EQ(JoinAddDisplayFormat(join_, b.data()), 2);
    EXPECT_EQ(JoinAddDisplayFormat(join_, c.data()), 3);
    EXPECT_EQ(JoinAddDisplayFormat(join_, Format("'x'").data()), 3);
    EXPECT_EQ(JoinDisplayFormatCount(join_), 3);
    EXPECT_TRUE(DisplayFormatsEqual(JoinDisplayFormat(join_, 2), b.data()));
    EXPECT_EQ(JoinDisplayFormat(join_, 4), nullptr);
    // Another header word is another format.
    EXPECT_EQ(JoinAddDisplayFormat(join_, Format("1", 2).data()), 4);
    // Not a format: too short, or code that does not end inside it.
    std::vector<uint8_t> cut = a;
    kst::StoreLE16(cut.data(), uint16_t(kDisplayFormatHeader + 1));
    EXPECT_EQ(JoinAddDisplayFormat(join_, cut.data()), 0);
    EXPECT_EQ(JoinDisplayFormatCount(join_), 4);
}

// Merged date and time markers: a marker's format of the current join
// gives the text; without a format (or with one giving nothing) the marker
// keeps its plain form.
TEST_F(DisplayFormatsTest, MarkersTakeTheirFormatOfTheCurrentJoin) {
    const uint16_t n = JoinAddDisplayFormat(join_, Format("'the day'").data());
    ASSERT_NE(n, 0);
    void *const kept = AppState().currentJoin;
    AppState().currentJoin = join_;
    // The formula evaluator stands in: it writes the value's type and
    // whether it got one.
    const auto keptEvaluate = FindServices().evaluateToText;
    FindServices().evaluateToText = [](const uint8_t *, const uint8_t *block, const AFieldEntry *field, char *out,
                                       int32_t size) {
        std::snprintf(out, size_t(size), "%s %s", field->desc.type == kFieldDate ? "date" : "time",
                      block[0] == kValueBlockEmpty ? "none" : "now");
    };
    const auto through = ObjectServices().formatCurrentDateTime;
    ASSERT_TRUE(through);
    char text[64] = "untouched";
    EXPECT_FALSE(through(text, int32_t(sizeof text), false, 0));
    EXPECT_STREQ(text, "untouched");
    ASSERT_TRUE(through(text, int32_t(sizeof text), false, n));
    EXPECT_STREQ(text, "date now");
    ASSERT_TRUE(through(text, int32_t(sizeof text), true, n));
    EXPECT_STREQ(text, "time now");
    // A short room cuts the text, never writes past it.
    char small[5] = "xxxx";
    ASSERT_TRUE(through(small, 4, false, n));
    EXPECT_STREQ(small, "dat");
    // A number past the table gives nothing.
    EXPECT_FALSE(through(text, int32_t(sizeof text), false, uint16_t(n + 1)));
    FindServices().evaluateToText = keptEvaluate;
    AppState().currentJoin = kept;
}

TEST_F(DisplayFormatsTest, CompactionNumbersByFirstUse) {
    // Formats 1 and 4 are used by nothing.
    for (const char *t : {"1", "2", "3", "4"})
        ASSERT_NE(JoinAddDisplayFormat(join_, Format(t).data()), 0);
    g_held = {0x2000 | 3, 2, 0, 3, 9, 0x2000};
    RenumberDisplayFormats(join_, nullptr, WalkHeld);
    // 3 first met becomes 1 (kind bits kept), 2 becomes 2, 0 stays, a
    // number beyond the table becomes 0, a default format stays.
    EXPECT_EQ(g_held, (std::vector<uint16_t>{0x2000 | 1, 2, 0, 1, 0, 0x2000}));
    EXPECT_EQ(JoinDisplayFormatCount(join_), 2);
    EXPECT_TRUE(DisplayFormatsEqual(JoinDisplayFormat(join_, 1), Format("3").data()));
    EXPECT_TRUE(DisplayFormatsEqual(JoinDisplayFormat(join_, 2), Format("2").data()));
    // No object uses any: the table empties.
    g_held = {};
    RenumberDisplayFormats(join_, nullptr, WalkHeld);
    EXPECT_EQ(JoinDisplayFormatCount(join_), 0);
}

TEST_F(DisplayFormatsTest, CarriedIntoAnotherDocumentReusesItsFormats) {
    for (const char *t : {"1", "2", "3"})
        ASSERT_NE(JoinAddDisplayFormat(join_, Format(t).data()), 0);
    ASSERT_EQ(JoinAddDisplayFormat(other_, Format("7").data()), 1);
    ASSERT_EQ(JoinAddDisplayFormat(other_, Format("3").data()), 2);
    g_held = {3, 1, 3};
    RenumberDisplayFormats(join_, other_, WalkHeld);
    EXPECT_EQ(g_held, (std::vector<uint16_t>{2, 3, 2}));
    EXPECT_EQ(JoinDisplayFormatCount(other_), 3);
    EXPECT_TRUE(DisplayFormatsEqual(JoinDisplayFormat(other_, 3), Format("1").data()));
    EXPECT_EQ(JoinDisplayFormatCount(join_), 3); // the source is left as it was
    // From a document without formats, numbers its objects hold name none
    // of the target's.
    AJoin *bare = CreateDocumentJoin("Bare", 0);
    ASSERT_NE(bare, nullptr);
    g_held = {0x2000 | 3, 0, 2};
    RenumberDisplayFormats(bare, other_, WalkHeld);
    EXPECT_EQ(g_held, (std::vector<uint16_t>{0x2000, 0, 0}));
    EXPECT_EQ(JoinDisplayFormatCount(other_), 3);
    JoinFree(bare, 1);
}

TEST_F(DisplayFormatsTest, TheStoredRecordSwapsTwoBytesAndReadsTheOldLayout) {
    // A text constant holding 0x9C and 0x99: stored as 0xA3 and 0xF6; the
    // header words are left alone.
    std::vector<uint8_t> f = Format("'\x9c\x99'");
    f[2] = 0x9C;
    std::vector<uint8_t> stored, back;
    ASSERT_EQ(EncodeDisplayFormatRecord(f.data(), &stored), 0);
    EXPECT_EQ(stored[2], 0x9C);
    const auto code = [](const std::vector<uint8_t> &v) {
        return std::string(v.begin() + kDisplayFormatHeader, v.end());
    };
    EXPECT_NE(code(f).find("\x9c\x99"), std::string::npos);
    EXPECT_EQ(code(stored).find('\x9c'), std::string::npos);
    EXPECT_NE(code(stored).find("\xa3\xf6"), std::string::npos);
    ASSERT_EQ(DecodeDisplayFormatRecord(stored.data(), stored.size(), 0x80000200u, &back), 0);
    EXPECT_EQ(back, f);

    // The older layout: a length L, a header word, L - 4 code bytes.
    const std::vector<uint8_t> n = Format("5");
    const size_t codeLength = n.size() - kDisplayFormatHeader;
    std::vector<uint8_t> old(4 + codeLength);
    kst::StoreLE16(old.data(), uint16_t(codeLength + 4));
    kst::StoreLE16(old.data() + 2, 1);
    std::memcpy(old.data() + 4, n.data() + kDisplayFormatHeader, codeLength);
    ASSERT_EQ(DecodeDisplayFormatRecord(old.data(), old.size(), 0x80000100u, &back), 0);
    EXPECT_EQ(back, n);

    // Damaged: a length beyond the record, a length below the header, code
    // that does not end.
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t version;
    } damaged[] = {
        {std::vector<uint8_t>(stored.begin(), stored.end() - 1), 0x80000200u},
        {{4, 0, 1, 0, 0, 0, 0, 0}, 0x80000200u},
        {{12, 0, 1, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 0x80000200u},
        {{200, 0, 1, 0, 1}, 0x80000100u},
        {{2, 0}, 0x80000100u},
    };
    for (size_t i = 0; i < std::size(damaged); ++i)
        EXPECT_EQ(
            DecodeDisplayFormatRecord(damaged[i].bytes.data(), damaged[i].bytes.size(), damaged[i].version, &back),
            -2002)
            << i;
}

TEST_F(DisplayFormatsTest, ADocumentKeepsItsFormatsInTheirPlaces) {
    ADocumentFile *doc = NewDocumentFile();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(JoinAddDisplayFormat(doc->join, Format("1").data()), 1);
    ASSERT_EQ(JoinAddDisplayFormat(doc->join, Format("'\x9c'").data()), 2);
    const std::string path = testkit::TempDir() + "/formats.ksr";
    ASSERT_EQ(SaveDocumentFile(doc, path.c_str()), 0);
    FreeDocumentFile(doc);
    ADocumentFile *back = nullptr;
    ASSERT_EQ(LoadDocumentFile(path.c_str(), &back), 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(JoinDisplayFormatCount(back->join), 2);
    EXPECT_TRUE(DisplayFormatsEqual(JoinDisplayFormat(back->join, 1), Format("1").data()));
    EXPECT_TRUE(DisplayFormatsEqual(JoinDisplayFormat(back->join, 2), Format("'\x9c'").data()));
    FreeDocumentFile(back);
}

// Seeds of the fuzz target display_format_read: the version word, then a
// record's body.
TEST_F(DisplayFormatsTest, WritesTheDisplayFormatSeeds) {
    const char *dir = std::getenv("KST_FIND_WRITE_SEEDS");
    if (!dir)
        GTEST_SKIP() << "KST_FIND_WRITE_SEEDS not set";
    auto write = [dir](const char *name, uint32_t version, const std::vector<uint8_t> &body) {
        std::ofstream out(std::string(dir) + "/" + name, std::ios::binary);
        uint8_t v[4];
        kst::StoreLE32(v, version);
        out.write(reinterpret_cast<const char *>(v), 4);
        out.write(reinterpret_cast<const char *>(body.data()), std::streamsize(body.size()));
    };
    std::vector<uint8_t> stored;
    ASSERT_EQ(EncodeDisplayFormatRecord(Format("'\x9c\x99'").data(), &stored), 0);
    write("current_text", 0x80000200u, stored);
    const std::vector<uint8_t> n = Format("5");
    std::vector<uint8_t> old(4 + n.size() - kDisplayFormatHeader);
    kst::StoreLE16(old.data(), uint16_t(old.size()));
    kst::StoreLE16(old.data() + 2, 1);
    std::memcpy(old.data() + 4, n.data() + kDisplayFormatHeader, n.size() - kDisplayFormatHeader);
    write("old_layout_number", 0x80000100u, old);
}

} // namespace
