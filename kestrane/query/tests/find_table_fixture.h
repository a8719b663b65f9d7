// What the tests of the find table's users share: a document of two linked
// tables made current, the find table's view of its found set faked
// (g_listSet), message boxes recorded (g_listBoxes) and answered
// (g_listAnswer), and the macro references a delete asks about
// (g_macroFinds).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/query/named_find_list.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/kstrexpr.h"

namespace find_table_test {

using namespace records_test;

inline std::vector<std::string> g_listBoxes;
inline int g_listAnswer = 6; // Yes

struct ListFoundSet {
    bool present = false;
    uint16_t find = 0;
    KeyExpression *sortKey = nullptr;
};
inline ListFoundSet g_listSet;

inline std::vector<uint16_t> g_macroFinds;

class FindTableTest : public RecordsTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        RecordsTest::SetUp();
        AppState().currentJoin = join_;
        InstallStoredFinds();
        g_listBoxes.clear();
        g_listAnswer = 6;
        g_listSet = ListFoundSet{};
        g_macroFinds.clear();
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
            g_listBoxes.push_back(text);
            return g_listAnswer;
        };
        StoredFindHooks &h = StoredFindServices();
        h.foundSet = [](AJoin *, uint16_t *find, const KeyExpression **key, TableID *main) {
            *find = g_listSet.find;
            *key = g_listSet.sortKey;
            *main = kCustomers;
            return g_listSet.present;
        };
        h.currentFindNumber = [](AJoin *) { return g_listSet.find; };
        h.setCurrentFind = [](AJoin *, uint16_t n) { g_listSet.find = n; };
        NamedFindListServices().forEachMacroFindReference = [](AJoin *, void (*visit)(void *, uint16_t *),
                                                               void *context) {
            for (uint16_t &n : g_macroFinds)
                visit(context, &n);
        };
    }
    void TearDown() override {
        AppState().currentJoin = nullptr;
        RecordsTest::TearDown();
        StoredFindServices() = StoredFindHooks{};
        NamedFindListServices() = NamedFindListHooks{};
        MessageHooks() = ShellMessageHooks{};
        if (g_listSet.sortKey)
            exprDelS(g_listSet.sortKey);
        FreeLanguageModule();
    }
    KeyExpression *SortBy(FieldID field) {
        CompiledExpressionRecord *rec = JoinCompileFieldExpression(join_, field, 0);
        EXPECT_NE(rec, nullptr);
        KeyExpression *key = nullptr;
        EXPECT_EQ(exprCreateS(&key), 0);
        EXPECT_EQ(exprAddS(rec->code, int32_t(rec->codeLength), rec->resultType, rec->resultSize, 1, &key), 0);
        FreeCompiledExpression(rec);
        return key;
    }
    // A used find: with a condition (a duplicates filter) and/or a sort;
    // named when given.
    uint16_t MakeFind(bool condition, bool sorted, const char *name = nullptr) {
        const uint16_t n = FindAllocate(join_, false);
        EXPECT_NE(n, 0);
        StoredFind *find = GetStoredFind(n);
        find->kindWord = condition ? 4 : 0;
        if (condition) {
            find->duplicatesKind = kDuplicatesAll;
            find->duplicatesKey = SortBy(kCustName);
        }
        if (sorted)
            find->sortKey = SortBy(kCustName);
        FindAddRef(n);
        if (name) {
            EXPECT_EQ(NameStoredFind(n, name, false), n);
        }
        return n;
    }
    static std::vector<std::string> Names(const std::vector<NamedFindEntry> &entries) {
        std::vector<std::string> names;
        for (const NamedFindEntry &e : entries)
            names.push_back(e.name);
        return names;
    }
};

} // namespace find_table_test
