// The action bar's named-find box: the stored finds of the document that
// have a name and a use, alphabetical after the entry that means all
// records; choosing runs one, typing a name and Enter names the view's
// find.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/chrome/action_bar.h"
#include "kestrane/chrome/button_bar.h"
#include "kestrane/chrome/chrome_private.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

FW_IMPLEMENT_RUNTIME_CLASS(ANamedFindCombo, AComboBox, 0xFFFF, FW_NOT_CREATABLE)

namespace {

constexpr int kNameLimit = 63;
constexpr size_t kEntryLimit = 256;
constexpr int32_t kNothingFound = 33008;

struct NamedFindState {
    std::string text;
    bool edited = false;
    bool suppress = false;
};

NamedFindState &NF() {
    static NamedFindState s;
    return s;
}

constexpr int32_t kAllRecordsText = 9686, kUnnamedFindText = 9687;
constexpr int32_t kNoFoundSetState = -1, kEveryRecord = 0, kFindUnknown = 0xFFFF;

const ChromeHooks &Finds() { return Chrome().hooks; }

// The view's find: -1 without a document or found-set state.
int32_t ViewFind(std::string *name, bool *nameable) {
    *nameable = false;
    if (!AppState().currentJoin || !Doc() || !Finds().viewFind)
        return kNoFoundSetState;
    return Finds().viewFind(name, nameable);
}

void FocusView() {
    if (HWND view = AppState().activeViewWindow)
        SetFocus(view);
}

// The names of the finds that are in use and named, alphabetical.
std::vector<std::string> ListedNames() {
    std::vector<std::string> names, listed;
    if (Finds().namedFinds)
        Finds().namedFinds(&names);
    for (const std::string &name : names)
        if (!name.empty() && name.size() < kEntryLimit)
            listed.push_back(name);
    names.swap(listed);
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    });
    return names;
}

} // namespace

const char *NamedFindText() { return NF().text.c_str(); }

void ResetNamedFindEdits() { NF().edited = false; }

BOOL ANamedFindCombo::Create(DWORD style, const RECT &rect, FwWnd *parent, UINT id) {
    if (!CreateEx(0, "COMBOBOX", "", style | WS_CHILD, rect, parent, id))
        return FALSE;
    LimitText(kNameLimit);
    return TRUE;
}

void ANamedFindCombo::PostNcDestroy() { delete this; }

void ANamedFindCombo::Fill() {
    const std::string all = LoadTextString(kAllRecordsText);
    const std::string unnamed = LoadTextString(kUnnamedFindText);
    if (!AppState().currentJoin || !Doc()) {
        caption_ = all;
        SetWindowText(caption_.c_str());
        return;
    }
    std::string name;
    bool nameable;
    const int32_t n = ViewFind(&name, &nameable);
    if (n == kNoFoundSetState)
        return;
    ResetContent();
    AddString(all.c_str());
    NF().text = all;
    for (const std::string &listed : ListedNames())
        AddString(listed.c_str());
    caption_ = n == kEveryRecord ? all : n != kFindUnknown && !name.empty() ? name : unnamed;
    if (caption_ == all) {
        SetWindowText(caption_.c_str());
    } else if (caption_ != unnamed) {
        const int at = FindStringExact(-1, caption_.c_str());
        if (at >= 0) {
            SetCurSel(at);
            NF().text = caption_;
        }
    } else {
        SetWindowText(caption_.c_str());
    }
}

void ANamedFindCombo::MeasureItem(MEASUREITEMSTRUCT *item) {
    HDC dc = GetDC(GetSafeHwnd());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    ReleaseDC(GetSafeHwnd(), dc);
    item->itemHeight = UINT(tm.tmHeight + 2);
}

void ANamedFindCombo::DrawItem(DRAWITEMSTRUCT *item) {
    if (int(item->itemID) < 0)
        return;
    const bool selected = item->itemState & ODS_SELECTED;
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    FwString text;
    GetLBText(int(item->itemID), text);
    const bool first = std::string(text.c_str()) == LoadTextString(kAllRecordsText);
    HFONT italic = first ? ItalicCopy(item->hDC) : HFONT();
    HGDIOBJ old = italic ? SelectObject(item->hDC, italic) : HGDIOBJ();
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, GetSysColor(selected ? COLOR_WINDOW : COLOR_WINDOWTEXT));
    TEXTMETRICA tm{};
    GetTextMetricsA(item->hDC, &tm);
    RECT r = item->rcItem;
    r.top = (r.top + r.bottom - tm.tmHeight) / 2;
    DrawTextA(item->hDC, text.c_str(), -1, &r, DT_WORDBREAK);
    if (old)
        SelectObject(item->hDC, old);
    if (italic)
        DeleteObject(italic);
}

// Typing names the view's find: only while the found set comes from a
// find that can take a name; Enter names it.
BOOL ANamedFindCombo::PreTranslateMessage(MSG *msg) {
    if (msg->message == WM_SYSCHAR)
        return TRUE;
    if (msg->message != WM_KEYDOWN)
        return AComboBox::PreTranslateMessage(msg);
    std::string current;
    bool nameable;
    ViewFind(&current, &nameable);
    if (!nameable) {
        MessageBeep(0);
        return TRUE;
    }
    // A new edit: a suppress flag an earlier Enter left (its naming moved
    // no focus) would swallow this name when the focus leaves.
    if (!NF().edited)
        NF().suppress = false;
    NF().edited = true;
    if (msg->wParam != VK_RETURN)
        return AComboBox::PreTranslateMessage(msg);
    char name[kEntryLimit] = "";
    ::GetWindowTextA(GetSafeHwnd(), name, sizeof name);
    NF().suppress = true;
    if (Finds().nameViewFind && Finds().nameViewFind(name)) {
        FocusView();
        Fill();
    }
    NF().edited = false;
    return TRUE;
}

bool NamedFindComboNotify(AGlyphButtBar *bar, UINT code) {
    auto *combo = dynamic_cast<ANamedFindCombo *>(bar->combo);
    if (!combo)
        return false;
    if (code == CBN_SELCHANGE) {
        FwString chosen;
        combo->GetLBText(combo->GetCurSel(), chosen);
        if (std::string(chosen.c_str()) == LoadTextString(kAllRecordsText)) {
            SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_SHOW_ALL_RECORDS, 0);
            FocusView();
            return true;
        }
        if (Finds().runNamedFind && Finds().runNamedFind(chosen.c_str()) == kNothingFound) {
            combo->SetCurSel(combo->FindStringExact(-1, NF().text.c_str()));
            FocusView();
            ShowMessageById(IDS_NAMED_FIND_NOTHING, MB_ICONEXCLAMATION);
        } else {
            NF().text = chosen.c_str();
            FocusView();
        }
        return true;
    }
    if (code == CBN_KILLFOCUS && NF().edited) {
        if (NF().suppress) {
            NF().suppress = false;
        } else {
            MSG enter{};
            enter.hwnd = combo->GetSafeHwnd();
            enter.message = WM_KEYDOWN;
            enter.wParam = VK_RETURN;
            combo->PreTranslateMessage(&enter);
        }
    }
    return false;
}
