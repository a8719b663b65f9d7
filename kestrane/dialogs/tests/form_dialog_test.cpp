// The form shown as a dialog in the running program (the two-view
// fixture's first view, a form): when it is refused, the dialog of a
// one-page form (no tabs, the view at the top), the page tabs of a form of
// several pages turning its pages, the keys kept from the program while it
// shows, and the document that was current coming back.
#include <functional>
#include <string>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/form_dialog.h"
#include "kestrane/dialogs/tab_box.h"
#include "kestrane/dialogs/tests/two_view_fixture.h"
#include "kestrane/dialogs/view_bar.h"
#include "kestrane/formview/formpages.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/objects/containers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/app.h"
#include "platform/kernel/locked_block.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

using namespace winmgr_test;

namespace {

class FormDialogTest : public dialogs_test::TwoViewDocumentTest {
  protected:
    void SetUp() override {
        withCustomers_ = true;
        TwoViewDocumentTest::SetUp();
        saved_ = FormDialogServices();
        form_ = HGLOBAL::FromValue(uint32_t(JoinGetView(Doc()->join, 1)));
        MarkOpensAsDialog(true);
    }
    void TearDown() override {
        FormDialogServices() = saved_;
        ProgramTest::TearDown();
    }
    DocumentData *Doc() {
        ActivateDocumentWindow(view_);
        return ::Doc();
    }
    void MarkOpensAsDialog(bool on) {
        kst::Locked<ViewData> v(form_);
        ASSERT_TRUE(v);
        ASSERT_TRUE(v->viewFlags & 0x10);
        if (on)
            v->viewFlags2 |= 0x10;
        else
            v->viewFlags2 &= ~0x10u;
    }
    // What the dialog showed, seen from inside it.
    struct Seen {
        bool ran = false;
        HWND dialog;
        RECT client{}, viewPlace{};
        std::vector<std::string> tabs;
        int tabHeight = -1;
        uint16_t pageAfterTab = 0;
        bool documentIsDialogs = false;
        RECT content{};
    };
    // Runs the form as a dialog; inside, act (when given) then WM_CLOSE.
    int Run(Seen *seen, std::function<void(Seen *)> act = nullptr) {
        testkit::Respond("form dialog", [seen, act] {
            HWND shown = FormDialogViewWindow();
            if (!shown)
                return;
            seen->ran = true;
            seen->dialog = GetParent(shown);
            GetClientRect(seen->dialog, &seen->client);
            GetWindowRect(shown, &seen->viewPlace);
            MapWindowPoints(HWND(), seen->dialog, reinterpret_cast<POINT *>(&seen->viewPlace), 2);
            {
                kst::Locked<DocumentData> d(GetWindowDocumentData(shown));
                seen->documentIsDialogs = d && d->window == shown;
            }
            ActivateDocumentWindow(shown);
            seen->content = MeasureFormDialogContent();
            if (HWND box = GetDlgItem(seen->dialog, 1)) {
                RECT r{};
                GetWindowRect(box, &r);
                seen->tabHeight = r.bottom - r.top;
                const LRESULT n = SendMessageA(box, LB_GETCOUNT, 0, 0);
                for (LRESULT i = 0; i < n; ++i) {
                    char text[100] = {};
                    SendMessageA(box, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
                    seen->tabs.push_back(text);
                }
            }
            if (act)
                act(seen);
            SendMessageA(seen->dialog, WM_CLOSE, 0, 0);
        });
        const int result = RunFormAsDialog(frame_, form_, 0, nullptr);
        testkit::ClearResponses();
        return result;
    }

    static TableID RootTable(HGLOBAL view) {
        kst::Locked<ViewData> v(view);
        return v && v->rootContainer ? static_cast<PanelContainer *>(v->rootContainer)->tableNumber : TableID(0);
    }
    static void SetRootTable(HGLOBAL view, TableID table) {
        kst::Locked<ViewData> v(view);
        if (v && v->rootContainer)
            static_cast<PanelContainer *>(v->rootContainer)->tableNumber = table;
    }

    // The document shows its second view, whose root is put on Orders: the
    // form (on Customers) is then over other tables.
    void ShowDocumentOnOrders() {
        const HGLOBAL second = HGLOBAL::FromValue(uint32_t(JoinGetView(Doc()->join, 2)));
        SetRootTable(second, 2);
        ASSERT_EQ(SwitchToView(0, second, 0), 1);
        ASSERT_EQ(RootTable(Doc()->currentView), 2);
    }

    FormDialogHooks saved_;
    HGLOBAL form_;
};

// A form over the same tables as the document's view shares the document's
// found set; one over other tables moves through a found set of its own
// (every record of its main table) that the join keeps while the dialog is
// open and that goes with it.
TEST_F(FormDialogTest, AFormOverOtherTablesHasAFoundSetOfItsOwn) {
    AJoin *join = Doc()->join;
    ASSERT_EQ(RootTable(form_), 1);
    struct Inside {
        AFoundSet *set = nullptr;
        TableID main = 0;
        int32_t listed = -1;
        size_t kept = 0;
    };
    static Inside inside;
    for (const bool otherTables : {false, true}) {
        SCOPED_TRACE(otherTables ? "other tables" : "same tables");
        if (otherTables)
            ShowDocumentOnOrders();
        AFoundSet *documentSet = static_cast<AFoundSet *>(Doc()->foundSet);
        ASSERT_NE(documentSet, nullptr);
        inside = Inside{};
        Seen seen;
        ASSERT_EQ(Run(&seen,
                      [join](Seen *) {
                          auto *set = static_cast<AFoundSet *>(::Doc()->foundSet);
                          inside.set = set;
                          inside.main = set ? set->mainTable : 0;
                          inside.listed = FoundSetRecordCount(set);
                          inside.kept = JoinDocument(join)->ownFoundSets.size();
                      }),
                  1);
        ASSERT_TRUE(seen.ran);
        if (otherTables) {
            EXPECT_NE(inside.set, documentSet);
            EXPECT_EQ(inside.main, 1);
            EXPECT_EQ(inside.listed, 5);
            EXPECT_EQ(inside.kept, 1u);
        } else {
            EXPECT_EQ(inside.set, documentSet);
            EXPECT_EQ(inside.kept, 0u);
        }
        // Afterwards the document shows its own found set again.
        EXPECT_TRUE(JoinDocument(join)->ownFoundSets.empty());
        EXPECT_EQ(Doc()->foundSet, documentSet);
        EXPECT_EQ(FormDialogPendingRecord(), nullptr);
    }
}

// The record a caller gives a form over other tables is the one it shows;
// the record it ends on is held when it closes and goes to the document
// when the document holds none (moving through the document's found set),
// else it is dropped.
TEST_F(FormDialogTest, ThePendingRecordIsShownThenHandedOverOrFreed) {
    AJoin *join = Doc()->join;
    ShowDocumentOnOrders();
    AFoundSet *customers = CreateFoundSet(join, 1);
    ASSERT_EQ(FoundSetLoadAll(customers), 0);
    AJoinRecord *third = AllocJoinRecord(join, 0);
    JoinRecordSetFoundSet(third, customers);
    ASSERT_NE(ReadFirstRecordForObject(third, 1), 0);
    ASSERT_NE(ReadNextRecordForObject(third, 1), 0);
    ASSERT_NE(ReadNextRecordForObject(third, 1), 0);
    struct Inside {
        int32_t shownNumber = -1;
        bool sameRecord = false, throughDialogsSet = false, pending = false;
    };
    static Inside inside;
    static AJoinRecord *given;
    given = third;
    for (const bool documentHasRecord : {true, false}) {
        SCOPED_TRACE(documentHasRecord ? "document holds a record" : "document holds none");
        DocumentData *d = Doc();
        if (!documentHasRecord)
            d->editState.record = FreeIfSet(d->editState.record);
        else if (!d->editState.record)
            d->editState.record = AllocJoinRecord(join, 0);
        AFoundSet *documentSet = static_cast<AFoundSet *>(d->foundSet);
        inside = Inside{};
        Seen seen;
        testkit::Respond("form dialog", [&seen] {
            HWND shown = FormDialogViewWindow();
            if (!shown)
                return;
            seen.ran = true;
            ActivateDocumentWindow(shown);
            auto *record = static_cast<AJoinRecord *>(::Doc()->editState.record);
            inside.pending = FormDialogPendingRecord() && FormDialogPendingRecord() != given;
            inside.throughDialogsSet = record && record->foundSet == ::Doc()->foundSet;
            inside.sameRecord = record && JoinRecordsEqual(record, given, 1);
            inside.shownNumber = record ? GetCurrentRecordNumber(record) : -1;
            SendMessageA(GetParent(shown), WM_CLOSE, 0, 0);
        });
        ASSERT_EQ(RunFormAsDialog(frame_, form_, 0, third), 1);
        testkit::ClearResponses();
        ASSERT_TRUE(seen.ran);
        EXPECT_TRUE(inside.pending);
        EXPECT_TRUE(inside.sameRecord);
        EXPECT_TRUE(inside.throughDialogsSet);
        EXPECT_EQ(inside.shownNumber, 3);
        EXPECT_EQ(FormDialogPendingRecord(), nullptr);
        d = Doc();
        auto *after = static_cast<AJoinRecord *>(d->editState.record);
        if (documentHasRecord) {
            // Its own record stays (the view's rebuilt display may drop it).
            EXPECT_FALSE(after && JoinRecordsEqual(after, third, 1));
        } else {
            ASSERT_NE(after, nullptr);
            EXPECT_TRUE(JoinRecordsEqual(after, third, 1));
            EXPECT_EQ(after->foundSet, documentSet);
        }
    }
    FreeIfSet(third);
    FreeFoundSet(customers);
}

TEST_F(FormDialogTest, IsRefusedWithoutItsFlagsOrWhileInPlaceActive) {
    struct Case {
        const char *what;
        bool flag2, joinFlag8, inPlace, noView;
    };
    const Case cases[] = {
        {"second flag word clear", false, false, false, false},
        {"join flag 8", true, true, false, false},
        {"in-place active", true, false, true, false},
        {"no view", true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MarkOpensAsDialog(c.flag2);
        AJoin *join = Doc()->join;
        const uint8_t flags = join->flagByte;
        if (c.joinFlag8)
            join->flagByte |= 0x08;
        static bool inPlace;
        inPlace = c.inPlace;
        FormDialogServices().inPlaceActive = [] { return inPlace; };
        Seen seen;
        testkit::Respond("form dialog", [&seen] { seen.ran = FormDialogViewWindow() != HWND(); });
        EXPECT_EQ(RunFormAsDialog(frame_, c.noView ? HGLOBAL() : form_, 0, nullptr), 0);
        EXPECT_FALSE(seen.ran);
        testkit::ClearResponses();
        join->flagByte = flags;
    }
}

// After the dialog the document's own view is shown again from a rebuilt
// display: the records cached for its shown record number are dropped.
TEST_F(FormDialogTest, TheViewIsShownAgainFromARebuiltDisplay) {
    static DocumentData *own;
    static int discarded;
    own = Doc();
    discarded = 0;
    auto saved = RecordViewServices().discardRecordCache;
    // The rebuilt display drops the records kept for the shown number.
    RecordViewServices().discardRecordCache = [](DocumentData *d) {
        discarded += d == own && (d->stateFlags & kStateRecordNumberShown) ? 1 : 0;
    };
    own->stateFlags &= uint16_t(~kStateRecordNumberShown);
    Seen seen;
    ASSERT_EQ(Run(&seen), 1);
    EXPECT_TRUE(seen.ran);
    EXPECT_GE(discarded, 1);
    RecordViewServices().discardRecordCache = saved;
}

// While the dialog is open, the view window it came from is answered for
// by the dialog's own view window in the map of script objects; when it
// closes the window gets its own entry back, before the dialog's view
// window and its document data (with the dialog's script object) go.
TEST_F(FormDialogTest, TheDialogStandsInForItsViewWindowWhileOpen) {
    struct Call {
        HWND window, standIn;
        bool dialogsDocumentThere;
    };
    static std::vector<Call> s_calls;
    static HWND s_shown;
    s_calls.clear();
    s_shown = HWND();
    FormDialogServices().standInForWindow = [](HWND window, HWND standIn) {
        const bool there = s_shown && IsWindow(s_shown) && GetWindowDocumentData(s_shown);
        s_calls.push_back(Call{window, standIn, there});
    };
    Seen seen;
    size_t callsWhileOpen = 0;
    ASSERT_EQ(Run(&seen,
                  [&callsWhileOpen](Seen *) {
                      s_shown = FormDialogViewWindow();
                      callsWhileOpen = s_calls.size();
                  }),
              1);
    ASSERT_TRUE(seen.ran);
    EXPECT_EQ(callsWhileOpen, 1u);
    ASSERT_EQ(s_calls.size(), 2u);
    EXPECT_EQ(s_calls[0].window, view_);
    EXPECT_EQ(s_calls[0].standIn, s_shown);
    EXPECT_EQ(s_calls[1].window, view_);
    EXPECT_EQ(s_calls[1].standIn, HWND()) << "the window's own entry comes back";
    EXPECT_TRUE(s_calls[1].dialogsDocumentThere) << "before the dialog's document data goes";
    EXPECT_FALSE(IsWindow(s_shown));
}

// One page: no tab box, the view window fills the client area from its
// top; the program's own view is current again afterwards.
TEST_F(FormDialogTest, AOnePageFormHasNoTabs) {
    ASSERT_EQ(Doc()->window, view_);
    Seen seen;
    ASSERT_EQ(Run(&seen), 1);
    ASSERT_TRUE(seen.ran);
    EXPECT_TRUE(seen.tabs.empty());
    EXPECT_EQ(seen.tabHeight, -1);
    EXPECT_EQ(seen.viewPlace.top, 0);
    EXPECT_EQ(seen.viewPlace.left, 0);
    EXPECT_EQ(seen.viewPlace.right, seen.client.right);
    EXPECT_EQ(seen.viewPlace.bottom, seen.client.bottom);
    // The dialog fits the form's content, at least 50 x 25.
    EXPECT_GE(seen.client.right, seen.content.right);
    EXPECT_GE(seen.content.right - seen.content.left, 50);
    EXPECT_GE(seen.content.bottom - seen.content.top, 25);
    EXPECT_TRUE(seen.documentIsDialogs);
    EXPECT_FALSE(IsWindow(seen.dialog));
    EXPECT_EQ(FormDialogViewWindow(), HWND());
    EXPECT_EQ(AppState().currentViewWindow, view_);
    EXPECT_EQ(Doc()->window, view_);
}

// Three pages: a tab per page ("Page n" for unnamed ones) above the view;
// choosing a tab shows its page.
TEST_F(FormDialogTest, PageTabsTurnTheFormsPages) {
    ASSERT_EQ(InsertFormPage(), 1);
    ASSERT_EQ(InsertFormPage(), 1);
    ASSERT_EQ(GoToFormPage(1), 1);
    Seen seen;
    ASSERT_EQ(Run(&seen,
                  [](Seen *s) {
                      HWND box = GetDlgItem(s->dialog, 1);
                      SendMessageA(box, LB_SETCURSEL, 2, 0);
                      SendMessageA(s->dialog, WM_COMMAND, MAKEWPARAM(1, kTabSelected), LPARAM(box.Value()));
                      s->pageAfterTab = ::Doc() ? ::Doc()->currentFormPage : 0;
                  }),
              1);
    ASSERT_TRUE(seen.ran);
    EXPECT_EQ(seen.tabs, (std::vector<std::string>{"Page 1", "Page 2", "Page 3"}));
    EXPECT_EQ(seen.tabHeight, GetViewTabListExtent());
    EXPECT_EQ(seen.viewPlace.top, seen.tabHeight);
    EXPECT_EQ(seen.viewPlace.bottom, seen.client.bottom);
    EXPECT_EQ(seen.pageAfterTab, 3);
}

// While the dialog shows its document, key messages with Ctrl down are
// kept from the program's keys; other documents, other messages and keys
// without Ctrl pass.
TEST_F(FormDialogTest, CtrlKeysAreBlockedForTheDialogsDocumentOnly) {
    static std::vector<int> blocked;
    static std::vector<bool> asked;
    blocked.clear();
    asked.clear();
    Seen seen;
    ASSERT_EQ(Run(&seen,
                  [this](Seen *s) {
                      HWND dialogView = GetDlgItem(s->dialog, kViewWindowId);
                      kst::Locked<DocumentData> shown(GetWindowDocumentData(dialogView));
                      DocumentData other{};
                      other.window = view_;
                      for (bool ctrl : {false, true}) {
                          if (ctrl)
                              testkit::KeyDown(VK_CONTROL);
                          testkit::PumpUntilIdle();
                          for (UINT m : {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_DEADCHAR}) {
                              MSG msg{};
                              msg.message = m;
                              msg.wParam = 'A';
                              blocked.push_back(IsFormDialogKeyBlocked(shown.get(), &msg) ? 1 : 0);
                              blocked.push_back(IsFormDialogKeyBlocked(&other, &msg) ? 1 : 0);
                          }
                          // The program's pre-translation asks for the current document.
                          MSG key{};
                          key.message = WM_KEYDOWN;
                          key.wParam = 'A';
                          ActivateDocumentWindow(dialogView);
                          asked.push_back(IdleHooks().keyKeptFromProgram && IdleHooks().keyKeptFromProgram(&key));
                      }
                      testkit::KeyUp(VK_CONTROL);
                      testkit::PumpUntilIdle();
                  }),
              1);
    EXPECT_EQ(blocked, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
    MSG msg{};
    msg.message = WM_KEYDOWN;
    EXPECT_FALSE(IsFormDialogKeyBlocked(Doc(), &msg));
}

// The dialog's own pre-translation: control characters typed with Ctrl are
// swallowed; Tab, Enter and Escape go to the form's view window; other
// characters pass.
TEST_F(FormDialogTest, TabEnterAndEscapeGoToTheFormsView) {
    static std::vector<std::pair<WPARAM, bool>> taken;
    static std::vector<WPARAM> viewGot;
    taken.clear();
    viewGot.clear();
    Seen seen;
    ASSERT_EQ(Run(&seen,
                  [](Seen *s) {
                      HWND dialogView = GetDlgItem(s->dialog, kViewWindowId);
                      static WNDPROC original;
                      original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(dialogView, GWLP_WNDPROC));
                      SetWindowLongPtrA(dialogView, GWLP_WNDPROC,
                                        LONG_PTR(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                                            if (m == WM_CHAR)
                                                viewGot.push_back(wp);
                                            return CallWindowProcA(original, w, m, wp, lp);
                                        }));
                      auto ask = [&](WPARAM ch) {
                          MSG msg{};
                          msg.hwnd = s->dialog;
                          msg.message = WM_CHAR;
                          msg.wParam = ch;
                          SendMessageA(s->dialog, kMsgPreTranslate, reinterpret_cast<WPARAM>(&msg), 0);
                          taken.emplace_back(ch, GetWindowLongA(s->dialog, DWL_MSGRESULT) != 0);
                      };
                      for (WPARAM ch : {WPARAM('a'), WPARAM(VK_TAB), WPARAM(VK_RETURN), WPARAM(VK_ESCAPE)})
                          ask(ch);
                      testkit::KeyDown(VK_CONTROL);
                      testkit::PumpUntilIdle();
                      ask(WPARAM(1));
                      testkit::KeyUp(VK_CONTROL);
                      testkit::PumpUntilIdle();
                      ask(WPARAM(1));
                      SetWindowLongPtrA(dialogView, GWLP_WNDPROC, LONG_PTR(original));
                  }),
              1);
    EXPECT_EQ(taken, (std::vector<std::pair<WPARAM, bool>>{
                         {'a', false}, {VK_TAB, true}, {VK_RETURN, true}, {VK_ESCAPE, true}, {1, true}, {1, false}}));
    EXPECT_EQ(viewGot, (std::vector<WPARAM>{VK_TAB, VK_RETURN, VK_ESCAPE}));
}

} // namespace
