// The editor's modal dialogs through the dialog library: grid settings with
// their range message, one task dialog at a time, the save notice, the
// message box and its help, going to a dialog, customizing the tool box.
#include <gtest/gtest.h>

#include <memory>

#include "ide/dialog/control_types.h"
#include "ide/dialog/frame/editor_dialogs.h"
#include "ide/dialog/tests/dialog_fixture.h"
#include "outside/zvhlpo11/zvhlpo11.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace zsdo {
namespace {

class Host : public EditorDialogHost {
  public:
    Host(IFrameWindow *frame, IResourceLibrary *language) : frame_(frame), language_(language) {}
    HWND frameWindow() override { return frame_->handle(); }
    const IResourceLibrary &language() override { return *language_; }
    GridSettings editorGrid() override { return grid; }
    int32_t setEditorGrid(const GridSettings &g) override {
        grid = g;
        ++grid_sets;
        return 0;
    }
    void clearSaveNotice() override { notice = false; }
    int32_t saveDialogs() override { return ++saves, 0; }
    int32_t paste(int32_t special) override { return pastes.push_back(special), 0; }
    std::vector<std::string> pageNames() override { return {"Dialog1", "Dialog2", "Dialog3"}; }
    int32_t currentPageIndex() override { return 1; }
    void turnToPage(int32_t index) override { turned = index; }
    ToolBox *toolBox() override { return box; }
    void insertControl(const ZsClassId &type) override { inserted.push_back(type); }
    std::vector<ControlTypeHandle> registeredTypes() override { return controlTypes(); }

    GridSettings grid;
    int grid_sets = 0, saves = 0, turned = -1;
    bool notice = true;
    std::vector<int32_t> pastes;
    std::vector<ZsClassId> inserted;
    ToolBox *box = nullptr;

  private:
    IFrameWindow *frame_;
    IResourceLibrary *language_;
};

class EditorDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        dialog_test::InstallLanguage();
        testkit::CopyFromBuild("zvuir21.so");
        testkit::CopyFromBuild("zvhlpo11.so");
        module_ = LoadLibraryA("ZSDO31EN.DLL");
        ASSERT_TRUE(module_);
        language_ = std::make_unique<IResourceLibrary>(module_);
        frame_ = std::make_unique<IFrameWindow>(100, HWND(), IRectangle{100, 100, 600, 500},
                                                WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, "Editor");
        host_ = std::make_unique<Host>(frame_.get(), language_.get());
        testkit::PumpUntilIdle();
    }
    void TearDown() override {
        host_.reset();
        frame_.reset();
        language_.reset();
        FreeLibrary(module_);
    }
    HMODULE module_{};
    std::unique_ptr<IResourceLibrary> language_;
    std::unique_ptr<IFrameWindow> frame_;
    std::unique_ptr<Host> host_;
};

TEST_F(EditorDialogs, GridSpacingsOutsideTheirRangeBringTheMessage) {
    std::vector<std::string> messages;
    bool frame_disabled = false;
    testkit::Respond("a width of 59", [&] {
        frame_disabled = !IsWindowEnabled(frame_->handle());
        EXPECT_EQ(testkit::ControlText(7918), "120");
        testkit::TypeInto(7918, "59");
        testkit::PressButton(7910);
    });
    testkit::Respond("the range message", [&] {
        messages.push_back(testkit::ControlText(7929));
        testkit::PressButton(7910);
    });
    testkit::Respond("60 wide, 481 high", [&] {
        testkit::TypeInto(7918, "60");
        testkit::TypeInto(7919, "481");
        testkit::PressButton(7910);
    });
    testkit::Respond("the range message again", [&] {
        messages.push_back(testkit::ControlText(7929));
        testkit::PressButton(7910);
    });
    testkit::Respond("480 high, snap off", [&] {
        testkit::TypeInto(7919, "480");
        testkit::PressButton(7920);
        testkit::PressButton(7910);
    });
    EXPECT_EQ(runEditorDialog(host_.get(), kGridDialog), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_TRUE(frame_disabled);
    EXPECT_TRUE(IsWindowEnabled(frame_->handle()));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "The grid spacing must lie from 60 to 480 twips.");
    // Nothing changed until both were in range.
    EXPECT_EQ(host_->grid_sets, 1);
    EXPECT_EQ(host_->grid.horizontal, 60);
    EXPECT_EQ(host_->grid.vertical, 480);
    EXPECT_EQ(host_->grid.snap, 0);
    EXPECT_EQ(host_->grid.shown, 1);
}

TEST_F(EditorDialogs, ASecondTaskDialogIsRefusedWhileOneIsOpen) {
    int32_t second = 0;
    testkit::Respond("ask for another, then cancel", [&] {
        second = runEditorDialog(host_.get(), kGoToDialogDialog);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(runEditorDialog(host_.get(), kPasteSpecialDialog), 0);
    EXPECT_EQ(second, -1);
    EXPECT_TRUE(host_->pastes.empty());
    EXPECT_EQ(runEditorDialog(host_.get(), 7999), -1);
    // Paste special's first choice pastes with the special flag.
    testkit::Respond("paste with scripts", [] { testkit::PressButton(7927); });
    EXPECT_EQ(runEditorDialog(host_.get(), kPasteSpecialDialog), 0);
    EXPECT_EQ(host_->pastes, (std::vector<int32_t>{1}));
}

TEST_F(EditorDialogs, TheSaveNoticeCanStopItselfAndSaves) {
    testkit::Respond("stop the notice", [] {
        testkit::PressButton(7926);
        testkit::PressButton(7910);
    });
    EXPECT_EQ(runEditorDialog(host_.get(), kSaveNoticeDialog), 0);
    EXPECT_FALSE(host_->notice);
    EXPECT_EQ(host_->saves, 1);
}

TEST_F(EditorDialogs, TheMessageBoxAnswersAndItsHelpKeyAsksContextOne) {
    HMODULE help = LoadLibraryA("ZVHLPO11.DLL");
    auto data = reinterpret_cast<HelpQueryFn>(GetProcAddress(help, "HelpLastData"));
    ASSERT_TRUE(data);
    bool help_enabled = true;
    std::string title;
    testkit::Respond("help, then no", [&] {
        HWND box = testkit::ActiveDialog();
        help_enabled = IsWindowEnabled(GetDlgItem(box, 7912));
        char text[64] = {};
        GetWindowTextA(box, text, sizeof text);
        title = text;
        SendMessageA(box, WM_HELP, 0, 0);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(showMessage(host_.get(), kMessageQuestion, "Delete the dialog?", "", 0), 2);
    EXPECT_FALSE(help_enabled);
    EXPECT_EQ(title, "Dialog Editor");
    EXPECT_EQ(data(), 1u);
    testkit::Respond("yes", [] { testkit::PressButton(7910); });
    EXPECT_EQ(showMessage(host_.get(), kMessageQuestion, "Delete?", "Title", 4), 1);
    FreeLibrary(help);
}

TEST_F(EditorDialogs, GoToDialogTurnsToTheChosenPage) {
    testkit::Respond("choose the third", [] {
        EXPECT_EQ(SendDlgItemMessageA(testkit::ActiveDialog(), 7916, LB_GETCURSEL, 0, 0), 1);
        testkit::ChooseItem(7916, "Dialog3");
        testkit::PressButton(7910);
    });
    EXPECT_EQ(runEditorDialog(host_.get(), kGoToDialogDialog), 0);
    EXPECT_EQ(host_->turned, 2);
}

struct NoEvents : PaletteOwner {
    void paletteEvent(uint32_t, int32_t) override {}
};

TEST_F(EditorDialogs, ClearingTheCustomizedToolBoxLeavesTheStockTools) {
    clearControlTypes();
    registerStockTypes();
    NoEvents events;
    ToolBox box(frame_.get(), &events, *language_);
    box.addStockTools();
    auto own = std::make_shared<ControlTypeEntry>();
    makeEntry(own.get(), ZsClassId{0x10000001, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, "Gauge", "Gauge", 1215, 495, false);
    ASSERT_TRUE(box.addTool(box.nextFreeToolId(), own));
    host_->box = &box;
    testkit::Respond("clear all", [] {
        testkit::PressButton(7923);
        testkit::PressButton(7910);
    });
    EXPECT_EQ(runEditorDialog(host_.get(), kCustomizeToolBoxDialog), 0);
    EXPECT_EQ(box.tools().size(), 12u);
    EXPECT_FALSE(box.hasType(own->guid));
    host_->box = nullptr;
    clearControlTypes();
}

} // namespace
} // namespace zsdo
