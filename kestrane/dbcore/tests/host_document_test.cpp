// The document part of the program's join: hooks, views, password hashes,
// the privilege set, ID arrays and query items.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zvsqry01/join.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/dbcore/query_items.h"
#include "kestrane/dbcore/tests/library_fixture.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

namespace {

std::vector<std::string> g_calls;

class HostDocumentTest : public dbcore_test::LibraryTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartLibrary());
        g_calls.clear();
        JoinHostHooks &h = JoinHooks();
        h.createDocumentInfo = [](AJoin *) -> void * {
            g_calls.push_back("info");
            return &g_calls;
        };
        h.freeDocumentInfo = [](AJoin *, void *p) { g_calls.push_back(p == &g_calls ? "free info" : "wrong"); };
        h.createMenuListMap = [](AJoin *) -> void * {
            g_calls.push_back("menus");
            return nullptr;
        };
        h.attachViewScriptObject = [](AJoin *, uintptr_t v) { g_calls.push_back("attach " + std::to_string(v)); };
        h.detachViewScriptObject = [](AJoin *, uintptr_t v) { g_calls.push_back("detach " + std::to_string(v)); };
        join_ = CreateDocumentJoin("doc", 0);
        ASSERT_NE(join_, nullptr);
        const FieldDescriptor f{};
        ASSERT_EQ(JoinAddTableDefinition(join_, "a.dbf", "", 0, 1, &f, 0), 1);
        ASSERT_EQ(JoinAddTableDefinition(join_, "b.dbf", "", 0, 1, &f, 0), 2);
    }
    void TearDown() override {
        JoinFree(join_, 1);
        JoinHooks() = JoinHostHooks{};
        StopLibrary();
    }

    AJoin *join_ = nullptr;
};

TEST_F(HostDocumentTest, ViewsComeAndGoThroughTheScriptModel) {
    EXPECT_EQ(g_calls, (std::vector<std::string>{"info", "menus"}));
    g_calls.clear();
    EXPECT_EQ(JoinAddView(join_, 11), 1);
    EXPECT_EQ(JoinAddView(join_, 12), 2);
    EXPECT_EQ(JoinAddView(join_, 13), 3);
    EXPECT_EQ(JoinAddView(join_, 12), 0); // held already
    EXPECT_EQ(JoinAddView(join_, 0), 0);
    EXPECT_EQ(JoinGetView(join_, 2), 12u);
    EXPECT_EQ(JoinGetView(join_, 4), 0u);
    EXPECT_EQ(JoinGetViewIndex(join_, 13), 3);
    EXPECT_EQ(JoinGetViewIndex(join_, 99), 0);
    EXPECT_EQ(JoinRemoveView(join_, 12), 13u); // the next one
    EXPECT_EQ(JoinRemoveView(join_, 13), 11u); // the last: the one before
    EXPECT_EQ(JoinRemoveView(join_, 11), 0u);  // the only view stays
    EXPECT_EQ(JoinGetViewCount(join_), 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"attach 11", "attach 12", "attach 13", "detach 12", "detach 13"}));
    // Visiting: each view made current in turn, the current one restored.
    EXPECT_EQ(JoinAddView(join_, 14), 2);
    g_calls.clear();
    ViewHooks().currentView = [](AJoin *) -> JoinViewHandle { return 14; };
    ViewHooks().makeCurrent = [](AJoin *, JoinViewHandle v) { g_calls.push_back("current " + std::to_string(v)); };
    int visits = 0;
    EXPECT_EQ(ForEachViewOfJoin(
                  join_, [](AJoin *, JoinViewHandle, void *c) { return ++*static_cast<int *>(c) < 1; }, &visits),
              1); // stopped after the first
    EXPECT_EQ(ForEachViewOfJoin(
                  join_, [](AJoin *, JoinViewHandle, void *) { return true; }, nullptr),
              2);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"current 11", "current 14", "current 11", "current 14", "current 14"}));
    ViewHooks() = JoinViewHooks{};
    static int styles = 3;
    JoinDocument(join_)->slots[kSlotStyleArrays] = &styles;
    JoinHooks().freeSlot[kSlotStyleArrays] = [](AJoin *, void *t) {
        g_calls.push_back("free styles " + std::to_string(*static_cast<int *>(t)));
    };
    g_calls.clear();
    JoinFree(join_, 1);
    join_ = nullptr;
    EXPECT_EQ(g_calls, (std::vector<std::string>{"detach 11", "detach 14", "free styles 3", "free info"}));
}

TEST_F(HostDocumentTest, PasswordsAreKeptAsSaltedHashes) {
    ASSERT_EQ(SetJoinPassword(join_, 6, "secret"), 0);
    const JoinPasswordHash &h = JoinDocument(join_)->password;
    ASSERT_TRUE(h.IsSet());
    EXPECT_EQ(h.encoded.find("secret"), std::string::npos);
    EXPECT_TRUE(JoinDocument(join_)->passwordChanged);
    EXPECT_TRUE(CheckJoinPassword(join_, "secret"));
    EXPECT_FALSE(CheckJoinPassword(join_, "Secret"));
    EXPECT_FALSE(CheckJoinPassword(join_, ""));
    // The same password twice gives two different texts (its own salt each).
    JoinPasswordHash again;
    ASSERT_EQ(HashPassword("secret", 6, &again), 0);
    EXPECT_NE(again.encoded, h.encoded);

    // A stored text is taken only when it has the form of one.
    JoinPasswordHash read;
    EXPECT_TRUE(SetPasswordHashFromStored(&read, h.encoded.c_str(), h.encoded.size()));
    EXPECT_TRUE(CheckPassword(read, "secret", 6));
    for (const char *bad : {"secret", "$", "$arg on$x", "plain$text"})
        EXPECT_FALSE(SetPasswordHashFromStored(&read, bad, std::strlen(bad))) << bad;
    EXPECT_FALSE(SetPasswordHashFromStored(&read, std::string(200, '$').c_str(), 200));
    EXPECT_TRUE(CheckPassword(read, "secret", 6)); // unchanged by the refusals

    ASSERT_EQ(SetJoinPassword(join_, 0, nullptr), 0);
    EXPECT_TRUE(CheckJoinPassword(join_, ""));
    EXPECT_EQ(SetJoinPassword(join_, 300, std::string(300, 'x').c_str()), -1);
}

TEST_F(HostDocumentTest, PrivilegeSetData) {
    PrivilegeSet *set = JoinPrivilegeSet(join_, true);
    ASSERT_NE(set, nullptr);
    const char *names[4] = {"Owner", "Designer", "Reader", "Guest"};
    AddDefaultPrivilegeEntries(set, names);
    ASSERT_EQ(set->entries.size(), 4u);
    EXPECT_EQ(set->entries[0]->flags, kPrivilegeDesign | kPrivilegeOwner);
    EXPECT_EQ(set->entries[1]->flags, kPrivilegeDesign);
    EXPECT_EQ(set->entries[2]->flags, 0u);
    EXPECT_EQ(set->entries[3]->restrictedTables, (std::vector<std::string>{"a.dbf", "b.dbf"}));
    EXPECT_TRUE(AnyEntryHasFlag2(*set));
    EXPECT_TRUE(AnyEntryHasFlag4(*set));
    EXPECT_EQ(AddPrivilegeEntry(set, "OWNER"), -1); // names are unique without case
    EXPECT_FALSE(IsPrivilegeNameUnique(*set, "reader", 0));
    EXPECT_TRUE(IsPrivilegeNameUnique(*set, "reader", 2));
    EXPECT_EQ(CountEntriesWithoutPassword(*set), 4);
    UpdatePrivilegeSetFlags(set);
    EXPECT_EQ(set->flags & kPrivilegeSetNoLogin, kPrivilegeSetNoLogin);
    EXPECT_EQ(CheckPrivilegeLogin(set, 0), 1);

    ASSERT_EQ(SetPrivilegePassword(set->entries[1], "design"), 0);
    ASSERT_EQ(SetPrivilegePassword(set->entries[3], "guest"), 0);
    EXPECT_EQ(GetPasswordPlaceholder(*set->entries[1]), "????????");
    EXPECT_EQ(GetPasswordPlaceholder(*set->entries[0]), "");
    const std::string stored = set->entries[1]->password.encoded;
    ASSERT_EQ(SetPrivilegePassword(set->entries[1], "????????"), 0); // the placeholder keeps it
    EXPECT_EQ(set->entries[1]->password.encoded, stored);
    SetPrivilegeConfirmHook([](const char *) { return false; }); // the confirmation does not match
    EXPECT_EQ(SetPrivilegePassword(set->entries[1], "other"), -999);
    EXPECT_EQ(set->entries[1]->password.encoded, stored);
    SetPrivilegeConfirmHook(nullptr);
    EXPECT_FALSE(IsPrivilegePasswordUnique(*set, "guest", 1));
    EXPECT_TRUE(IsPrivilegePasswordUnique(*set, "guest", 3));
    UpdatePrivilegeSetFlags(set);
    EXPECT_EQ(set->flags & kPrivilegeSetNoLogin, 0u);

    // Copies compare equal until one changes.
    PrivilegeSet copy;
    CopyPrivilegeSet(&copy, *set);
    EXPECT_TRUE(PrivilegeSetsEqual(copy, *set));
    copy.entries[2]->restrictedViews.push_back("Invoices");
    EXPECT_FALSE(PrivilegeSetsEqual(copy, *set));
    ClearPrivilegeSet(&copy, 0);

    PrivilegeEntry *dup = DuplicatePrivilegeEntry(*set->entries[2], "Copy of %s");
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(dup->name, "Copy of Reader");
    delete dup;
    EXPECT_EQ(DuplicatePrivilegeEntry(*set->entries[2], "%s %d"), nullptr); // a format reading more than the name
    EXPECT_EQ(DuplicatePrivilegeEntry(*set->entries[2], "no name"), nullptr);

    // Logging in through the prompt: a wrong password first.
    static int prompts = 0;
    prompts = 0;
    SetPrivilegePromptHook([](char *text, int32_t room, bool wrong) {
        ++prompts;
        std::strncpy(text, wrong ? "guest" : "nope", static_cast<size_t>(room));
        return true;
    });
    EXPECT_EQ(CheckPrivilegeLogin(set, 1), 0); // logged in as Guest: no design rights
    EXPECT_EQ(prompts, 2);
    ASSERT_NE(set->user, nullptr);
    EXPECT_EQ(set->user->name, "Guest");
    EXPECT_EQ(IsRestricted(join_, kPrivilegeKeyTable, "B.DBF"), 1);
    EXPECT_EQ(IsRestricted(join_, kPrivilegeKeyView, "b.dbf"), 0);
    EXPECT_EQ(CheckPrivilege(join_, "Invoices"), 1);
    SetPrivilegePromptHook(nullptr);
    ASSERT_TRUE(LoginPrivilegeUser(set, "design"));
    EXPECT_EQ(CheckPrivilegeLogin(set, 0), 1);
    EXPECT_FALSE(LoginPrivilegeUser(set, "wrong"));

    EXPECT_EQ(RemoveEntriesWithoutPassword(set), 2);
    EXPECT_EQ(set->entries.size(), 2u);
    EXPECT_FALSE(RemovePrivilegeEntry(set, 5));
    EXPECT_TRUE(RemovePrivilegeEntry(set, 0));
}

TEST(JoinArrays, FieldAndTableIdArrays) {
    AFieldIDArray a;
    for (FieldID f : {0x10001u, 0x10002u, 0x20001u, 0x10002u})
        a.Add(f);
    EXPECT_EQ(a.Find(0x10002u), 1);
    EXPECT_EQ(a.Find(0x10002u, 2), 3);
    EXPECT_EQ(a.Find(0x30001u), -1);
    EXPECT_EQ(a.GetAt(9), kFieldNone);
    a.SetAt(9, 1); // ignored
    a.RemoveAt(1, 2);
    ASSERT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a.GetAt(1), 0x10002u);
    a.RemoveAt(1, 50);
    EXPECT_EQ(a.GetSize(), 1);
    ASSERT_TRUE(a.SetSize(3));
    EXPECT_EQ(a.GetAt(2), kFieldNone);
    EXPECT_FALSE(a.SetSize(-1));
    AFieldIDArray b;
    b.Assign(a);
    EXPECT_TRUE(b == a);

    AFieldDataArray d;
    d.Add(0x10001u, 7);
    d.Add(0x10002u, 8);
    d.Add(0x10003u, 9);
    d.RemoveAt(0);
    EXPECT_EQ(d.GetAt(0), 0x10002u);
    EXPECT_EQ(d.GetData(0), 8u);
    EXPECT_EQ(d.GetData(5), 0u);
    d.SetData(1, 4);
    EXPECT_EQ(d.GetData(1), 4u);

    ATableIDArray t;
    t.Add(3);
    t.Add(1);
    EXPECT_EQ(t.Find(1), 1);
    EXPECT_EQ(t.Find(2), -1);
    EXPECT_EQ(t.GetAt(4), kTableNone);
}

TEST_F(HostDocumentTest, QueryItemsAfterAJoinChange) {
    FieldDescriptor fields[3]{};
    std::strcpy(fields[0].name, "Id");
    std::strcpy(fields[1].name, "Notes");
    fields[1].type = kFieldMemo;
    std::strcpy(fields[2].name, "Name");
    fields[2].type = kFieldText;
    fields[2].width = 10;
    ASSERT_EQ(JoinSetTableFields(JoinGetTable(join_, 1), fields, 3), 1);

    AQueryItem *item = NewQueryItem(kQueryFindFields);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(NewQueryItem(kQueryTagCount), nullptr);
    item->fields = {MakeFieldID(1, 1), MakeFieldID(1, 2), kFieldNone, MakeFieldID(1, 3), MakeFieldID(1, 7)};
    AQueryItem *copy = item->CloneVirtual();
    EXPECT_EQ(copy->Tag(), kQueryFindFields);
    // Mode 2 drops what the item cannot use any more.
    EXPECT_TRUE(item->CheckJoinChange(join_, 2, nullptr, nullptr));
    EXPECT_EQ(item->fields, (std::vector<FieldID>{MakeFieldID(1, 1), MakeFieldID(1, 3)}));
    // Mode 1 maps every field, and fails when one cannot be mapped.
    auto shift = [](FieldID f, void *) -> FieldID { return FieldNumber(f) == 3 ? kFieldNone : f + 0x10000; };
    copy->fields = {MakeFieldID(1, 1)};
    EXPECT_TRUE(copy->CheckJoinChange(join_, 1, shift, nullptr));
    EXPECT_EQ(copy->fields[0], MakeFieldID(2, 1));
    EXPECT_FALSE(item->CheckJoinChange(join_, 1, shift, nullptr));
    DeleteQueryItem(item);
    DeleteQueryItem(copy);
    DeleteQueryItem(nullptr);
}

// The join's own found sets: made empty (no main table) or as a copy of
// another, released once (a set the join does not keep answers 0 and is
// left alone), the current document told before each goes; those left are
// freed with the join.
TEST_F(HostDocumentTest, TheJoinKeepsItsOwnFoundSetsUntilReleased) {
    static std::vector<AFoundSet *> forgotten;
    forgotten.clear();
    FoundSetHooksTable().forget = [](AFoundSet *set) { forgotten.push_back(set); };
    AFoundSet *empty = JoinCreateFoundSetObject(join_, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->join, join_);
    EXPECT_EQ(empty->mainTable, kFoundSetNoTable);
    EXPECT_FALSE(empty->listed);

    AFoundSet *document = CreateFoundSet(join_, 2);
    ASSERT_NE(document, nullptr);
    const uint8_t ids[] = {1, 0, 2, 0, 3, 0};
    ASSERT_EQ(FoundSetAssign(document, ids, 3, 2), 0);
    document->currentRecord = 2;
    AFoundSet *copy = JoinCreateFoundSetObject(join_, document);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mainTable, 2);
    EXPECT_EQ(copy->currentRecord, 2);
    EXPECT_EQ(FoundSetRecordCount(copy), 3);
    EXPECT_EQ(FoundSetIndexOf(copy, ids + 4), 2);
    EXPECT_EQ(copy->findSortState, nullptr);
    // The copy is its own: changing it leaves the original alone.
    EXPECT_TRUE(FoundSetRemoveAt(copy, 0));
    EXPECT_EQ(FoundSetRecordCount(document), 3);

    // Only a set without a main table takes one.
    EXPECT_EQ(FoundSetTakeMainTable(copy, 1), 0);
    EXPECT_EQ(copy->mainTable, 2);
    EXPECT_EQ(FoundSetTakeMainTable(empty, 9), -1);
    EXPECT_EQ(empty->mainTable, kFoundSetNoTable);
    FoundSetTakeMainTable(empty, 1); // the table has no records to list here
    EXPECT_EQ(empty->mainTable, 1);

    AJoin *other = CreateDocumentJoin("other", 0);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(ReleaseFoundSetObject(document, join_), 0); // never the join's
    EXPECT_EQ(ReleaseFoundSetObject(empty, other), 0);    // another join's
    EXPECT_EQ(ReleaseFoundSetObject(nullptr, join_), 0);
    EXPECT_TRUE(forgotten.empty());
    EXPECT_EQ(ReleaseFoundSetObject(empty, join_), 1);
    EXPECT_EQ(forgotten, (std::vector<AFoundSet *>{empty}));
    EXPECT_EQ(ReleaseFoundSetObject(empty, join_), 0); // gone already
    EXPECT_EQ(JoinCreateFoundSetObject(nullptr, nullptr), nullptr);
    JoinFree(other, 1);
    FreeFoundSet(document);
    // The copy still kept goes with the join (the sanitizer sees a leak
    // otherwise).
    JoinFree(join_, 1);
    join_ = nullptr;
    EXPECT_EQ(forgotten, (std::vector<AFoundSet *>{empty, copy}));
    FoundSetHooksTable() = FoundSetHooks{};
}

} // namespace
