// The action bar's named-find box over a document with stored finds.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kestrane/chrome/action_bar.h"
#include "kestrane/chrome/button_bar.h"
#include "kestrane/chrome/hooks.h"
#include "kestrane/chrome/tests/chrome_fixture.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/program/program.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/fw/frame.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "platform/user/user_hooks.h"
#include "platform/user/window.h"

namespace {

class CommandFrame : public FwFrameWnd {
  public:
    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override {
        if (message == WM_COMMAND) {
            commands.push_back(int(LOWORD(wParam)));
            record->handled = TRUE;
            return 0;
        }
        return FwFrameWnd::OnMessage(message, wParam, record);
    }
    std::vector<int> commands;
};

std::vector<std::string> &FindBoxes() {
    static std::vector<std::string> boxes;
    return boxes;
}

class NamedFindTest : public chrome_test::LanguageRecordsTest {
  protected:
    void SetUp() override {
        LanguageRecordsTest::SetUp();
        saved_ = ChromeHooksTable();
        InstallNamedFindServices();
        // The document's finds and its found set's state go with them.
        InstallStoredFinds();
        InstallFindSortStateRelease();
        doc_.join = join_;
        doc_.foundSet = set_;
        doc_.modeWord = kModeRecordsShown;
        AppState().currentDocumentData = &doc_;
        AppState().currentViewData = &view_;
        FindBoxes().clear();
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
            FindBoxes().push_back(text);
            return IDOK;
        };
        frame_ = new CommandFrame;
        ASSERT_TRUE(frame_->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 640, 300}));
        AppState().mainFrame = frame_->GetSafeHwnd();
        bar_ = new AGlyphButtBar;
        ASSERT_TRUE(bar_->Create(frame_, WS_VISIBLE, FW_CBRS_ALIGN_TOP, 13));
        bar_->SetAutoDelete(true);
        ASSERT_EQ(bar_->LoadGlyphBitmap(IDB_ACTION_BROWSE), 1);
        ASSERT_EQ(bar_->LoadLayout(IDR_ACTION_BROWSE), 1);
        combo_ = dynamic_cast<ANamedFindCombo *>(bar_->combo);
        ASSERT_NE(combo_, nullptr);
    }
    void TearDown() override {
        MessageHooks().messageBox = nullptr;
        AppState().mainFrame = HWND();
        DestroyWindow(frame_->GetSafeHwnd());
        testkit::PumpUntilIdle();
        AppState().currentDocumentData = nullptr;
        AppState().currentViewData = nullptr;
        doc_.foundSet = nullptr;
        ChromeHooksTable() = saved_;
        LanguageRecordsTest::TearDown();
    }
    // A stored find with a name (may be empty) and uses.
    uint16_t Find(const char *name, uint16_t uses) {
        const uint16_t n = FindAllocate(join_, false);
        StoredFind *find = JoinStoredFind(join_, n);
        std::snprintf(find->name, sizeof find->name, "%s", name);
        find->useCount = uses;
        return n;
    }
    std::vector<std::string> Entries() {
        std::vector<std::string> entries;
        for (int i = 0; i < combo_->GetCount(); ++i) {
            FwString text;
            combo_->GetLBText(i, text);
            entries.push_back(text.c_str());
        }
        return entries;
    }

    ChromeHooks saved_{};
    DocumentData doc_{};
    ViewData view_{};
    CommandFrame *frame_ = nullptr;
    AGlyphButtBar *bar_ = nullptr;
    ANamedFindCombo *combo_ = nullptr;
};

TEST_F(NamedFindTest, ListsNamedFindsInUseAlphabetically) {
    Find("zeta", 1);
    Find("", 2);       // no name
    Find("unused", 0); // no users
    Find("Alpha", 1);
    combo_->Fill();
    const std::string all = LoadTextString(9686);
    EXPECT_EQ(Entries(), (std::vector<std::string>{all, "Alpha", "zeta"}));
    EXPECT_EQ(std::string(NamedFindText()), all);
    // The first entry shows every record through the frame's command, and
    // runs no find.
    combo_->SetCurSel(0);
    EXPECT_TRUE(NamedFindComboNotify(bar_, CBN_SELCHANGE));
    EXPECT_EQ(frame_->commands, std::vector<int>{IDM_SHOW_ALL_RECORDS});
    // Without a document only the first entry's text is shown.
    AppState().currentDocumentData = nullptr;
    combo_->Fill();
    EXPECT_EQ(std::string(combo_->Caption()), all);
}

// Typing a name is refused with a beep unless the found set comes from a
// find that can take it.
TEST_F(NamedFindTest, TypingNeedsANameableFind) {
    MSG key{};
    key.hwnd = combo_->GetSafeHwnd();
    key.message = WM_KEYDOWN;
    key.wParam = 'A';
    FindSortState *state = CurrentFindState();
    ASSERT_NE(state, nullptr);
    const int before = KstUserBeeps(nullptr);
    state->performed = false;
    EXPECT_TRUE(combo_->PreTranslateMessage(&key));
    state->performed = true;
    state->foundFind = kCurrentFind;
    EXPECT_TRUE(combo_->PreTranslateMessage(&key));
    EXPECT_EQ(KstUserBeeps(nullptr), before + 2);
    EXPECT_TRUE(FindBoxes().empty());
}

// A chosen find that finds nothing puts the previous choice back and says
// so; one that finds records becomes the choice.
TEST_F(NamedFindTest, AFindFindingNothingRestoresThePreviousChoice) {
    Find("Alpha", 1);
    Find("zeta", 1);
    combo_->Fill();
    static std::vector<std::string> run;
    run.clear();
    ChromeHooksTable().runNamedFind = [](const char *name) {
        run.push_back(name);
        return std::string(name) == "zeta" ? int32_t(33008) : int32_t(0);
    };
    struct Case {
        const char *chosen, *shown;
        size_t boxes;
    };
    const Case cases[] = {{"Alpha", "Alpha", 0}, {"zeta", "Alpha", 1}};
    for (const Case &c : cases) {
        combo_->SetCurSel(combo_->FindStringExact(-1, c.chosen));
        EXPECT_TRUE(NamedFindComboNotify(bar_, CBN_SELCHANGE));
        FwString shown;
        combo_->GetLBText(combo_->GetCurSel(), shown);
        EXPECT_EQ(std::string(shown.c_str()), c.shown) << c.chosen;
        EXPECT_EQ(std::string(NamedFindText()), c.shown) << c.chosen;
        EXPECT_EQ(FindBoxes().size(), c.boxes) << c.chosen;
    }
    EXPECT_EQ(run, (std::vector<std::string>{"Alpha", "zeta"}));
    EXPECT_EQ(FindBoxes().back(), LoadTextString(IDS_NAMED_FIND_NOTHING));
    EXPECT_TRUE(frame_->commands.empty());
}

// A typed name is given to the view's find once: by Enter (the focus
// leaving afterwards adds nothing) or by the focus leaving, also after an
// earlier Enter.
TEST_F(NamedFindTest, ATypedNameIsGivenOnce) {
    static std::vector<std::string> named;
    ChromeHooksTable().viewFind = [](std::string *name, bool *nameable) {
        name->clear();
        *nameable = true;
        return int32_t(0xFFFF);
    };
    ChromeHooksTable().nameViewFind = [](const char *name) {
        named.push_back(name);
        return uint16_t(1);
    };
    MSG key{};
    key.hwnd = combo_->GetSafeHwnd();
    key.message = WM_KEYDOWN;
    for (const bool enter : {true, false}) {
        named.clear();
        combo_->SetWindowText("Overdue");
        key.wParam = 'O';
        combo_->PreTranslateMessage(&key);
        combo_->SetWindowText("Overdue");
        if (enter) {
            key.wParam = VK_RETURN;
            EXPECT_TRUE(combo_->PreTranslateMessage(&key));
        }
        NamedFindComboNotify(bar_, CBN_KILLFOCUS);
        EXPECT_EQ(named, std::vector<std::string>{"Overdue"}) << (enter ? "Enter" : "leaving");
    }
}

} // namespace
