// Telephony: absent on this system, or the fake line device of the tests
// (vyiso32_telephony.h says what it has and how it answers).
#include <cstring>
#include <string>

#include "outside/vyiso32/state.h"
#include "platform/kernel/environment.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "vyiso32/vyiso32_telephony.h"

namespace {

struct Country {
    uint32_t code;
    const char *name;
};
// The fake's countries, in list order; a country's id is its place plus
// PL_COUNTRY_ID_FIRST.
constexpr Country kCountries[] = {
    {1, "United States of America"}, {33, "France"}, {44, "United Kingdom"}, {49, "Germany"}, {41, "Switzerland"}};
constexpr uint32_t kCountryCount = sizeof kCountries / sizeof kCountries[0];

constexpr const char *kDevices[] = {"Fake Modem One", "Fake Modem Two"};
constexpr uint32_t kDeviceCount = sizeof kDevices / sizeof kDevices[0];
constexpr uint32_t kAddressesPerDevice = 1;

// The one dialing location.
constexpr uint32_t kLocationId = 1;
constexpr char kLocationName[] = "Home";
constexpr uint32_t kLocationCountryCode = 49;
constexpr char kLocationArea[] = "89";

// Controls of the layer's property dialogs.
constexpr int kPropertyList = 101, kPropertyArea = 102;

struct Line {
    bool fake = false;
    std::string journal;
    HWND routeWindow{};
    UINT routeMessage = 0;
    uint32_t nextCall = 1;
};

// The fake is on while the variable is set (read at every call, so that a
// test may turn it on and off).
Line &L() {
    static Line line;
    char path[MAX_PATH] = "";
    DWORD n = GetEnvironmentVariableA(PL_FAKE_LINE_VARIABLE, path, sizeof path);
    line.fake = n > 0 && n < sizeof path;
    line.journal = line.fake ? path : "";
    return line;
}

void Journal(const std::string &text) {
    HANDLE f = CreateFileA(L().journal.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, HANDLE{});
    if (f == INVALID_HANDLE_VALUE)
        return;
    SetFilePointer(f, 0, nullptr, FILE_END);
    DWORD put = 0;
    std::string line = text + "\n";
    WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &put, nullptr);
    CloseHandle(f);
}

// Lays out a block: the fixed part, then texts; each Text call answers the
// offset its text will have. Fill writes only when the block holds it all.
class Block {
  public:
    Block(void *block, uint32_t fixed) : base_(static_cast<uint8_t *>(block)), used_(fixed) {}
    bool Valid(uint32_t fixed) const {
        return base_ && reinterpret_cast<const PLVARBLOCK *>(base_)->totalSize >= fixed;
    }
    uint32_t Text(const char *text, uint32_t *size) {
        uint32_t offset = used_, length = static_cast<uint32_t>(std::strlen(text)) + 1;
        *size = length;
        texts_.push_back({offset, text});
        used_ += length;
        return offset;
    }
    uint32_t Reserve(uint32_t bytes) {
        uint32_t offset = used_;
        used_ += bytes;
        return offset;
    }
    bool Fits() const { return used_ <= Header()->totalSize; }
    // Writes the texts; the caller has written the fixed parts.
    void Finish() {
        PLVARBLOCK *h = Header();
        h->neededSize = used_;
        if (!Fits()) {
            h->usedSize = sizeof(PLVARBLOCK);
            return;
        }
        for (const auto &t : texts_)
            std::memcpy(base_ + t.offset, t.text, std::strlen(t.text) + 1);
        h->usedSize = used_;
    }
    uint8_t *At(uint32_t offset) const { return base_ + offset; }

  private:
    struct Placed {
        uint32_t offset;
        const char *text;
    };
    PLVARBLOCK *Header() const { return reinterpret_cast<PLVARBLOCK *>(base_); }
    uint8_t *base_;
    uint32_t used_;
    std::vector<Placed> texts_;
};

// Clears everything after the three size words of a block of fixed bytes.
void ClearFixed(void *block, uint32_t fixed) {
    std::memset(static_cast<uint8_t *>(block) + sizeof(PLVARBLOCK), 0, fixed - sizeof(PLVARBLOCK));
}

bool IsDialable(char c) { return (c >= '0' && c <= '9') || c == '*' || c == '#' || c == ','; }

std::string DialableOf(const std::string &text) {
    std::string out;
    for (char c : text)
        if (IsDialable(c))
            out += c;
    return out;
}

// "+country (area) number": the three parts; false for a text without the
// plus sign.
bool SplitCanonical(const std::string &text, std::string *country, std::string *area, std::string *number) {
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos || text[i] != '+')
        return false;
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        *country += text[i++];
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && text[i] == '(') {
        size_t close = text.find(')', i);
        if (close == std::string::npos)
            close = text.size();
        *area = DialableOf(text.substr(i + 1, close - i - 1));
        i = close == text.size() ? close : close + 1;
    }
    *number = DialableOf(text.substr(i));
    return true;
}

} // namespace

BOOL PlHasTelephony(void) { return L().fake; }
BOOL PlStartTelephony(HWND) { return L().fake ? TRUE : PlReportError(PL_ERROR_NO_TELEPHONY); }

uint32_t PlGetLineCount(void) { return L().fake ? kDeviceCount : 0; }

uint32_t PlNegotiateVersion(HWND, uint32_t device) { return L().fake && device < kDeviceCount ? PL_LINE_VERSION : 0; }

BOOL PlGetLineCaps(HWND, uint32_t device, uint32_t version, uint32_t, void *caps) {
    Block b(caps, sizeof(PLLINEDEVCAPS));
    if (!L().fake || device >= kDeviceCount || version == 0 || !b.Valid(sizeof(PLLINEDEVCAPS)))
        return FALSE;
    auto *c = static_cast<PLLINEDEVCAPS *>(caps);
    ClearFixed(c, sizeof *c);
    uint32_t nameSize = 0;
    uint32_t nameOffset = b.Text(kDevices[device], &nameSize);
    b.Finish();
    c->permanentLineID = device + 1;
    c->stringFormat = PL_STRING_ASCII;
    c->numAddresses = kAddressesPerDevice;
    if (b.Fits()) {
        c->lineNameSize = nameSize;
        c->lineNameOffset = nameOffset;
    }
    return TRUE;
}

BOOL PlGetLocations(HWND, uint32_t, void *caps) {
    Block b(caps, sizeof(PLTRANSLATECAPS));
    if (!L().fake || !b.Valid(sizeof(PLTRANSLATECAPS)))
        return FALSE;
    auto *c = static_cast<PLTRANSLATECAPS *>(caps);
    ClearFixed(c, sizeof *c);
    uint32_t listOffset = b.Reserve(sizeof(PLLOCATIONENTRY));
    PLLOCATIONENTRY e{};
    e.permanentLocationID = kLocationId;
    e.locationNameOffset = b.Text(kLocationName, &e.locationNameSize);
    e.countryCode = kLocationCountryCode;
    e.cityCodeOffset = b.Text(kLocationArea, &e.cityCodeSize);
    e.countryID = kLocationCountryCode;
    b.Finish();
    c->currentLocationID = kLocationId;
    if (b.Fits()) {
        c->numLocations = 1;
        c->locationListSize = sizeof e;
        c->locationListOffset = listOffset;
        std::memcpy(b.At(listOffset), &e, sizeof e);
    }
    return TRUE;
}

BOOL PlSetLocation(HWND, uint32_t permanentId) { return L().fake && permanentId == kLocationId; }

BOOL PlGetCountries(HWND, uint32_t, uint32_t, void *list) {
    Block b(list, sizeof(PLCOUNTRYLIST));
    if (!L().fake || !b.Valid(sizeof(PLCOUNTRYLIST)))
        return FALSE;
    auto *l = static_cast<PLCOUNTRYLIST *>(list);
    ClearFixed(l, sizeof *l);
    uint32_t listOffset = b.Reserve(kCountryCount * sizeof(PLCOUNTRYENTRY));
    PLCOUNTRYENTRY entries[kCountryCount] = {};
    for (uint32_t i = 0; i < kCountryCount; ++i) {
        entries[i].countryID = PL_COUNTRY_ID_FIRST + i;
        entries[i].countryCode = kCountries[i].code;
        entries[i].nextCountryID = i + 1 < kCountryCount ? PL_COUNTRY_ID_FIRST + i + 1 : 0;
        entries[i].countryNameOffset = b.Text(kCountries[i].name, &entries[i].countryNameSize);
    }
    b.Finish();
    if (b.Fits()) {
        l->numCountries = kCountryCount;
        l->countryListSize = sizeof entries;
        l->countryListOffset = listOffset;
        std::memcpy(b.At(listOffset), entries, sizeof entries);
    }
    return TRUE;
}

uint32_t PlCountryNumber(uint32_t code) {
    if (code >= PL_COUNTRY_ID_FIRST && code <= PL_COUNTRY_ID_LAST)
        return code;
    for (uint32_t i = 0; i < kCountryCount; ++i)
        if (kCountries[i].code == code)
            return PL_COUNTRY_ID_FIRST + i;
    return 0;
}

BOOL PlTranslateNumber(HWND, uint32_t device, uint32_t version, LPCSTR canonical, uint32_t, uint32_t, void *output) {
    Block b(output, sizeof(PLTRANSLATEOUTPUT));
    if (!L().fake || device >= kDeviceCount || version == 0 || !canonical || !b.Valid(sizeof(PLTRANSLATEOUTPUT)))
        return FALSE;
    std::string text = canonical, country, area, number, dialable;
    if (SplitCanonical(text, &country, &area, &number)) {
        if (country.empty())
            return FALSE;
        if (country != std::to_string(kLocationCountryCode))
            dialable = "00" + country + area + number;
        else if (area.empty() || area == kLocationArea)
            dialable = number;
        else
            dialable = "0" + area + number;
    } else {
        dialable = DialableOf(text);
    }
    if (dialable.empty())
        return FALSE;
    auto *o = static_cast<PLTRANSLATEOUTPUT *>(output);
    ClearFixed(o, sizeof *o);
    PLTRANSLATEOUTPUT fixed{};
    fixed.dialableOffset = b.Text(dialable.c_str(), &fixed.dialableSize);
    fixed.displayableOffset = b.Text(canonical, &fixed.displayableSize);
    b.Finish();
    if (b.Fits()) {
        o->dialableSize = fixed.dialableSize;
        o->dialableOffset = fixed.dialableOffset;
        o->displayableSize = fixed.displayableSize;
        o->displayableOffset = fixed.displayableOffset;
    }
    return TRUE;
}

BOOL PlMakeCall(HWND, uint32_t device, uint32_t address, LPCSTR dialable, LPCSTR displayable) {
    Line &l = L();
    if (!l.fake || device >= kDeviceCount || address >= kAddressesPerDevice || !dialable || !*dialable)
        return FALSE;
    uint32_t call = l.nextCall++;
    Journal("call " + std::to_string(call) + " device " + std::to_string(device) + " dial " + dialable + " show " +
            (displayable ? displayable : ""));
    if (l.routeWindow && l.routeMessage)
        PostMessageA(l.routeWindow, l.routeMessage, device, PL_CALLSTATE_DIALING);
    return TRUE;
}

BOOL PlDropCall(HWND, uint32_t) {
    if (!L().fake)
        return FALSE;
    Journal("drop");
    return TRUE;
}

BOOL PlRouteCallState(HWND window, UINT message) {
    Line &l = L();
    l.routeWindow = window;
    l.routeMessage = window ? message : 0;
    return l.fake;
}

// ---- The property dialogs ----------------------------------------------------

INT_PTR PlModemDlgInit(HWND dialog, WPARAM, LPARAM) {
    for (uint32_t i = 0; i < PlGetLineCount(); ++i)
        SendDlgItemMessageA(dialog, kPropertyList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kDevices[i]));
    return TRUE;
}

INT_PTR PlModemDlgCommand(HWND dialog, UINT id, HWND, UINT) {
    if (id != IDOK && id != IDCANCEL)
        return FALSE;
    EndDialog(dialog, id);
    return TRUE;
}

INT_PTR PlDialPropDlgInit(HWND dialog, WPARAM, LPARAM) {
    if (L().fake) {
        SendDlgItemMessageA(dialog, kPropertyList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kLocationName));
        SendDlgItemMessageA(dialog, kPropertyList, LB_SETCURSEL, 0, 0);
        SetDlgItemTextA(dialog, kPropertyArea, kLocationArea);
    }
    return TRUE;
}

INT_PTR PlDialPropDlgCommand(HWND dialog, UINT id, HWND control, UINT notification) {
    return PlModemDlgCommand(dialog, id, control, notification);
}
