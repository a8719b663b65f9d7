// Window objects: binding, temporary wrappers, subclassing and its
// unwinding, the message hook, reflection of notifications and owner-draw
// requests to the child's and the menu's objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fw/frame.h"
#include "platform/fw/menu.h"
#include "platform/fw/wnd.h"
#include "platform/testkit/user_kit.h"

namespace {

int g_rawCalls = 0;
int g_outerCalls = 0;
WNDPROC g_outerNext = nullptr;

LRESULT CALLBACK RawProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    ++g_rawCalls;
    return DefWindowProcA(h, msg, wp, lp);
}

LRESULT CALLBACK OuterProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    ++g_outerCalls;
    return CallWindowProcA(g_outerNext, h, msg, wp, lp);
}

void RegisterRaw() {
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = RawProc;
    wc.lpszClassName = "FwTestRaw";
    RegisterClassA(&wc);
}

HWND MakeRaw(HWND parent = HWND(), int id = 0) {
    RegisterRaw();
    DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW;
    return CreateWindowExA(0, "FwTestRaw", "raw", style, 10, 10, 100, 80, parent, HMENU::FromValue(id), HINSTANCE(),
                           nullptr);
}

WNDPROC ProcOf(HWND h) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(h, GWLP_WNDPROC)); }

class CountingWnd : public FwWnd {
  public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        ++seen;
        if (message == WM_CREATE)
            sawCreate = true;
        return FwWnd::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override {
        ++ncDestroyed;
        FwWnd::PostNcDestroy();
    }
    int seen = 0;
    int ncDestroyed = 0;
    bool sawCreate = false;
};

} // namespace

TEST(FwWnd, SubclassingUnwindsWhenUndoneAndWhenTheWindowDies) {
    HWND h = MakeRaw();
    ASSERT_TRUE(h);
    CountingWnd obj;
    ASSERT_TRUE(obj.SubclassWindow(h));
    EXPECT_EQ(FwWnd::FromHandlePermanent(h), &obj);
    EXPECT_EQ(ProcOf(h), &FwWndProc);
    EXPECT_EQ(*obj.GetSuperWndProcAddr(), &RawProc);
    EXPECT_FALSE(CountingWnd().SubclassWindow(h)); // one object per window

    g_rawCalls = 0;
    SendMessageA(h, WM_USER + 1, 0, 0);
    EXPECT_EQ(obj.seen, 1);
    EXPECT_EQ(g_rawCalls, 1); // passed on through the super-procedure cell

    EXPECT_EQ(obj.UnsubclassWindow(), h);
    EXPECT_EQ(ProcOf(h), &RawProc);
    EXPECT_EQ(FwWnd::FromHandlePermanent(h), nullptr);
    SendMessageA(h, WM_USER + 1, 0, 0);
    EXPECT_EQ(obj.seen, 1);
    EXPECT_EQ(g_rawCalls, 2);

    // Subclassed again, then the window is destroyed under the object.
    ASSERT_TRUE(obj.SubclassWindow(h));
    EXPECT_TRUE(DestroyWindow(h));
    EXPECT_EQ(obj.ncDestroyed, 1);
    EXPECT_EQ(obj.GetSafeHwnd(), HWND());
    EXPECT_EQ(*obj.GetSuperWndProcAddr(), nullptr);
    EXPECT_EQ(FwWnd::FromHandlePermanent(h), nullptr);
    EXPECT_EQ(obj.UnsubclassWindow(), HWND()); // nothing left to undo

    // The object serves a new window afterwards.
    HWND h2 = MakeRaw();
    ASSERT_TRUE(obj.SubclassWindow(h2));
    EXPECT_TRUE(DestroyWindow(h2));
    EXPECT_EQ(obj.ncDestroyed, 2);
}

TEST(FwWnd, AWindowSubclassedAfterTheFrameworkKeepsItsChainToTheEnd) {
    HWND h = MakeRaw();
    CountingWnd obj;
    ASSERT_TRUE(obj.SubclassWindow(h));
    g_outerNext = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OuterProc)));
    EXPECT_EQ(g_outerNext, &FwWndProc);
    g_outerCalls = 0;
    g_rawCalls = 0;
    SendMessageA(h, WM_USER, 0, 0);
    EXPECT_EQ(g_outerCalls, 1);
    EXPECT_EQ(obj.seen, 1);
    EXPECT_EQ(g_rawCalls, 1);
    EXPECT_TRUE(DestroyWindow(h));
    // The outer procedure stayed on top; the object let go all the same.
    EXPECT_EQ(obj.ncDestroyed, 1);
    EXPECT_EQ(obj.GetSafeHwnd(), HWND());
}

TEST(FwWnd, CreateExBindsFromTheFirstMessageForEveryClass) {
    struct Case {
        LPCSTR className; // null: the framework's plain class
        bool subclassed;  // the window's own procedure sits in the cell
    };
    const Case cases[] = {{nullptr, false}, {"FwTestRaw", true}};
    RegisterRaw();
    for (const Case &c : cases) {
        auto *obj = new CountingWnd;
        obj->SetAutoDelete(true);
        RECT r{0, 0, 50, 40};
        ASSERT_TRUE(obj->CreateEx(0, c.className, "made", WS_OVERLAPPEDWINDOW, r, nullptr, 0));
        HWND h = obj->GetSafeHwnd();
        EXPECT_TRUE(obj->sawCreate);
        EXPECT_EQ(FwWnd::FromHandlePermanent(h), obj);
        EXPECT_EQ(*obj->GetSuperWndProcAddr() != nullptr, c.subclassed);
        DestroyWindow(h); // deletes the object
        EXPECT_EQ(FwWnd::FromHandlePermanent(h), nullptr);
        EXPECT_EQ(ProcOf(h), nullptr);
    }
}

TEST(FwWnd, TemporaryWrappersLastUntilTheTempMapGoes) {
    HWND h = MakeRaw();
    FwWnd *temp = FwWnd::FromHandle(h);
    ASSERT_NE(temp, nullptr);
    EXPECT_TRUE(temp->IsTemporary());
    EXPECT_EQ(FwWnd::FromHandle(h), temp);
    EXPECT_EQ(FwWnd::FromHandlePermanent(h), nullptr);
    EXPECT_EQ(temp->GetSafeHwnd(), h);
    FwWnd::DeleteTempMap();
    EXPECT_TRUE(IsWindow(h)); // the wrapper never owned the window

    FwWnd::FromHandle(h);
    FwWnd owner;
    ASSERT_TRUE(owner.Attach(h)); // a permanent object replaces the wrapper
    EXPECT_EQ(FwWnd::FromHandle(h), &owner);
    EXPECT_EQ(owner.Detach(), h);
    EXPECT_EQ(FwWnd::FromHandle(HWND()), nullptr);
    DestroyWindow(h);
    EXPECT_EQ(FwWnd::FromHandle(h), nullptr);
}

namespace {

class HookedWnd : public FwWnd {
  public:
    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override {
        if (message == WM_USER + 5) {
            seen = *record;
            record->handled = TRUE;
            record->result = 1000 + record->lParam;
            return 0;
        }
        if (message == WM_USER + 6)
            record->result = 99; // a result without the handled mark counts for nothing
        return FwWnd::OnMessage(message, wParam, record);
    }
    FwMsgRecord seen{};
};

} // namespace

TEST(FwWnd, AMessageHookMarksAMessageHandledAndSetsItsResult) {
    HookedWnd w;
    RECT r{0, 0, 60, 40};
    ASSERT_TRUE(w.CreateEx(0, nullptr, "hook", WS_OVERLAPPEDWINDOW, r, nullptr, 0));
    EXPECT_EQ(w.SendMessage(WM_USER + 5, 7, 234), 1234);
    EXPECT_EQ(w.seen.wParam, 7u);
    EXPECT_EQ(w.seen.lParam, 234);
    EXPECT_EQ(w.seen.reserved, 0u);
    EXPECT_EQ(w.SendMessage(WM_USER + 6, 0, 0), 0); // went on to the default procedure
    EXPECT_TRUE(w.DestroyWindow());
}

namespace {

class OwnerDrawn : public FwWnd {
  public:
    void DrawItem(DRAWITEMSTRUCT *item) override { drawn.push_back(item->itemID); }
    void MeasureItem(MEASUREITEMSTRUCT *item) override { item->itemHeight = 31; }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) override {
        if (message == WM_COMMAND && HIWORD(wParam) == 7) {
            ++commands;
            *result = 0;
            return TRUE;
        }
        return FwWnd::OnChildNotify(message, wParam, lParam, result);
    }
    std::vector<UINT> drawn;
    int commands = 0;
};

class IconMenu : public FwMenu {
  public:
    void DrawItem(DRAWITEMSTRUCT *item) override { drawn.push_back(item->itemID); }
    void MeasureItem(MEASUREITEMSTRUCT *item) override {
        item->itemWidth = 40;
        item->itemHeight = 18;
    }
    std::vector<UINT> drawn;
};

class CommandParent : public FwWnd {
  public:
    BOOL OnCmdMsg(UINT id, int code, void *) override {
        routed.push_back(static_cast<int>(id) * 100 + code);
        return TRUE;
    }
    std::vector<int> routed;
};

} // namespace

TEST(FwWnd, OwnerDrawAndNotificationsReachTheChildAndMenuObjects) {
    CommandParent parent;
    RECT r{0, 0, 200, 100};
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, r, nullptr, 0));
    HWND control = MakeRaw(parent, 42);
    OwnerDrawn child;
    ASSERT_TRUE(child.SubclassDlgItem(42, &parent));

    DRAWITEMSTRUCT dis{};
    dis.CtlType = 3; // a button
    dis.CtlID = 42;
    dis.itemID = 5;
    dis.hwndItem = control;
    EXPECT_EQ(parent.SendMessage(WM_DRAWITEM, 42, reinterpret_cast<LPARAM>(&dis)), TRUE);
    EXPECT_EQ(child.drawn, std::vector<UINT>{5});

    MEASUREITEMSTRUCT mis{};
    mis.CtlType = 3;
    mis.CtlID = 42;
    parent.SendMessage(WM_MEASUREITEM, 42, reinterpret_cast<LPARAM>(&mis));
    EXPECT_EQ(mis.itemHeight, 31u);

    // A notification the child takes stops there; one it leaves is routed
    // to the parent's commands.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(42, 7), static_cast<LPARAM>(control.Value()));
    EXPECT_EQ(child.commands, 1);
    EXPECT_TRUE(parent.routed.empty());
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(42, 1), static_cast<LPARAM>(control.Value()));
    EXPECT_EQ(parent.routed, std::vector<int>{4201});

    IconMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW, 3, nullptr));
    MEASUREITEMSTRUCT mm{};
    mm.CtlType = ODT_MENU;
    mm.itemID = 3;
    parent.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mm));
    EXPECT_EQ(mm.itemWidth, 40u);
    EXPECT_EQ(mm.itemHeight, 18u);
    DRAWITEMSTRUCT md{};
    md.CtlType = ODT_MENU;
    md.itemID = 3;
    md.hwndItem = HWND::FromValue(menu.GetSafeHmenu().Value());
    parent.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&md));
    EXPECT_EQ(menu.drawn, std::vector<UINT>{3});
    EXPECT_TRUE(parent.DestroyWindow());
    EXPECT_EQ(child.GetSafeHwnd(), HWND()); // the child went with its parent
}

TEST(FwObject, KindOfOverTheFrameworkClassTree) {
    FwFrameWnd *frame = new FwFrameWnd;
    FwControlBar bar;
    FwWnd plain;
    struct Case {
        const FwObject *object;
        const FwRuntimeClass *cls;
        bool expected;
    };
    const Case cases[] = {
        {frame, FW_RUNTIME_CLASS(FwWnd), true},         {frame, FW_RUNTIME_CLASS(FwFrameWnd), true},
        {frame, FW_RUNTIME_CLASS(FwControlBar), false}, {&bar, FW_RUNTIME_CLASS(FwWnd), true},
        {&bar, FW_RUNTIME_CLASS(FwFrameWnd), false},    {&plain, FW_RUNTIME_CLASS(FwFrameWnd), false},
        {&plain, &FwObject::classFwObject, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.object->IsKindOf(c.cls), c.expected)
            << c.object->GetRuntimeClass()->className << " / " << c.cls->className;
    delete frame;
    // Frames are made by name.
    FwObject *made = FwRuntimeClass::FromName("FwFrameWnd")->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(FW_RUNTIME_CLASS(FwFrameWnd)));
    delete made;
}

namespace {

class RefusingWnd : public FwWnd {
  public:
    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override {
        if (message == WM_CREATE) {
            record->handled = TRUE;
            record->result = -1;
            return 0;
        }
        if (message == WM_NCDESTROY)
            ++ncDestroys;
        return FwWnd::OnMessage(message, wParam, record);
    }
    int ncDestroys = 0;
};

} // namespace

TEST(FwWnd, AFailedCreationLeavesTheObjectToItsCreator) {
    auto *w = new RefusingWnd;
    w->SetAutoDelete(true);
    RECT r{0, 0, 50, 40};
    EXPECT_FALSE(w->CreateEx(0, nullptr, "refused", WS_OVERLAPPEDWINDOW, r, nullptr, 0));
    // The window came and went; the object is still there, unbound.
    EXPECT_EQ(w->ncDestroys, 1);
    EXPECT_EQ(w->GetSafeHwnd(), HWND());
    EXPECT_FALSE(w->CreateEx(0, "NoSuchClass", "x", WS_OVERLAPPEDWINDOW, r, nullptr, 0));
    delete w;
}

TEST(FwMenu, ObjectsOwnTheirMenusAndWrapSubmenusForAWhile) {
    HMENU kept, barHandle, subHandle;
    {
        FwMenu bar;
        ASSERT_TRUE(bar.CreateMenu());
        barHandle = bar.GetSafeHmenu();
        FwMenu popup;
        ASSERT_TRUE(popup.CreatePopupMenu());
        popup.AppendMenu(MF_STRING, 11, "&Open");
        popup.AppendMenu(MF_SEPARATOR);
        HMENU sub = popup.Detach(); // the bar owns it from now on
        subHandle = sub;
        ASSERT_TRUE(bar.AppendMenu(MF_POPUP, sub.Value(), "&File"));
        FwMenu *wrapped = bar.GetSubMenu(0);
        ASSERT_NE(wrapped, nullptr);
        EXPECT_EQ(wrapped->GetSafeHmenu(), sub);
        EXPECT_EQ(FwMenu::FromHandlePermanent(sub), nullptr); // only a temporary wrapper
        FwString text;
        EXPECT_EQ(wrapped->GetMenuString(11, text, MF_BYCOMMAND), 5);
        EXPECT_TRUE(text == "&Open");
        EXPECT_EQ(wrapped->GetMenuItemCount(), 2);
        FwWnd::DeleteTempMap();
        EXPECT_TRUE(IsMenu(sub)); // the wrapper never owned it

        FwMenu loose;
        ASSERT_TRUE(loose.CreatePopupMenu());
        kept = loose.Detach();
        EXPECT_EQ(FwMenu::FromHandlePermanent(kept), nullptr);
    }
    // The bar went with its object (and its submenu with it); the detached
    // menu stayed.
    EXPECT_FALSE(IsMenu(barHandle));
    EXPECT_FALSE(IsMenu(subHandle));
    EXPECT_TRUE(IsMenu(kept));
    EXPECT_TRUE(DestroyMenu(kept));
}
