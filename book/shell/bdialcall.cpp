// Calls: a canonical number translated by the telephony layer, the call
// placed while "DIALING" shows its progress, the country check, speed dial
// (command 6002) and the dial button's drop.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/book.h"
#include "alm32b/dial.h"
#include "alm32b/events.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/richtext.h"
#include "book/shell/dial_private.h"
#include "book/shell/dialogkit.h"
#include "book/shell/shell_private.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"
#include "vyiso32/vyiso32_telephony.h"

namespace {

constexpr uint32_t kTranslateStart = 1064;
// The layer may ask for more room a few times; a block past the cap is no
// translation.
constexpr uint32_t kTranslateCap = 64 * 1024;
constexpr int kTranslateTries = 4;
constexpr uint32_t kTranslateCard = 0, kTranslateOptions = 2;
constexpr uint32_t kErrNoMemory = 3, kErrMissing = 1;
constexpr UINT kStrStartingTelephony = 1179;
constexpr int kTitleSize = 256;
constexpr uint32_t kFieldNameSize = 80, kSpeedListSize = 80;
constexpr INT_PTR kEndNotRun = -1;

// Controls and buttons of "DIALING".
enum : int {
    kCaption1 = 119,
    kCaption2 = 117,
    kCaption3 = 118,
    kShownNumber = 114,
    kTakeAlso = 104,
    kButton110 = 110,
    kButton111 = 111,
    kButton112 = 112,
    kRedial = 113,
};
constexpr UINT kMsgCommand2 = 1161;
constexpr uint32_t kHelpFile = 21;
constexpr INT_PTR kHelpTopic = 360;

struct CallInfo {
    HWND key;
    const char *dialable, *displayable;
    const char *captions[3];
    int32_t hungUp;
    HWND dialog;
    uint32_t device;
};
std::vector<CallInfo *> &Calls() {
    static std::vector<CallInfo *> calls;
    return calls;
}

uint32_t DefaultAddress() {
    return static_cast<uint32_t>(BookGetProfileInt(kTelephonyKey, "Default Address", 0, kStoreDevice));
}

bool PlaceCall(CallInfo *c) {
    return PlMakeCall(c->dialog, c->device, DefaultAddress(), c->dialable, c->displayable) != 0;
}

int32_t CALLBACK Book_OnDoDial(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *c = data ? reinterpret_cast<CallInfo *>(data->word1) : nullptr;
    if (!c || block->lParam != reinterpret_cast<LPARAM>(c))
        return PUMP_CONTINUE;
    return PlaceCall(c) ? PUMP_CONTINUE : PUMP_FAILED;
}

int32_t CALLBACK Book_OnHangupCall(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *c = data ? reinterpret_cast<CallInfo *>(data->word1) : nullptr;
    uint32_t state = static_cast<uint32_t>(block->lParam);
    if (!c || state == 0 || state == PL_CALLSTATE_DIALING)
        return PUMP_CONTINUE;
    c->hungUp = 1;
    if (c->dialog && IsWindow(c->dialog))
        EndDialog(c->dialog, DIAL_HUNGUP);
    return PUMP_CONTINUE;
}

void SetText(HWND dialog, int control, const char *text) {
    if (text && *text)
        SetDlgItemTextA(dialog, control, text);
}

INT_PTR CALLBACK DialingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND parent = GetParent(dialog);
    if (DialFrameBefore(dialog, message, wParam, lParam))
        return 0;
    INT_PTR result = 0;
    if (DialogAnswerHelp(dialog, message, lParam, kHelpFile, kHelpTopic)) {
        result = TRUE;
    } else if (message == WM_INITDIALOG) {
        auto *c = reinterpret_cast<CallInfo *>(lParam);
        c->key = c->dialog = dialog;
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        if (c->hungUp) {
            EndDialog(dialog, kEndNotRun);
        } else {
            SetText(dialog, kCaption1, c->captions[0]);
            SetText(dialog, kCaption2, c->captions[1]);
            SetText(dialog, kCaption3, c->captions[2]);
            SetText(dialog, kShownNumber, c->displayable);
            PostMessageA(BookGetBookWindow(parent), BE_DODIAL, 0, lParam);
        }
        result = TRUE;
    } else if (message == WM_COMMAND || message == kMsgCommand2) {
        auto *c = reinterpret_cast<CallInfo *>(GetWindowLongPtrA(dialog, DWLP_USER));
        int id = LOWORD(wParam);
        INT_PTR end = 0;
        switch (id) {
        case IDOK:
        case kTakeAlso:
            end = DIAL_TAKEN;
            break;
        case IDCANCEL:
            end = DIAL_HUNGUP;
            break;
        case kButton110:
            end = DIAL_BUTTON110;
            break;
        case kButton111:
            end = DIAL_BUTTON111;
            break;
        case kButton112:
            end = DIAL_BUTTON112;
            break;
        case kRedial:
            PlDropCall(dialog, 0);
            if (c)
                PlaceCall(c);
            break;
        default:
            break;
        }
        if (end) {
            if (end != DIAL_TAKEN)
                PlDropCall(dialog, 0);
            EndDialog(dialog, end);
        }
    }
    DialFrameAfter(dialog, parent, message, wParam);
    return IsWindow(dialog) ? result : 0;
}

// A text or rich-text field's plain text; false for other fields.
bool FieldPlainText(HWND window, MEMREC *record, uint32_t field, int32_t type, std::string *out) {
    out->clear();
    const char *value = static_cast<const char *>(RsGetField(record, field));
    if (type == RS_FIELD_TEXT) {
        if (value)
            *out = value;
        return true;
    }
    if (type != RS_FIELD_RICHTEXT)
        return false;
    if (!RTF_IsAvailable()) {
        int32_t size = RsGetFieldSize(record, field);
        if (value && size > 0)
            *out = RTF_PlainText(value, static_cast<size_t>(size));
        return true;
    }
    const RECT none{};
    CTsyRichEdit *control =
        RTF_ObjectCreate(BookGetBookWindow(window), HWND(), 0, &none, 1, record, field, 0, nullptr, nullptr);
    if (!control)
        return true;
    HWND w = RTF_ControlWindow(control);
    std::string text(static_cast<size_t>(std::max(0, GetWindowTextLengthA(w))) + 1, '\0');
    text.resize(static_cast<size_t>(std::max(0, GetWindowTextA(w, text.data(), static_cast<int>(text.size())))));
    RTF_ObjectDestroy(control, record);
    *out = text;
    return true;
}

} // namespace

const char kTelephonyKey[] = "Software\\Zorva\\Almerind\\97.1\\Telephony";
const char kCallsKey[] = "Software\\Zorva\\Almerind\\97.1\\Calls";

bool DialFrameBefore(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && lParam) {
        HWND control = HWND::FromValue(static_cast<uint32_t>(lParam));
        if (IsWindow(control))
            SetFocus(control);
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kDialHelpCommand && HIWORD(wParam) == 0) {
        PlShowDialogHelp(dialog);
        return true;
    }
    return false;
}

void DialFrameAfter(HWND dialog, HWND owner, UINT message, WPARAM wParam) {
    DialogAfterMessage(dialog, owner, message, wParam);
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && IsWindow(owner))
        UpdateWindow(owner);
}

bool WithTelephonyTitle(HWND window) {
    char title[kTitleSize] = "";
    GetWindowTextA(window, title, sizeof title);
    if (LPSTR waiting = BookLoadString(g.hResources, kStrStartingTelephony)) {
        SetWindowTextA(window, waiting);
        BookFreeString(waiting);
    }
    BOOL started = PlStartTelephony(window);
    SetWindowTextA(window, title);
    return started != 0;
}

void *Dial_TranslateAddress(HWND window, uint32_t device, LPCSTR canonical) {
    uint32_t version = PlNegotiateVersion(window, device);
    if (version == 0 || !canonical)
        return nullptr;
    uint32_t size = kTranslateStart;
    for (int tries = 0; tries < kTranslateTries; ++tries) {
        auto *out = static_cast<PLTRANSLATEOUTPUT *>(std::calloc(1, size));
        if (!out) {
            PlReportError(kErrNoMemory, size);
            return nullptr;
        }
        out->totalSize = size;
        if (!PlTranslateNumber(window, device, version, canonical, kTranslateCard, kTranslateOptions, out)) {
            std::free(out);
            return nullptr;
        }
        if (out->neededSize <= out->totalSize) {
            // Both strings must lie inside the block and end there.
            auto inside = [&](uint32_t offset, uint32_t length) {
                return length > 0 && offset >= sizeof(PLTRANSLATEOUTPUT) && offset < size && length <= size - offset &&
                       reinterpret_cast<const char *>(out)[offset + length - 1] == '\0';
            };
            if (inside(out->dialableOffset, out->dialableSize) && inside(out->displayableOffset, out->displayableSize))
                return out;
            std::free(out);
            return nullptr;
        }
        size = out->neededSize;
        std::free(out);
        if (size > kTranslateCap)
            return nullptr;
    }
    return nullptr;
}

void Dial_FreeTranslation(void *translation) { std::free(translation); }

const char *DialDialable(const void *translation) {
    auto *o = static_cast<const PLTRANSLATEOUTPUT *>(translation);
    return reinterpret_cast<const char *>(o) + o->dialableOffset;
}

const char *DialDisplayable(const void *translation) {
    auto *o = static_cast<const PLTRANSLATEOUTPUT *>(translation);
    return reinterpret_cast<const char *>(o) + o->displayableOffset;
}

int32_t Book_DialNumber(HWND window, uint32_t device, LPCSTR dialable, LPCSTR displayable, LPCSTR caption1,
                        LPCSTR caption2, LPCSTR caption3) {
    HWND book = BookGetBookWindow(window);
    PlRouteCallState(book, BE_HANGUPCALL);
    auto *c = new CallInfo{};
    c->dialable = dialable;
    c->displayable = displayable;
    c->captions[0] = caption1;
    c->captions[1] = caption2;
    c->captions[2] = caption3;
    c->device = device;
    Calls().push_back(c);
    STATICEVENTDATA context{};
    context.word1 = reinterpret_cast<uintptr_t>(c);
    PPUMPHANDLER hangup = PumpAddEventEvent(book, BE_HANGUPCALL, PUMP_POS_END, &context, Book_OnHangupCall, nullptr);
    PPUMPHANDLER dial = PumpAddEventEvent(book, BE_DODIAL, PUMP_POS_END, &context, Book_OnDoDial, nullptr);
    int32_t outcome = DIAL_SETUPFAILED;
    if (hangup && dial)
        outcome = static_cast<int32_t>(
            DialogBoxParamA(g.hResources, "DIALING", window, DialingDlgProc, reinterpret_cast<LPARAM>(c)));
    if (hangup)
        PumpRemoveEventEvent(book, BE_HANGUPCALL, hangup);
    if (dial)
        PumpRemoveEventEvent(book, BE_DODIAL, dial);
    auto &calls = Calls();
    calls.erase(std::remove(calls.begin(), calls.end(), c), calls.end());
    delete c;
    PlRouteCallState(HWND(), 0);
    return outcome;
}

int32_t VerifyCountryCode(void) {
    int32_t location = BookGetProfileInt(kTelephonyKey, "CurrentLocationID", 0, kStoreLocation);
    char key[sizeof kTelephonyKey + 16];
    PlFormatText(key, sizeof key, "%s\\%d", kTelephonyKey, location);
    return BookGetProfileInt(key, "Country ID", 1, kStoreLocation);
}

std::string DialCanonicalNumber(const DIALCALL &call, bool *refused) {
    *refused = false;
    std::string canonical;
    if (call.useCountryCode && call.country[0]) {
        std::string country = call.country;
        size_t open = country.rfind('(');
        size_t close = open == std::string::npos ? std::string::npos : country.find(')', open);
        if (close == std::string::npos) {
            *refused = true;
            return {};
        }
        canonical = "+" + country.substr(open + 1, close - open - 1);
        std::string area;
        for (const char *p = call.area; *p; ++p)
            if (*p >= '0' && *p <= '9')
                area += *p;
        if (!area.empty())
            canonical += " (" + area + ")";
        canonical += " ";
    }
    canonical += call.number;
    return canonical;
}

void Dial_CanonicalNumber(const DIALCALL *call, LPSTR out, uint32_t size, BOOL *refused) {
    bool no = false;
    std::string canonical = DialCanonicalNumber(*call, &no);
    *refused = no ? TRUE : FALSE;
    if (out && size)
        PlFormatText(out, size, "%s", canonical.c_str());
}

int32_t Dial_PlaceCall(HWND dialog, const DIALCALL *call) {
    bool refused = false;
    std::string canonical = DialCanonicalNumber(*call, &refused);
    if (refused) {
        PlReportError(kErrMissing);
        return -1;
    }
    void *translation = Dial_TranslateAddress(dialog, call->device, canonical.c_str());
    if (!translation)
        return -1;
    std::string caption1 = std::string(call->text106) + " " + call->text107;
    int32_t outcome = Book_DialNumber(dialog, call->device, DialDialable(translation), DialDisplayable(translation),
                                      caption1.c_str(), call->text109, call->location);
    Dial_FreeTranslation(translation);
    return outcome;
}

BOOL Book_CanSpeedDial(MEMREC *) { return TRUE; }

int32_t CALLBACK Book_SpeedDial(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    // Without telephony the user learns why no call follows.
    if (!WithTelephonyTitle(window))
        PlShowPendingError(window);
    PPUMPFOCUS focus = PumpGetFocusObject(window);
    MEMREC *record = focus ? focus->record : nullptr;
    if (!record)
        return PUMP_CONTINUE;
    EVENTPARMBLOCK local{};
    if (PumpRaiseObjectEvent(window, BE_SPEEDDIAL, 0, reinterpret_cast<LPARAM>(record), nullptr, &local) == PUMP_FAILED)
        return PUMP_CONTINUE;
    if (local.result)
        return ShowDialDialogBox(window, DIAL_MODE_ENTRY) ? PUMP_CONTINUE : PUMP_FAILED;
    MEMTABLE *table = RsGetRecordTable(record);
    char name[kFieldNameSize];
    for (uint32_t field = 1; table && RsGetFieldName(table, field, name, sizeof name); ++field) {
        // A number the table does not define is passed over; type 0 ends.
        int32_t type = RsGetFieldType(table, field);
        if (type == 0)
            break;
        if (type < 0)
            continue;
        std::string text;
        if (!FieldPlainText(window, record, field, type & 0xff, &text))
            continue;
        char list[kSpeedListSize] = "";
        Dial_BuildNumberList(text.c_str(), list, sizeof list, FALSE);
        if (!list[0])
            continue;
        void *translation = Dial_TranslateAddress(window, 0, list);
        if (translation) {
            Book_DialNumber(window, 0, DialDialable(translation), DialDisplayable(translation), "", "", "");
            Dial_FreeTranslation(translation);
        }
        PlDropCall(window, 0);
        return PUMP_CONTINUE;
    }
    return ShowDialDialogBox(window, DIAL_MODE_ENTRY) ? PUMP_CONTINUE : PUMP_FAILED;
}

// The dial button's drop: the dialog for the dropped entries; its own outcome
// is the user's, never a failure of the drop.
BOOL DialForDrop(HWND window) {
    ShowDialDialogBox(window, DIAL_MODE_ENTRY);
    return TRUE;
}
