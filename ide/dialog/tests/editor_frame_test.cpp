// The editor frame over a document of the model: its pages, the page
// operations, the command dispatch and the palette events.
#include <gtest/gtest.h>

#include <memory>

#include "ide/dialog/control_types.h"
#include "ide/dialog/frame/editor_frame.h"
#include "ide/dialog/guid_text.h"
#include "ide/dialog/tests/dialog_fixture.h"
#include "outside/zvhlpo11/zvhlpo11.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

namespace zsdo {
namespace {

using dialog_test::FakeIde;

struct Design : DesignCommands {
    int saves = 0;
    std::vector<uint16_t> commands;
    std::vector<ZsClassId> inserted;
    std::vector<int32_t> pointers;
    int buttons = 0;
    int32_t saveDialogs(DocumentContext *) override { return ++saves, 0; }
    void pageCommand(DialogPage *, uint16_t c) override { commands.push_back(c); }
    bool insertControl(DialogPage *, const ZsClassId &t) override { return inserted.push_back(t), true; }
    int32_t paste(DialogPage *, int32_t) override { return 0; }
    int32_t selectionKind(DialogPage *) override { return 0; }
    void setEditPointer(DialogPage *, int32_t p) override { pointers.push_back(p); }
    void addDefaultButtons(DialogPage *) override { ++buttons; }
    void fillCommandState(DialogPage *, CommandStateInput *) override {}
};

class Frame : public ::testing::Test {
  protected:
    void SetUp() override {
        // An instance of its own: a connection would keep the language
        // library loaded for the rest of the run.
        dialog_test::InstallLanguage();
        testkit::CopyFromBuild("zvuir21.so");
        testkit::CopyFromBuild("zvhlpo11.so");
        module_ = LoadLibraryA("ZSDO31EN.DLL");
        ASSERT_TRUE(module_);
        language_ = std::make_unique<IResourceLibrary>(module_);
        registerStockTypes();
        static int context;
        editor_ = createInstance(&context, language_.get(), &ide_.host, &ide_.site, 0);
        ASSERT_NE(editor_, nullptr);
        document_ = createDocument(editor_, &doc_);
        ASSERT_NE(document_, nullptr);
        WritePrivateProfileStringA(kEditorApplication, nullptr, nullptr, kEditorProfileFile);
    }
    void TearDown() override {
        frame_.reset();
        if (editor_)
            destroyInstance(editor_);
        clearControlTypes();
        language_.reset();
        FreeLibrary(module_);
    }
    EditorFrame *Open() {
        frame_ = std::make_unique<EditorFrame>(document_, HWND(), *language_, "Sales", &design_, "en");
        EXPECT_EQ(frame_->setUpEditorWindow(), kEditorOk);
        testkit::PumpUntilIdle();
        return frame_.get();
    }
    FakeIde ide_;
    EditorInstance *editor_ = nullptr;
    DocumentContext *document_ = nullptr;
    int doc_ = 0;
    HMODULE module_{};
    std::unique_ptr<IResourceLibrary> language_;
    Design design_;
    std::unique_ptr<EditorFrame> frame_;
};

TEST_F(Frame, AnEmptyDocumentGetsANewDialogPageAndTheTitleNamesIt) {
    EditorFrame *f = Open();
    ASSERT_EQ(f->dialogPages().size(), 1u);
    EXPECT_EQ(f->pageNames(), (std::vector<std::string>{"Dialog1"}));
    EXPECT_EQ(design_.buttons, 1);
    EXPECT_EQ(f->text(), "Dialog Editor - Sales");
    EXPECT_TRUE(f->isVisible());
    // The tool box floats with the pointer tool latched; the tool bar sits
    // above the pages.
    EXPECT_EQ(f->toolBox()->bar().location(), IToolBar::floating);
    EXPECT_EQ(f->toolBox()->latchedToolId(), kPointerToolId);
    ASSERT_NE(f->toolBar(), nullptr);
    EXPECT_EQ(f->toolBar()->location(), IToolBar::aboveClient);
}

TEST_F(Frame, PagesForEveryDialogAndFindingThem) {
    createDialog(document_, kNoId, dialog_test::U(""));
    createDialog(document_, kNoId, dialog_test::U(""));
    createDialog(document_, kNoId, dialog_test::U(""));
    EditorFrame *f = Open();
    ASSERT_EQ(f->dialogPages().size(), 3u);
    // The first dialog's page is in front.
    DialogPage *front = f->findDialogPage(kFrontPage);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->dialog()->id(), 1u);
    EXPECT_EQ(f->pageControl()->topPage(), front->pageId());
    DialogPage *third = f->findDialogPage(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(f->pageControl()->topPage(), third->pageId());
    EXPECT_EQ(f->findDialogPage(9), nullptr);
    // An unknown dialog: 2 and no page.
    EXPECT_EQ(f->showDialogPage(9, true), kEditorNoSuchDialog);
    EXPECT_EQ(f->dialogPages().size(), 3u);
    // Previous and next turn the pages; at the ends nothing happens.
    EXPECT_TRUE(f->dispatchCommand(7202));
    EXPECT_EQ(f->findDialogPage(kFrontPage)->dialog()->id(), 3u);
    EXPECT_TRUE(f->dispatchCommand(7201));
    EXPECT_EQ(f->findDialogPage(kFrontPage)->dialog()->id(), 2u);
}

TEST_F(Frame, ClosingTheLastPageMakesANewEmptyDialogPage) {
    EditorFrame *f = Open();
    const uint32_t first = f->findDialogPage(kFrontPage)->pageId();
    EXPECT_TRUE(f->dispatchCommand(7110));
    ASSERT_EQ(f->dialogPages().size(), 1u);
    DialogPage *now = f->findDialogPage(kFrontPage);
    EXPECT_NE(now->pageId(), first);
    ASSERT_NE(now->dialog(), nullptr);
    EXPECT_EQ(countDialogs(document_), 1u);
    EXPECT_EQ(design_.buttons, 2);
}

TEST_F(Frame, SavingNeedsTheSaveFlagAndAsksOnlyWithTheNotice) {
    EditorFrame *f = Open();
    f->setSaveAllowed(false);
    EXPECT_TRUE(f->dispatchCommand(7001));
    EXPECT_EQ(design_.saves, 0);
    f->setSaveAllowed(true);
    f->clearSaveNotice();
    EXPECT_TRUE(f->dispatchCommand(7001)); // no dialog: no answer is queued
    EXPECT_EQ(design_.saves, 1);
}

TEST_F(Frame, CommandsOutsideTheTableAreNotHandled) {
    EditorFrame *f = Open();
    for (uint16_t id : {7003, 7206, 7602, 7000, 7426, 7605})
        EXPECT_FALSE(f->dispatchCommand(id)) << id;
    // A selection command goes to the design side and is handled.
    EXPECT_TRUE(f->dispatchCommand(7415));
    EXPECT_EQ(design_.commands, (std::vector<uint16_t>{7415}));
    // Through the window: the insert commands build the stock class ids.
    SendMessageA(f->handle(), WM_COMMAND, 7304, 0);
    ASSERT_EQ(design_.inserted.size(), 1u);
    EXPECT_EQ(guidText(design_.inserted[0]), "{291338C8-2EED-1069-BF5D00DD011186B7}");
}

TEST_F(Frame, HelpOnAnEmptySelectionAsksTheEditorHelpAtContextOne) {
    EditorFrame *f = Open();
    HMODULE help = LoadLibraryA("ZVHLPO11.DLL");
    auto data = reinterpret_cast<HelpQueryFn>(GetProcAddress(help, "HelpLastData"));
    auto file = reinterpret_cast<HelpFileQueryFn>(GetProcAddress(help, "HelpLastFile"));
    auto title = reinterpret_cast<HelpFileQueryFn>(GetProcAddress(help, "HelpLastTitle"));
    ASSERT_TRUE(data && file && title);
    EXPECT_TRUE(f->dispatchCommand(7601));
    EXPECT_EQ(data(), 1u);
    EXPECT_STREQ(file(), "zdmo31en.hlp");
    EXPECT_STREQ(title(), "Dialog Editor Help");
    // The tool box's help: context 2.
    f->paletteEvent(kToolBoxHelp, 0);
    EXPECT_EQ(data(), 2u);
    FreeLibrary(help);
}

TEST_F(Frame, DoubleClickingAControlToolInsertsItAndLatchesThePointer) {
    EditorFrame *f = Open();
    IToolBar &bar = f->toolBox()->bar();
    RECT r = bar.buttonRect(8210); // the text box
    testkit::DoubleClick(bar.handle(), r.left + 4, r.top + 4);
    testkit::PumpUntilIdle();
    ASSERT_EQ(design_.inserted.size(), 1u);
    EXPECT_EQ(design_.inserted[0].data1, 0x291338C8u);
    EXPECT_EQ(f->toolBox()->latchedToolId(), kPointerToolId);
    // Choosing a control tool sets the insert pointer, the pointer tool the
    // select pointer; double-clicking the pointer tool inserts nothing.
    EXPECT_EQ(design_.pointers.back(), 1);
    r = bar.buttonRect(kPointerToolId);
    testkit::DoubleClick(bar.handle(), r.left + 4, r.top + 4);
    testkit::PumpUntilIdle();
    EXPECT_EQ(design_.inserted.size(), 1u);
}

TEST_F(Frame, AGridThatIsNotShownPaintsNothing) {
    EditorFrame *f = Open();
    DialogPage *page = f->findDialogPage(kFrontPage);
    page->refresh();
    testkit::PumpUntilIdle();
    EXPECT_TRUE(page->gridPainted());
    GridSettings g;
    f->getEditorGrid(&g);
    g.shown = 0;
    EXPECT_EQ(f->setEditorGrid(&g), kEditorOk);
    testkit::PumpUntilIdle();
    EXPECT_FALSE(page->gridPainted());
    EXPECT_EQ(f->setEditorGrid(nullptr), kEditorBadArgument);
}

TEST_F(Frame, ClosingStoresTheSettingsAndHidesEverything) {
    EditorFrame *f = Open();
    SendMessageA(f->handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(f->isClosed());
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->toolBox()->bar().isShown());
    EXPECT_EQ(readInteger(kEditorApplication, "ToolBoxPos", -1), IToolBar::floating);
    EXPECT_EQ(readInteger(kEditorApplication, "ShowGrid", -1), 1);
    EXPECT_EQ(document_->frame, nullptr);
}

} // namespace
} // namespace zsdo
