// The dialing dialog "DIAL" (command 6001, the dial button's drop, speed dial
// of an entry without numbers): a number picked from the entry or typed,
// with country, area code, dialing location and modem, then the call.
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/dial.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "book/common/common.h"
#include "book/shell/dial_private.h"
#include "book/shell/dialogkit.h"
#include "book/shell/shell_private.h"
#include "platform/kernel/module.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_telephony.h"

// The layer's blocks, read where both dialing dialogs need them.
namespace dialblocks {

constexpr uint32_t kBlockCap = 64 * 1024;
constexpr int kBlockTries = 4;

// Asks fill for a block starting at start bytes, grown to the size the
// layer needs; empty when the call failed.
template <typename F> std::vector<uint32_t> Get(uint32_t start, F fill) {
    uint32_t size = start;
    for (int tries = 0; tries < kBlockTries && size <= kBlockCap; ++tries) {
        std::vector<uint32_t> block((size + 3) / 4, 0);
        block[0] = size;
        if (!fill(block.data()))
            return {};
        if (block[1] <= block[0])
            return block;
        size = block[1];
    }
    return {};
}

// The text at offset (size bytes with its zero) inside block, or "".
std::string Text(const std::vector<uint32_t> &block, uint32_t offset, uint32_t size) {
    size_t bytes = block.size() * 4;
    if (size == 0 || offset >= bytes || size > bytes - offset)
        return {};
    const char *p = reinterpret_cast<const char *>(block.data()) + offset;
    return std::string(p, strnlen(p, size));
}

// Entry i of a list of entries of type T at offset inside block, or null.
template <typename T> const T *Entry(const std::vector<uint32_t> &block, uint32_t offset, uint32_t i) {
    size_t bytes = block.size() * 4;
    size_t at = static_cast<size_t>(offset) + static_cast<size_t>(i) * sizeof(T);
    if (offset % 4 || at + sizeof(T) > bytes)
        return nullptr;
    return reinterpret_cast<const T *>(reinterpret_cast<const char *>(block.data()) + at);
}

} // namespace dialblocks

namespace {

using dialblocks::Entry;
using dialblocks::Get;
using dialblocks::Text;

enum : int {
    kNumber = DIAL_CTL_NUMBER,
    kText = DIAL_CTL_TEXT,
    kName = DIAL_CTL_NAME,
    kCompany = DIAL_CTL_COMPANY,
    kNumberList = DIAL_CTL_NUMBERLIST,
    kArea = DIAL_CTL_AREA,
    kCountry = DIAL_CTL_COUNTRY,
    kLocation = 218,
    kLocationProps = 219,
    kModem = 221,
    kUseCountry = DIAL_CTL_USECOUNTRY,
    kRelated = DIAL_CTL_RELATED,
    kModemProps = 201,
    kLabel223 = 223,
    kLabel224 = 224,
    kLabel225 = 225,
    kLabel226 = 226,
    kLabel132 = 132,
};
constexpr UINT kStrNoNumber = 1164, kStrNoCountry = 1198;
constexpr UINT kStrUnnamedLine = 1151, kStrNoLineName = 1152, kStrNoLine = 1153;
constexpr UINT kMsgCommand2 = 1161;
constexpr uint32_t kHelpFile = 21;
constexpr INT_PTR kHelpTopic = 360;
constexpr uint32_t kVersion = PL_LINE_VERSION;
constexpr uint32_t kLocationsStart = 44, kCountriesStart = 24, kCapsStart = 1264;
constexpr uint32_t kTextLimit = 260, kLabelSize = 1024, kFieldNameSize = 80, kFillListSize = 512;
constexpr int32_t kRecordKind2 = 2, kRecordKind4 = 4, kRecordKind8 = 8;
constexpr char kSectionLibrary[] = "ALM32S.DLL", kFieldLabelEntry[] = "AlsGetFieldLabel";

struct DialDialog {
    HWND dialog;
    HWND owner;
    DIALCALL call;
    uint8_t mode;
    int32_t telephony;
    int32_t devices;
    DIALNUMBERS numbers;
    PSECTIONINST section;
    int32_t outcome;
    char defaultCountry[256];
    int32_t extracted;
    int32_t split;
    uint32_t locationCountry; // the current location's country id
    char locationArea[64];
};
DialogRecords<DialDialog> &Records() {
    static DialogRecords<DialDialog> records;
    return records;
}

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }
void Enable(HWND dialog, int id, bool on) { EnableWindow(Item(dialog, id), on ? TRUE : FALSE); }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
std::string ItemText(HWND dialog, int id) {
    char text[kTextLimit + 1] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}
std::string ComboText(HWND dialog, int id, LRESULT index) {
    LRESULT length = SendDlgItemMessageA(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(strnlen(text.c_str(), text.size()));
    return text;
}
LRESULT AddItem(HWND dialog, int id, const std::string &text) {
    return SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::vector<uint32_t> Countries(HWND dialog, uint32_t id) {
    return Get(kCountriesStart, [&](uint32_t *b) { return PlGetCountries(dialog, id, kVersion, b) != 0; });
}

} // namespace

// ---- Shared with the set-up dialog ------------------------------------------

std::string Dial_GetCountryName(HWND dialog, uint32_t countryId) {
    if (countryId < PL_COUNTRY_ID_FIRST || countryId > PL_COUNTRY_ID_LAST)
        countryId = PlCountryNumber(countryId);
    if (countryId < PL_COUNTRY_ID_FIRST)
        return {};
    std::vector<uint32_t> block = Countries(dialog, countryId);
    if (block.empty())
        return {};
    auto *list = reinterpret_cast<const PLCOUNTRYLIST *>(block.data());
    uint32_t position = countryId - PL_COUNTRY_ID_FIRST;
    if (position >= list->numCountries)
        return {};
    const PLCOUNTRYENTRY *e = Entry<PLCOUNTRYENTRY>(block, list->countryListOffset, position);
    return e ? Text(block, e->countryNameOffset, e->countryNameSize) : std::string();
}

std::string Dial_DeviceName(HWND dialog, uint32_t device) {
    uint32_t version = PlNegotiateVersion(dialog, device);
    std::vector<uint32_t> caps;
    if (version)
        caps = Get(kCapsStart, [&](uint32_t *b) { return PlGetLineCaps(dialog, device, version, 0, b) != 0; });
    if (caps.empty())
        return BookLoadText(kStrNoLine);
    auto *c = reinterpret_cast<const PLLINEDEVCAPS *>(caps.data());
    if (!c->lineNameSize || !c->lineNameOffset || c->stringFormat != PL_STRING_ASCII)
        return BookLoadText(kStrNoLineName);
    // The name is cut at its last byte.
    std::string name = Text(caps, c->lineNameOffset, c->lineNameSize);
    return name.empty() ? BookLoadText(kStrUnnamedLine) : name;
}

uint32_t Dial_AddressCount(HWND dialog, uint32_t device) {
    uint32_t version = PlNegotiateVersion(dialog, device);
    if (!version)
        return 0;
    std::vector<uint32_t> caps =
        Get(kCapsStart, [&](uint32_t *b) { return PlGetLineCaps(dialog, device, version, 0, b) != 0; });
    return caps.empty() ? 0 : reinterpret_cast<const PLLINEDEVCAPS *>(caps.data())->numAddresses;
}

// The modem list of either dialog: true when it has entries.
bool Dial_FillDevices(HWND dialog, int list) {
    SendDlgItemMessageA(dialog, list, CB_RESETCONTENT, 0, 0);
    uint32_t count = PlGetLineCount();
    for (uint32_t i = 0; i < count; ++i)
        AddItem(dialog, list, Dial_DeviceName(dialog, i));
    char wanted[256] = "";
    BookGetProfileString(kTelephonyKey, "Default Device", "", wanted, sizeof wanted, kStoreDevice);
    LRESULT at = wanted[0] ? SendDlgItemMessageA(dialog, list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                 reinterpret_cast<LPARAM>(wanted))
                           : CB_ERR;
    SendDlgItemMessageA(dialog, list, CB_SETCURSEL, at == CB_ERR ? 0 : static_cast<WPARAM>(at), 0);
    return count > 0;
}

namespace {

// ---- The dialog's parts -------------------------------------------------------

void EnableCountryControls(DialDialog *d) {
    bool on = d->telephony && Checked(d->dialog, kUseCountry);
    for (int id : {kArea, kLabel223, kCountry, kLabel224, kLocation, kLabel225, kLocationProps})
        Enable(d->dialog, id, on);
}

void EnableDialButton(DialDialog *d) {
    Enable(d->dialog, IDOK, d->telephony && d->devices && GetWindowTextLengthA(Item(d->dialog, kNumber)) > 0);
}

// Locations: with a name, that location is made current; without, the list
// 218 is filled. Either way the current location's country and area code,
// and the default country's name.
bool FillLocations(DialDialog *d, const char *name) {
    if (!d->telephony)
        return true;
    HWND dialog = d->dialog;
    std::vector<uint32_t> block =
        Get(kLocationsStart, [&](uint32_t *b) { return PlGetLocations(dialog, kVersion, b) != 0; });
    if (block.empty())
        return true;
    auto *caps = reinterpret_cast<const PLTRANSLATECAPS *>(block.data());
    if (!name)
        SendDlgItemMessageA(dialog, kLocation, CB_RESETCONTENT, 0, 0);
    for (uint32_t i = 0; i < caps->numLocations; ++i) {
        const PLLOCATIONENTRY *e = Entry<PLLOCATIONENTRY>(block, caps->locationListOffset, i);
        if (!e)
            break;
        std::string locationName = Text(block, e->locationNameOffset, e->locationNameSize);
        bool current;
        if (name) {
            current = locationName == name;
            if (current)
                PlSetLocation(dialog, e->permanentLocationID);
        } else {
            LRESULT at = AddItem(dialog, kLocation, locationName);
            current = e->permanentLocationID == caps->currentLocationID;
            if (current)
                SendDlgItemMessageA(dialog, kLocation, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        }
        if (current) {
            d->locationCountry = e->countryID;
            PlFormatText(d->locationArea, sizeof d->locationArea, "%s",
                         Text(block, e->cityCodeOffset, e->cityCodeSize).c_str());
            if (name)
                break;
        }
    }
    PlFormatText(d->defaultCountry, sizeof d->defaultCountry, "%s",
                 Dial_GetCountryName(dialog, d->locationCountry).c_str());
    return true;
}

bool FillCountries(DialDialog *d) {
    if (!d->telephony)
        return true;
    std::vector<uint32_t> block = Countries(d->dialog, 0);
    if (block.empty())
        return true;
    auto *list = reinterpret_cast<const PLCOUNTRYLIST *>(block.data());
    uint32_t wanted = PlCountryNumber(d->locationCountry);
    for (uint32_t i = 0; i < list->numCountries; ++i) {
        const PLCOUNTRYENTRY *e = Entry<PLCOUNTRYENTRY>(block, list->countryListOffset, i);
        if (!e)
            break;
        char item[300];
        PlFormatText(item, sizeof item, "%s (%lu)", Text(block, e->countryNameOffset, e->countryNameSize).c_str(),
                     static_cast<unsigned long>(e->countryCode));
        LRESULT at = AddItem(d->dialog, kCountry, item);
        if (e->countryID == wanted)
            SendDlgItemMessageA(d->dialog, kCountry, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
    return true;
}

void SelectDefaultCountry(DialDialog *d) {
    LRESULT at = d->defaultCountry[0] ? SendDlgItemMessageA(d->dialog, kCountry, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                                            reinterpret_cast<LPARAM>(d->defaultCountry))
                                      : CB_ERR;
    SendDlgItemMessageA(d->dialog, kCountry, CB_SETCURSEL, at == CB_ERR ? static_cast<WPARAM>(-1) : at, 0);
}

bool SetupCallFields(DialDialog *d) {
    HWND dialog = d->dialog;
    if (SendDlgItemMessageA(dialog, kName, DIAL_ENTRY_SETUP, DIAL_KIND_NAME, 4) == -1 ||
        SendDlgItemMessageA(dialog, kCompany, DIAL_ENTRY_SETUP, DIAL_KIND_COMPANY, 4) == -1)
        return false;
    SendDlgItemMessageA(dialog, kText, EM_LIMITTEXT, kTextLimit, 0);
    for (int id : {kName, kCompany}) {
        HWND edit = HWND::FromValue(static_cast<uint32_t>(SendDlgItemMessageA(dialog, id, DIAL_ENTRY_GETEDIT, 0, 0)));
        if (IsWindow(edit))
            SendMessageA(edit, EM_LIMITTEXT, kTextLimit, 0);
        else
            SendDlgItemMessageA(dialog, id, CB_LIMITTEXT, kTextLimit, 0);
    }
    DIALQUERY query{};
    query.dialog = dialog;
    query.names = reinterpret_cast<PDIALENTRYDATA>(SendDlgItemMessageA(dialog, kName, DIAL_ENTRY_GETDATA, 0, 0));
    query.companies = reinterpret_cast<PDIALENTRYDATA>(SendDlgItemMessageA(dialog, kCompany, DIAL_ENTRY_GETDATA, 0, 0));
    query.text = Item(dialog, kText);
    if (!query.names || !query.companies)
        return false;
    return PumpRaiseObjectEvent(BookGetBookWindow(d->owner), BE_DIALQUERY, 0, reinterpret_cast<LPARAM>(&query), nullptr,
                                nullptr) != PUMP_FAILED;
}

// A field's plain text for the number search (text fields only here: the
// rich-text ones come through speed dial's reader).
int32_t CALLBACK Dial_OnFillDialInfo(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *d = data ? reinterpret_cast<DialDialog *>(data->word1) : nullptr;
    auto *info = reinterpret_cast<PDIALFILLINFO>(block->lParam);
    if (!d || !info || !info->numbers.record)
        return PUMP_CONTINUE;
    MEMREC *record = info->numbers.record;
    MEMTABLE *table = RsGetRecordTable(record);
    char name[kFieldNameSize];
    for (uint32_t field = 1; table && RsGetFieldName(table, field, name, sizeof name); ++field) {
        int32_t type = RsGetFieldType(table, field);
        if (type == 0)
            return PUMP_FAILED;
        if (type < 0 || (type & 0xff) != RS_FIELD_TEXT)
            continue;
        const char *text = static_cast<const char *>(RsGetField(record, field));
        if (!text || !*text)
            continue;
        char list[kFillListSize] = "";
        Dial_BuildNumberList(text, list, sizeof list, FALSE);
        if (!list[0])
            continue;
        if (std::strcmp(text, list) == 0) {
            AddItem(d->dialog, kNumberList, std::string(name) + ":" + text);
            d->extracted = 1;
            continue;
        }
        for (const char *p = list; *p; p += std::strlen(p) + 1) {
            AddItem(d->dialog, kNumberList, p);
            d->extracted = 1;
        }
    }
    return PUMP_CONTINUE;
}

bool FillFromFocusEntry(DialDialog *d) {
    HWND book = BookGetBookWindow(d->owner);
    PPUMPFOCUS focus = PumpGetFocusObject(book);
    MEMREC *record = focus ? focus->record : nullptr;
    if (!record)
        return true;
    PSECTIONINST section = Book_GetSectionFromRecord(book, record);
    if (!section)
        return true;
    DIALFILLINFO info{};
    info.section = section;
    const int controls[8] = {kText, kName, kCompany, kCountry, kArea, kNumber, kUseCountry, kRelated};
    for (int i = 0; i < 8; ++i)
        info.controls[i] = Item(d->dialog, controls[i]);
    info.numbers.dialog = d->dialog;
    info.numbers.record = record;
    info.numberList = Item(d->dialog, kNumberList);
    STATICEVENTDATA context{};
    context.word1 = reinterpret_cast<uintptr_t>(d);
    PPUMPHANDLER handler =
        PumpAddEventEvent(book, BE_FILLDIALINFO, PUMP_POS_END, &context, Dial_OnFillDialInfo, nullptr);
    if (!handler)
        return false;
    int32_t r = PumpRaiseObjectEvent(book, BE_FILLDIALINFO, 0, reinterpret_cast<LPARAM>(&info), nullptr, nullptr);
    PumpRemoveEventEvent(book, BE_FILLDIALINFO, handler);
    if (r != PUMP_FAILED) {
        d->numbers = info.numbers;
        d->section = section;
    }
    PlClearError();
    return true;
}

std::string FieldLabel(PSECTIONINST section, uint32_t field) {
    using Label = int32_t (*)(PSECTIONINST, uint32_t, LPSTR, uint32_t);
    HMODULE library = GetModuleHandleA(kSectionLibrary);
    auto label = library ? reinterpret_cast<Label>(GetProcAddress(library, kFieldLabelEntry)) : nullptr;
    char text[kLabelSize] = "";
    if (!label || !section || !label(section, field, text, sizeof text))
        return {};
    return text;
}

void FillNumberList(DialDialog *d) {
    HWND dialog = d->dialog;
    if (!d->extracted)
        SendDlgItemMessageA(dialog, kNumberList, CB_RESETCONTENT, 0, 0);
    std::string none = BookLoadText(kStrNoNumber);
    SendDlgItemMessageA(dialog, kNumberList, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
    if (!d->numbers.record) {
        SendDlgItemMessageA(dialog, kNumberList, CB_SETCURSEL, d->extracted ? 1 : 0, 0);
        return;
    }
    for (int id : {kNumber, kRelated, kArea})
        SetDlgItemTextA(dialog, id, "");
    auto add = [&](const uint16_t *list, uint32_t count) {
        for (uint32_t i = 0; i < count && i < DIAL_COUNTRY_SLOT; ++i) {
            const char *text = static_cast<const char *>(RsGetField(d->numbers.record, list[i]));
            if (!text)
                return false;
            if (!*text)
                continue;
            std::string item = FieldLabel(d->section, list[i]) + " - " + text;
            LRESULT at = AddItem(dialog, kNumberList, item);
            SendDlgItemMessageA(dialog, kNumberList, CB_SETITEMDATA, static_cast<WPARAM>(at), list[i]);
        }
        return true;
    };
    if (add(d->numbers.listB, d->numbers.countB))
        add(d->numbers.listA, d->numbers.countA);
    LRESULT count = SendDlgItemMessageA(dialog, kNumberList, CB_GETCOUNT, 0, 0);
    SendDlgItemMessageA(dialog, kNumberList, CB_SETCURSEL, count > 1 ? 1 : 0, 0);
}

// Puts a number into the controls: split by its country code, or by the
// country text given (the entry's country field), as the check box says.
void ApplyNumber(DialDialog *d, const std::string &text, const char *countryField) {
    HWND dialog = d->dialog;
    if (!Checked(dialog, kUseCountry)) {
        SetDlgItemTextA(dialog, kNumber, text.c_str());
        return;
    }
    char country[16], area[64], local[64];
    Dial_SplitNumber(text.c_str(), country, sizeof country, area, sizeof area, local, sizeof local);
    std::string name;
    if (country[0]) {
        int16_t code = 0;
        if (PlParseNumber(country, &code))
            name = Dial_GetCountryName(dialog, static_cast<uint32_t>(code));
        PlClearError();
    } else if (countryField) {
        name = countryField;
    }
    LRESULT at = name.empty() ? CB_ERR
                              : SendDlgItemMessageA(dialog, kCountry, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                                    reinterpret_cast<LPARAM>(name.c_str()));
    if (at != CB_ERR) {
        SendDlgItemMessageA(dialog, kCountry, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        SetDlgItemTextA(dialog, kArea, area);
        SetDlgItemTextA(dialog, kNumber, local);
    } else if (country[0] && !name.empty()) {
        SelectDefaultCountry(d);
        SetDlgItemTextA(dialog, kArea, "");
        SetDlgItemTextA(dialog, kNumber, text.c_str());
    } else if (!country[0]) {
        SetDlgItemTextA(dialog, kArea, area);
        SetDlgItemTextA(dialog, kNumber, local);
        SelectDefaultCountry(d);
    } else {
        SendDlgItemMessageA(dialog, kCountry, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SetDlgItemTextA(dialog, kArea, "");
        SetDlgItemTextA(dialog, kNumber, text.c_str());
    }
}

void OnSelectNumber(DialDialog *d) {
    HWND dialog = d->dialog;
    LRESULT at = SendDlgItemMessageA(dialog, kNumberList, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR || at == 0)
        return;
    if (d->extracted) {
        ApplyNumber(d, ComboText(dialog, kNumberList, at), nullptr);
        return;
    }
    auto field = static_cast<uint16_t>(SendDlgItemMessageA(dialog, kNumberList, CB_GETITEMDATA, at, 0));
    const uint16_t *group = nullptr;
    for (uint32_t i = 0; i < d->numbers.countB && i < DIAL_COUNTRY_SLOT && !group; ++i)
        if (d->numbers.listB[i] == field)
            group = d->numbers.listB;
    for (uint32_t i = 0; i < d->numbers.countA && i < DIAL_COUNTRY_SLOT && !group; ++i)
        if (d->numbers.listA[i] == field)
            group = d->numbers.listA;
    if (!group || !d->numbers.record)
        return;
    EVENTPARMBLOCK local{};
    PumpRaiseObjectEvent(BookGetBookWindow(d->owner), BE_DIALNUMBER, field, static_cast<LPARAM>(d->numbers.typeWord),
                         nullptr, &local);
    const char *related =
        local.result ? static_cast<const char *>(RsGetField(d->numbers.record, static_cast<uint32_t>(local.result)))
                     : nullptr;
    SetDlgItemTextA(dialog, kRelated, related ? related : "");
    const char *text = static_cast<const char *>(RsGetField(d->numbers.record, field));
    const char *country = group[DIAL_COUNTRY_SLOT]
                              ? static_cast<const char *>(RsGetField(d->numbers.record, group[DIAL_COUNTRY_SLOT]))
                              : nullptr;
    ApplyNumber(d, text ? text : "", country ? country : "");
}

void ReadCall(DialDialog *d) {
    HWND dialog = d->dialog;
    DIALCALL &c = d->call;
    GetDlgItemTextA(dialog, kNumber, c.number, sizeof c.number);
    GetDlgItemTextA(dialog, kText, c.text106, sizeof c.text106);
    SendDlgItemMessageA(dialog, kName, DIAL_ENTRY_GETTEXT, sizeof c.text107, reinterpret_cast<LPARAM>(c.text107));
    SendDlgItemMessageA(dialog, kCompany, DIAL_ENTRY_GETTEXT, sizeof c.text109, reinterpret_cast<LPARAM>(c.text109));
    GetDlgItemTextA(dialog, kCountry, c.country, sizeof c.country);
    LRESULT country = SendDlgItemMessageA(dialog, kCountry, CB_GETCURSEL, 0, 0);
    PlFormatText(c.country, sizeof c.country, "%s",
                 country == CB_ERR ? "" : ComboText(dialog, kCountry, country).c_str());
    GetDlgItemTextA(dialog, kArea, c.area, sizeof c.area);
    LRESULT location = SendDlgItemMessageA(dialog, kLocation, CB_GETCURSEL, 0, 0);
    PlFormatText(c.location, sizeof c.location, "%s",
                 location == CB_ERR ? "" : ComboText(dialog, kLocation, location).c_str());
    LRESULT device = SendDlgItemMessageA(dialog, kModem, CB_GETCURSEL, 0, 0);
    c.device = device == CB_ERR ? 0 : static_cast<uint32_t>(device);
    c.useCountryCode = Checked(dialog, kUseCountry) ? 1 : 0;
    GetDlgItemTextA(dialog, kRelated, c.related, sizeof c.related);
}

bool InitDialog(HWND dialog, DialDialog *d) {
    d->dialog = dialog;
    PlBeginWait();
    d->telephony = PlHasTelephony() ? 1 : 0;
    if (!d->telephony) {
        CheckDlgButton(dialog, kUseCountry, BST_UNCHECKED);
        Enable(dialog, kUseCountry, false);
        for (int id : {kModem, kLabel226, kModemProps, kLabel132})
            Enable(dialog, id, false);
    } else {
        CheckDlgButton(dialog, kUseCountry, BST_CHECKED);
    }
    bool ok = FillLocations(d, nullptr) && FillCountries(d);
    if (ok) {
        SetDlgItemTextA(dialog, kArea, d->locationArea);
        EnableCountryControls(d);
        ok = SetupCallFields(d) && (d->mode != DIAL_MODE_ENTRY || FillFromFocusEntry(d));
    }
    if (ok) {
        EnableCountryControls(d);
        if (d->telephony) {
            d->devices = Dial_FillDevices(dialog, kModem) ? 1 : 0;
            for (int id : {kLabel226, kModem, kModemProps})
                Enable(dialog, id, d->devices != 0);
        }
        FillNumberList(d);
        OnSelectNumber(d);
        EnableDialButton(d);
        d->split = Checked(dialog, kUseCountry) ? 1 : 0;
    }
    PlEndWait();
    return ok;
}

void OnDial(DialDialog *d) {
    if (VerifyCountryCode() == 0) {
        PlMessageBox(d->dialog, g.hResources, g.pszAppName, kStrNoCountry, MB_ICONEXCLAMATION, nullptr);
        return;
    }
    ReadCall(d);
    d->outcome = Dial_PlaceCall(d->dialog, &d->call);
    if (d->outcome == DIAL_TAKEN || d->outcome == DIAL_BUTTON111 || d->outcome == DIAL_BUTTON112)
        EndDialog(d->dialog, IDOK);
}

void OnCommand(DialDialog *d, int id, int notification) {
    HWND dialog = d->dialog;
    switch (id) {
    case IDOK:
        OnDial(d);
        break;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        break;
    case kNumber:
        if (notification == EN_CHANGE)
            EnableDialButton(d);
        break;
    case kModemProps:
        DialogBoxParamA(g.hResources, "OS2MODEM", dialog, OS2Modem_MessageDlgProc, 0);
        d->devices = Dial_FillDevices(dialog, kModem) ? 1 : 0;
        break;
    case kNumberList:
        if (notification == CBN_SELCHANGE)
            OnSelectNumber(d);
        break;
    case kLocation:
        if (notification == CBN_SELCHANGE) {
            LRESULT at = SendDlgItemMessageA(dialog, kLocation, CB_GETCURSEL, 0, 0);
            if (at != CB_ERR) {
                BookWriteProfileInt(BookGetBookWindow(d->owner), kTelephonyKey, "CurrentLocationID",
                                    static_cast<int32_t>(at), kStoreLocation);
                FillLocations(d, ComboText(dialog, kLocation, at).c_str());
            }
        }
        break;
    case kLocationProps:
        DialogBoxParamA(g.hResources, "DIALPROP", dialog, OS2DialProp_MessageDlgProc, 0);
        break;
    case kModem: {
        LRESULT at = SendDlgItemMessageA(dialog, kModem, CB_GETCURSEL, 0, 0);
        if (at != CB_ERR) {
            BookWriteProfileString(BookGetBookWindow(d->owner), kTelephonyKey, "Default Device",
                                   ComboText(dialog, kModem, at).c_str(), kStoreDevice);
            BookWriteProfileInt(BookGetBookWindow(d->owner), kTelephonyKey, "Default Address", 0, kStoreDevice);
        }
        break;
    }
    case kUseCountry:
        EnableCountryControls(d);
        if (!d->split && Checked(dialog, kUseCountry)) {
            d->split = 1;
            ApplyNumber(d, ItemText(dialog, kNumber), nullptr);
        }
        break;
    default:
        break;
    }
}

INT_PTR CALLBACK DialDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND parent = GetParent(dialog);
    if (DialFrameBefore(dialog, message, wParam, lParam))
        return 0;
    INT_PTR result = 0;
    if (DialogAnswerHelp(dialog, message, lParam, kHelpFile, kHelpTopic)) {
        result = TRUE;
    } else if (message == WM_INITDIALOG) {
        auto *d = reinterpret_cast<DialDialog *>(lParam);
        Records().Add(d);
        if (!InitDialog(dialog, d))
            EndDialog(dialog, -1);
        result = TRUE;
    } else if (message == WM_COMMAND || message == kMsgCommand2) {
        if (DialDialog *d = Records().Of(dialog))
            OnCommand(d, LOWORD(wParam), HIWORD(wParam));
    }
    DialFrameAfter(dialog, parent, message, wParam);
    return IsWindow(dialog) ? result : 0;
}

int32_t CALLBACK Dial_OnListNumbers(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *numbers = reinterpret_cast<PDIALNUMBERS>(block->lParam);
    DialDialog *d = numbers ? Records().Of(numbers->dialog) : nullptr;
    if (!d)
        return PUMP_CONTINUE;
    d->numbers = *numbers;
    FillNumberList(d);
    OnSelectNumber(d);
    return PUMP_HANDLED;
}

} // namespace

int32_t ShowDialDialogBox(HWND window, uint32_t mode) {
    WithTelephonyTitle(window);
    PlClearError();
    HWND book = BookGetBookWindow(window);
    STATICEVENTDATA context{};
    PPUMPHANDLER listener =
        PumpAddEventEvent(book, BE_LISTNUMBERS, PUMP_POS_END, &context, Dial_OnListNumbers, nullptr);
    if (!listener)
        return 0;
    DialRegisterEntryControl();
    auto *d = new DialDialog{};
    d->mode = static_cast<uint8_t>(mode);
    d->owner = window;
    INT_PTR end = DialogBoxParamA(g.hResources, "DIAL", window, DialDlgProc, reinterpret_cast<LPARAM>(d));
    Records().Remove(d);
    int32_t result = 0;
    if (end == IDCANCEL) {
        result = 2;
    } else if (end == IDOK) {
        int32_t kind = d->outcome == DIAL_TAKEN       ? kRecordKind2
                       : d->outcome == DIAL_BUTTON111 ? kRecordKind4
                       : d->outcome == DIAL_BUTTON112 ? kRecordKind8
                                                      : 0;
        EVENTPARMBLOCK local{};
        int32_t r = PumpRaiseObjectEvent(book, BE_DIALREQUEST, static_cast<WPARAM>(kind),
                                         reinterpret_cast<LPARAM>(&d->call), nullptr, &local);
        if (d->outcome == DIAL_TAKEN && r != PUMP_FAILED && !local.result)
            PlDropCall(window, 0);
        result = r == PUMP_FAILED ? 0 : 1;
    }
    delete d;
    PumpRemoveEventEvent(book, BE_LISTNUMBERS, listener);
    return result;
}

int32_t CALLBACK Book_OnToolsMakeCall(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    if (PumpRaiseObjectEvent(window, BE_MAKECALL, 0, 0, nullptr, nullptr) == PUMP_HANDLED)
        return PUMP_CONTINUE;
    ShowDialDialogBox(window, DIAL_MODE_MENU);
    return PUMP_CONTINUE;
}

// ---- The portability layer's property dialogs ----------------------------------

INT_PTR CALLBACK OS2Modem_MessageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return PlModemDlgInit(dialog, wParam, lParam);
    if (message == WM_COMMAND || message == kMsgCommand2)
        return PlModemDlgCommand(dialog, LOWORD(wParam), HWND::FromValue(static_cast<uint32_t>(lParam)),
                                 HIWORD(wParam));
    if (message == WM_ENTERIDLE)
        SendMessageA(GetParent(dialog), message, wParam, lParam);
    return 0;
}

INT_PTR CALLBACK OS2DialProp_MessageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    constexpr INT_PTR kPropHelp = 1750;
    if (DialogAnswerHelp(dialog, message, lParam, kHelpFile, kPropHelp))
        return TRUE;
    if (message == WM_INITDIALOG)
        return PlDialPropDlgInit(dialog, wParam, lParam);
    if (message == WM_COMMAND || message == kMsgCommand2)
        return PlDialPropDlgCommand(dialog, LOWORD(wParam), HWND::FromValue(static_cast<uint32_t>(lParam)),
                                    HIWORD(wParam));
    if (message == WM_ENTERIDLE)
        SendMessageA(GetParent(dialog), message, wParam, lParam);
    return 0;
}
