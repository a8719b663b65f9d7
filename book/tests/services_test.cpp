// The services the section libraries call on the running book: finding
// sections, the file descriptor, section strings, the selection and copy
// special.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "alm32b/general.h"
#include "alm32b/shell.h"
#include "book/tests/book_run.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

using booktest::RunBook;

constexpr uint32_t kName = 1, kCompany = 2, kBorn = 3, kPhones = 4;

// A table of the open book with entries; dropped with the book's changes.
struct Table {
    HWND window{};
    MEMTABLE *table = nullptr;
    std::vector<MEMREC *> records;

    Table(HWND w, const char *name, uint32_t type) : window(w) {
        PBOOKINST inst = BookGetInstance(window);
        static const FIELDDEF kFields[] = {{kName, "Name", RS_FIELD_TEXT, 1},
                                           {kCompany, "Company", RS_FIELD_TEXT, 1},
                                           {kBorn, "Born", RS_FIELD_DATETIME, 1},
                                           {kPhones, "Phones", RS_FIELD_TEXT | RS_FIELD_LIST, 1}};
        EXPECT_TRUE(RsCreateTable(inst->hFile, name, type));
        table = RsOpenTable(inst->hFile, name);
        EXPECT_TRUE(table && table != RS_FAILED_TABLE);
        EXPECT_EQ(RsDefineFields(table, kFields, 4), 4);
    }
    MEMREC *Add(const char *name) {
        MEMREC *r = RsNewRecord(table);
        EXPECT_TRUE(RsSetField(r, kName, name, -1) && RsWriteRecord(r));
        records.push_back(r);
        return r;
    }
    ~Table() {
        PumpObjectSelectFlush(window, nullptr);
        for (MEMREC *r : records)
            RsReleaseRecord(r, 0);
        RsCloseTable(table, 0);
        RsDiscardChanges(BookGetInstance(window)->hFile);
        PlClearError();
    }
};

std::string Name(MEMREC *record) {
    const char *text =
        record && record != RS_FAILED_RECORD ? static_cast<const char *>(RsGetField(record, kName)) : nullptr;
    return text ? text : "";
}

std::string BlockText(HGLOBAL block) {
    if (!block)
        return "<none>";
    const char *at = static_cast<const char *>(GlobalLock(block));
    std::string text = at ? at : "";
    GlobalUnlock(block);
    GlobalFree(block);
    return text;
}

class BookServices : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
        setenv("KESTRANE_DATA_DIR", (testkit::TempDir() + "/data").c_str(), 1);
    }
    void TearDown() override {
        testkit::ClearResponses();
        PlClearError();
        unsetenv("KESTRANE_DATA_DIR");
    }
};

TEST_F(BookServices, SectionsAndTheFileDescriptorAreTheBooks) {
    bool found = false, unknownFound = true, topRule = false, untitled = false;
    std::string openName, copyName;
    uint32_t copyKind = 0;
    RunBook([&](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        ASSERT_TRUE(inst->pFirstSection);
        PSECTIONINST last = inst->pFirstSection;
        while (last->next)
            last = last->next;
        found = Book_GetSectionFromID(window, last->uniqueId) == last;
        const uint8_t none[8] = {0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8};
        unknownFound = Book_GetSectionFromID(window, none) != nullptr;
        PSECTIONINST top = Book_GetTopSectionInst(window);
        topRule = top == (inst->pLeftSection || inst->pRightSection ? inst->pFirstSection : nullptr) &&
                  Book_GetCurrentLeftSectionInst(window) == inst->pLeftSection &&
                  Book_GetCurrentRightSectionInst(window) == inst->pRightSection;
        untitled = BookIsFileUntitled(window) == (inst->fUntitled ? TRUE : FALSE);
        char text[RS_PATH_SIZE] = {};
        RsGetFileNameText(reinterpret_cast<VIRTUALFILE *>(&inst->vfOpen), text, sizeof text);
        openName = text;
        VIRTUALFILE copy{};
        EXPECT_TRUE(BookGetVirtualFile(window, &copy));
        EXPECT_TRUE(BookGetVirtualFile(window, &copy)); // the first copy's block is freed, not leaked
        copyKind = copy.kind;
        RsGetFileNameText(&copy, text, sizeof text);
        copyName = text;
        RsReleaseFileName(&copy);
    });
    EXPECT_TRUE(found);
    EXPECT_FALSE(unknownFound);
    EXPECT_TRUE(topRule);
    EXPECT_TRUE(untitled);
    EXPECT_FALSE(openName.empty());
    EXPECT_EQ(copyName, openName);
    EXPECT_EQ(copyKind, static_cast<uint32_t>(RS_VF_KIND));
}

// What the test's section answers to 5446: a size it asks for first, then
// its text.
struct StringAnswer {
    uint32_t askFor = 0; // 0: write at once
    bool keepAsking = false;
    std::string text;
    std::vector<uint32_t> sizesSeen;
};
StringAnswer g_answer;

int32_t CALLBACK AnswerSectionString(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *request = reinterpret_cast<PSECTIONSTRINGREQUEST>(block->lParam);
    g_answer.sizesSeen.push_back(request->size);
    uint32_t want = g_answer.keepAsking ? request->size * 4 : g_answer.askFor;
    if (want != 0 && request->size < want) {
        request->needed = want;
        PlReportError(PL_ERROR_TOO_LONG, want);
        return PUMP_FAILED;
    }
    std::strncpy(request->buffer, g_answer.text.c_str(), request->size - 1);
    return PUMP_HANDLED;
}

TEST_F(BookServices, SectionStringsGrowWhenAskedAndStopAHandlerThatKeepsAsking) {
    struct Case {
        const char *what;
        uint32_t askFor;
        bool keepAsking;
        std::string text;
        std::string expected;
        std::vector<uint32_t> sizes;
    };
    const std::string longText(180, 'x');
    const std::vector<Case> cases = {
        {"fits", 0, false, "Addresses", "Addresses", {50}},
        {"grows once", 200, false, longText, longText, {50, 200}},
        {"empty", 0, false, "", "<null>", {50}},
        {"keeps asking", 0, true, "never", "<null>", {50, 200, 800, 3200, 12800, 51200}},
    };
    std::vector<std::string> got;
    std::vector<std::vector<uint32_t>> sizes;
    bool nullSection = true;
    RunBook([&](HWND window) {
        PumpAddEventEvent(window, BE_GETSECTIONSTRING, PUMP_POS_FRONT, nullptr, AnswerSectionString, nullptr);
        PSECTIONINST section = BookGetInstance(window)->pFirstSection;
        for (const Case &c : cases) {
            g_answer = StringAnswer{c.askFor, c.keepAsking, c.text, {}};
            LPSTR text = BookGetSectionString(window, section, 1);
            got.push_back(text ? text : "<null>");
            sizes.push_back(g_answer.sizesSeen);
            if (text)
                LocalFree(LocalHandle(text));
            PlClearError();
        }
        nullSection = BookGetSectionString(window, nullptr, 1) != nullptr;
    });
    for (size_t i = 0; i < cases.size() && i < got.size(); ++i) {
        EXPECT_EQ(got[i], cases[i].expected) << cases[i].what;
        EXPECT_EQ(sizes[i], cases[i].sizes) << cases[i].what;
    }
    EXPECT_FALSE(nullSection);
}

TEST_F(BookServices, TheSelectionIsDescribedAndSkipped) {
    std::vector<int32_t> what;
    std::vector<uint32_t> types;
    std::string afterA, afterC;
    bool failedForUnsaved = false;
    RunBook([&](HWND window) {
        Table people(window, "People", 1024), notes(window, "Notes", 2048);
        MEMREC *a = people.Add("a");
        MEMREC *b = people.Add("b");
        MEMREC *c = people.Add("c");
        MEMREC *n = notes.Add("n");
        auto describe = [&] {
            uint32_t type = 7;
            what.push_back(Book_WhatIsSelected(window, &type));
            types.push_back(type);
        };
        describe(); // nothing: the type is left alone
        EXPECT_TRUE(PumpSelectRecord(window, b, 0));
        describe();
        MEMREC *next = Book_GetNextRecordNotSelected(window, a);
        afterA = Name(next);
        if (next && next != RS_FAILED_RECORD)
            RsReleaseRecord(next, 0);
        MEMREC *end = Book_GetNextRecordNotSelected(window, c);
        afterC = end ? Name(end) : "<end>";
        EXPECT_TRUE(PumpSelectRecord(window, c, 0));
        describe();
        EXPECT_TRUE(PumpSelectRecord(window, n, 0));
        describe();
        MEMREC *fresh = RsNewRecord(people.table);
        failedForUnsaved = Book_GetNextRecordNotSelected(window, fresh) == RS_FAILED_RECORD;
        RsReleaseRecord(fresh, 0);
    });
    EXPECT_EQ(what, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(types[0], 7u);
    EXPECT_EQ(types[1], 1024u);
    EXPECT_EQ(types[2], 1024u);
    EXPECT_EQ(afterA, "c");
    EXPECT_EQ(afterC, "<end>");
    EXPECT_TRUE(failedForUnsaved);
}

// A callback that answers by the field's name in its label and records the
// passes it saw.
std::vector<int32_t> g_passes;
int32_t CALLBACK CompanyCallback(HWND, uintptr_t caller, int32_t pass, MEMREC *, const COPYSPECIALFIELD *,
                                 HGLOBAL *text) {
    g_passes.push_back(pass);
    if (caller == 1) { // replace the value
        *text = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
        std::strcpy(static_cast<char *>(GlobalLock(*text)), "ACME");
        GlobalUnlock(*text);
        return COPYSPECIAL_REPLACE;
    }
    return caller == 2 ? COPYSPECIAL_SKIP : COPYSPECIAL_FAIL;
}

TEST_F(BookServices, CopySpecialWritesLabelsValuesAndBreaksByTheFieldFlags) {
    auto label = [](const char *text) { return reinterpret_cast<uintptr_t>(text); };
    using F = COPYSPECIALFIELD;
    struct Case {
        const char *what;
        std::vector<F> fields;
        uintptr_t caller;
        std::string expected;
    };
    const uint16_t kBreak = COPYSPECIAL_BREAK, kPrefix = COPYSPECIAL_PREFIX, kAlways = COPYSPECIAL_ALWAYSLABEL,
                   kEmpty = COPYSPECIAL_EMPTYLABEL, kNoValue = COPYSPECIAL_NOVALUE;
    const std::vector<Case> cases = {
        {"a prefix at a line's start is dropped",
         {F{kName, 0, nullptr, label("Name: "), kPrefix | kBreak, nullptr}},
         0,
         "Ann\r\n"},
        {"unless always",
         {F{kName, 0, nullptr, label("Name: "), static_cast<uint16_t>(kPrefix | kAlways), nullptr}},
         0,
         "Name: Ann"},
        {"a prefix after text stays",
         {F{kName, 0, nullptr, 0, 0, nullptr}, F{kPhones, 0, nullptr, label(" tel "), kPrefix, nullptr}},
         0,
         "Ann tel 555-1;555-2"},
        {"a suffix on an empty field: no label, no break",
         {F{kCompany, 0, nullptr, label(" Ltd"), static_cast<uint16_t>(kEmpty | kBreak), nullptr}},
         0,
         ""},
        {"a suffix on an empty field, always",
         {F{kCompany, 0, nullptr, label("(none)"), static_cast<uint16_t>(kEmpty | kAlways | kBreak), nullptr}},
         0,
         "(none)\r\n"},
        {"a suffix without its empty flag",
         {F{kName, 0, nullptr, 0, 0, nullptr}, F{kCompany, 0, nullptr, label(" Ltd"), kBreak, nullptr}},
         0,
         "Ann\r\n"},
        {"a label without a value of its own",
         {F{kName, 0, nullptr, 0, kBreak, nullptr}, F{0, 0, nullptr, label("--"), kNoValue, nullptr}},
         0,
         "Ann\r\n"},
        {"a callback replaces the value",
         {F{kName, 0, nullptr, 0, kBreak, nullptr}, F{kCompany, 0, nullptr, label(" Ltd"), kBreak, CompanyCallback}},
         1,
         "Ann\r\nACME Ltd\r\n"},
        {"a callback skips its field",
         {F{kName, 0, nullptr, 0, 0, nullptr}, F{kCompany, 0, nullptr, label("x"), kEmpty, CompanyCallback}},
         2,
         "Ann"},
        {"a callback fails the copy",
         {F{kName, 0, nullptr, 0, 0, nullptr}, F{kCompany, 0, nullptr, 0, 0, CompanyCallback}},
         3,
         "<none>"},
        {"an unknown field fails the copy", {F{99, 0, nullptr, 0, 0, nullptr}}, 0, "<none>"},
    };
    std::vector<std::string> got;
    std::vector<uint32_t> sizes;
    RunBook([&](HWND window) {
        Table people(window, "People", 1024);
        MEMREC *ann = people.Add("Ann");
        const char phones[] = "555-1\0"
                              "555-2\0";
        EXPECT_EQ(RsLockRecord(ann), 1);
        EXPECT_TRUE(RsSetField(ann, kPhones, phones, sizeof phones) && RsWriteRecord(ann));
        for (const Case &c : cases) {
            uint32_t size = 0;
            got.push_back(BlockText(Book_CopySpecial(window, c.caller, ann, &size, c.fields.data(),
                                                     static_cast<int32_t>(c.fields.size()))));
            sizes.push_back(size);
            PlClearError();
        }
    });
    char separator = PlGetListSeparator();
    for (size_t i = 0; i < cases.size() && i < got.size(); ++i) {
        std::string expected = cases[i].expected;
        for (char &ch : expected)
            if (ch == ';')
                ch = separator;
        EXPECT_EQ(got[i], expected) << cases[i].what;
        if (expected != "<none>") {
            EXPECT_EQ(sizes[i], expected.size() + 1) << cases[i].what;
        }
    }
    // The callback sees the measuring pass and then the writing pass.
    EXPECT_EQ(std::vector<int32_t>(g_passes.begin(), g_passes.begin() + 2), (std::vector<int32_t>{0, 1}));
}

} // namespace
