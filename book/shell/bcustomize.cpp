// The customize dialog "CUSTOMIZE" (command 5001): the order of the
// sections and their page colours, adding, renaming and removing sections,
// the binder's colour and texture and the look of the tabs, the page the
// book opens at and the size of the page text with a live preview. Its
// three pages ("SECTIONS", "BINDER", "FONTS") are tab pages of one dialog.
// Binder settings, the order and the section records are collected while
// the dialog is open and committed together, in one update of the book
// file; Add, Rename and Remove commit what was collected before them.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/commands.h"
#include "alm32b/covers.h"
#include "alm32b/customize.h"
#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "alm32b/sectlist.h"
#include "alm32b/tables.h"
#include "alm32b/transfer.h"
#include "book/shell/shell_private.h"
#include "book/tables/usersetup_private.h"
#include "platform/res/resource.h"
#include "platform/user/input.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace customize {

enum : int {
    kTabs = 300,
    kSections = 120,
    kUp = 121,
    kDown = 114,
    kPageColor = 115,
    kAdd = 150,
    kRename = 151,
    kRemove = 152,
    kInclude = 154,
    kDivider = 201,
    kBinderColor = 100,
    kTexture = 101,
    kTabToName = 110,
    kTabOverlap = 111,
    kOverlapPercent = 112,
    kTabList = 113,
    kStartPage = 6666,
    kSizeSmall = 1001,
    kSizeLarge = 1003,
    kPreview = 1004,
    kScale = 1005,
    kBackup = 202,
};
constexpr UINT kStrSections = 50540, kStrBinder = 50541, kStrFonts = 50542, kStrToday = 27000, kStrLastPage = 27001,
               kStrColorNames = 30160, kStrClose = 1702, kStrTextureFirst = 900, kStrTabFirst = 950;
constexpr int kTextures = 15, kTabKinds = 3;
constexpr uint32_t kErrList = 5, kErrNoSection = 86;
constexpr COLORREF kDefaultBinder = 0x808080;
constexpr int32_t kDefaultOverlap = 15, kDefaultTab = 1;
constexpr UINT kPrivateCommand = 1161, kHelpId = 880;
constexpr char kPreviewClass[] = "VarnetStaticClass";
constexpr UINT kPreviewClassStyle = 0x4000;
constexpr int32_t kPointSizes[] = {8, 10, 12, 14, 18, 24};
constexpr int32_t kScaleBase = 324;

struct Context {
    HWND dialog{};
    HWND window{};
    MEMREC *book = nullptr;
    bool changed = false, orderChanged = false, initialised = false, saysClose = false;
    int32_t todayIndex = -1, lastPageIndex = -1;
    MEMREC *userSetup = nullptr;
};

std::vector<Context *> &Contexts() {
    static std::vector<Context *> list;
    return list;
}
Context *Find(HWND dialog) {
    for (Context *c : Contexts())
        if (c->dialog == dialog)
            return c;
    return nullptr;
}

int g_previewUsers = 0; // nested runs register the preview class once

PSECTIONINST ItemSection(HWND list, LRESULT index) {
    const LRESULT data = SendMessageA(list, LB_GETITEMDATA, WPARAM(index), 0);
    return data == LB_ERR || data == 0 ? nullptr : reinterpret_cast<PSECTIONINST>(data);
}

bool IsCover(HWND window, PSECTIONINST s) {
    PBOOKINST inst = BookGetInstance(window);
    return s && inst && (s == inst->frontCover || s == inst->backCover);
}

COLORREF PageColor(PSECTIONINST s) {
    COLORREF c = 0xFFFFFF;
    if (s && s->record && RsGetFieldSize(s->record, BOOK_SECTION_FIELD_COLOR) >= 4)
        std::memcpy(&c, RsGetField(s->record, BOOK_SECTION_FIELD_COLOR), 4);
    return c;
}

void Notify120(HWND dialog) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSections, LBN_SELCHANGE),
                 LPARAM(GetDlgItem(dialog, kSections).Value()));
}

// The buttons that follow the selected section.
void SelectionChanged(HWND dialog, Context *c) {
    HWND list = GetDlgItem(dialog, kSections);
    const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    PSECTIONINST s = index >= 0 ? ItemSection(list, index) : nullptr;
    SendDlgItemMessageA(dialog, kPageColor, BOOK_COLOR_SET, 0, LPARAM(PageColor(s)));
    InvalidateRect(GetDlgItem(dialog, kPageColor), nullptr, TRUE);
    if (!s || IsCover(c->window, s)) {
        for (int id : {kRemove, kRename, kUp, kDown})
            EnableWindow(GetDlgItem(dialog, id), FALSE);
        return;
    }
    EnableWindow(GetDlgItem(dialog, kRemove), TRUE);
    EnableWindow(GetDlgItem(dialog, kRename), TRUE);
    const bool up = index > 1, down = index < count - 2;
    HWND focus = GetFocus();
    EnableWindow(GetDlgItem(dialog, kUp), up);
    EnableWindow(GetDlgItem(dialog, kDown), down);
    if (!up && focus == GetDlgItem(dialog, kUp) && down)
        SetFocus(GetDlgItem(dialog, kDown));
    if (!down && focus == GetDlgItem(dialog, kDown) && up)
        SetFocus(GetDlgItem(dialog, kUp));
}

void Move(HWND dialog, Context *c, int delta) {
    HWND list = GetDlgItem(dialog, kSections);
    const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    const LRESULT to = index + delta;
    if (index < 1 || to < 1 || to > count - 2)
        return;
    const LRESULT data = SendMessageA(list, LB_GETITEMDATA, WPARAM(index), 0);
    SendMessageA(list, LB_DELETESTRING, WPARAM(index), 0);
    const LRESULT at = SendMessageA(list, LB_INSERTSTRING, WPARAM(to), data);
    SendMessageA(list, LB_SETITEMDATA, WPARAM(at), data);
    SendMessageA(list, LB_SETCURSEL, WPARAM(at), 0);
    c->changed = c->orderChanged = true;
    Notify120(dialog);
}

// Reads a 32-bit field of the "__BOOK" record, or fallback.
int32_t BookField(MEMREC *r, uint32_t field, int32_t fallback) {
    if (!r)
        return fallback;
    const int32_t size = RsGetFieldSize(r, field);
    const void *p = RsGetField(r, field);
    if (!p || size <= 0)
        return fallback;
    int32_t v = 0;
    std::memcpy(&v, p, size_t(std::min(size, 4)));
    return v;
}

bool SelectByData(HWND box, UINT getCount, UINT getData, UINT setSel, LRESULT data) {
    const LRESULT n = SendMessageA(box, getCount, 0, 0);
    for (LRESULT i = 0; i < n; ++i)
        if (SendMessageA(box, getData, WPARAM(i), 0) == data) {
            SendMessageA(box, setSel, WPARAM(i), 0);
            return true;
        }
    return false;
}

bool AddItem(HWND dialog, int id, UINT add, UINT setData, UINT text, LRESULT data) {
    char name[64] = "";
    LoadStringA(g.hResources, text, name, sizeof name);
    const LRESULT at = SendDlgItemMessageA(dialog, id, add, 0, reinterpret_cast<LPARAM>(name));
    if (at < 0)
        return PlReportError(kErrList, id) != 0;
    SendDlgItemMessageA(dialog, id, setData, WPARAM(at), data);
    return true;
}

bool FillSections(HWND dialog) {
    HWND list = GetDlgItem(dialog, kSections);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    return Customize_FillSectionListBox(list, TRUE, FALSE) != 0;
}

bool InitStartPage(HWND dialog, Context *c) {
    HWND combo = GetDlgItem(dialog, kStartPage);
    SECTIONLISTREQUEST request{combo, 0, 1, 1, 0, 0, 0, 0};
    if (PumpRaiseObjectEvent(c->window, BE_FILLSECTIONCOMBOBOX, 0, reinterpret_cast<LPARAM>(&request), nullptr,
                             nullptr) == PUMP_FAILED)
        return false;
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    if (count > 0)
        SendMessageA(combo, CB_DELETESTRING, WPARAM(count - 1), 0);
    char text[64] = "";
    LoadStringA(g.hResources, kStrToday, text, sizeof text);
    c->todayIndex = int32_t(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    SendMessageA(combo, CB_SETITEMDATA, WPARAM(c->todayIndex), 0);
    LoadStringA(g.hResources, kStrLastPage, text, sizeof text);
    c->lastPageIndex = int32_t(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    SendMessageA(combo, CB_SETITEMDATA, WPARAM(c->lastPageIndex), 0);
    PBOOKINST inst = BookGetInstance(c->window);
    switch (inst->user.openToType) {
    case 0:
        SendMessageA(combo, CB_SETCURSEL, WPARAM(c->todayIndex), 0);
        break;
    case 1:
        SendMessageA(combo, CB_SETCURSEL, WPARAM(c->lastPageIndex), 0);
        break;
    default:
        for (LRESULT i = 0; i < SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i) {
            auto *s = reinterpret_cast<PSECTIONINST>(SendMessageA(combo, CB_GETITEMDATA, WPARAM(i), 0));
            if (s && s != reinterpret_cast<PSECTIONINST>(CB_ERR) &&
                std::memcmp(s->uniqueId, inst->user.openTo, sizeof s->uniqueId) == 0) {
                SendMessageA(combo, CB_SETCURSEL, WPARAM(i), 0);
                break;
            }
        }
        break;
    }
    return true;
}

bool InitDialog(HWND dialog, Context *c) {
    c->dialog = dialog;
    if (!Customize_UserSetup_GetSettingsIntoStructure(c->window, &c->userSetup))
        return false;
    HWND tabs = GetDlgItem(dialog, kTabs);
    char caption[64];
    const struct {
        UINT text;
        const char *templ;
    } pages[] = {{kStrSections, "SECTIONS"}, {kStrBinder, "BINDER"}, {kStrFonts, "FONTS"}};
    for (int i = 0; i < 3; ++i) {
        LoadStringA(g.hResources, pages[i].text, caption, sizeof caption);
        if (!PlAddTabPage(tabs, caption, i, g.hResources, pages[i].templ))
            return false;
    }
    if (!InitStartPage(dialog, c))
        return false;
    PBOOKINST inst = BookGetInstance(c->window);
    CheckDlgButton(dialog, kScale, inst->scaleFonts ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(dialog, kSizeSmall, kSizeLarge, kSizeSmall + std::clamp(inst->fontSizeSetting, 0, 2));
    char colors[128] = "";
    if (LoadStringA(g.hResources, kStrColorNames, colors, sizeof colors) <= 0)
        return PlReportError(PL_ERROR_NO_STRING, kStrColorNames) != 0;
    Color_SetColorString(colors);
    if (!SendDlgItemMessageA(dialog, kPageColor, BOOK_COLOR_SET, 0, 0xFFFFFF) || !FillSections(dialog))
        return false;
    for (int i = 0; i < kTextures; ++i)
        if (!AddItem(dialog, kTexture, CB_ADDSTRING, CB_SETITEMDATA, kStrTextureFirst + UINT(i), i))
            return false;
    for (int i = 0; i < kTabKinds; ++i)
        if (!AddItem(dialog, kTabList, LB_ADDSTRING, LB_SETITEMDATA, kStrTabFirst + UINT(i), i))
            return false;
    BOOKSPINRANGE range{0, 100, kDefaultOverlap, 1};
    SendDlgItemMessageA(dialog, kOverlapPercent, BOOK_SPIN_SETRANGE, 0, reinterpret_cast<LPARAM>(&range));
    MEMREC *r = c->book;
    const bool overlap = BookField(r, BOOK_SETTING_FIELD_TABOVERLAP, 1) != 0;
    SendDlgItemMessageA(dialog, kBinderColor, BOOK_COLOR_SET, 0,
                        LPARAM(uint32_t(BookField(r, BOOK_SETTING_FIELD_BINDERCOLOR, int32_t(kDefaultBinder)))));
    SelectByData(GetDlgItem(dialog, kTexture), CB_GETCOUNT, CB_GETITEMDATA, CB_SETCURSEL,
                 BookField(r, BOOK_SETTING_FIELD_BINDERTEXTURE, 0) & 0xFFFF);
    CheckDlgButton(dialog, kTabToName, BookField(r, BOOK_SETTING_FIELD_TABSIZETONAME, 1) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kTabOverlap, overlap ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, kOverlapPercent), overlap);
    SetDlgItemInt(dialog, kOverlapPercent, UINT(BookField(r, BOOK_SETTING_FIELD_TABOVERLAPPERCENT, kDefaultOverlap)),
                  TRUE);
    SelectByData(GetDlgItem(dialog, kTabList), LB_GETCOUNT, LB_GETITEMDATA, LB_SETCURSEL,
                 BookField(r, BOOK_SETTING_FIELD_TABWIDTH, kDefaultTab) & 0xFFFF);
    c->initialised = true;
    SendMessageA(GetDlgItem(dialog, kSections), LB_SETCURSEL, 0, 0);
    SendMessageA(dialog, kPrivateCommand, MAKEWPARAM(kSections, 1), 0);
    SetFocus(tabs);
    return true;
}

// The order of the list put into the book's section list: each listed
// section moves with the content sections and calendar-group members after
// it; the covers go first and last.
void Reorder(HWND dialog, HWND window, PBOOKINST inst) {
    std::vector<PSECTIONINST> aside;
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next)
        aside.push_back(s);
    std::vector<PSECTIONINST> order;
    HWND list = GetDlgItem(dialog, kSections);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    auto grouped = [](PSECTIONINST s) {
        if (!s->fDivider)
            return true;
        return (BookField(s->record, BOOK_SECTION_FIELD_HEURISTICS, 0) & BOOK_SECTION_GROUPED) != 0;
    };
    for (LRESULT i = 1; i + 1 < count; ++i) {
        PSECTIONINST s = ItemSection(list, i);
        auto found = std::find(aside.begin(), aside.end(), s);
        if (found == aside.end())
            continue;
        size_t at = size_t(found - aside.begin());
        order.push_back(s);
        aside.erase(aside.begin() + ptrdiff_t(at));
        while (at < aside.size()) {
            PSECTIONINST t = aside[at];
            if (t == inst->frontCover || t == inst->backCover || !grouped(t))
                break;
            order.push_back(t);
            aside.erase(aside.begin() + ptrdiff_t(at));
        }
    }
    // What the list did not name stays, in its order, before the back cover.
    for (PSECTIONINST s : aside)
        if (s != inst->frontCover && s != inst->backCover)
            order.push_back(s);
    if (inst->frontCover)
        order.insert(order.begin(), inst->frontCover);
    if (inst->backCover)
        order.push_back(inst->backCover);
    for (size_t i = 0; i < order.size(); ++i) {
        order[i]->previous = i ? order[i - 1] : nullptr;
        order[i]->next = i + 1 < order.size() ? order[i + 1] : nullptr;
    }
    inst->pFirstSection = order.empty() ? nullptr : order.front();
    Customize_Renumber(window);
}

bool WriteBinder(HWND dialog, Context *c, PBOOKINST inst) {
    MEMREC *r = c->book;
    if (!r || RsLockRecord(r) != 1)
        return true;
    const COLORREF colour = COLORREF(SendDlgItemMessageA(dialog, kBinderColor, BOOK_COLOR_GET, 0, 0));
    bool ok = true;
    if (colour != COLORREF(uint32_t(BookField(r, BOOK_SETTING_FIELD_BINDERCOLOR, 0)))) {
        ok = RsSetField(r, BOOK_SETTING_FIELD_BINDERCOLOR, &colour, 1) != 0;
        if (ok && inst->pBinder)
            PumpInvalidateObject(c->window, inst->pBinder);
    }
    HWND texture = GetDlgItem(dialog, kTexture);
    const LRESULT sel = SendMessageA(texture, CB_GETCURSEL, 0, 0);
    const uint16_t textureValue = sel >= 0 ? uint16_t(SendMessageA(texture, CB_GETITEMDATA, WPARAM(sel), 0)) : 0;
    const uint32_t toName = IsDlgButtonChecked(dialog, kTabToName) == BST_CHECKED ? 1 : 0;
    const uint32_t overlap = IsDlgButtonChecked(dialog, kTabOverlap) == BST_CHECKED ? 1 : 0;
    const auto percent = uint16_t(int32_t(GetDlgItemInt(dialog, kOverlapPercent, nullptr, TRUE)));
    const LRESULT tab = SendDlgItemMessageA(dialog, kTabList, LB_GETCURSEL, 0, 0);
    if (tab < 0) {
        RsUnlockRecord(r);
        return PlReportError(kErrList, kTabList) != 0;
    }
    const auto tabValue = uint16_t(SendDlgItemMessageA(dialog, kTabList, LB_GETITEMDATA, WPARAM(tab), 0));
    ok = ok && RsSetField(r, BOOK_SETTING_FIELD_BINDERTEXTURE, &textureValue, 1) &&
         RsSetField(r, BOOK_SETTING_FIELD_TABSIZETONAME, &toName, 1) &&
         RsSetField(r, BOOK_SETTING_FIELD_TABOVERLAP, &overlap, 1) &&
         RsSetField(r, BOOK_SETTING_FIELD_TABOVERLAPPERCENT, &percent, 1) &&
         RsSetField(r, BOOK_SETTING_FIELD_TABWIDTH, &tabValue, 1) && RsWriteRecord(r);
    if (!ok)
        RsUnlockRecord(r);
    return ok;
}

// Everything collected, in one update of the book file; a failure rolls
// the update back and leaves the dialog open.
bool CommitDialog(HWND dialog, Context *c) {
    HWND window = c->window;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->hFile || !RsBeginFileUpdate(inst->hFile, 0))
        return false;
    bool ok = true;
    if (c->orderChanged)
        Reorder(dialog, window, inst);
    ok = WriteBinder(dialog, c, inst);
    for (PSECTIONINST s = inst->pFirstSection; ok && s; s = s->next)
        if (!s->remoteDeleted && s->record && RsIsRecordChanged(s->record))
            ok = RsLockRecord(s->record) == 1 && RsWriteRecord(s->record);
    RsEndFileUpdate(inst->hFile, ok);
    if (!ok)
        return false;
    PumpFocusRecord(window, nullptr);
    PumpObjectSelectFlush(window, nullptr);
    if (c->changed)
        Customize_Rebuild(window);
    c->changed = c->orderChanged = false;
    return true;
}

void SaysClose(HWND dialog, Context *c) {
    if (c->saysClose)
        return;
    char text[32] = "";
    if (LoadStringA(g.hResources, kStrClose, text, sizeof text) > 0)
        SetDlgItemTextA(dialog, IDCANCEL, text);
    c->saysClose = true;
}

PSECTIONINST Selected(HWND dialog, LRESULT *index = nullptr) {
    HWND list = GetDlgItem(dialog, kSections);
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (index)
        *index = at;
    return at >= 0 ? ItemSection(list, at) : nullptr;
}

void AfterSectionDialog(HWND dialog, Context *c, bool renamed) {
    SaysClose(dialog, c);
    c->orderChanged = false;
    c->changed = renamed;
    if (!CommitDialog(dialog, c)) {
        PlShowPendingError(dialog);
        return;
    }
    FillSections(dialog);
    if (SendDlgItemMessageA(dialog, kSections, LB_GETCURSEL, 0, 0) < 0) {
        SendDlgItemMessageA(dialog, kSections, LB_SETCURSEL, 0, 0);
        Notify120(dialog);
    }
}

void ReadTextSize(HWND dialog, Context *c) {
    PBOOKINST inst = BookGetInstance(c->window);
    for (int id = kSizeSmall; id <= kSizeLarge; ++id)
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED)
            inst->fontSizeSetting = id - kSizeSmall;
    inst->scaleFonts = IsDlgButtonChecked(dialog, kScale) == BST_CHECKED ? 1 : 0;
}

bool Ok(HWND dialog, Context *c) {
    PBOOKINST inst = BookGetInstance(c->window);
    HWND combo = GetDlgItem(dialog, kStartPage);
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (at >= 0) {
        auto *s = reinterpret_cast<PSECTIONINST>(SendMessageA(combo, CB_GETITEMDATA, WPARAM(at), 0));
        if (at == c->todayIndex || at == c->lastPageIndex) {
            inst->user.openToType = at == c->todayIndex ? 0 : 1;
            std::memset(inst->user.openTo, 0, sizeof inst->user.openTo);
        } else if (s) {
            inst->user.openToType = 2;
            std::memcpy(inst->user.openTo, s->uniqueId, sizeof inst->user.openTo);
        }
    }
    ReadTextSize(dialog, c);
    MEMREC *u = c->userSetup;
    if (u) {
        const auto font = uint16_t(inst->fontSizeSetting);
        const int32_t scale = inst->scaleFonts;
        if (!RsSetField(u, 2, &inst->user.openToType, 1) || !RsSetField(u, 3, inst->user.openTo, 1) ||
            !RsSetField(u, 4, &font, 1) || !RsSetField(u, 5, &scale, 1) || !RsWriteRecord(u))
            return false;
        RsReleaseRecord(u, 0);
        c->userSetup = nullptr;
    }
    Customize_UserSetup_ApplySettings(c->window);
    return CommitDialog(dialog, c);
}

bool Cancel(HWND dialog, Context *c) {
    if (c->userSetup) {
        RsUnlockRecord(c->userSetup);
        RsReleaseRecord(c->userSetup, 0);
        c->userSetup = nullptr;
    }
    if (c->saysClose)
        return CommitDialog(dialog, c);
    PBOOKINST inst = BookGetInstance(c->window);
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next)
        if (s->record && RsIsRecordChanged(s->record) && !RsUnlockRecord(s->record))
            return false;
    return true;
}

void Command(HWND dialog, Context *c, int id, int code) {
    switch (id) {
    case kSections:
        if (code == LBN_SELCHANGE)
            SelectionChanged(dialog, c);
        break;
    case kUp:
    case kDown:
        Move(dialog, c, id == kUp ? -1 : 1);
        break;
    case kPageColor: {
        LRESULT index = -1;
        PSECTIONINST s = Selected(dialog, &index);
        if (!s || !s->record) {
            PlReportError(kErrNoSection, "section");
            PlShowPendingError(dialog);
            break;
        }
        const COLORREF colour = COLORREF(SendDlgItemMessageA(dialog, kPageColor, BOOK_COLOR_GET, 0, 0));
        if (RsLockRecord(s->record) != 1 || !RsSetField(s->record, BOOK_SECTION_FIELD_COLOR, &colour, 1)) {
            PlShowPendingError(dialog);
            break;
        }
        c->changed = true;
        RECT item{};
        SendDlgItemMessageA(dialog, kSections, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item));
        InvalidateRect(GetDlgItem(dialog, kSections), &item, TRUE);
        break;
    }
    case kTabOverlap:
        EnableWindow(GetDlgItem(dialog, kOverlapPercent), IsDlgButtonChecked(dialog, kTabOverlap) == BST_CHECKED);
        c->changed = true;
        break;
    case kTabToName:
        c->changed = true;
        break;
    case kOverlapPercent:
        if (code == EN_CHANGE)
            c->changed = true;
        break;
    case kTabList:
        if (code == LBN_SELCHANGE)
            c->changed = true;
        break;
    case kAdd:
    case kRename:
    case kInclude: {
        SECTIONREQUEST request{dialog, 0};
        LRESULT index = -1;
        SECTIONSELECTION selection{0, Selected(dialog, &index)};
        if (id == kInclude)
            selection.index = int32_t(index + 1);
        const int32_t r = id == kAdd      ? ShowAddSectionDialogBox(&request, &selection)
                          : id == kRename ? ShowRenameSectionDialogBox(&request, &selection)
                                          : ShowIncludeDialogBox(&request, &selection);
        if (r == 1)
            AfterSectionDialog(dialog, c, id == kRename);
        break;
    }
    case kRemove: {
        LRESULT index = -1;
        PSECTIONINST s = Selected(dialog, &index);
        if (!s || !Book_DeleteSection(c->window, s, TRUE))
            break;
        SaysClose(dialog, c);
        c->changed = c->orderChanged = false;
        if (!CommitDialog(dialog, c))
            PlShowPendingError(dialog);
        FillSections(dialog);
        if (SendDlgItemMessageA(dialog, kSections, LB_SETCURSEL, WPARAM(index), 0) == LB_ERR)
            SendDlgItemMessageA(dialog, kSections, LB_SETCURSEL, WPARAM(index - 1), 0);
        Notify120(dialog);
        SetFocus(GetDlgItem(dialog, kRemove));
        break;
    }
    case kDivider:
        if (PSECTIONINST s = Selected(dialog))
            Book_CustomizeDivider(dialog, s, 2);
        break;
    case kBackup: {
        char folder[MAX_PATH] = "";
        PBOOKINST inst = BookGetInstance(c->window);
        VIRTUALFILE source{};
        char name[MAX_PATH] = "";
        if (!inst->hFile || !UserSetup_GetBackupPath(c->window, folder) || !RsGetFileName(inst->hFile, &source) ||
            RsGetFileNameText(&source, name, sizeof name) <= 0)
            break;
        std::string path = folder;
        if (!path.empty() && path.back() != '\\' && path.back() != '/')
            path += '\\';
        const char *base = std::max(std::strrchr(name, '\\'), std::strrchr(name, '/'));
        path += base ? base + 1 : name;
        VIRTUALFILE target{};
        if (!RsSetFileNameText(&target, nullptr, path.c_str()) || !RsCopyFile(inst->hFile, &target))
            PlShowPendingError(dialog);
        break;
    }
    case kSizeSmall:
    case kSizeSmall + 1:
    case kSizeLarge:
    case kScale:
        ReadTextSize(dialog, c);
        InvalidateRect(GetDlgItem(dialog, kPreview), nullptr, TRUE);
        break;
    case IDOK:
        if (Ok(dialog, c))
            EndDialog(dialog, 1);
        else
            PlShowPendingError(dialog);
        break;
    case IDCANCEL:
        if (Cancel(dialog, c))
            EndDialog(dialog, 0);
        else
            PlShowPendingError(dialog);
        break;
    default:
        break;
    }
}

INT_PTR CALLBACK CustomizeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g.helpMessage) {
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, kHelpId);
        return TRUE;
    }
    Context *c = Find(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        c = reinterpret_cast<Context *>(lParam);
        if (!InitDialog(dialog, c))
            EndDialog(dialog, -1);
        return FALSE;
    }
    case WM_MEASUREITEM: {
        auto *m = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
        if (m && (m->CtlID == UINT(kSections) || m->CtlID == UINT(kStartPage))) {
            Book_OnMeasureItem(dialog, m);
            return TRUE;
        }
        return FALSE;
    }
    case WM_DRAWITEM: {
        auto *d = reinterpret_cast<DRAWITEMSTRUCT *>(lParam);
        if (d && (d->CtlID == UINT(kSections) || d->CtlID == UINT(kStartPage))) {
            Book_OnDrawItem(dialog, d);
            return TRUE;
        }
        return FALSE;
    }
    case WM_COMMAND:
    case kPrivateCommand:
        if (c && c->initialised)
            Command(dialog, c, LOWORD(static_cast<DWORD>(wParam)), HIWORD(static_cast<DWORD>(wParam)));
        return TRUE;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// The preview's font: the point size of the text-size choice; with the
// scale flag the size follows the book window's height (324 points high
// shows the unscaled size) and the face is "Arial", else "Helv".
HFONT PreviewFont(HWND preview, HDC dc) {
    HWND window = BookGetBookWindow(preview);
    PBOOKINST inst = BookGetInstance(window);
    const int32_t choice = inst ? std::clamp(inst->fontSizeSetting, 0, 5) : 0;
    int32_t size = kPointSizes[choice];
    const char *face = "Helv";
    if (inst && inst->scaleFonts) {
        RECT client{};
        GetClientRect(window, &client);
        const int32_t dpi = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
        const int32_t points = (dpi / 2 + (client.bottom - client.top) * 72) / dpi;
        size = MulDiv(size, points, kScaleBase);
        face = "Arial";
    }
    return BookCreateFont(dc, face, size, 0, FALSE);
}

} // namespace customize

using namespace customize;

LRESULT CALLBACK UserSetupStaticSubclassedWndProc(HWND preview, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT)
        return DefWindowProcA(preview, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(preview, &ps);
    RECT r;
    GetClientRect(preview, &r);
    HBRUSH brush = HBRUSH::FromValue(
        uint32_t(SendMessageA(GetParent(preview), WM_CTLCOLORSTATIC, WPARAM(dc.Value()), LPARAM(preview.Value()))));
    const bool own = !brush;
    if (own)
        brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &r, brush);
    if (own)
        DeleteObject(brush);
    PlDrawFrame(dc, &r, 5);
    HFONT font = PreviewFont(preview, dc);
    HGDIOBJ old = font ? SelectObject(dc, font) : HGDIOBJ();
    char text[128] = "";
    GetWindowTextA(preview, text, sizeof text);
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (font) {
        SelectObject(dc, old);
        DeleteObject(font);
    }
    EndPaint(preview, &ps);
    return 0;
}

int32_t CALLBACK ShowCustomizeDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return PUMP_FAILED;
    const int32_t cancelled = PumpRaiseObjectEvent(window, BE_CANCELMODE, 0xFFFF, 0, nullptr, nullptr);
    if (cancelled != PUMP_CONTINUE)
        return cancelled;
    Context c;
    c.window = window;
    c.book = inst->tables.bookSettings;
    bool registered = false;
    if (!g_previewUsers) {
        WNDCLASSA wc{};
        wc.style = kPreviewClassStyle;
        wc.lpfnWndProc = UserSetupStaticSubclassedWndProc;
        wc.hInstance = g.hInstance;
        wc.lpszClassName = kPreviewClass;
        if (!RegisterClassA(&wc))
            return PlReportError(PL_ERROR_PLATFORM, kPreviewClass);
        registered = true;
    }
    ++g_previewUsers;
    if (!PlRegisterTabControl() || !BookRegisterColorControl() || !BookRegisterSpinField()) {
        --g_previewUsers;
        if (registered)
            UnregisterClassA(kPreviewClass, g.hInstance);
        return PlReportError(PL_ERROR_PLATFORM, "customize controls");
    }
    Contexts().push_back(&c);
    const INT_PTR r =
        DialogBoxParamA(g.hResources, "CUSTOMIZE", window, CustomizeDlgProc, reinterpret_cast<LPARAM>(&c));
    Contexts().erase(std::find(Contexts().begin(), Contexts().end(), &c));
    if (c.userSetup) {
        RsUnlockRecord(c.userSetup);
        RsReleaseRecord(c.userSetup, 0);
    }
    --g_previewUsers;
    if (registered)
        UnregisterClassA(kPreviewClass, g.hInstance);
    if (r == -1)
        return PUMP_FAILED;
    return r == 2 ? PUMP_HANDLED : PUMP_CONTINUE;
}
