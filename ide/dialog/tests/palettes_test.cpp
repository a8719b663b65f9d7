// The tool bar's records, the tool box's tools and ids, showing and hiding
// the palettes, and the editor's settings in the profile.
#include <gtest/gtest.h>

#include <memory>

#include "ide/dialog/control_types.h"
#include "ide/dialog/tests/dialog_fixture.h"
#include "ide/dialog/guid_text.h"
#include "ide/dialog/settings/editor_settings.h"
#include "ide/dialog/toolbox/palettes.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

namespace zsdo {
namespace {

std::vector<uint8_t> Records(std::initializer_list<uint16_t> words) {
    std::vector<uint8_t> out(6, 0);
    for (uint16_t w : words) {
        out.push_back(static_cast<uint8_t>(w & 0xFF));
        out.push_back(static_cast<uint8_t>(w >> 8));
    }
    return out;
}

TEST(ToolBarRecords, AZeroWordEndsThemAndOtherCommandsAreSkipped) {
    // The third record has no bitmap: two buttons.
    std::vector<uint8_t> b = Records({7001, 7001, 1, 7101, 7101, 2, 7102, 7102, 0, 7103, 7103, 3});
    std::vector<ToolBarRecord> r = toolBarRecords(b.data(), b.size());
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].command, 7101);
    // 7110 (delete dialog page) is no tool-bar command.
    b = Records({7110, 1, 1, 7601, 2, 2});
    r = toolBarRecords(b.data(), b.size());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].command, 7601);
    // A cut record and a short head give what is whole.
    b = Records({7001, 1, 1, 7004});
    EXPECT_EQ(toolBarRecords(b.data(), b.size()).size(), 1u);
    EXPECT_TRUE(toolBarRecords(b.data(), 5).empty());
    EXPECT_TRUE(startsToolBarGroup(7409));
    EXPECT_FALSE(startsToolBarGroup(7410));
}

struct EventLog : PaletteOwner {
    std::vector<std::pair<uint32_t, int32_t>> events;
    void paletteEvent(uint32_t event, int32_t id) override { events.push_back({event, id}); }
};

class Palettes : public ::testing::Test {
  protected:
    void SetUp() override {
        clearControlTypes();
        registerStockTypes();
        WritePrivateProfileStringA(kEditorApplication, nullptr, nullptr, kEditorProfileFile);
        frame_ = std::make_unique<IFrameWindow>(100, HWND(), IRectangle{100, 100, 600, 500},
                                                WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, "Editor");
        client_ = std::make_unique<IPlainWindow>(1, frame_.get(), IRectangle{});
        frame_->setClient(client_.get());
        box_ = std::make_unique<ToolBox>(frame_.get(), &log_, language_);
        box_->addStockTools();
        testkit::PumpUntilIdle();
    }
    void TearDown() override {
        box_.reset();
        bar_.reset();
        clearControlTypes();
    }
    EditorSettingsWindow Window() {
        EditorSettingsWindow w;
        w.frame = frame_.get();
        w.toolBox = box_.get();
        w.toolBar = bar_.get();
        w.toolBoxLocation = &box_location_;
        w.toolBarLocation = &bar_location_;
        w.document = &document_;
        w.showSaveNotice = &notice_;
        return w;
    }

    IResourceLibrary language_;
    EventLog log_;
    std::unique_ptr<IFrameWindow> frame_;
    std::unique_ptr<IPlainWindow> client_;
    std::unique_ptr<ToolBox> box_;
    std::unique_ptr<IToolBar> bar_;
    DocumentContext document_;
    int32_t box_location_ = 5, bar_location_ = 5;
    bool notice_ = true;
};

ControlTypeHandle OwnType(uint32_t data1, const char *name) {
    auto t = std::make_shared<ControlTypeEntry>();
    makeEntry(t.get(), ZsClassId{data1, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, name, name, 1215, 495, false);
    return t;
}

TEST_F(Palettes, StockToolsThenStoredOnesTakeTheLowestFreeId) {
    // The pointer tool and the twelve stock tools, the wrapper none.
    const std::vector<IToolBar::Button> &buttons = box_->bar().buttons();
    ASSERT_EQ(buttons.size(), 13u);
    EXPECT_EQ(buttons[0].id, kPointerToolId);
    EXPECT_EQ(buttons[1].id, 8202);
    EXPECT_EQ(buttons[1].flyOverText, "Command");
    EXPECT_EQ(buttons[12].id, 8213);
    EXPECT_EQ(buttons[12].flyOverText, "Spinner");
    EXPECT_EQ(box_->nextFreeToolId(), 8214);
    EXPECT_TRUE(box_->addTool(box_->nextFreeToolId(), OwnType(0x10000001, "Gauge")));
    EXPECT_TRUE(box_->removeTool(8203));
    EXPECT_FALSE(box_->removeTool(8203));
    EXPECT_EQ(box_->nextFreeToolId(), 8203);
    EXPECT_TRUE(box_->removeTool(8202));
    EXPECT_EQ(box_->nextFreeToolId(), 8203); // never 8202
    // With every id taken there is none.
    for (int32_t id = box_->nextFreeToolId(); id != 0; id = box_->nextFreeToolId())
        box_->addTool(id, OwnType(0x20000000u + static_cast<uint32_t>(id), "More"));
    EXPECT_EQ(box_->nextFreeToolId(), 0);
}

TEST_F(Palettes, ChoosingAndDoubleClickingToolsTellTheFrame) {
    box_->bar().setLocation(IToolBar::floating);
    testkit::PumpUntilIdle();
    box_->selectTool(-1);
    EXPECT_EQ(box_->latchedToolId(), kPointerToolId);
    EXPECT_EQ(log_.events.back(), (std::pair<uint32_t, int32_t>{kToolChosen, kPointerToolId}));
    EXPECT_TRUE(isNilGuid(box_->currentToolType()));
    // A click on the text-box tool chooses it.
    const RECT r = box_->bar().buttonRect(8210);
    testkit::Click(box_->bar().handle(), r.left + 4, r.top + 4);
    testkit::PumpUntilIdle();
    EXPECT_EQ(log_.events.back(), (std::pair<uint32_t, int32_t>{kToolChosen, 8210}));
    EXPECT_EQ(box_->currentToolType().data1, 0x291338C8u);
    testkit::DoubleClick(box_->bar().handle(), r.left + 4, r.top + 4);
    testkit::PumpUntilIdle();
    EXPECT_EQ(log_.events.back(), (std::pair<uint32_t, int32_t>{kToolDoubleClicked, 8210}));
    // A command that only passes through is taken without an event.
    const size_t before = log_.events.size();
    EXPECT_EQ(SendMessageA(box_->bar().handle(), WM_COMMAND, 8205, 0x8000), 0);
    EXPECT_EQ(log_.events.size(), before);
    // The tool box laid out as a block of two columns while it floats.
    EXPECT_EQ(box_->bar().buttonRect(8202).left, IToolBar::kButtonSize);
}

TEST_F(Palettes, HidingAndShowingRestoresTheLocationAndOffScreenComesBack) {
    box_->bar().setLocation(IToolBar::leftOfClient);
    int32_t remembered = 5;
    togglePalette(&box_->bar(), &remembered, true, frame_.get(), 0);
    EXPECT_EQ(box_->bar().location(), IToolBar::hidden);
    EXPECT_EQ(remembered, IToolBar::leftOfClient);
    togglePalette(&box_->bar(), &remembered, true, frame_.get(), 0);
    EXPECT_EQ(box_->bar().location(), IToolBar::leftOfClient);
    // Floating below the screen: back at 100 pixels from the frame's right.
    box_->bar().setFloatingPosition(IPoint{200, 760});
    box_->bar().setLocation(IToolBar::floating);
    EXPECT_FALSE(isUsable(box_->bar()));
    remembered = IToolBar::floating;
    box_->bar().setLocation(IToolBar::hidden);
    togglePalette(&box_->bar(), &remembered, true, frame_.get(), 0);
    EXPECT_EQ(box_->bar().location(), IToolBar::floating);
    EXPECT_EQ(box_->bar().floatingFrame()->rect().x1, frame_->rect().x2 - 100);
    EXPECT_TRUE(isUsable(box_->bar()));
}

TEST_F(Palettes, TheToolBarComesFromTheLanguageLibrary) {
    // Without the records there is no tool bar.
    EXPECT_EQ(createToolBar(frame_.get(), language_), nullptr);
    dialog_test::InstallLanguage();
    HMODULE module = LoadLibraryA("ZSDO31EN.DLL");
    ASSERT_TRUE(module);
    IResourceLibrary language(module);
    bar_ = createToolBar(frame_.get(), language);
    ASSERT_NE(bar_, nullptr);
    EXPECT_EQ(bar_->buttons().size(), 28u);
    EXPECT_EQ(bar_->buttons()[0].flyOverText, "Save dialogs");
    EXPECT_TRUE(bar_->button(7101)->groupStart);
    EXPECT_FALSE(bar_->button(7102)->groupStart);
    EXPECT_EQ(bar_->location(), IToolBar::hidden);
    bar_.reset();
    FreeLibrary(module);
}

TEST_F(Palettes, SettingsWithoutStoredValues) {
    readFrameSettings(Window());
    // Half of a 1024 x 768 screen, centred.
    EXPECT_EQ(frame_->rect(), (IRectangle{256, 192, 768, 576}));
    EXPECT_EQ(document_.grid.horizontal, 120);
    EXPECT_TRUE(notice_);
    readPaletteSettings(Window());
    // The tool box floats 100 pixels left of the frame's right edge.
    EXPECT_EQ(box_->bar().location(), IToolBar::floating);
    EXPECT_EQ(box_->bar().floatingPosition().x, 768 - 100);
    EXPECT_EQ(box_->latchedToolId(), kPointerToolId);
    EXPECT_EQ(box_location_, IToolBar::floating);
}

TEST_F(Palettes, GridSpacingsOutsideTheirRangeAreNotTaken) {
    struct Case {
        int32_t stored, want;
    };
    for (const Case &c : {Case{30, 120}, Case{500, 120}, Case{60, 60}, Case{480, 480}}) {
        document_.grid = GridSettings{};
        writeInteger(kEditorApplication, "GridWidth", c.stored);
        writeInteger(kEditorApplication, "GridHeight", c.stored);
        readFrameSettings(Window());
        EXPECT_EQ(document_.grid.horizontal, c.want) << c.stored;
        EXPECT_EQ(document_.grid.vertical, c.want) << c.stored;
    }
    writeInteger(kEditorApplication, "ShowFileSaveDialog", 0);
    readFrameSettings(Window());
    EXPECT_FALSE(notice_);
}

TEST_F(Palettes, AHiddenToolBoxStaysHiddenAndAnOffScreenOneComesBack) {
    writeInteger(kEditorApplication, "ToolBoxPos", 5);
    writeInteger(kEditorApplication, "ToolBoxLeft", 5000);
    writeInteger(kEditorApplication, "ToolBoxTop", 5000);
    readFrameSettings(Window());
    readPaletteSettings(Window());
    EXPECT_EQ(box_->bar().location(), IToolBar::hidden);
    // Floating with its lower band below the screen's top edge cut off.
    writeInteger(kEditorApplication, "ToolBoxPos", 4);
    writeInteger(kEditorApplication, "ToolBoxLeft", 300);
    writeInteger(kEditorApplication, "ToolBoxTop", 760);
    readPaletteSettings(Window());
    EXPECT_EQ(box_->bar().location(), IToolBar::floating);
    EXPECT_EQ(box_->bar().floatingFrame()->rect().x1, frame_->rect().x2 - 100);
}

TEST_F(Palettes, StoredTypesOfAKeyOnTheToolBoxAreNotAddedTwice) {
    // A GUID whose first field agrees with the label's in its low 16 bits.
    ZsClassId twin{0x777738B9, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    writeGuidList(kEditorApplication, "ToolBoxGUIDS", {twin});
    readPaletteSettings(Window());
    EXPECT_EQ(box_->tools().size(), 12u);
}

TEST_F(Palettes, ClosingMaximizedKeepsTheRestoredGeometry) {
    readFrameSettings(Window());
    frame_->moveSizeTo(IRectangle{10, 20, 410, 320});
    readPaletteSettings(Window());
    box_->addTool(box_->nextFreeToolId(), OwnType(0x10000001, "Gauge"));
    writeSettings(Window());
    EXPECT_EQ(readInteger(kEditorApplication, "IsMaximized", -1), 0);
    EXPECT_EQ(readInteger(kEditorApplication, "DLGEDWidth", -1), 400);
    EXPECT_EQ(readInteger(kEditorApplication, "ToolBoxCollapsed", -1), 0);
    EXPECT_EQ(readInteger(kEditorApplication, "ToolBoxPos", -1), IToolBar::floating);
    EXPECT_EQ(box_->bar().location(), IToolBar::hidden);
    std::vector<ZsClassId> stored;
    ASSERT_TRUE(readGuidList(kEditorApplication, "ToolBoxGUIDS", &stored));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].data1, 0x10000001u);
    ShowWindow(frame_->handle(), SW_SHOWMAXIMIZED);
    testkit::PumpUntilIdle();
    writeSettings(Window());
    EXPECT_EQ(readInteger(kEditorApplication, "IsMaximized", -1), 1);
    EXPECT_EQ(readInteger(kEditorApplication, "DLGEDWidth", -1), 400);
    EXPECT_EQ(readInteger(kEditorApplication, "DLGEDx", -1), 10);
    // A frame that is not shown writes only the grid and the notice switch.
    WritePrivateProfileStringA(kEditorApplication, nullptr, nullptr, kEditorProfileFile);
    frame_->hide();
    writeSettings(Window());
    EXPECT_EQ(readInteger(kEditorApplication, "IsMaximized", -1), -1);
    EXPECT_EQ(readInteger(kEditorApplication, "GridWidth", -1), 120);
    EXPECT_EQ(readInteger(kEditorApplication, "ShowFileSaveDialog", -1), 1);
}

} // namespace
} // namespace zsdo
