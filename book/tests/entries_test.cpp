// Deleting and editing entries on the running book: a table of three
// entries shown by three objects of a section, the selection and the focus
// set as clicks would set them, and the section's answers to event 5442 and
// 5439 played by the test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/section.h"
#include "alm32b/shell.h"
#include "book/tests/book_run.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

using booktest::RunBook;

constexpr uint32_t kFieldName = 1;
constexpr int kEntries = 3;

// What the section's delete handler saw and does.
struct DeleteSeen {
    std::vector<std::string> asked; // names of the entries asked for, in order
    std::vector<uint32_t> several;
    std::vector<PSECTIONINST> sections;
    std::string keep; // the entry the section refuses to delete (answers 2)
    int selChanges = 0;
    std::vector<int> selChangesBefore; // as each entry was asked for
};
DeleteSeen g_seen;

std::string Name(MEMREC *record) {
    const char *text = static_cast<const char *>(RsGetField(record, kFieldName));
    return text ? text : "";
}

int32_t CALLBACK DeleteEntry(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *words = reinterpret_cast<void **>(block->lParam);
    MEMREC *record = static_cast<MEMREC *>(words[1]);
    std::string name = Name(record);
    g_seen.asked.push_back(name);
    g_seen.selChangesBefore.push_back(g_seen.selChanges);
    g_seen.sections.push_back(static_cast<PSECTIONINST>(words[0]));
    g_seen.several.push_back(*reinterpret_cast<uint32_t *>(&words[2]));
    if (name == g_seen.keep)
        return PUMP_HANDLED;
    return PumpDeselectRecord(block->hwnd, record) && RsDeleteRecord(record) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK CountSelChange(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    ++g_seen.selChanges;
    return PUMP_CONTINUE;
}

// Entries "a", "b" and "c" of a table of the open book, their section and
// the objects showing them.
struct Entries {
    HWND window{};
    MEMTABLE *table = nullptr;
    MEMREC *record[kEntries]{};
    POBJECTTREE object[kEntries]{};
    SECTIONINST section{};
    PSECTIONINST savedFirst = nullptr;

    explicit Entries(HWND w) : window(w) {
        PBOOKINST inst = BookGetInstance(window);
        static const FIELDDEF kName[] = {{kFieldName, "Name", RS_FIELD_TEXT, 1}};
        EXPECT_TRUE(RsCreateTable(inst->hFile, "Entries", 1));
        table = RsOpenTable(inst->hFile, "Entries");
        EXPECT_TRUE(table && table != RS_FAILED_TABLE);
        EXPECT_EQ(RsDefineFields(table, kName, 1), 1);
        for (int i = 0; i < kEntries; ++i) {
            const char name[2] = {static_cast<char>('a' + i), '\0'};
            MEMREC *r = RsNewRecord(table);
            EXPECT_TRUE(RsSetField(r, kFieldName, name, -1) && RsWriteRecord(r));
            record[i] = r;
            OBJECTDATA data{};
            data.id = 0x7000u + static_cast<uint32_t>(i);
            data.record = reinterpret_cast<uintptr_t>(r);
            data.flags = OBJ_SELECTBYRECORD;
            data.rect = RECT{10, 10 + 20 * i, 200, 28 + 20 * i};
            object[i] = PumpAppendChildObject(window, PumpGetRootObject(window), &data, nullptr, nullptr);
            EXPECT_TRUE(object[i]);
        }
        section.mainTable = table;
        section.next = inst->pFirstSection;
        savedFirst = inst->pFirstSection;
        inst->pFirstSection = &section;
    }
    ~Entries() {
        PumpFocusObject(window, nullptr);
        PumpObjectSelectFlush(window, nullptr);
        for (int i = 0; i < kEntries; ++i) {
            PumpRemoveObjectTree(window, object[i]);
            RsReleaseRecord(record[i], 0);
        }
        PBOOKINST inst = BookGetInstance(window);
        inst->pFirstSection = savedFirst;
        RsCloseTable(table, 0);
        // The untitled book closes without asking to save the test's table.
        RsDiscardChanges(inst->hFile);
        PlClearError();
    }
    void Select(std::initializer_list<int> which) {
        for (int i : which)
            EXPECT_TRUE(PumpSelectRecord(window, record[i], 0));
    }
    std::vector<std::string> Left() const {
        std::vector<std::string> names;
        for (int32_t k = 0;; ++k) {
            MEMREC *r = RsFetchRecord(table, 0, k);
            if (!r || r == RS_FAILED_RECORD)
                break;
            names.push_back(Name(r));
            RsReleaseRecord(r, 0);
        }
        return names;
    }
    std::string Focused() const {
        PPUMPFOCUS f = PumpGetFocusObject(window);
        return f && f->record ? Name(f->record) : "";
    }
};

class BookEntries : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
        setenv("KESTRANE_DATA_DIR", (testkit::TempDir() + "/data").c_str(), 1);
        g_seen = DeleteSeen{};
    }
    void TearDown() override {
        testkit::ClearResponses();
        PlClearError();
        unsetenv("KESTRANE_DATA_DIR");
    }
};

int32_t Delete(HWND window, LPARAM cut = 0) {
    PumpAddEventEvent(window, BE_RECORDDELETE, PUMP_POS_FRONT, nullptr, DeleteEntry, nullptr);
    PumpAddEventEvent(window, PE_SELCHANGED, PUMP_POS_FRONT, nullptr, CountSelChange, nullptr);
    g_seen.selChanges = 0;
    return PumpRaiseObjectEvent(window, BE_DELETESELECTION, 0, cut, nullptr, nullptr);
}

TEST_F(BookEntries, DeletingASelectionDeletesStoredEntriesAndDeselectsUnsavedOnes) {
    int32_t result = -1;
    std::vector<std::string> left;
    int32_t selected = -1, selChanges = -1;
    bool unsavedSelected = true;
    PSECTIONINST section = nullptr;
    RunBook([&](HWND window) {
        Entries e(window);
        section = &e.section;
        MEMREC *unsaved = RsNewRecord(e.table);
        RsSetField(unsaved, kFieldName, "new", -1);
        e.Select({0});
        ASSERT_TRUE(PumpSelectRecord(window, unsaved, 0));
        e.Select({2});
        result = Delete(window);
        selChanges = g_seen.selChanges;
        left = e.Left();
        selected = PumpCountSelectedObjects(window);
        unsavedSelected = PumpIsRecordSelected(window, unsaved);
        RsReleaseRecord(unsaved, 0);
    });
    EXPECT_EQ(result, PUMP_HANDLED);
    // The newest selection first.
    EXPECT_EQ(g_seen.asked, (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(g_seen.several, (std::vector<uint32_t>{1, 1}));
    EXPECT_EQ(g_seen.sections, (std::vector<PSECTIONINST>{section, section}));
    EXPECT_EQ(left, (std::vector<std::string>{"b"}));
    EXPECT_EQ(selected, 0);
    EXPECT_FALSE(unsavedSelected);
    // One transaction, told once at its end.
    EXPECT_EQ(g_seen.selChangesBefore, (std::vector<int>{0, 0}));
    EXPECT_EQ(selChanges, 1);
}

TEST_F(BookEntries, ASectionThatKeepsAnEntryStopsTheDeletionAndUndoesIt) {
    int32_t result = -1;
    std::vector<std::string> left;
    std::string focused;
    RunBook([&](HWND window) {
        Entries e(window);
        g_seen.keep = "b";
        e.Select({0, 1, 2});
        result = Delete(window);
        left = e.Left();
        focused = e.Focused();
    });
    EXPECT_EQ(result, PUMP_CONTINUE);
    // The newest selection first: "a" is never asked for, and "c", deleted
    // in the same transaction as "b" was kept, comes back.
    EXPECT_EQ(g_seen.asked, (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(left, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(focused, "b");
}

TEST_F(BookEntries, AfterDeletingTheFocusedEntryTheNextOneHasTheFocus) {
    struct Case {
        const char *what;
        int focus;
        LPARAM cut;
        std::string focusedAfter;
        uint32_t several;
    } cases[] = {
        {"middle entry", 1, 0, "c", 0},
        {"first entry, second half of a cut", 0, 1, "b", 1},
        {"last entry: nothing after it", 2, 0, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        g_seen = DeleteSeen{};
        std::string focused = "?";
        RunBook([&](HWND window) {
            Entries e(window);
            ASSERT_TRUE(PumpFocusObject(window, e.object[c.focus]));
            e.Select({c.focus});
            EXPECT_EQ(Delete(window, c.cut), PUMP_HANDLED);
            focused = e.Focused();
        });
        ASSERT_EQ(g_seen.asked.size(), 1u);
        EXPECT_EQ(g_seen.several[0], c.several);
        EXPECT_EQ(focused, c.focusedAfter);
    }
}

TEST_F(BookEntries, EditingLocksTheEntryUntilTheDialogGivesItBack) {
    struct Case {
        const char *what;
        int32_t dialogAnswer;
        bool lockedAfter; // the dialog (answer 1) keeps the lock
    } cases[] = {
        {"the dialog keeps the entry", PUMP_CONTINUE, true},
        {"nothing took the entry", PUMP_HANDLED, false},
    };
    static int32_t answer;
    static MEMREC *asked;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        answer = c.dialogAnswer;
        asked = nullptr;
        bool written = !c.lockedAfter;
        int32_t result = -1;
        RunBook([&](HWND window) {
            Entries e(window);
            PumpAddEventEvent(
                window, BE_SHOWINSERTDIALOG, PUMP_POS_FRONT, nullptr,
                [](PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
                    asked = reinterpret_cast<MEMREC **>(block->lParam)[1];
                    return answer;
                },
                nullptr);
            ASSERT_TRUE(PumpFocusObject(window, e.object[0]));
            EVENTPARMBLOCK block{};
            block.hwnd = window;
            STATICEVENTDATA data{};
            result = Book_OnEditEdit(&block, &data);
            EXPECT_EQ(asked, e.record[0]);
            // A locked entry may be written.
            RsSetField(e.record[0], kFieldName, "edited", -1);
            written = RsWriteRecord(e.record[0]) != 0;
            PlClearError();
            if (c.dialogAnswer == PUMP_CONTINUE)
                RsReleaseRecord(e.record[0], 0); // the dialog's reference
        });
        EXPECT_EQ(result, PUMP_CONTINUE);
        EXPECT_EQ(written, c.lockedAfter);
    }
}

TEST_F(BookEntries, AnEntryNeverStoredNeedsNoLock) {
    BOOL locked = FALSE;
    int32_t code = -1;
    bool stillNew = false;
    RunBook([&](HWND window) {
        Entries e(window);
        MEMREC *unsaved = RsNewRecord(e.table);
        locked = Book_LockRecord2(window, unsaved, &code);
        // Nothing locked it: it is still the new record's own lock.
        stillNew = RsWriteRecord(unsaved) != 0;
        RsReleaseRecord(unsaved, 0);
    });
    EXPECT_TRUE(locked);
    EXPECT_EQ(code, BOOK_LOCK_REFUSED);
    EXPECT_TRUE(stillNew);
}

// Focusing: an object that cannot take the focus is left alone; a
// focusable one takes it; an entry goes to the focusable object showing it,
// or, when none shows it, becomes the focus and the selection itself; null
// removes the focus and the selection.
TEST_F(BookEntries, FocusGoesToTheObjectShowingTheEntryOrToTheEntry) {
    struct Seen {
        bool plainLeftAlone = false;
        std::string afterFocusable, afterUnshown, afterShown;
        bool unshownSelected = false, othersSelected = true, shownByObject = false;
        bool cleared = false;
    } seen;
    RunBook([&](HWND window) {
        Entries e(window);
        // Only "b"'s object takes the focus.
        for (int i = 0; i < kEntries; ++i)
            PumpObjectAttributes(e.object[i])->flags &= ~OBJ_FOCUSABLE;
        PumpObjectAttributes(e.object[1])->flags |= OBJ_FOCUSABLE;
        PPUMPFOCUS f = PumpGetFocusObject(window);
        PUMPFOCUS before = f ? *f : PUMPFOCUS{};
        EXPECT_TRUE(Book_FocusObject(window, e.object[0]));
        f = PumpGetFocusObject(window);
        PUMPFOCUS after = f ? *f : PUMPFOCUS{};
        seen.plainLeftAlone = after.object == before.object && after.record == before.record;
        EXPECT_TRUE(Book_FocusObject(window, e.object[1]));
        seen.afterFocusable = e.Focused();
        // "c" has no focusable object: the entry itself.
        EXPECT_TRUE(Book_FocusRecord(window, e.record[2]));
        seen.afterUnshown = e.Focused();
        seen.unshownSelected = PumpIsRecordSelected(window, e.record[2]) != FALSE;
        seen.othersSelected = PumpIsRecordSelected(window, e.record[0]) || PumpIsRecordSelected(window, e.record[1]);
        // "b" is shown by its focusable object.
        EXPECT_TRUE(Book_FocusRecord(window, e.record[1]));
        seen.afterShown = e.Focused();
        f = PumpGetFocusObject(window);
        seen.shownByObject = f && f->object == e.object[1];
        EXPECT_TRUE(Book_FocusObject(window, nullptr));
        f = PumpGetFocusObject(window);
        seen.cleared = (!f || (!f->object && !f->record)) && !PumpIsRecordSelected(window, e.record[2]);
    });
    EXPECT_TRUE(seen.plainLeftAlone);
    EXPECT_EQ(seen.afterFocusable, "b");
    EXPECT_EQ(seen.afterUnshown, "c");
    EXPECT_TRUE(seen.unshownSelected);
    EXPECT_FALSE(seen.othersSelected);
    EXPECT_EQ(seen.afterShown, "b");
    EXPECT_TRUE(seen.shownByObject);
    EXPECT_TRUE(seen.cleared);
}

// An entry another handle holds for its edit is refused with code 3: told
// with message 15101, unless this book itself is editing it (its modeless
// edit dialog is listed with the entry), when nothing is told.
TEST_F(BookEntries, AnEntryInAnotherEditIsRefusedWithCode3) {
    for (bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "the book's own edit" : "another edit");
        BOOL locked = TRUE;
        int32_t code = -1;
        bool told = false;
        std::string text;
        bool freeAfter = false;
        RunBook([&](HWND window) {
            Entries e(window);
            // The edit's own handle of entry "b" holds the lock.
            MEMREC *editing = RsFetchRecord(e.table, 0, 1);
            ASSERT_TRUE(editing && editing != RS_FAILED_RECORD);
            ASSERT_EQ(RsLockRecord(editing), 1);
            HWND dialog{};
            if (listed) {
                dialog =
                    CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, window, HMENU(), HINSTANCE(), nullptr);
                ASSERT_TRUE(BookAddModelessDialog(dialog, 0, reinterpret_cast<uintptr_t>(e.record[1])));
            }
            testkit::Respond("the entry is in another edit", [&] {
                told = true;
                text = testkit::ControlText(0xFFFF);
                testkit::PressButton(IDOK);
            });
            locked = Book_LockRecord2(window, e.record[1], &code);
            EXPECT_EQ(testkit::PendingResponses(), listed ? 1u : 0u);
            testkit::ClearResponses();
            // Once the edit ends the entry can be locked.
            RsUnlockRecord(editing);
            RsReleaseRecord(editing, 0);
            freeAfter = Book_LockRecord2(window, e.record[1], nullptr) && RsUnlockRecord(e.record[1]);
            if (listed) {
                BookRemoveModelessDialog(dialog);
                DestroyWindow(dialog);
            }
        });
        EXPECT_FALSE(locked);
        EXPECT_EQ(code, BOOK_LOCK_EDITING);
        EXPECT_EQ(told, !listed);
        if (!listed) {
            EXPECT_NE(text.find("already open for editing"), std::string::npos) << text;
        }
        EXPECT_TRUE(freeAfter);
    }
}

} // namespace

namespace {

// The type descriptors the type lists show: the diary, address book and
// notepad types of the section library, visible for the test.
struct VisibleTypes {
    std::vector<std::pair<PSECTIONTYPE, int32_t>> saved;
    VisibleTypes(HWND window, std::initializer_list<uint32_t> numbers) {
        for (PSECTIONTYPE t = BookGetInstance(window)->pSectionTypes; t; t = t->next)
            for (uint32_t n : numbers)
                if (t->dwSectionType == n) {
                    saved.push_back({t, t->hidden});
                    t->hidden = 0;
                }
    }
    ~VisibleTypes() {
        for (auto &[t, hidden] : saved)
            t->hidden = hidden;
    }
};

// The type numbers a list of descriptors holds, and the selected entry.
struct Listed {
    std::vector<uint32_t> types;
    std::vector<std::string> texts;
    LRESULT selected = -2;
};

Listed Fill(HWND window, bool combo, bool strings, uint32_t only, uint32_t leaveOut) {
    DWORD style = WS_CHILD | (combo ? CBS_DROPDOWNLIST | (strings ? CBS_HASSTRINGS : CBS_OWNERDRAWFIXED)
                                    : (strings ? LBS_HASSTRINGS : LBS_OWNERDRAWFIXED));
    HWND box = CreateWindowExA(0, combo ? "COMBOBOX" : "LISTBOX", "", style, 0, 0, 100, 100, window, nullptr, nullptr,
                               nullptr);
    TYPELISTREQUEST request{};
    request.control = box;
    request.only = only;
    request.leaveOut = leaveOut;
    PumpRaiseObjectEvent(window, combo ? BE_FILLTYPECOMBOBOX : BE_FILLTYPELISTBOX, 0,
                         reinterpret_cast<LPARAM>(&request), nullptr, nullptr);
    Listed listed;
    LRESULT count = SendMessageA(box, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        auto *type = reinterpret_cast<PSECTIONTYPE>(
            SendMessageA(box, combo ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        listed.types.push_back(type && type->magic == BOOK_SECTION_TYPE_MAGIC ? type->dwSectionType : 0);
        char text[64] = "";
        if (strings)
            SendMessageA(box, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text));
        listed.texts.push_back(text);
    }
    listed.selected = SendMessageA(box, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    DestroyWindow(box);
    return listed;
}

} // namespace

TEST_F(BookEntries, TypeListsHoldTheVisibleSectionTypes) {
    struct Case {
        const char *what;
        bool combo, strings;
        uint32_t only, leaveOut;
        std::vector<uint32_t> types; // in registration order; hidden types never listed
        LRESULT selected;
    } cases[] = {
        {"every type but one", false, false, 0, DBID_PLANNER, {DBID_LINKEDTEXT, DBID_DIARY}, LB_ERR},
        {"one type alone, selected", false, false, DBID_PLANNER, 0, {DBID_PLANNER}, 0},
        {"a combo box with texts", true, true, DBID_PLANNER, 0, {DBID_PLANNER}, 0},
        {"a hidden type", true, false, DBID_PHONECALLS, 0, {}, CB_ERR},
    };
    ASSERT_TRUE(testkit::CopyFromBuild("alm32s.so"));
    std::vector<Listed> seen;
    RunBook([&](HWND window) {
        VisibleTypes visible(window, {DBID_DIARY, DBID_PLANNER});
        for (const Case &c : cases)
            seen.push_back(Fill(window, c.combo, c.strings, c.only, c.leaveOut));
    });
    // The book keeps the library for the process; later tests start without it.
    if (HMODULE library = GetModuleHandleA("ALM32S.DLL"))
        FreeLibrary(library);
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        std::vector<uint32_t> library;
        for (uint32_t t : seen[i].types) {
            if (t == DBID_DIARY || t == DBID_PLANNER || t == DBID_PHONECALLS || t == DBID_LINKEDTEXT)
                library.push_back(t);
        }
        EXPECT_EQ(library, cases[i].types);
        if (cases[i].only) {
            EXPECT_EQ(seen[i].types, cases[i].types);
            EXPECT_EQ(seen[i].selected, cases[i].selected);
        }
        if (cases[i].strings && !seen[i].texts.empty()) {
            EXPECT_FALSE(seen[i].texts[0].empty());
        }
    }
}

TEST_F(BookEntries, ARecordFindsItsSectionByTableOrByTableType) {
    PSECTIONINST byHandle = nullptr, byType = nullptr, otherType = nullptr, section = nullptr;
    RunBook([&](HWND window) {
        Entries e(window);
        section = &e.section;
        MEMFILE *file = BookGetInstance(window)->hFile;
        // The same table through another handle, and a table of another type.
        MEMTABLE *again = RsOpenTable(file, "Entries");
        ASSERT_TRUE(RsCreateTable(file, "Others", 2));
        MEMTABLE *others = RsOpenTable(file, "Others");
        MEMREC *same = RsFetchRecord(again, 0, 0), *other = RsNewRecord(others);
        byHandle = Book_GetSectionFromRecord(window, same);
        byType = Book_GetSectionHandlerFromRecord(window, same);
        otherType = Book_GetSectionHandlerFromRecord(window, other);
        RsReleaseRecord(same, 0);
        RsReleaseRecord(other, 0);
        RsCloseTable(again, 0);
        RsCloseTable(others, 0);
    });
    EXPECT_EQ(byHandle, nullptr);
    EXPECT_EQ(byType, section);
    EXPECT_EQ(otherType, nullptr);
}
