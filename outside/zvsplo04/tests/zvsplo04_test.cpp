// The spell engine stand-in, loaded by name and bound by its entry names as
// the program binds it, over word files the tests write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "zvsplo04/zvsplo04.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path &p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class SpellEngine : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvsplo04.so"));
        module_ = LoadLibraryA("zvsplo04.dll");
        ASSERT_TRUE(module_);
        for (const char *name :
             {"ICBuffSize",       "PDBuffSize",     "MainDictInit", "UserDictInit", "ClearPrevious",
              "QuickVerify",      "NewCorrect",     "UserDictTerm", "MainDictTerm", "UserDictChangeLang",
              "AddUser",          "DeleteUser",     "ClearSkipAll", "NewSkipAll",   "NewReplaceAll",
              "ParseWord",        "QueryLanguages", "UserDictType", "SLtoLISDB",    "LISDBtoHM",
              "InitReadUserDict", "ReadUserDict"})
            ASSERT_TRUE(GetProcAddress(module_, name)) << name;
        dir_ = fs::temp_directory_path() / ("zvsplo04_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Write("1033.dic", "the\ncat\nhat\nthen\nthey\nis\nhere\nparis\nLondon\n");
        Write("2057.dic", "colour\n");
        Write("notes.txt", "x\n");
        ic_.assign(size_t(Proc<SpellBuffSizeProc>("ICBuffSize")()), 0);
        pd_.assign(size_t(Proc<SpellBuffSizeProc>("PDBuffSize")()), 0);
    }
    void TearDown() override {
        Proc<SpellUserDictTermProc>("UserDictTerm")(ic_.data(), pd_.data());
        Proc<SpellMainDictTermProc>("MainDictTerm")(ic_.data());
        FreeLibrary(module_);
        fs::remove_all(dir_);
    }
    template <typename T> T Proc(const char *name) { return reinterpret_cast<T>(GetProcAddress(module_, name)); }
    void Write(const std::string &name, const std::string &text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    int32_t OpenMain(uint16_t language = 1033) {
        return Proc<SpellMainDictInitProc>("MainDictInit")(ic_.data(), dir_.string().c_str(), language);
    }
    int32_t OpenUser(const std::string &name) {
        return Proc<SpellUserDictInitProc>("UserDictInit")(ic_.data(), pd_.data(), (dir_ / name).string().c_str(), 0,
                                                           dir_.string().c_str());
    }
    int32_t Verify(const char *word, std::string *replacement = nullptr) {
        char out[kSpellSlotBytes] = {};
        const int32_t r = Proc<SpellQuickVerifyProc>("QuickVerify")(ic_.data(), word, 0, 16, out);
        if (replacement)
            *replacement = out;
        return r;
    }
    std::vector<std::string> Suggest(const char *word) {
        std::vector<char> area(size_t(kSpellSlotBytes) * (kSpellMaxSuggestions + 1), 0);
        const int32_t n =
            Proc<SpellNewCorrectProc>("NewCorrect")(ic_.data(), word, 0, area.data(), kSpellMaxSuggestions, 2);
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i)
            out.emplace_back(&area[size_t(i) * kSpellSlotBytes]);
        return out;
    }

    HMODULE module_{};
    fs::path dir_;
    std::vector<char> ic_, pd_;
};

TEST_F(SpellEngine, VerifiesWordsOfTheMainDictionaryAndItsCapitalForms) {
    ASSERT_TRUE(OpenMain());
    struct Case {
        const char *word;
        int32_t result;
    } cases[] = {{"cat", 1},   {"Cat", 1},    {"CAT", 1},    {"cAt", 0},    {"teh", 0},
                 {"paris", 1}, {"London", 1}, {"LONDON", 1}, {"london", 0}, {"colour", 0}};
    for (const Case &c : cases) {
        Proc<SpellClearPreviousProc>("ClearPrevious")(ic_.data(), 0);
        EXPECT_EQ(Verify(c.word), c.result) << c.word;
    }
}

TEST_F(SpellEngine, ReportsARepeatedWordUntilThePreviousIsCleared) {
    ASSERT_TRUE(OpenMain());
    EXPECT_EQ(Verify("the"), 1);
    EXPECT_EQ(Verify("The"), 2);
    EXPECT_EQ(Verify("cat"), 1);
    Proc<SpellClearPreviousProc>("ClearPrevious")(ic_.data(), 0);
    EXPECT_EQ(Verify("cat"), 1);
}

TEST_F(SpellEngine, SuggestsWordsWithinTwoEditsNearestFirst) {
    ASSERT_TRUE(OpenMain());
    EXPECT_EQ(Suggest("teh"), (std::vector<std::string>{"the", "then", "they"}));
    EXPECT_EQ(Suggest("Teh"), (std::vector<std::string>{"The", "Then", "They"}));
    // Equal distances keep the order of the word file.
    EXPECT_EQ(Suggest("hta"), (std::vector<std::string>{"hat", "the", "cat"}));
    EXPECT_TRUE(Suggest("zzzzzz").empty());
}

TEST_F(SpellEngine, GivesAtMostTwentySuggestions) {
    std::string words;
    for (char a = 'a'; a <= 'z'; ++a)
        words += std::string("b") + a + "t\n";
    Write("1033.dic", words);
    ASSERT_TRUE(OpenMain());
    EXPECT_EQ(Suggest("bxt").size(), size_t(kSpellMaxSuggestions));
}

TEST_F(SpellEngine, SkipAllAndReplaceAllLastUntilTheDictionaryCloses) {
    ASSERT_TRUE(OpenMain());
    Proc<SpellNewSkipAllProc>("NewSkipAll")(ic_.data(), dir_.string().c_str(), "zork", 0);
    Proc<SpellNewReplaceAllProc>("NewReplaceAll")(ic_.data(), dir_.string().c_str(), "teh", 0, "the");
    std::string replacement;
    EXPECT_EQ(Verify("zork"), 1);
    EXPECT_EQ(Verify("teh", &replacement), 4);
    EXPECT_EQ(replacement, "the");
    Proc<SpellMainDictTermProc>("MainDictTerm")(ic_.data());
    ASSERT_TRUE(OpenMain());
    EXPECT_EQ(Verify("zork"), 0);
    EXPECT_EQ(Verify("teh"), 0);
}

TEST_F(SpellEngine, MissingMainDictionaryDoesNotOpen) { EXPECT_FALSE(OpenMain(1036)); }

TEST_F(SpellEngine, ListsTheLanguagesWhoseWordFilesArePresent) {
    uint16_t languages[1 + kSpellMaxLanguages] = {};
    Proc<SpellQueryLanguagesProc>("QueryLanguages")(languages, dir_.string().c_str());
    ASSERT_EQ(languages[0], 2);
    EXPECT_EQ(languages[1], 1033);
    EXPECT_EQ(languages[2], 2057);
}

TEST_F(SpellEngine, UserDictionaryTypeComesFromItsFirstLine) {
    Write("plain.udc", "zork\n");
    Write("british.udc", "#language 2057\nzork\n");
    auto type = Proc<SpellUserDictTypeProc>("UserDictType");
    EXPECT_EQ(type((dir_ / "missing.udc").string().c_str()), -1);
    EXPECT_EQ(type((dir_ / "plain.udc").string().c_str()), 0);
    EXPECT_EQ(type((dir_ / "british.udc").string().c_str()), 2057);
    EXPECT_EQ(Proc<SpellLanguageCodeProc>("SLtoLISDB")(2057), 2057);
}

TEST_F(SpellEngine, UserWordsAreKnownAddedDeletedAndReadBack) {
    Write("user.udc", "#language 1033\nzork\n");
    ASSERT_TRUE(OpenMain());
    ASSERT_TRUE(OpenUser("user.udc"));
    EXPECT_EQ(Verify("zork"), 1);
    auto add = Proc<SpellAddUserProc>("AddUser");
    auto del = Proc<SpellDeleteUserProc>("DeleteUser");
    EXPECT_EQ(add(ic_.data(), pd_.data(), "blorb", 0, 0, 0), 1);
    EXPECT_EQ(add(ic_.data(), pd_.data(), "blorb", 0, 0, 0), 1);
    EXPECT_EQ(del(ic_.data(), pd_.data(), "zork", 0), 1);
    EXPECT_EQ(del(ic_.data(), pd_.data(), "zork", 0), 2);
    EXPECT_EQ(ReadText(dir_ / "user.udc"), "#language 1033\nblorb\n");
    Proc<SpellClearPreviousProc>("ClearPrevious")(ic_.data(), 0);
    EXPECT_EQ(Verify("blorb"), 1);
    EXPECT_EQ(Verify("zork"), 0);
    EXPECT_EQ(Suggest("blorc"), (std::vector<std::string>{"blorb"}));
    Proc<SpellInitReadUserDictProc>("InitReadUserDict")(ic_.data(), pd_.data());
    char word[kSpellSlotBytes] = {};
    uint16_t position = 0;
    auto read = Proc<SpellReadUserDictProc>("ReadUserDict");
    ASSERT_TRUE(read(ic_.data(), pd_.data(), word, &position));
    EXPECT_STREQ(word, "blorb");
    EXPECT_FALSE(read(ic_.data(), pd_.data(), word, &position));
}

TEST_F(SpellEngine, MissingUserDictionaryIsMadeEmpty) {
    ASSERT_TRUE(OpenMain());
    ASSERT_TRUE(OpenUser("new.udc"));
    EXPECT_TRUE(fs::exists(dir_ / "new.udc"));
    EXPECT_EQ(Proc<SpellAddUserProc>("AddUser")(ic_.data(), pd_.data(), "zork", 0, 0, 0), 1);
    EXPECT_EQ(ReadText(dir_ / "new.udc"), "zork\n");
}

TEST_F(SpellEngine, LongWordsAreCutTo64Bytes) {
    ASSERT_TRUE(OpenMain());
    const std::string word(70, 'q');
    Proc<SpellNewReplaceAllProc>("NewReplaceAll")(ic_.data(), dir_.string().c_str(), "x", 0, word.c_str());
    std::string replacement;
    EXPECT_EQ(Verify("x", &replacement), 4);
    EXPECT_EQ(replacement.size(), size_t(kSpellWordBytes));
}

} // namespace
