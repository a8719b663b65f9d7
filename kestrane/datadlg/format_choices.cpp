// The ready choices of the display-format dialog.
#include "kestrane/datadlg/format_choices.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "kestrane/chrome/format_preview.h"
#include "kestrane/datadlg/formatcode.h"
#include "kestrane/dialogs/format_eval.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/resources.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr int32_t kClock24Suffix = 848;
constexpr int kSuffixRoom = 10; // at most 9 characters
constexpr int kSampleRoom = 100;
constexpr uint8_t kLocaleWholeFlags = 1, kLocaleDecimalFlags = 17;
constexpr uint8_t kClock12Flags = 1, kClock24Flags = 3;
constexpr uint8_t kFirstItemFlags = 17;
constexpr uint16_t kTimeValueType = 3;

void Append(char *picture, size_t room, const std::string &tail) {
    const size_t have = std::strlen(picture);
    if (have + 1 >= room)
        return;
    const size_t n = tail.size() < room - have - 1 ? tail.size() : room - have - 1;
    std::memcpy(picture + have, tail.data(), n);
    picture[have + n] = 0;
}

// The picture with its negative section by the locale's negative currency
// format.
std::string WithNegative(const std::string &p, int negative) {
    switch (negative) {
    case 0:
    case 4:
        return p + ";(" + p + ")";
    case 1:
    case 2:
    case 5:
    case 8:
    case 9:
        return p + ";-" + p;
    case 3:
    case 6:
    case 7:
    case 10:
        return p + ";" + p + "-";
    default:
        return p + ";" + p;
    }
}

void SetFlags(uint16_t kind, intptr_t choice, uint8_t flags) {
    if (FormatChoiceFlags().set)
        FormatChoiceFlags().set(kind, choice, flags);
}

void ResetFlags(uint16_t kind) {
    if (FormatChoiceFlags().reset)
        FormatChoiceFlags().reset(kind);
}

// Adds text to box with value, and its description to list with the same
// value.
void AddChoice(HWND box, HWND list, const char *text, const char *description, LPARAM value) {
    const LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, LPARAM(text));
    if (at >= 0)
        SendMessageA(box, CB_SETITEMDATA, WPARAM(at), value);
    const LRESULT d = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(description));
    if (d >= 0)
        SendMessageA(list, LB_SETITEMDATA, WPARAM(d), value);
}

std::string DialogText(HWND dialog, int id, int room) {
    char text[kSuffixRoom] = "";
    GetDlgItemTextA(dialog, id, text, room < kSuffixRoom ? room : kSuffixRoom);
    return text;
}

// The time format of style under the dialog's clock and texts, over time
// (a value record) into out; false when the format cannot be built.
bool TimeSample(HWND dialog, int style, const uint8_t *time, char *out) {
    uint8_t record[kFormatRecordSize] = {};
    const std::string a = DialogText(dialog, kSuffixFirstEdit, kSuffixRoom);
    const std::string b = DialogText(dialog, kSuffixSecondEdit, kSuffixRoom);
    const std::string sep = DialogText(dialog, kTimeSeparatorEdit, 2);
    const int flag = IsDlgButtonChecked(dialog, kClock24Radio) == BST_CHECKED ? 1 : 0;
    if (!BuildFormulaFromTemplate(record, style, flag, a.c_str(), b.c_str(), sep.c_str()))
        return false;
    int32_t length = kSampleRoom;
    out[0] = 0;
    EvaluateExpressionToText({kTimeValueType, 4}, record, time, &length, out);
    return true;
}

} // namespace

FormatChoiceFlagHooks &FormatChoiceFlags() {
    static FormatChoiceFlagHooks hooks;
    return hooks;
}

void AppendThousandsGroup(char *picture, size_t room) {
    const char sep = IntlSettings().Values().thousandsSeparator;
    Append(picture, room, std::string("#") + (sep ? std::string(1, sep) : std::string()) + "##0");
}

void AppendDecimalPlaces(char *picture, size_t room, int digits) {
    const char sep = IntlSettings().Values().decimalSeparator;
    Append(picture, room,
           (sep ? std::string(1, sep) : std::string()) + std::string(size_t(digits > 0 ? digits : 0), '0'));
}

void FillLocaleNumberPictures(HWND box, HWND list) {
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    const DriverIntlSettings &intl = IntlSettings().Values();
    char whole[kNumberPictureRoom] = "";
    AppendThousandsGroup(whole, sizeof whole);
    char decimals[kNumberPictureRoom];
    std::strcpy(decimals, whole);
    AppendDecimalPlaces(decimals, sizeof decimals, intl.currencyDigits);
    ResetFlags(kFormatNumberKindRadio);
    SetFlags(kFormatNumberKindRadio, 0, kFirstItemFlags);
    const char *pictures[] = {whole, decimals};
    const uint8_t flags[] = {kLocaleWholeFlags, kLocaleDecimalFlags};
    for (int i = 0; i < 2; ++i) {
        const std::string p = WithNegative(pictures[i], intl.negativeCurrency);
        const std::string description = LoadTextString(kLocalePictureDescription + i);
        AddChoice(box, list, p.c_str(), description.c_str(), i + 1);
        SetFlags(kFormatNumberKindRadio, i + 1, flags[i]);
    }
}

int LoadNumberPicture(int32_t id, char *buffer, int length) {
    if (!buffer || length <= 0)
        return 0;
    buffer[0] = 0;
    if (LoadResString(id, buffer, length) <= 0)
        return 0;
    const DriverIntlSettings &intl = IntlSettings().Values();
    for (char *p = buffer; *p; ++p) {
        if (*p == 'l')
            *p = IntlListSeparator();
        else if (*p == 'd')
            *p = intl.decimalSeparator;
        else if (*p == 't')
            *p = intl.thousandsSeparator;
    }
    return int(std::strlen(buffer));
}

bool AddResourceNumberPictures(HWND box, HWND list) {
    for (int i = 0; i < kNumberPictureCount; ++i) {
        char picture[kNumberPictureRoom];
        if (!LoadNumberPicture(kNumberPictureFirst + i, picture, sizeof picture))
            return false;
        const std::string description = LoadTextString(kNumberDescriptionFirst + i);
        const std::string flags = LoadTextString(kNumberFlagFirst + i);
        AddChoice(box, list, picture, description.c_str(), i + 3);
        SetFlags(kFormatNumberKindRadio, i + 3, uint8_t(std::strtoul(flags.c_str(), nullptr, 16)));
    }
    return true;
}

void ResetTimeSuffixes(HWND dialog, bool clock24) {
    const DriverIntlSettings &intl = IntlSettings().Values();
    const std::string first = " " + (clock24 ? LoadTextString(kClock24Suffix) : std::string(intl.amText));
    const std::string second = clock24 ? std::string(" ") : " " + std::string(intl.pmText);
    SetDlgItemTextA(dialog, kSuffixFirstEdit, first.c_str());
    SetDlgItemTextA(dialog, kSuffixSecondEdit, second.c_str());
}

void FillTimeStyleList(HWND dialog, const uint8_t *sampleTime) {
    HWND box = GetDlgItem(dialog, kTimeStyleBox);
    EnableWindow(GetDlgItem(dialog, kSuffixSecondEdit), IsDlgButtonChecked(dialog, kClock12Radio) == BST_CHECKED &&
                                                            IsDlgButtonChecked(dialog, kClock24Radio) != BST_CHECKED);
    const LRESULT selected = SendMessageA(box, CB_GETCURSEL, 0, 0);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    for (int style = 1; style <= 4; ++style) {
        char text[kSampleRoom];
        if (!TimeSample(dialog, style, sampleTime, text))
            break;
        const LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, LPARAM(text));
        if (at >= 0)
            SendMessageA(box, CB_SETITEMDATA, WPARAM(at), style);
    }
    SendMessageA(box, CB_SETCURSEL, WPARAM(selected), 0);
}

void FillTimeSampleList(HWND dialog) {
    HWND list = GetDlgItem(dialog, kTimeSampleList);
    const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    ResetFlags(kFormatTimeRadio);
    SetFlags(kFormatTimeRadio, 0, kFirstItemFlags);
    uint8_t fixed[kPreviewBufferSize] = {};
    SetTimePreviewValue(fixed);
    const bool startedOn24 = IsDlgButtonChecked(dialog, kClock24Radio) == BST_CHECKED;
    int entry = 0;
    for (const bool clock24 : {!startedOn24, startedOn24}) {
        CheckDlgButton(dialog, kClock24Radio, clock24 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kClock12Radio, clock24 ? BST_UNCHECKED : BST_CHECKED);
        ResetTimeSuffixes(dialog, clock24);
        for (int style = 1; style <= 4; ++style) {
            char text[kSampleRoom];
            if (!TimeSample(dialog, style, fixed, text))
                break;
            ++entry;
            const LPARAM value = LPARAM(uint32_t(entry) << 16 | uint32_t(style));
            const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, LPARAM(text));
            if (at >= 0)
                SendMessageA(list, LB_SETITEMDATA, WPARAM(at), value);
            SetFlags(kFormatTimeRadio, value, clock24 ? kClock24Flags : kClock12Flags);
        }
    }
    SendMessageA(list, LB_SETCURSEL, WPARAM(selected), 0);
}
