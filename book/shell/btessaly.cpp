// The book window as an OLE container: at its deferred start the container
// objects of the OLE-container framework (container menu, border space,
// container accelerators, frame window, drop-target formats, drop target)
// are made and a size handler registered; the window's end takes them down
// in reverse.
// The objects are process-wide single instances; the rich-text fields hand
// the frame window and the container menu to their controls.
#include "alm32b/book.h"
#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/glyphbar.h"
#include "alm32b/richtext.h"
#include "alm32b/shell.h"
#include "book/pageview/rtfedit.h"
#include "book/shell/shell_private.h"
#include "platform/user/accel.h"
#include "platform/user/clipboard.h"
#include "platform/user/menu.h"
#include "platform/user/paint.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kErrSetup = 114, kErrFramework = 71;
constexpr WORD kAccelKey = 0x41; // the letter A, no modifiers, command 0
constexpr int kMenuGroups = 2;
constexpr uint32_t kSizeEvent = WM_SIZE;
constexpr uint32_t kPasteFlags = 0x200;
constexpr DWORD kMediumGlobal = 1, kMediumFile = 2, kMediumGdi = 0x10;
constexpr char kVCardName[] = "+//ISBN 1-887687-00-9::versit::PDI//vCard";
constexpr char kVCalendarName[] = "+//ISBN 1-887687-00-9::versit::PDI//vCalendar";

class CAlmContMenu : public CTsyMenuBase {
  public:
    CAlmContMenu(CTsyControl *control, HWND window) : CTsyMenuBase(control), window_(window) {}
    int32_t GetMenuInfo(HMENU *menu, int *groups, tagTSYSHAREDMENU *shared) override {
        if (groups)
            *groups = kMenuGroups;
        if (shared) {
            *shared = tagTSYSHAREDMENU{};
            shared->first[1] = 4;
            shared->count[1] = 4;
        }
        SetRegularMenu();
        if (menu)
            *menu = regular_;
        return S_OK;
    }
    HMENU GetRegularMenu() override { return regular_; }
    void SetRegularMenu() {
        if (!regular_)
            regular_ = GetMenu(window_);
    }

  private:
    HWND window_;
    HMENU regular_;
};

class CAlmSpaceBase : public CTsySpaceBase {
  public:
    CAlmSpaceBase(CTsyControl *control, HWND window) : CTsySpaceBase(control), window_(window) {}
    int32_t SetBorderSpace(const RECT *widths) override;

  private:
    HWND window_;
};

class CAlmFrameWindow : public CTsyFrameWindow {
  public:
    CAlmFrameWindow(CTsyControl *control, HWND window) : CTsyFrameWindow(control), window_(window) {}
    void AddUI(int show) override;

  private:
    HWND window_;
};

// The book window's drop target: a drag over it asks the page objects under
// the pointer (event 13769) whether they take it.
class CAlmDropTarget : public CTsyDropTarget {
  public:
    CAlmDropTarget(CTsyControl *control, HWND window) : CTsyDropTarget(control), window_(window) {}
    int ObjectDropped(POINT, const TsyFormat &, DWORD, int) override { return 1; }
    HRESULT DragEnter(POINT) override { return S_OK; }
    HRESULT DragOver(POINT screen) override;
    HRESULT DetermineEffect(DWORD, DWORD, DWORD *effect) override {
        if (!accept_ && effect)
            *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    void DragLeave(POINT) override {}

  private:
    HWND window_;
    int32_t accept_ = 0;
};

HRESULT CAlmDropTarget::DragOver(POINT screen) {
    // The point block: the client position, the drop target, six zeros.
    struct {
        POINT at;
        CAlmDropTarget *target;
        uint32_t zero[6];
    } where{screen, this, {}};
    ScreenToClient(window_, &where.at);
    accept_ = 0;
    if (PumpRaiseObjectEvent(window_, PE_OLEDRAGOVER, 0, reinterpret_cast<LPARAM>(&accept_), &where.at, nullptr) ==
        PUMP_FAILED)
        PlShowPendingError(window_);
    return S_OK;
}

// The window-level objects and the states they keep.
struct TessalyState {
    CTsyControl *pTsyControl = nullptr;
    CAlmContMenu *pAlmContMenu = nullptr;
    CAlmSpaceBase *pAlmSpaceBase = nullptr;
    CTsyContAccel *pTsyContAccel = nullptr;
    CAlmFrameWindow *pAlmFrameWindow = nullptr;
    CTsyTargetFormatSet *pTsyDropTargetFormatSet = nullptr;
    CAlmDropTarget *pAlmDropTarget = nullptr;
    HACCEL hTessalyAccel;
    bool containerUI = false; // the container's own menus and tool strip are shown
};
TessalyState &T() {
    static TessalyState s;
    return s;
}

int32_t CAlmSpaceBase::SetBorderSpace(const RECT *widths) {
    const int32_t r = RequestBorderSpace(widths);
    if (r < 0 || !widths)
        return r;
    T().containerUI = false;
    PBOOKINST inst = BookGetInstance(window_);
    if (inst && inst->fToolbarVisible) {
        PumpRaiseObjectEvent(window_, WM_COMMAND, BOOK_CMD_HIDETOOLBAR, 0, nullptr, nullptr);
        inst->fToolbarVisible = 0;
    }
    if (POBJECTTREE root = PumpGetRootObject(window_)) {
        RECT client{};
        GetClientRect(window_, &client);
        PumpObjectAttributes(root)->rect = RECT{client.left + widths->left, client.top + widths->top,
                                                client.right - widths->right, client.bottom - widths->bottom};
    }
    InvalidateRect(window_, nullptr, TRUE);
    PumpRaiseObjectEvent(window_, PE_WINDOWSIZED, 0, 0, nullptr, nullptr);
    return r;
}

void CAlmFrameWindow::AddUI(int show) {
    if (!show)
        return;
    CTsyMenuBase *menu = Menu();
    HMENU regular = menu ? menu->GetRegularMenu() : HMENU();
    if (regular) {
        RTF_RemoveObjectMenu(window_);
        SetMenu(window_, regular);
    }
    T().containerUI = true;
    PBOOKINST inst = BookGetInstance(window_);
    if (inst && !inst->fToolbarVisible) {
        PumpRaiseObjectEvent(window_, WM_COMMAND, BOOK_CMD_SHOWTOOLBAR, 0, nullptr, nullptr);
        inst->fToolbarVisible = 1;
    }
    InvalidateRect(window_, nullptr, TRUE);
    PumpRaiseObjectEvent(window_, kSizeEvent, 0, 0, nullptr, nullptr);
    PumpRaiseObjectEvent(window_, PE_FOCUSCHANGED, 0, 0, nullptr, nullptr);
}

template <class T> void TakeDown(T *&object) {
    if (!object)
        return;
    object->Shutdown(1);
    delete object;
    object = nullptr;
}

bool FillDropFormats(CTsyTargetFormatSet *set) {
    const UINT vcard = g.clipboardFormats[BOOK_CF_VCARD], vcalendar = g.clipboardFormats[BOOK_CF_VCALENDAR];
    const struct {
        UINT format;
        DWORD medium;
        const char *name;
    } rows[] = {
        {vcard, kMediumGlobal, kVCardName},         {vcard, kMediumFile, kVCardName},
        {vcalendar, kMediumGlobal, kVCalendarName}, {vcalendar, kMediumFile, kVCalendarName},
        {CF_BITMAP, kMediumGlobal, "CF_BITMAP"},    {CF_BITMAP, kMediumGdi, "CF_BITMAP"},
        {CF_TEXT, kMediumGlobal, "CF_TEXT"},        {CF_TEXT, kMediumGlobal, "CF_TEXT"},
    };
    for (const auto &row : rows) {
        TsyPasteEntry e;
        e.format = row.format;
        e.medium = row.medium;
        e.name = row.name;
        e.result = "%s";
        e.flags = kPasteFlags;
        const int32_t r = set->Add(e);
        if (r < 0)
            return PlReportError(kErrFramework, "format", r) && false;
    }
    return true;
}

} // namespace

BOOL Tessaly_Setup(unsigned long, unsigned long) {
    T().pTsyControl = RsGetTsyControl(g.hInstance);
    return TRUE;
}

BOOL Tessaly_Shutdown() {
    if (T().pTsyControl) {
        RsEndTsyControl(0);
        T().pTsyControl = nullptr;
    }
    return TRUE;
}

CTsyControl *Tessaly_Control() { return T().pTsyControl; }

int32_t CALLBACK Tessaly_OnSize(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    if (T().pAlmSpaceBase)
        T().pAlmSpaceBase->Resize(0);
    return PUMP_CONTINUE;
}

BOOL Tessaly_InstallHandlers(HWND window) {
    TessalyState &t = T();
    if (!t.pTsyControl)
        t.pTsyControl = BookTsyControl();
    int stage = 0;
    auto undo = [&]() -> BOOL {
        TakeDown(t.pAlmDropTarget);
        if (stage >= 4)
            TakeDown(t.pAlmFrameWindow);
        if (stage >= 2)
            TakeDown(t.pAlmSpaceBase);
        if (stage >= 1)
            TakeDown(t.pAlmContMenu);
        TakeDown(t.pTsyDropTargetFormatSet);
        return FALSE;
    };
    t.pAlmContMenu = new CAlmContMenu(t.pTsyControl, window);
    if (t.pAlmContMenu->Setup() < 0)
        return PlReportError(kErrSetup) && undo();
    stage = 1;
    t.pAlmSpaceBase = new CAlmSpaceBase(t.pTsyControl, window);
    if (t.pAlmSpaceBase->Setup() < 0)
        return PlReportError(kErrSetup) && undo();
    stage = 2;
    t.pTsyContAccel = new CTsyContAccel(t.pTsyControl);
    ACCEL one{0, kAccelKey, 0};
    t.hTessalyAccel = CreateAcceleratorTableA(&one, 1);
    if (t.hTessalyAccel && t.pTsyContAccel->SetAccelerators(t.hTessalyAccel, 1) < 0)
        PlReportError(kErrSetup);
    stage = 3;
    t.pAlmFrameWindow = new CAlmFrameWindow(t.pTsyControl, window);
    if (t.pAlmFrameWindow->Setup(t.pAlmContMenu, t.pAlmSpaceBase, t.pTsyContAccel) < 0)
        return PlReportError(kErrSetup) && undo();
    stage = 4;
    t.pTsyDropTargetFormatSet = new CTsyTargetFormatSet(t.pTsyControl);
    if (!FillDropFormats(t.pTsyDropTargetFormatSet))
        return undo();
    t.pAlmDropTarget = new CAlmDropTarget(t.pTsyControl, window);
    if (const int32_t r = t.pAlmDropTarget->Setup(window, nullptr, t.pTsyDropTargetFormatSet); r < 0)
        return PlReportError(kErrFramework, "drop target", r) && undo();
    if (!PumpAddEventEvent(window, kSizeEvent, PUMP_POS_END, nullptr, Tessaly_OnSize, nullptr))
        return undo();
    return TRUE;
}

BOOL Tessaly_UnInstallHandlers(HWND) {
    TessalyState &t = T();
    TakeDown(t.pAlmDropTarget);
    TakeDown(t.pTsyDropTargetFormatSet);
    TakeDown(t.pTsyContAccel);
    if (t.pAlmSpaceBase) {
        TakeDown(t.pAlmSpaceBase);
        if (t.pAlmFrameWindow)
            t.pAlmFrameWindow->ClearSpace();
    }
    TakeDown(t.pAlmFrameWindow);
    TakeDown(t.pAlmContMenu);
    if (t.hTessalyAccel) {
        DestroyAcceleratorTable(t.hTessalyAccel);
        t.hTessalyAccel = HACCEL();
    }
    t.containerUI = false;
    return TRUE;
}

CTsyFrameWindow *Tessaly_FrameWindow() { return T().pAlmFrameWindow; }
CTsyMenuBase *Tessaly_ContainerMenu() { return T().pAlmContMenu; }

BOOL Tessaly_IsInstalled() { return T().pAlmFrameWindow ? TRUE : FALSE; }

CTsyDropTarget *Tessaly_DropTarget() { return T().pAlmDropTarget; }
