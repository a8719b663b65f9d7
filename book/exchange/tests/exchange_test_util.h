// What the import and export tests share: the running book with its
// address type, the ODBC modules and the file driver of the test process,
// the commands run through their file dialogs, and the address entries read
// back from the book.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/entries.h"
#include "alm32b/exchange.h"
#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "alm32b/turn.h"
#include "book/alm32s/address.h"
#include "book/tests/book_run.h"
#include "book/tests/book_sections.h"
#include "book/tests/pageview/pageview_test_util.h"
#include "outside/odbc/tests/odbc_kit.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/kernel/memory.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace exchangetest {

inline std::string Fixture(const char *name) { return std::string(KST_EXCHANGE_TEST_DATA) + "/" + name; }

inline PSECTIONINST AddressSection(HWND window) {
    for (PSECTIONINST s = BookGetInstance(window)->pFirstSection; s; s = s->next)
        if (s->dwSectionType == DBID_ADDRESSBOOK)
            return s;
    return nullptr;
}

inline std::string Text(MEMREC *record, uint32_t field) {
    const char *value = record ? static_cast<const char *>(RsGetField(record, field)) : nullptr;
    int32_t size = value ? RsGetFieldSize(record, field) : 0;
    return size > 0 ? std::string(value, strnlen(value, static_cast<size_t>(size))) : std::string();
}

// The section's entries in the table's order, each with the given fields.
inline std::vector<std::vector<std::string>> Entries(PSECTIONINST s, const std::vector<uint32_t> &fields) {
    std::vector<std::vector<std::string>> rows;
    MEMREC *r = RsFetchRecord(s->mainTable, 0, RS_FETCH_FIRST);
    while (r && r != RS_FAILED_RECORD) {
        std::vector<std::string> row;
        for (uint32_t f : fields)
            row.push_back(Text(r, f));
        rows.push_back(row);
        RsReleaseRecord(r, 0);
        r = RsFetchRecord(s->mainTable, 0, RS_FETCH_NEXT);
    }
    return rows;
}

// Writes an entry through the record store and stores it through its section.
inline void Store(HWND window, PSECTIONINST s, const std::vector<std::pair<uint32_t, std::string>> &values) {
    MEMREC *r = RsNewRecord(s->mainTable);
    ASSERT_TRUE(r && r != RS_FAILED_RECORD);
    for (const auto &v : values)
        ASSERT_TRUE(RsSetField(r, v.first, v.second.c_str(), -1));
    RECORDADDREQUEST add{};
    add.record = r;
    EXPECT_EQ(PumpRaiseObjectEvent(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add), nullptr, nullptr),
              PUMP_HANDLED);
    RsReleaseRecord(r, 0);
}

// A saved mapping of the direction: groups of (source, count, targets).
inline PMAPPING MakeMapping(int32_t direction, const std::vector<std::vector<uint32_t>> &groups) {
    size_t words = 0;
    for (const auto &g : groups)
        words += g.size();
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(MAPPING) + words * 4);
    auto *m = static_cast<PMAPPING>(GlobalLock(handle));
    m->handle = handle;
    m->direction = direction;
    m->groupCount = static_cast<uint32_t>(groups.size());
    m->dataLength = static_cast<uint32_t>(words * 4);
    auto *data = reinterpret_cast<uint8_t *>(m + 1);
    for (const auto &g : groups)
        for (uint32_t word : g) {
            std::memcpy(data, &word, 4);
            data += 4;
        }
    return m;
}

// What a message box said: its caption and text.
struct Box {
    std::string caption, text;
};

// Queues an answer for a message box: the box is read, then the button
// pressed.
inline void AnswerBox(Box *box, int button) {
    testkit::Respond("answer the message box", [box, button] {
        HWND dialog = testkit::ActiveDialog();
        char caption[256] = "";
        GetWindowTextA(dialog, caption, sizeof caption);
        if (box) {
            box->caption = caption;
            box->text = testkit::ControlText(0xFFFF);
        }
        testkit::PressButton(button);
    });
}

// Runs command 1008 or 1009: the file dialog chooses path (before runs
// first, in the dialog; then queues the answers of what comes after the
// file dialog); the command's result.
inline int32_t RunCommand(HWND window, UINT command, const std::string &path, std::function<void()> before = {},
                          std::function<void()> then = {}) {
    testkit::Respond("choose the file", [path, before] {
        if (before)
            before();
        testkit::ChooseFile(path);
    });
    if (then)
        then();
    return PumpRaiseObjectEvent(window, WM_COMMAND, command, 0, nullptr, nullptr);
}

// The test of the running book with the address type, the ODBC modules, the
// file driver and the character-set library.
class ExchangeTest : public booktest::AddressTypesTest {
  protected:
    void SetUp() override {
        AddressTypesTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(odbckit::UseTestInstaller());
        ASSERT_NO_FATAL_FAILURE(odbckit::Load(&odbc_));
        ASSERT_TRUE(testkit::CopyFromBuild("zvscmo10.so"));
        data_ = testkit::TempDir() + "/files";
        std::filesystem::create_directories(data_);
    }
    void TearDown() override {
        AddressTypesTest::TearDown();
        PlSetReportMode(95, PL_REPORT_SHOW);
    }
    // Runs the book from its front cover (a new book opens on today's
    // calendar page): the imports and exports go to the section they find
    // there, the first one.
    void Run(const std::function<void(HWND)> &action) {
        AddressTypesTest::Run([&](HWND window) {
            ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_FRONTCOVER | BOOK_TURN_NOANIMATION, nullptr, 0, 1));
            testkit::PumpUntilIdle();
            action(window);
        });
    }
    std::string File(const std::string &name) const { return data_ + "/" + name; }
    // Copies a fixture into the test's files under a name.
    std::string Copy(const char *fixture, const std::string &name) const {
        std::filesystem::copy_file(Fixture(fixture), File(name), std::filesystem::copy_options::overwrite_existing);
        return File(name);
    }

    odbckit::Odbc odbc_{};
    std::string data_;
};

} // namespace exchangetest
