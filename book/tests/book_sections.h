// Books with sections for the tests of the running book: the test section
// library (booktypes.so, type 0x1100, listed in the test's registry) and
// section records written into the open book through the record store.
// A section of the test type answers by its name ("<kind> <pages>", see
// book/tests/addin/booktypes.cpp); dividers and covers are the book's own.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "alm32b/file.h"
#include "alm32b/section.h"
#include "alm32b/tables.h"
#include "book/tests/pageview/pageview_test_util.h"
#include "book/tests/book_run.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace booktest {

// The test library's type number; none of the section-types library's
// types has it, so the tests run the same with that library loaded.
constexpr uint32_t kTestType = 0x1100;
inline const char kSectionsKey[] = "Software\\Zorva\\Almerind\\97.1\\Sections";

// Lists the test section library under the Sections key (call before the
// book starts) and answers it loaded: run the book with it as the book's
// module (RunBook's instance), so that the book finds it beside itself.
// Unlist removes the key again and lets the library go.
inline HMODULE ListTestTypes() {
    EXPECT_TRUE(testkit::CopyFromBuild("booktypes.so"));
    HKEY key{};
    EXPECT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, kSectionsKey, &key), 0);
    const char value[] = "booktypes.dll";
    RegSetValueExA(key, "Tests", 0, REG_SZ, reinterpret_cast<const BYTE *>(value), sizeof value);
    RegCloseKey(key);
    HMODULE self = LoadLibraryA("BOOKTYPES.DLL");
    EXPECT_TRUE(self);
    return self;
}
inline void UnlistTestTypes(HMODULE self) {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSectionsKey);
    if (self)
        FreeLibrary(self);
}

// The fixture of tests on books of the test section types: the language
// module copied, the test types listed (run the book with types_ as its
// module) and everything left as found.
class SectionTypesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
        types_ = ListTestTypes();
    }
    // Runs the book with the test types, its client area 800 x 600, and
    // fails when the action did not run to its end.
    void RunSizedBook(const std::function<void(HWND)> &action) {
        bool finished = false;
        RunBook(
            [&](HWND window) {
                pageviewtest::SizeClient(window, 800, 600);
                action(window);
                finished = !HasFatalFailure();
            },
            types_);
        EXPECT_TRUE(finished);
    }
    void TearDown() override {
        UnlistTestTypes(types_);
        testkit::ClearResponses();
        PlClearError();
    }
    HMODULE types_{};
};

// The book keeps the section-types library loaded for the process, one
// reference for every book it ran: all of them are given back, so that the
// tests after a test that ran several books start without the library.
inline void LetSectionTypesLibraryGo() {
    constexpr int kMostBooks = 64; // far more books than any one test runs
    for (int i = 0; i < kMostBooks; ++i) {
        HMODULE library = GetModuleHandleA("ALM32S.DLL");
        if (!library)
            return;
        FreeLibrary(library);
    }
    ADD_FAILURE() << "the section-types library is still loaded";
}

// The fixture of tests on the address type of the section-types library
// (alm32s.so): the language module and the library copied beside the book,
// and the library let go again at the end.
class AddressTypesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
        ASSERT_TRUE(testkit::CopyFromBuild("alm32s.so"));
    }
    void TearDown() override {
        LetSectionTypesLibraryGo();
        testkit::ClearResponses();
        PlClearError();
    }
    // Runs the book (its client 800 x 600); a book the action changed is
    // left unsaved.
    void Run(const std::function<void(HWND)> &action) {
        bool finished = false;
        booktest::RunBook([&](HWND window) {
            pageviewtest::SizeClient(window, 800, 600);
            action(window);
            finished = !HasFatalFailure();
            MEMFILE *file = BookGetInstance(window)->hFile;
            if (file && RsIsFileChanged(file))
                testkit::Respond("leave the book unsaved", [] { testkit::PressButton(IDNO); });
        });
        EXPECT_TRUE(finished);
    }
};

// One section record: type, name, sequence (the covers hold 0 and the
// largest; the order of the book follows it) and heuristics flags.
struct SectionRow {
    uint32_t type;
    const char *name;
    int32_t sequence;
    uint32_t flags = 0;
};

// Writes the records into the open book and rebuilds its section
// instances; answers the new instances in book order (covers included).
inline std::vector<PSECTIONINST> AddSections(HWND window, const std::vector<SectionRow> &rows) {
    PBOOKINST inst = BookGetInstance(window);
    for (const SectionRow &row : rows) {
        // A content section's table is named by its name.
        if (row.type != DBID_DIVIDER) {
            EXPECT_TRUE(RsCreateTable(inst->hFile, row.name, row.type)) << row.name;
        }
        MEMREC *record = RsNewRecord(inst->hSectionsTable);
        EXPECT_TRUE(record && record != RS_FAILED_RECORD);
        const COLORREF colour = 0xF0F0F0;
        EXPECT_TRUE(RsSetField(record, BOOK_SECTION_FIELD_TYPE, &row.type, sizeof row.type));
        EXPECT_TRUE(RsSetField(record, BOOK_SECTION_FIELD_SEQUENCE, &row.sequence, sizeof row.sequence));
        EXPECT_TRUE(RsSetField(record, BOOK_SECTION_FIELD_NAME, row.name, -1));
        EXPECT_TRUE(RsSetField(record, BOOK_SECTION_FIELD_COLOR, &colour, 1));
        EXPECT_TRUE(RsSetField(record, BOOK_SECTION_FIELD_HEURISTICS, &row.flags, sizeof row.flags));
        EXPECT_TRUE(RsWriteRecord(record));
        RsReleaseRecord(record, 0);
    }
    // The changed book is left unsaved when the book closes.
    testkit::Respond("leave the test book unsaved", [] { testkit::PressButton(IDNO); });
    // The open pages name the old instances: the book is closed first.
    inst->pLeftSection = inst->pRightSection = nullptr;
    bool opened = Book_OnSubFileOpen(window, inst->hSectionsTable, TRUE);
    char detail[512] = "";
    PlGetErrorDetail(detail, sizeof detail);
    EXPECT_TRUE(opened) << PlGetPendingError() << " " << detail;
    std::vector<PSECTIONINST> all;
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next)
        all.push_back(s);
    return all;
}

} // namespace booktest
