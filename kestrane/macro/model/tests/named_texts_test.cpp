// Named texts: their expansion (references, cycles, the growth limit) and
// their records through a saved document.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/macro/model/macro_records.h"
#include "kestrane/macro/model/named_texts.h"
#include "kestrane/shell/resources.h"
#include "platform/testkit/testkit.h"

namespace {

struct NamedTextDocumentDeleter {
    void operator()(ADocumentFile *doc) const { FreeDocumentFile(doc); }
};

class NamedTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        RegisterMacroRecords();
        doc_.reset(NewDocumentFile());
        ASSERT_NE(doc_, nullptr);
    }
    void TearDown() override {
        doc_.reset();
        UnregisterMacroRecords();
        FreeLanguageModule();
    }
    void Add(const char *name, const char *text) {
        JoinNamedTextsMade(doc_->join)->entries.push_back(std::make_unique<NamedTextEntry>(name, "", text));
    }
    // The expansion, or "#status" on failure.
    std::string Expand(const std::string &text) {
        std::set<std::string> inUse;
        int32_t status = 0;
        std::unique_ptr<AMacroString> r = ExpandNamedTexts(doc_->join, text, &inUse, &status);
        EXPECT_TRUE(inUse.empty());
        return r ? r->text : "#" + std::to_string(status);
    }
    std::unique_ptr<ADocumentFile, NamedTextDocumentDeleter> doc_;
};

TEST_F(NamedTexts, Expansion) {
    Add("A", "x[[B]]y");
    Add("B", "z");
    Add("Self", "1[[Self]]");
    Add("Loop1", "[[Loop2]]");
    Add("Loop2", "[[Loop1]]");
    struct Case {
        const char *text;
        const char *expected;
    } cases[] = {
        {"plain", "plain"},
        {"open [[A but never closed", "open [[A but never closed"},
        {"closed A]] only", "closed A]] only"},
        {"[[A]]", "xzy"},
        {"<[[A]]|[[B]]>", "<xzy|z>"},
        {"[[Self]]", "#3"},
        {"[[Loop1]]", "#3"},
        {"[[]]", "#2"},
        {"[[a]]", "#2"}, // names compare exactly
        {"[[A]] [[missing]]", "#2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Expand(c.text), c.expected) << c.text;
}

TEST_F(NamedTexts, GrowthPastTheLimitFails) {
    // T0 is two characters, every next text twice the one before: T14 would
    // be 32,768 characters.
    Add("T0", "ab");
    for (int i = 1; i <= 16; ++i) {
        const std::string prev = "[[T" + std::to_string(i - 1) + "]]";
        Add(("T" + std::to_string(i)).c_str(), (prev + prev).c_str());
    }
    EXPECT_EQ(Expand("[[T13]]").size(), 16384u);
    EXPECT_EQ(Expand("[[T14]]"), "#4");
    EXPECT_EQ(Expand("[[T16]]"), "#4");
    // Texts that expand to nothing, referred to many times over.
    Add("E0", "");
    for (int i = 1; i <= 12; ++i) {
        std::string t;
        for (int k = 0; k < 8; ++k)
            t += "[[E" + std::to_string(i - 1) + "]]";
        Add(("E" + std::to_string(i)).c_str(), t.c_str());
    }
    EXPECT_EQ(Expand("[[E12]]"), "#4");
    EXPECT_EQ(Expand("[[E3]]"), "");
}

TEST_F(NamedTexts, RecordsTravelWithTheDocument) {
    Add("Greeting", "Hello [[Name]]");
    JoinNamedTextsMade(doc_->join)
        ->entries.push_back(std::make_unique<NamedTextEntry>("Name", "the extra text", std::string(250, 'n').c_str()));
    const std::string path = testkit::TempDir() + "/named.kdoc";
    ASSERT_EQ(SaveDocumentFile(doc_.get(), path.c_str()), 0);
    ADocumentFile *raw = nullptr;
    ASSERT_EQ(LoadDocumentFile(path.c_str(), &raw), 0);
    std::unique_ptr<ADocumentFile, NamedTextDocumentDeleter> back(raw);
    NamedTextList *list = JoinNamedTexts(back->join);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->entries.size(), 2u);
    EXPECT_EQ(list->entries[0]->name.text, "Greeting");
    EXPECT_EQ(list->entries[0]->text.text, "Hello [[Name]]");
    EXPECT_EQ(list->entries[1]->extra.text, "the extra text");
    EXPECT_EQ(list->entries[1]->text.text, std::string(199, 'n')) << "199 characters are kept";
}

} // namespace
