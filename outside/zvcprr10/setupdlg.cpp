// The tabbed set-up dialog: a frame with one tab button per page, the
// pages made from their dialog templates as child windows of the frame,
// and OK, Cancel and Apply sent on to every page. A page accepts OK by
// destroying itself; the dialog ends confirmed once every page has.
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "outside/zvcprr10/zvcprr10.h"
#include "platform/kernel/module.h"
#include "platform/res/resource.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace {

// One page as its record describes it.
struct SetupPage {
    const char *templateName = nullptr;
    const char *title = nullptr;
    DLGPROC proc = nullptr;
    void *param = nullptr;
    SetupPageFn init = nullptr, term = nullptr;
    void *initArg = nullptr, *termArg = nullptr;
    HWND *pageVar = nullptr;
    HWND window;
    bool started = false;               // its Init ran (or it has none): its Term runs at the end
    std::vector<uint8_t> childTemplate; // the page's template made a child
};

struct SetupRun {
    HWND owner;
    HMODULE module;
    DLGPROC frameProc = nullptr;
    std::vector<SetupPage> pages;
    size_t active = 0;
};

uint32_t Word(const BYTE *record, size_t at) {
    return uint32_t(record[at]) | uint32_t(record[at + 1]) << 8 | uint32_t(record[at + 2]) << 16 |
           uint32_t(record[at + 3]) << 24;
}

// A reference word: 0 is none; false for an index past the list.
bool Ref(const BYTE *record, size_t at, void *const *refs, DWORD count, void **out) {
    uint32_t index = Word(record, at);
    if (index > count || (index && !refs))
        return false;
    *out = index ? refs[index - 1] : nullptr;
    return true;
}

bool ReadPage(const BYTE *p, void *const *refs, DWORD count, SetupPage *page) {
    void *v[8] = {};
    const size_t at[8] = {kSetupTemplate, kSetupTitle,   kSetupProc, kSetupParam,
                          kSetupInit,     kSetupInitArg, kSetupTerm, kSetupTermArg};
    for (int i = 0; i < 8; ++i)
        if (!Ref(p, at[i], refs, count, &v[i]))
            return false;
    void *var = nullptr;
    if (!Ref(p, kSetupPageVar, refs, count, &var))
        return false;
    page->templateName = static_cast<const char *>(v[0]);
    page->title = static_cast<const char *>(v[1]);
    page->proc = reinterpret_cast<DLGPROC>(v[2]);
    page->param = v[3];
    page->init = reinterpret_cast<SetupPageFn>(v[4]);
    page->initArg = v[5];
    page->term = reinterpret_cast<SetupPageFn>(v[6]);
    page->termArg = v[7];
    page->pageVar = static_cast<HWND *>(var);
    return true;
}

// The page's template with the style of a child control: no caption,
// frame or pop-up.
bool ChildTemplate(HMODULE module, SetupPage *page) {
    HRSRC found = FindResourceA(module, page->templateName, RT_DIALOG);
    HGLOBAL data = found ? LoadResource(module, found) : HGLOBAL();
    auto *bytes = data ? static_cast<const uint8_t *>(LockResource(data)) : nullptr;
    DWORD size = found ? SizeofResource(module, found) : 0;
    if (!bytes || size < 8)
        return false;
    page->childTemplate.assign(bytes, bytes + size);
    bool extended = Word(bytes, 0) == 0xFFFF0001u;
    if (extended && size < 16)
        return false;
    size_t at = extended ? 12 : 0;
    uint32_t style = Word(page->childTemplate.data(), at);
    style &= ~uint32_t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE);
    style |= WS_CHILD | DS_CONTROL;
    for (int i = 0; i < 4; ++i)
        page->childTemplate[at + i] = static_cast<uint8_t>(style >> (8 * i));
    return true;
}

constexpr int kTabHeight = 14, kTabWidth = 60, kButtonWidth = 50, kFrameWidth = 310, kPageTop = 20, kFrameHeight = 266;

RECT Dlu(HWND frame, int x, int y, int cx, int cy) {
    RECT r{x, y, x + cx, y + cy};
    MapDialogRect(frame, &r);
    return r;
}

HWND Button(HWND frame, const char *text, int id, DWORD style, RECT r) {
    return CreateWindowExA(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, frame, HMENU::FromValue(uint32_t(id)), HINSTANCE(),
                           nullptr);
}

void Activate(SetupRun *run, size_t index) {
    if (index >= run->pages.size() || !IsWindow(run->pages[index].window))
        return;
    for (size_t i = 0; i < run->pages.size(); ++i)
        if (IsWindow(run->pages[i].window))
            ShowWindow(run->pages[i].window, i == index ? SW_SHOW : SW_HIDE);
    run->active = index;
    // The focus goes into the page, so that Enter answers the frame's OK.
    HWND page = run->pages[index].window;
    if (HWND first = GetNextDlgTabItem(page, HWND(), FALSE))
        SetFocus(first);
    else
        SetFocus(page);
    SendMessageA(run->pages[index].window, kSetupPageActivate, reinterpret_cast<WPARAM>(run->pages[index].pageVar), 0);
}

bool MakePages(HWND frame, SetupRun *run) {
    RECT area = Dlu(frame, 4, kPageTop, 0, 0);
    for (size_t i = 0; i < run->pages.size(); ++i) {
        SetupPage &p = run->pages[i];
        Button(frame, p.title ? p.title : "", kSetupFirstTab + int(i), BS_PUSHBUTTON,
               Dlu(frame, 4 + int(i) * (kTabWidth + 2), 3, kTabWidth, kTabHeight));
        p.window = CreateDialogIndirectParamA(run->module, reinterpret_cast<LPCDLGTEMPLATEA>(p.childTemplate.data()),
                                              frame, p.proc, reinterpret_cast<LPARAM>(p.param));
        if (!IsWindow(p.window))
            return false;
        SetWindowPos(p.window, HWND(), area.left, area.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // The frame's OK and Cancel stand for the page's own.
        for (int id : {IDOK, IDCANCEL})
            if (HWND own = GetDlgItem(p.window, id))
                ShowWindow(own, SW_HIDE);
    }
    int y = kFrameHeight - 18;
    Button(frame, "OK", IDOK, BS_DEFPUSHBUTTON, Dlu(frame, kFrameWidth - 3 * (kButtonWidth + 4), y, kButtonWidth, 14));
    Button(frame, "Cancel", IDCANCEL, BS_PUSHBUTTON,
           Dlu(frame, kFrameWidth - 2 * (kButtonWidth + 4), y, kButtonWidth, 14));
    Button(frame, "Apply", kSetupApply, BS_PUSHBUTTON,
           Dlu(frame, kFrameWidth - (kButtonWidth + 4), y, kButtonWidth, 14));
    // The buttons the pages share: the paper page's Add and Remove, the
    // style page's Font and the printer set-up. The frame procedure routes
    // them; the page that becomes active enables those it uses.
    const struct {
        const char *text;
        int id;
    } shared[] = {
        {"&Add", kSetupAdd}, {"&Remove", kSetupRemove}, {"&Font...", kSetupFont}, {"&Printer...", kSetupPrinter}};
    for (size_t i = 0; i < std::size(shared); ++i)
        Button(frame, shared[i].text, shared[i].id, BS_PUSHBUTTON,
               Dlu(frame, 4 + int(i) * (kButtonWidth + 4), y - 18, kButtonWidth, 14));
    Activate(run, 0);
    return true;
}

// Sends a command to every page still open, in order.
void SendToPages(SetupRun *run, int id) {
    for (SetupPage &p : run->pages)
        if (IsWindow(p.window))
            SendMessageA(p.window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

bool AnyPageOpen(const SetupRun *run) {
    for (const SetupPage &p : run->pages)
        if (IsWindow(p.window))
            return true;
    return false;
}

// The dialog being run (modal: one at a time on a thread, nested runs
// restore the outer one).
thread_local SetupRun *t_run = nullptr;

INT_PTR CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    SetupRun *run = t_run;
    if (!run)
        return FALSE;
    if (message == WM_INITDIALOG) {
        // The frame procedure sees the frame once its buttons and pages exist.
        if (!MakePages(frame, run))
            EndDialog(frame, -1);
        else if (run->frameProc)
            run->frameProc(frame, message, wParam, lParam);
        return FALSE; // the focus is in the first page
    }
    if (run->frameProc && run->frameProc(frame, message, wParam, lParam))
        return TRUE;
    if (message != WM_COMMAND)
        return FALSE;
    int id = LOWORD(wParam);
    if (id >= kSetupFirstTab && id < kSetupFirstTab + int(run->pages.size())) {
        Activate(run, size_t(id - kSetupFirstTab));
        return TRUE;
    }
    switch (id) {
    case IDOK:
        SendToPages(run, IDOK);
        // A page that refused stays open, and so does the dialog.
        if (!AnyPageOpen(run))
            EndDialog(frame, 1);
        else if (!IsWindow(run->pages[run->active].window))
            for (size_t i = 0; i < run->pages.size(); ++i)
                if (IsWindow(run->pages[i].window)) {
                    Activate(run, i);
                    break;
                }
        return TRUE;
    case IDCANCEL:
        SendToPages(run, IDCANCEL);
        for (SetupPage &p : run->pages)
            if (IsWindow(p.window))
                DestroyWindow(p.window);
        EndDialog(frame, 2);
        return TRUE;
    case kSetupApply:
        SendToPages(run, kSetupApply);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

extern "C" {

KST_EXPORT INT_PTR cSetupDlg(const BYTE *record, DWORD size, void *const *refs, DWORD refCount) {
    if (!record || size < kSetupRecordSize || Word(record, 0) != kSetupMagic)
        return -1;
    SetupRun run;
    run.owner = HWND::FromValue(Word(record, 4));
    run.module = HMODULE::FromValue(Word(record, 20));
    void *frameProc = nullptr;
    if (!Ref(record, 16, refs, refCount, &frameProc))
        return -1;
    run.frameProc = reinterpret_cast<DLGPROC>(frameProc);
    std::vector<SetupPage> all;
    for (size_t i = 0; i < kSetupPageCount; ++i) {
        SetupPage page;
        if (!ReadPage(record + kSetupHeaderSize + i * kSetupPageSize, refs, refCount, &page))
            return -1;
        all.push_back(page);
    }
    // Pages with a template are shown; each one's Init runs first, and a
    // page whose Init fails is left out.
    for (SetupPage &p : all) {
        if (!p.templateName || !p.proc)
            continue;
        if (p.init && !p.init(p.initArg))
            continue;
        p.started = true;
        if (ChildTemplate(run.module, &p))
            run.pages.push_back(p);
    }
    INT_PTR result = -1;
    if (!run.pages.empty()) {
        std::vector<uint16_t> frame(64, 0);
        const uint32_t style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        frame[0] = uint16_t(style);
        frame[1] = uint16_t(style >> 16);
        frame[7] = uint16_t(kFrameWidth);
        frame[8] = uint16_t(kFrameHeight);
        // The frame's caption is the first page's title (words 9 and 10:
        // no menu, the standard class).
        const char *caption = run.pages.front().title ? run.pages.front().title : "";
        frame.resize(11);
        for (const char *c = caption; *c; ++c)
            frame.push_back(static_cast<uint8_t>(*c));
        frame.push_back(0);
        frame.resize(frame.size() + 2, 0);
        SetupRun *outer = t_run;
        t_run = &run;
        result = DialogBoxIndirectParamA(run.module, reinterpret_cast<LPCDLGTEMPLATEA>(frame.data()), run.owner,
                                         FrameProc, 0);
        t_run = outer;
    }
    for (SetupPage &p : all)
        if (p.term && p.started)
            p.term(p.termArg);
    return result;
}

KST_EXPORT BOOL DelResId(HWND page, int id) {
    HWND control = GetDlgItem(page, id);
    return control && DestroyWindow(control);
}

} // extern "C"
