// The groupware bridge loaded as the program loads it, over the groupware
// runtime stand-in: the table, the pass-through of arguments and results,
// and the slots the program uses, from start to stop.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "outside/qkrt/qkrt.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "vlthnk3x/groupware_procs.h"

namespace {

using W = uintptr_t;
using Fn0 = intptr_t (*)();
using Fn1 = intptr_t (*)(W);
using Fn2 = intptr_t (*)(W, W);
using Fn3 = intptr_t (*)(W, W, W);
using Fn4 = intptr_t (*)(W, W, W, W);
using Fn5 = intptr_t (*)(W, W, W, W, W);
using Fn6 = intptr_t (*)(W, W, W, W, W, W);
using Fn7 = intptr_t (*)(W, W, W, W, W, W, W);
using Fn9 = intptr_t (*)(W, W, W, W, W, W, W, W, W);

W A(const void *p) { return reinterpret_cast<W>(p); }

class Bridge : public ::testing::Test {
  protected:
    void SetUp() override {
        QkReset();
        ASSERT_TRUE(testkit::CopyFromBuild("vlthnk3x.so"));
        module_ = LoadLibraryA("VLTHNK3X.DLL");
        ASSERT_TRUE(module_);
        get_ = reinterpret_cast<GetGroupwareProcsFn>(GetProcAddress(module_, kGroupwareProcsEntry));
        ASSERT_TRUE(get_);
        ASSERT_EQ(get_(&table_), 0);
    }
    void TearDown() override {
        if (module_)
            FreeLibrary(module_);
        QkReset();
    }
    template <class F> F Slot(int n) { return reinterpret_cast<F>(table_.words[n]); }
    static const QkJournalEntry &Last() { return *QkJournalAt(QkJournalCount() - 1); }

    HMODULE module_;
    GetGroupwareProcsFn get_ = nullptr;
    GroupwareProcTable table_{};
};

// A null table answers -1 and writes nothing; a table gets version 1 and
// 123 entries, the same each time; the export is found by ordinal too.
TEST_F(Bridge, TheTableHoldsTheVersionAndEveryEntry) {
    GroupwareProcTable untouched;
    std::memset(&untouched, 0xAB, sizeof untouched);
    const GroupwareProcTable copy = untouched;
    EXPECT_EQ(get_(nullptr), -1);
    EXPECT_EQ(std::memcmp(&untouched, &copy, sizeof copy), 0);
    EXPECT_EQ(table_.words[0], 1u);
    for (int i = 1; i <= kGroupwareSlotCount; ++i)
        EXPECT_NE(table_.words[i], 0u) << i;
    GroupwareProcTable again{};
    auto byOrdinal =
        reinterpret_cast<GetGroupwareProcsFn>(GetProcAddress(module_, MAKEINTRESOURCEA(kGroupwareProcsOrdinal)));
    ASSERT_EQ(byOrdinal, get_);
    EXPECT_EQ(byOrdinal(&again), 0);
    EXPECT_EQ(std::memcmp(&again, &table_, sizeof again), 0);
}

// Slot 123 does nothing; the others reach the routine of their module and
// ordinal with their arguments whole, a word above 65535 among them.
TEST_F(Bridge, ArgumentsPassThroughUnchanged) {
    const int32_t before = QkJournalCount();
    EXPECT_EQ(Slot<Fn0>(123)(), 0);
    EXPECT_EQ(QkJournalCount(), before);

    struct Case {
        int slot;
        int32_t module, ordinal;
    };
    for (const Case &c : {Case{9, kQkF, 283}, Case{28, kQkN, 2}, Case{95, kQkL, 359}, Case{111, kQkB, 75}}) {
        EXPECT_EQ(Slot<Fn1>(c.slot)(0x12345), kQkNotStarted) << c.slot;
        EXPECT_EQ(Last().module, c.module) << c.slot;
        EXPECT_EQ(Last().ordinal, c.ordinal) << c.slot;
        ASSERT_EQ(Last().count, 1) << c.slot;
        EXPECT_EQ(Last().args[0], 0x12345u) << c.slot;
    }
    // Slot 110 takes seven words and passes six: the sixth is dropped.
    Slot<Fn7>(110)(1, 2, 3, 4, 5, 6, 7);
    ASSERT_EQ(Last().count, 6);
    EXPECT_EQ(Last().args[4], 5u);
    EXPECT_EQ(Last().args[5], 7u);
    // Routines the stand-in lacks answer "not supported" once started.
    EXPECT_EQ(Slot<Fn0>(1)(), 0);
    EXPECT_EQ(Slot<Fn1>(9)(1), kQkNotSupported);
    // Slot 122 answers 0 and stores the routine's result in its last word.
    int32_t stored = 0;
    EXPECT_EQ(Slot<Fn6>(122)(0, 0, 0, 0, 3, A(&stored)), 0);
    EXPECT_EQ(stored, kQkNotSupported);
    EXPECT_EQ(Last().count, 5);
    EXPECT_EQ(Slot<Fn0>(2)(), 0);
}

int32_t g_found = 0;
std::vector<std::string> g_subjects;
Fn4 g_readText = nullptr;
int32_t CountNote(uintptr_t user, void *match, void *summary) {
    EXPECT_EQ(user, 77u);
    EXPECT_EQ(summary, nullptr);
    ++g_found;
    char text[32] = {};
    g_readText(static_cast<QkSearchMatch *>(match)->note, A("Subject"), A(text), sizeof text);
    g_subjects.emplace_back(text);
    return 0;
}

// The slots the program uses: start, create, open, notes with text,
// number and text-list items written and read back, a search calling back
// once per note, time records both ways, close, delete, stop.
TEST_F(Bridge, ADatabaseGoesThroughTheSlotsTheProgramUses) {
    ASSERT_EQ(Slot<Fn0>(1)(), 0);
    const char *path = "mail\\files.nsf";
    ASSERT_EQ(Slot<Fn3>(40)(A(path), 0xFF01, 0), 0);
    EXPECT_EQ(Slot<Fn3>(40)(A(path), 0xFF01, 0), kQkExists);
    uint16_t db = 0;
    ASSERT_EQ(Slot<Fn2>(45)(A("MAIL\\FILES.NSF"), A(&db)), 0);
    ASSERT_NE(db, 0);
    uint8_t info[kQkInfoSize] = {1, 2, 3};
    EXPECT_EQ(Slot<Fn2>(43)(db, A(info)), 0);
    uint8_t back[kQkInfoSize] = {};
    EXPECT_EQ(Slot<Fn2>(52)(db, A(back)), 0);
    EXPECT_EQ(std::memcmp(info, back, sizeof info), 0);

    for (const char *subject : {"First", "Second"}) {
        uint16_t note = 0;
        ASSERT_EQ(Slot<Fn2>(78)(db, A(&note)), 0);
        ASSERT_EQ(Slot<Fn7>(60)(note, 4, A("Subject"), 7, kQkText, A(subject), std::strlen(subject)), 0);
        const double amount = 12.5;
        ASSERT_EQ(Slot<Fn3>(66)(note, A("Amount"), A(&amount)), 0);
        ASSERT_EQ(Slot<Fn4>(73)(note, A("To"), A("ann"), 3), 0);
        ASSERT_EQ(Slot<Fn5>(72)(note, A("To"), A("bob"), 3, 0), 0);
        char text[4] = {};
        // The buffer bounds the read and the text ends inside it.
        EXPECT_EQ(Slot<Fn4>(63)(note, A("Subject"), A(text), sizeof text), 3);
        EXPECT_EQ(std::string(text), std::string(subject, 3));
        double read = 0;
        EXPECT_EQ(Slot<Fn3>(71)(note, A("Amount"), A(&read)), 1);
        EXPECT_EQ(read, 12.5);
        EXPECT_EQ(Slot<Fn3>(71)(note, A("Missing"), A(&read)), 0);
        EXPECT_EQ(Slot<Fn3>(74)(note, A("Amount"), 0), 12);
        EXPECT_EQ(Slot<Fn2>(69)(note, A("To")), 2);
        char entry[8] = {};
        EXPECT_EQ(Slot<Fn5>(70)(note, A("To"), 1, A(entry), sizeof entry), 3);
        EXPECT_STREQ(entry, "bob");
        uint32_t type = 0, handle = 0, offset = 9, length = 0;
        ASSERT_EQ(Slot<Fn7>(64)(note, A("Subject"), 7, A(&type), A(&handle), A(&offset), A(&length)), 0);
        EXPECT_EQ(type, kQkText);
        EXPECT_EQ(offset, 0u);
        EXPECT_EQ(length, std::strlen(subject));
        const auto *value = reinterpret_cast<const char *>(Slot<Fn1>(101)(handle));
        ASSERT_TRUE(value);
        EXPECT_EQ(std::string(value, length), subject);
        EXPECT_EQ(Slot<Fn1>(106)(handle), 0);
        EXPECT_EQ(Slot<Fn1>(103)(handle), 0);
        EXPECT_EQ(Slot<Fn1>(101)(handle), 0);
    }

    g_found = 0;
    g_subjects.clear();
    g_readText = Slot<Fn4>(63);
    EXPECT_EQ(Slot<Fn9>(91)(db, 0, A(""), 0, 0, 0, reinterpret_cast<W>(&CountNote), 77, 0), 0);
    EXPECT_EQ(g_found, 2);
    EXPECT_EQ(g_subjects, (std::vector<std::string>{"First", "Second"}));

    // A time record to a stamp and back; the two local-time settings.
    int32_t record[12] = {2026, 12, 18, 0, 9, 30, 15, 42, 0, 0, 0, 0};
    EXPECT_EQ(Slot<Fn1>(120)(A(record)), 0);
    int32_t again[12] = {};
    std::memcpy(again + 10, record + 10, 8);
    EXPECT_EQ(Slot<Fn1>(121)(A(again)), 0);
    for (int i : {0, 1, 2, 4, 5, 6, 7})
        EXPECT_EQ(again[i], record[i]) << i;
    EXPECT_EQ(again[3], 6); // a Friday, Sunday being 1
    int32_t zone = 99, daylight = 99;
    Slot<Fn2>(97)(A(&zone), A(&daylight));
    EXPECT_NE(zone, 99);
    EXPECT_TRUE(daylight == 0 || daylight == 1);
    // A stamp moved by a day.
    uint8_t stamp[8] = {};
    std::memcpy(stamp, record + 10, 8);
    Slot<Fn7>(114)(A(stamp), 0, 0, 0, 1, 0, 0);
    std::memcpy(again + 10, stamp, 8);
    Slot<Fn1>(121)(A(again));
    EXPECT_EQ(again[2], 19);

    char converted[6] = {};
    EXPECT_EQ(Slot<Fn5>(100)(0,
                             A("Gr\xfc\xdf"
                               "e!"),
                             6, A(converted), sizeof converted),
              5);
    EXPECT_STREQ(converted, "Gr\xfc\xdf"
                            "e");
    char status[64] = {};
    EXPECT_EQ(Slot<Fn4>(99)(kQkNotFound, 0, A(status), sizeof status), 0);
    EXPECT_STRNE(status, "");

    EXPECT_EQ(Slot<Fn1>(37)(db), 0);
    EXPECT_EQ(Slot<Fn1>(37)(db), kQkBadHandle);
    EXPECT_EQ(Slot<Fn1>(41)(A(path)), 0);
    EXPECT_EQ(Slot<Fn2>(45)(A(path), A(&db)), kQkNotFound);
    EXPECT_EQ(Slot<Fn0>(2)(), 0);
    EXPECT_EQ(Slot<Fn2>(45)(A(path), A(&db)), kQkNotStarted);
}

} // namespace
