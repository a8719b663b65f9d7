// The editor frame's utilities: help files and requests, centring, the
// modal disabler, list records, the frame-position and focus handlers,
// context menus and the command state, the grid and the title.
#include <gtest/gtest.h>

#include <memory>

#include "ide/dialog/frame/frame_handlers.h"
#include "ide/dialog/frame/help.h"
#include "ide/dialog/frame/page_paint.h"
#include "ide/dialog/frame/window_utils.h"
#include "ide/dialog/metrics.h"
#include "ide/dialog/tests/dialog_fixture.h"
#include "outside/zvhlpo11/zvhlpo11.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

namespace zsdo {
namespace {

TEST(EditorHelp, LanguageCodesAndLists) {
    resetHelpFiles();
    setHelpLanguage("fr");
    EXPECT_EQ(editorHelpFile(), "zdmo31fr.hlp");
    EXPECT_EQ(editorHelpFileZ(), "zdmZ31fr.hlp");
    EXPECT_EQ(controlsHelpFileZ(), "zdcZ31fr.hlp");
    EXPECT_EQ(editorHelpList(), "zdmZ31fr.hlp zdmo31fr.hlp zdco31fr.hlp");
    resetHelpFiles();
    for (const char *code : {"deu", "d", "", "en-US"}) {
        setHelpLanguage(code);
        EXPECT_EQ(editorHelpFile(), "zdmo31en.hlp") << code;
    }
    setHelpLanguage(nullptr);
    EXPECT_EQ(controlsHelpList(), "zdcZ31en.hlp zdco31en.hlp zdmo31en.hlp");
}

struct HelpQueries {
    HelpQueryFn command, data, window;
    HelpFileQueryFn file, list, title;
};

HelpQueries Queries() {
    testkit::CopyFromBuild("zvhlpo11.so");
    HMODULE help = LoadLibraryA("ZVHLPO11.DLL");
    EXPECT_TRUE(help);
    return HelpQueries{reinterpret_cast<HelpQueryFn>(GetProcAddress(help, "HelpLastCommand")),
                       reinterpret_cast<HelpQueryFn>(GetProcAddress(help, "HelpLastData")),
                       reinterpret_cast<HelpQueryFn>(GetProcAddress(help, "HelpLastWindow")),
                       reinterpret_cast<HelpFileQueryFn>(GetProcAddress(help, "HelpLastFile")),
                       reinterpret_cast<HelpFileQueryFn>(GetProcAddress(help, "HelpLastList")),
                       reinterpret_cast<HelpFileQueryFn>(GetProcAddress(help, "HelpLastTitle"))};
}

TEST(EditorHelp, RequestsReachTheHelpModule) {
    resetHelpFiles();
    const HelpQueries q = Queries();
    ASSERT_TRUE(q.command && q.list);
    const HWND frame = HWND::FromValue(77);
    // Help on an empty selection: the editor help at context 1.
    showEditorHelpAt(frame, "Dialog Editor Help", kHelpContextNoSelection);
    EXPECT_EQ(q.command(), HELPX_CONTEXT);
    EXPECT_EQ(q.data(), 1u);
    EXPECT_STREQ(q.file(), "zdmo31en.hlp");
    EXPECT_STREQ(q.list(), "zdmZ31en.hlp zdmo31en.hlp zdco31en.hlp");
    EXPECT_STREQ(q.title(), "Dialog Editor Help");
    EXPECT_EQ(q.window(), 77u);
    showControlsHelp(frame, "T");
    EXPECT_EQ(q.command(), HELPX_CONTENTS);
    EXPECT_STREQ(q.file(), "zdco31en.hlp");
    EXPECT_STREQ(q.list(), "zdcZ31en.hlp zdco31en.hlp zdmo31en.hlp");
    // An editor dialog's help: no title, the dialog's context.
    showDialogHelp(frame, 7);
    EXPECT_STREQ(q.title(), "");
    EXPECT_EQ(q.data(), 7u);
}

TEST(EditorWindows, CentringOnAnEightHundredBySixHundredScreen) {
    ASSERT_TRUE(KstDisplayConfigure(800, 600, 96));
    HWND w = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 150, HWND(), HMENU(), HINSTANCE(), nullptr);
    centreWindow(w);
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 150);
    EXPECT_EQ(r.right - r.left, 200);
    DestroyWindow(w);
    KstDisplayConfigure(KST_DISPLAY_DEFAULT_WIDTH, KST_DISPLAY_DEFAULT_HEIGHT, KST_DISPLAY_DEFAULT_DPI);
}

TEST(EditorWindows, TheModalDisablerRestoresWhatWasEnabled) {
    auto make = [] {
        return CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU(), HINSTANCE(),
                               nullptr);
    };
    HWND a = make(), b = make(), gone = make();
    EnableWindow(b, FALSE);
    {
        ModalDisabler disabler(a);
        EXPECT_FALSE(IsWindowEnabled(a));
        EXPECT_FALSE(IsWindowEnabled(b));
        DestroyWindow(gone);
    }
    EXPECT_TRUE(IsWindowEnabled(a));
    EXPECT_FALSE(IsWindowEnabled(b));
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST(EditorWindows, ListRecordsAndArrays) {
    std::vector<uint8_t> buffer;
    const int32_t nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, -1};
    packNumericItem(&buffer, nine);
    EXPECT_EQ(buffer.size(), kNumericItemBytes);
    EXPECT_EQ(buffer[35], 0xFF);
    const int32_t five[5] = {10, 0, 0, 0, 0};
    packTextItem(&buffer, "abc", five);
    EXPECT_EQ(buffer.size(), 36 + textItemBytes("abc"));
    EXPECT_EQ(textItemBytes("abc"), 28u);
    EXPECT_EQ(buffer[36], 'a');
    EXPECT_EQ(buffer[37], 0);
    EXPECT_EQ(buffer[42], 0); // the terminator
    EXPECT_EQ(buffer[44], 10);
    packTextItem(&buffer, nullptr, five);
    EXPECT_EQ(buffer.size(), 36u + 28u + 21u);
    int32_t *array = nullptr;
    int32_t count = 0;
    EXPECT_EQ(growArray(&array, &count, 3), 12u);
    array[2] = 5;
    EXPECT_EQ(growArray(&array, &count, 2), 20u);
    EXPECT_EQ(array[2], 5);
    EXPECT_EQ(array[4], 0);
    EXPECT_EQ(growArray(&array, &count, -6), 0u);
    EXPECT_EQ(count, 5);
    freeArray(array);
}

std::vector<std::string> &TraceLines() {
    static std::vector<std::string> lines;
    return lines;
}

TEST(EditorFrameHandlers, ActivationRestoresAMinimizedIdeWindowOnly) {
    ITrace::setSink([](const char *line) { TraceLines().push_back(line); });
    IFrameWindow ide(1, HWND(), IRectangle{10, 10, 300, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, "IDE");
    IFrameWindow editor(100, HWND(), IRectangle{50, 50, 400, 400}, WS_OVERLAPPEDWINDOW, 0, "Editor");
    ZSFramePositionHandler position;
    position.handleEventsFor(&editor);
    // Without an owner nothing is traced.
    TraceLines().clear();
    FramePositionRecord activate{kSwpActivate};
    SendMessageA(editor.handle(), kAdjustFramePosMessage, 0, reinterpret_cast<LPARAM>(&activate));
    EXPECT_TRUE(TraceLines().empty());
    position.setWindow(ide.handle().Value());
    // Without SWP_ACTIVATE only the trace.
    FramePositionRecord move{0x0002};
    TraceLines().clear();
    SendMessageA(editor.handle(), kAdjustFramePosMessage, 0, reinterpret_cast<LPARAM>(&move));
    ASSERT_EQ(TraceLines().size(), 2u);
    EXPECT_NE(TraceLines()[1].find("DE rx'd WM_ADJUSTFRAMEPOS with SWP set to 00000002"), std::string::npos);
    // A normal IDE window stays as it is; a minimized one is restored.
    editor.show();
    testkit::PumpUntilIdle();
    SetActiveWindow(ide.handle());
    ShowWindow(ide.handle(), SW_MINIMIZE);
    testkit::PumpUntilIdle();
    ASSERT_TRUE(IsIconic(ide.handle()));
    SetActiveWindow(editor.handle());
    testkit::PumpUntilIdle();
    EXPECT_FALSE(IsIconic(ide.handle()));
    position.setWindow(0);
    position.stopHandlingEventsFor(&editor);
    ITrace::setSink(nullptr);
}

struct Focus : ZSFocusHandler {
    int got = 0, lost = 0;
    bool gotFocus(IEvent &) override { return ++got, true; }
    bool lostFocus(IEvent &) override { return ++lost, false; }
};

TEST(EditorFrameHandlers, TheFocusMessageSplitsInTwo) {
    IFrameWindow frame(100, HWND(), IRectangle{50, 50, 400, 400}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, "E");
    IPlainWindow a(1, &frame, IRectangle{0, 0, 50, 50}), b(2, &frame, IRectangle{60, 0, 110, 50});
    Focus focus;
    focus.handleEventsFor(&a);
    a.setFocus();
    b.setFocus();
    EXPECT_EQ(focus.got, 1);
    EXPECT_EQ(focus.lost, 1);
    focus.stopHandlingEventsFor(&a);
}

struct MenuWatch : IHandler {
    uint32_t id = 0;
    std::vector<uint16_t> items;
    bool dispatchHandlerEvent(IEvent &e) override {
        if (e.message == WM_INITMENUPOPUP) {
            HMENU m = HMENU::FromValue(static_cast<uint32_t>(e.wParam));
            id = IPopupMenu::idOfMenu(m);
            for (int i = 0; i < GetMenuItemCount(m); ++i)
                items.push_back(static_cast<uint16_t>(GetMenuItemID(m, i)));
        }
        return false;
    }
};

TEST(EditorMenus, AContextClickOnTheBackgroundOpensTheGridMenu) {
    dialog_test::InstallLanguage();
    HMODULE module = LoadLibraryA("ZSDO31EN.DLL");
    ASSERT_TRUE(module);
    IResourceLibrary language(module);
    IFrameWindow frame(100, HWND(), IRectangle{50, 50, 450, 450}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, "E");
    IPlainWindow page(1, &frame, IRectangle{});
    frame.setClient(&page);
    testkit::PumpUntilIdle();
    MenuWatch watch;
    watch.handleEventsFor(&frame);
    PopupMenuHandler popup(&frame, &page, kMenuBackground, language);
    testkit::Respond("dismiss the menu", [] { testkit::KeyPress(VK_ESCAPE); });
    testkit::Click(page.handle(), 30, 30, KstMouseButton::Right);
    testkit::PumpUntilIdle();
    EXPECT_EQ(watch.id, 106u);
    EXPECT_EQ(watch.items, (std::vector<uint16_t>{7004}));
    watch.stopHandlingEventsFor(&frame);
    // The other menus.
    std::unique_ptr<IPopupMenu> one = buildContextMenu(&page, kMenuOneControl, language);
    EXPECT_EQ(one->items(), (std::vector<uint16_t>{7401, 0, 7103, 7104, 7105, 7107, 0, 7415, 7413, 7414, 0, 7207}));
    EXPECT_EQ(one->menuId(), 104u);
    EXPECT_EQ(buildContextMenu(&page, kMenuPages, language)->items(), (std::vector<uint16_t>{7203, 7301, 7110}));
    EXPECT_EQ(buildContextMenu(&page, 7, language), nullptr);
    FreeLibrary(module);
}

TEST(EditorMenus, CommandStateBitsAndEnabling) {
    CommandStateInput in;
    EXPECT_EQ(commandState(in), 0u);
    in.selected = 1;
    in.unselected = 2;
    in.privateFormat = true;
    EXPECT_EQ(commandState(in), kStatePaste | kStatePrivate | kStateSelAny | kStateSel | kStateSelB | kStateSelC |
                                    kStateUnselTop | kStateSelAndUnsel);
    in = CommandStateInput{};
    in.dialogSelected = true;
    in.selected = 3;
    in.top = false;
    in.unselected = 1;
    in.pages = 2;
    const uint32_t bits = commandState(in);
    EXPECT_TRUE(bits & kStateSel3);
    EXPECT_FALSE(bits & kStateUnselTop);
    EXPECT_TRUE(bits & kStatePages);

    dialog_test::InstallLanguage();
    HMODULE module = LoadLibraryA("ZSDO31EN.DLL");
    IResourceLibrary language(module);
    IFrameWindow frame(100, HWND(), IRectangle{50, 50, 450, 450}, WS_OVERLAPPEDWINDOW, 0, "E");
    IMenuBar bar(language, 7900, &frame, 0xF200);
    HMENU edit = bar.pullDown(0xF201), dialog = bar.pullDown(0xF205), view = bar.pullDown(0xF202);
    ASSERT_TRUE(edit && dialog && view);
    EXPECT_TRUE(bar.pullDown(0xF209));
    MenuFacts facts;
    facts.dialogName = "Dialog1";
    facts.toolBoxShown = true;
    in = CommandStateInput{};
    in.selected = 1;
    applyCommandState(edit, 0xF201, commandState(in), facts, language);
    EXPECT_FALSE(IIsMenuItemEnabled(edit, 7101)); // nothing to undo
    EXPECT_TRUE(IIsMenuItemEnabled(edit, 7103));
    EXPECT_FALSE(IIsMenuItemEnabled(edit, 7105)); // an empty clipboard
    EXPECT_TRUE(IIsMenuItemEnabled(edit, 7109));
    applyCommandState(view, 0xF202, commandState(in), facts, language);
    EXPECT_FALSE(IIsMenuItemEnabled(view, 7201));
    EXPECT_TRUE(IIsMenuItemChecked(view, 7205));
    EXPECT_FALSE(IIsMenuItemChecked(view, 7204));
    applyCommandState(dialog, 0xF205, commandState(in), facts, language);
    char text[64] = {};
    GetMenuStringA(dialog, 7401, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Dialog1 &Properties...");
    // An unknown menu id is left alone.
    IEnableMenuItem(edit, 7103, false);
    applyCommandState(edit, 0xF300, commandState(in), facts, language);
    EXPECT_FALSE(IIsMenuItemEnabled(edit, 7103));
    // The accelerators reach the frame as commands.
    std::vector<WPARAM> commands;
    struct Commands : IHandler {
        std::vector<WPARAM> *out;
        bool dispatchHandlerEvent(IEvent &e) override {
            if (e.message == WM_COMMAND)
                out->push_back(e.wParam);
            return false;
        }
    } seen;
    seen.out = &commands;
    seen.handleEventsFor(&frame);
    IAcceleratorHandler keys(language, 7900, &frame);
    ASSERT_TRUE(keys.isLoaded());
    keys.handleEventsFor(&frame);
    frame.show();
    SetFocus(frame.handle());
    testkit::KeyPress(VK_F1);
    testkit::KeyDown(VK_CONTROL);
    testkit::KeyPress(VK_LEFT);
    testkit::KeyUp(VK_CONTROL);
    testkit::PumpUntilIdle();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(LOWORD(commands[0]), 7601);
    EXPECT_EQ(LOWORD(commands[1]), 7424);
    keys.stopHandlingEventsFor(&frame);
    seen.stopHandlingEventsFor(&frame);
    FreeLibrary(module);
}

TEST(EditorPages, TheGridAlignsWithTheTopAndLeftEdges) {
    DisplayMetrics m;
    setDisplayMetricsForTest(m);
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, 100, 50);
    SelectObject(dc, bm);
    GridSettings grid; // 120 twips: 8 pixels
    {
        testkit::DcJournal journal;
        EXPECT_EQ(paintGrid(dc, RECT{0, 0, 100, 50}, 50, grid), 1);
        std::vector<KstJournalEntry> lines;
        for (const KstJournalEntry &e : journal.Entries(dc)) {
            if (e.kind == KstJournalKind::Line)
                lines.push_back(e);
        }
        // Rows 0, 8, ... 48 across; columns 0, 8, ... 96 down.
        ASSERT_EQ(lines.size(), 7u + 13u);
        EXPECT_EQ(lines[0].points[0].y, 0);
        EXPECT_EQ(lines[1].points[0].y, 8);
        EXPECT_EQ(lines[7].points[0].x, 0);
        EXPECT_EQ(lines[7].points[1].y, 50);
        EXPECT_EQ(lines.back().points[0].x, 96);
    }
    {
        testkit::DcJournal journal;
        grid.shown = 0;
        EXPECT_EQ(paintGrid(dc, RECT{0, 0, 100, 50}, 50, grid), 0);
        grid.shown = 1;
        grid.horizontal = grid.vertical = 10; // below one pixel
        EXPECT_EQ(paintGrid(dc, RECT{0, 0, 100, 50}, 50, grid), 1);
        EXPECT_EQ(journal.Count(KstJournalKind::Line), 0u);
    }
    DeleteDC(dc);
    DeleteObject(bm);
    ReleaseDC(HWND(), screen);
}

TEST(EditorPages, TheTitleIsCutToItsBuffer) {
    EXPECT_EQ(formatFrameTitle("Dialog Editor - %s", "Sales"), "Dialog Editor - Sales");
    const std::string title = formatFrameTitle("Dialog Editor - %s", std::string(600, 'x'));
    EXPECT_EQ(title.size(), kTitleBytes - 1);
    EXPECT_EQ(formatFrameTitle("%d %n %s", "a"), "%d %n a");
}

} // namespace
} // namespace zsdo
