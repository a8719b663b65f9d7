// The book window as an OLE container on the running book: the container
// menu's shared-menu record, the border space that re-lays the page tree,
// the container's user interface coming back, the drop target asking the
// pages under the pointer, and the objects' end.
#include <gtest/gtest.h>

#include "alm32b/events.h"
#include "alm32b/turn.h"
#include "book/pageview/rtfedit.h"
#include "book/shell/shell_private.h"
#include "book/tests/address_util.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"

using namespace booktest;

namespace {

int sizedEvents = 0;
int32_t CALLBACK CountSized(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    sizedEvents++;
    return PUMP_CONTINUE;
}

class OleContainer : public AddressBookTest {};

int32_t CALLBACK AnswerDrop(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    block->result = 7;
    return PUMP_CONTINUE;
}

TEST_F(OleContainer, ADragIsTakenWhereAPageOrTabIsUnderThePointer) {
    Run([](HWND window) {
        PSECTIONINST address = AddressSection(window);
        ASSERT_TRUE(address);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, address, 0, 1));
        testkit::PumpUntilIdle();
        CTsyDropTarget *target = Tessaly_DropTarget();
        ASSERT_TRUE(target);
        EXPECT_TRUE(target->Formats());
        auto page = static_cast<POBJECTTREE>(BookGetInstance(window)->pRightClient);
        ASSERT_TRUE(page);
        const RECT r = PumpObjectAttributes(page)->rect;
        POINT onPage{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, offPage{1, 1};
        ClientToScreen(window, &onPage);
        ClientToScreen(window, &offPage);
        const struct {
            POINT at;
            DWORD effect;
        } cases[] = {{onPage, DROPEFFECT_COPY}, {offPage, DROPEFFECT_NONE}, {onPage, DROPEFFECT_COPY}};
        EXPECT_EQ(target->DragEnter(onPage), S_OK);
        for (const auto &c : cases) {
            EXPECT_EQ(target->DragOver(c.at), S_OK);
            DWORD effect = DROPEFFECT_COPY;
            EXPECT_EQ(target->DetermineEffect(0, 0, &effect), S_OK);
            EXPECT_EQ(effect, c.effect) << c.at.x << "," << c.at.y;
        }
        EXPECT_EQ(target->ObjectDropped(onPage, TsyFormat{}, 0, 0), 1);
        target->DragLeave(onPage);

        // An object dropped on a page goes on to whoever handles the
        // page's drop, answering in the same block.
        ASSERT_TRUE(PumpAddEventEvent(window, BE_OLEOBJECTDROP, PUMP_POS_END, nullptr, AnswerDrop, nullptr));
        POINT client{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        EVENTPARMBLOCK block{};
        EXPECT_NE(PumpRaiseObjectEvent(window, PE_OLEDROP, 0, 0, &client, &block), PUMP_FAILED);
        EXPECT_EQ(block.result, 7);
    });
}

TEST_F(OleContainer, BorderSpaceAndTheContainersMenusOnTheBookWindow) {
    Run([](HWND window) {
        CTsyFrameWindow *frame = Tessaly_FrameWindow();
        CTsyMenuBase *menu = Tessaly_ContainerMenu();
        ASSERT_TRUE(frame && menu && frame->Space());
        PBOOKINST inst = BookGetInstance(window);
        HMENU bar = GetMenu(window);

        HMENU regular;
        int groups = 0;
        tagTSYSHAREDMENU shared;
        EXPECT_EQ(menu->GetMenuInfo(&regular, &groups, &shared), S_OK);
        EXPECT_EQ(groups, 2);
        EXPECT_EQ(shared.first[0], 0);
        EXPECT_EQ(shared.count[0], 0);
        EXPECT_EQ(shared.first[1], 4);
        EXPECT_EQ(shared.count[1], 4);
        EXPECT_EQ(regular, bar);
        EXPECT_EQ(menu->GetRegularMenu(), bar);

        ASSERT_TRUE(PumpAddEventEvent(window, PE_WINDOWSIZED, PUMP_POS_END, nullptr, CountSized, nullptr));
        // Hidden container UI: nothing changes.
        inst->fToolbarVisible = 0;
        sizedEvents = 0;
        frame->AddUI(0);
        EXPECT_EQ(inst->fToolbarVisible, 0);
        // A request without widths only asks.
        inst->fToolbarVisible = 1;
        EXPECT_EQ(frame->Space()->SetBorderSpace(nullptr), S_OK);
        EXPECT_EQ(inst->fToolbarVisible, 1);
        EXPECT_EQ(sizedEvents, 0);

        // Border widths (zero ones too) hide the tool strip and lay the
        // root object out inside them.
        RECT client{};
        GetClientRect(window, &client);
        const struct { RECT widths; } cases[] = {{{0, 0, 0, 0}}, {{10, 20, 30, 40}}};
        for (const auto &c : cases) {
            inst->fToolbarVisible = 1;
            sizedEvents = 0;
            EXPECT_EQ(frame->Space()->SetBorderSpace(&c.widths), S_OK);
            EXPECT_EQ(inst->fToolbarVisible, 0);
            EXPECT_EQ(sizedEvents, 1);
            const RECT r = PumpObjectAttributes(PumpGetRootObject(window))->rect;
            EXPECT_EQ(r.left, client.left + c.widths.left);
            EXPECT_EQ(r.top, client.top + c.widths.top);
            EXPECT_EQ(r.right, client.right - c.widths.right);
            EXPECT_EQ(r.bottom, client.bottom - c.widths.bottom);
        }

        // The container's UI back: the regular menu and the tool strip.
        inst->fToolbarVisible = 0;
        frame->AddUI(1);
        EXPECT_EQ(inst->fToolbarVisible, 1);
        EXPECT_EQ(GetMenu(window), bar);

        // Taken down twice: the second time finds nothing; a size change
        // without a border space goes on as before.
        EXPECT_TRUE(Tessaly_UnInstallHandlers(window));
        EXPECT_FALSE(Tessaly_FrameWindow());
        EXPECT_FALSE(Tessaly_ContainerMenu());
        EXPECT_TRUE(Tessaly_UnInstallHandlers(window));
        RECT w{};
        GetWindowRect(window, &w);
        sizedEvents = 0;
        SetWindowPos(window, HWND(), 0, 0, w.right - w.left - 40, w.bottom - w.top, SWP_NOZORDER | SWP_NOMOVE);
        testkit::PumpUntilIdle();
        EXPECT_GE(sizedEvents, 1); // the book laid itself out again
    });
}

TEST_F(OleContainer, TheBooksEndEndsTheStoresContainerSupport) {
    CTsyControl *during = nullptr;
    Run([&during](HWND) {
        during = Tessaly_Control();
        ASSERT_TRUE(during);
        EXPECT_FALSE(during->Ended());
        CTsyBase probe(during);
        EXPECT_EQ(probe.Setup(), S_OK);
    });
    ASSERT_TRUE(during);
    EXPECT_FALSE(Tessaly_Control());
    EXPECT_TRUE(during->Ended());
    CTsyBase late(during);
    EXPECT_LT(late.Setup(), 0); // nothing sets up on an ended support
    EXPECT_FALSE(late.IsSetUp());
}

TEST_F(OleContainer, HelpAskedForByAContainerDialogGoesToTheHelpRuntime) {
    ASSERT_TRUE(testkit::CopyFromBuild("zvhlpo11.so"));
    Run([](HWND window) {
        HMODULE help = LoadLibraryA("ZVHLPO11.DLL");
        ASSERT_TRUE(help);
        typedef uint32_t (*Query)();
        auto command = reinterpret_cast<Query>(GetProcAddress(help, "HelpLastCommand"));
        auto data = reinterpret_cast<Query>(GetProcAddress(help, "HelpLastData"));
        auto count = reinterpret_cast<Query>(GetProcAddress(help, "HelpRequestCount"));
        ASSERT_TRUE(command && data && count);
        const UINT asked = RegisterWindowMessageA("OLEUI_MSG_HELP");
        const uint32_t before = count();
        EXPECT_EQ(SendMessageA(window, asked, 4711, reinterpret_cast<LPARAM>("za1c40en.hlp")), 1);
        EXPECT_EQ(count(), before + 1);
        EXPECT_EQ(command(), 1u); // its topic by context
        EXPECT_EQ(data(), 4711u);
        EXPECT_EQ(SendMessageA(window, asked, 4712, 0), 0); // no help file: nothing shown
        EXPECT_EQ(count(), before + 1);
        FreeLibrary(help);
    });
}

} // namespace
