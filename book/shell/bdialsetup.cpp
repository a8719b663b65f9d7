// Telephony set-up "PHONEDIALING" (command 6003): the modem, its line
// address, and the address section whose entries are offered as names in
// the dialing dialog.
#include <string>

#include "alm32b/book.h"
#include "alm32b/dial.h"
#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/sectlist.h"
#include "book/common/common.h"
#include "book/shell/dial_private.h"
#include "book/shell/dialogkit.h"
#include "book/shell/shell_private.h"
#include "platform/base/lstr.h"
#include "platform/kernel/module.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_telephony.h"

namespace {

enum : int { kModemProps = 104, kAddresses = 105, kSections = 109, kModem = 221 };
// The placeholder of an unchosen modem (27116 is the Run Application item).
constexpr UINT kStrAddress = 1178, kStrChooseModem = 1154;
constexpr UINT kMsgCommand2 = 1161, kMsgMeasure2 = 1162;
constexpr uint32_t kHelpFile = 21;
constexpr INT_PTR kHelpTopic = 370;
constexpr uint32_t kSectionNameField = 2;
constexpr char kSectionLibrary[] = "ALM32S.DLL", kNameSource[] = "AlsCallEventHandler";

struct SetupDialog {
    HWND dialog;
    HWND owner;
};
DialogRecords<SetupDialog> &Records() {
    static DialogRecords<SetupDialog> records;
    return records;
}

std::string SelectedText(HWND dialog, int id) {
    LRESULT at = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR)
        return {};
    LRESULT length = SendDlgItemMessageA(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
    std::string text(static_cast<size_t>(length < 0 ? 0 : length) + 1, '\0');
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
    text.resize(strnlen(text.c_str(), text.size()));
    return text;
}

void FillAddresses(HWND dialog, bool afterChange) {
    if (!IsWindowEnabled(GetDlgItem(dialog, kModemProps)))
        return;
    SendDlgItemMessageA(dialog, kAddresses, CB_RESETCONTENT, 0, 0);
    LRESULT device = SendDlgItemMessageA(dialog, kModem, CB_GETCURSEL, 0, 0);
    uint32_t count = device == CB_ERR ? 0 : Dial_AddressCount(dialog, static_cast<uint32_t>(device));
    std::string label = BookLoadText(kStrAddress);
    for (uint32_t i = 0; i < count; ++i) {
        char item[300];
        PlFormatText(item, sizeof item, "%s %d", label.c_str(), static_cast<int>(i));
        SendDlgItemMessageA(dialog, kAddresses, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    int32_t chosen = afterChange ? 0 : BookGetProfileInt(kTelephonyKey, "Default Address", 0, kStoreDevice);
    if (SendDlgItemMessageA(dialog, kAddresses, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0) == CB_ERR)
        SendDlgItemMessageA(dialog, kAddresses, CB_SETCURSEL, 0, 0);
}

bool InitDialog(HWND dialog, SetupDialog *s) {
    s->dialog = dialog;
    bool devices = Dial_FillDevices(dialog, kModem);
    EnableWindow(GetDlgItem(dialog, kModemProps), devices ? TRUE : FALSE);
    char device[256] = "";
    BookGetProfileString(kTelephonyKey, "Default Device", "", device, sizeof device, kStoreDevice);
    if (!device[0]) {
        EnableWindow(GetDlgItem(dialog, kModemProps), TRUE);
        std::string choose = BookLoadText(kStrChooseModem);
        SendDlgItemMessageA(dialog, kModem, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choose.c_str()));
        SendDlgItemMessageA(dialog, kModem, CB_SETCURSEL, 0, 0);
    }
    FillAddresses(dialog, false);
    SECTIONLISTREQUEST request{};
    request.control = GetDlgItem(dialog, kSections);
    request.typeFilter = DBID_ADDRESSBOOK;
    if (PumpRaiseObjectEvent(BookGetBookWindow(s->owner), BE_FILLSECTIONCOMBOBOX, 0, reinterpret_cast<LPARAM>(&request),
                             nullptr, nullptr) == PUMP_FAILED)
        return false;
    char wanted[256] = "";
    BookGetProfileString(kCallsKey, "Address", "", wanted, sizeof wanted, kStoreLocation);
    LRESULT at = wanted[0] ? SendDlgItemMessageA(dialog, kSections, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                 reinterpret_cast<LPARAM>(wanted))
                           : CB_ERR;
    SendDlgItemMessageA(dialog, kSections, CB_SETCURSEL, at == CB_ERR ? 0 : static_cast<WPARAM>(at), 0);
    return true;
}

bool OnOk(SetupDialog *s) {
    HWND dialog = s->dialog;
    std::string modem = SelectedText(dialog, kModem);
    if (lstrcmpiA(modem.c_str(), BookLoadText(kStrChooseModem).c_str()) == 0)
        modem.clear();
    LRESULT address = SendDlgItemMessageA(dialog, kAddresses, CB_GETCURSEL, 0, 0);
    BookWriteProfileString(BookGetBookWindow(s->owner), kTelephonyKey, "Default Device", modem.c_str(), kStoreDevice);
    BookWriteProfileInt(BookGetBookWindow(s->owner), kTelephonyKey, "Default Address",
                        address == CB_ERR ? 0 : static_cast<int32_t>(address), kStoreDevice);
    LRESULT at = SendDlgItemMessageA(dialog, kSections, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR)
        return true;
    auto *section = reinterpret_cast<PSECTIONINST>(
        SendDlgItemMessageA(dialog, kSections, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    if (section && section->fDivider && section->typeData)
        section = static_cast<PDIVIDERDATA>(section->typeData)->divided;
    if (!section || !section->record)
        return true;
    const char *name = static_cast<const char *>(RsGetField(section->record, kSectionNameField));
    BookWriteProfileString(BookGetBookWindow(s->owner), kCallsKey, "Address", name ? name : "", kStoreLocation);
    HMODULE library = GetModuleHandleA(kSectionLibrary);
    auto handler = library ? reinterpret_cast<PUMPEVENTPROC>(GetProcAddress(library, kNameSource)) : nullptr;
    if (!handler)
        return true;
    STATICEVENTDATA context{};
    context.word1 = reinterpret_cast<uintptr_t>(section);
    return PumpAddTransientEventEvent(BookGetBookWindow(s->owner), BE_DIALQUERY, PUMP_POS_END, &context, handler,
                                      nullptr, BE_REMOVESECTIONS) != 0;
}

INT_PTR CALLBACK AutoDialDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND parent = GetParent(dialog);
    if (DialFrameBefore(dialog, message, wParam, lParam))
        return 0;
    INT_PTR result = 0;
    if (DialogAnswerHelp(dialog, message, lParam, kHelpFile, kHelpTopic)) {
        result = TRUE;
    } else if (message == WM_INITDIALOG) {
        auto *s = reinterpret_cast<SetupDialog *>(lParam);
        Records().Add(s);
        if (!InitDialog(dialog, s))
            EndDialog(dialog, -1);
        result = TRUE;
    } else if (message == WM_COMMAND || message == kMsgCommand2) {
        SetupDialog *s = Records().Of(dialog);
        int id = LOWORD(wParam);
        if (s && id == kModem && HIWORD(wParam) == CBN_SELCHANGE)
            FillAddresses(dialog, true);
        else if (s && id == kModemProps)
            DialogBoxParamA(g.hResources, "OS2MODEM", dialog, OS2Modem_MessageDlgProc, 0);
        else if (s && id == IDOK && OnOk(s))
            EndDialog(dialog, IDOK);
        else if (id == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
    } else if (message == WM_MEASUREITEM || message == kMsgMeasure2) {
        Book_OnMeasureItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT *>(lParam));
        result = TRUE;
    } else if (message == WM_DRAWITEM) {
        auto *draw = reinterpret_cast<DRAWITEMSTRUCT *>(lParam);
        if (draw && draw->itemID != static_cast<UINT>(-1))
            Book_OnDrawItem(dialog, draw);
        result = TRUE;
    }
    DialFrameAfter(dialog, parent, message, wParam);
    return IsWindow(dialog) ? result : 0;
}

} // namespace

int32_t CALLBACK ShowAutoDialDialogBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    WithTelephonyTitle(window);
    PlClearError();
    SetupDialog s{};
    s.owner = window;
    INT_PTR end = DialogBoxParamA(g.hResources, "PHONEDIALING", window, AutoDialDlgProc, reinterpret_cast<LPARAM>(&s));
    Records().Remove(&s);
    block->result = end == IDCANCEL ? 2 : end == IDOK ? 1 : 0;
    return PUMP_CONTINUE;
}
