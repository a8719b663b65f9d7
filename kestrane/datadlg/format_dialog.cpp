// The display-format dialog.
#include "kestrane/datadlg/format_dialog.h"

#include <cstring>
#include <string>

#include "kestrane/datadlg/date_pattern.h"
#include "kestrane/datadlg/format_choices.h"
#include "kestrane/datadlg/format_kinds.h"
#include "kestrane/datadlg/formatcode.h"
#include "kestrane/dialogs/format_eval.h"
#include "kestrane/find/display_formats.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/find/field_formula.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/resources.h"
#include "kestrane/winmgr/helpers.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr int kCurrencyBox = 114;
constexpr int kCurrencyList = 151;
constexpr int kTextFormatFirst = 134; // 134-137: the four text formats
constexpr int kTextFormatCount = 4;
constexpr int32_t kNoFormatSample = 8951;
constexpr int kPictureRoom = 50;     // at most 49 characters
constexpr int kTextFormulaRoom = 99; // at most 98 characters
constexpr uint8_t kNoValue = 0x80;
constexpr uint16_t kFieldTypeNumber = 1u << 0, kFieldTypeText = 1u << 1, kFieldTypeDate = 1u << 2,
                   kFieldTypeTime = 1u << 3;
constexpr uint32_t kNumberValueType = 0, kDateValueType = 2;

FormatDialogState *StateOf(HWND dialog) {
    return reinterpret_cast<FormatDialogState *>(GetWindowLongPtrA(dialog, GWL_USERDATA));
}

void SendFormatCommand(HWND dialog, int id, int code = 0, LPARAM argument = 0) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), argument);
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

int CheckedKind(HWND dialog) {
    for (int id = kKindRadioNone; id <= kKindRadioText; ++id)
        if (Checked(dialog, id))
            return id;
    return 0;
}

void CheckKind(HWND dialog, int radio) { CheckRadioButton(dialog, kKindRadioNone, kKindRadioText, radio); }

std::string ItemText(HWND dialog, int id, int room) {
    std::string text(size_t(room), '\0');
    GetDlgItemTextA(dialog, id, text.data(), room);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The entry of description list whose value equals value; empty when none.
std::string DescriptionOf(HWND list, LPARAM value) {
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        if (SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0) != value)
            continue;
        const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, WPARAM(i), 0);
        std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text.data()));
        text.resize(std::strlen(text.c_str()));
        return text;
    }
    return {};
}

// The choice box of a kind and its description list; 0 when it has none.
int ChoiceBoxOf(int radio) {
    return radio == kKindRadioDate       ? int(kDatePatternBox)
           : radio == kKindRadioNumber   ? int(kNumberChoiceBox)
           : radio == kKindRadioCurrency ? kCurrencyBox
                                         : 0;
}
int DescriptionListOf(int box) {
    return box == kDatePatternBox    ? int(kDatePatternList)
           : box == kNumberChoiceBox ? int(kNumberDescriptionList)
           : box == kCurrencyBox     ? kCurrencyList
                                     : 0;
}

void ShowChoiceCodeText(HWND dialog);

// Code field 152 and description 153 from the box of the checked kind (its
// own edit change is not taken back into the box).
void ShowChoiceCode(HWND dialog, FormatDialogState *state) {
    state->showingCode = true;
    ShowChoiceCodeText(dialog);
    state->showingCode = false;
}

void ShowChoiceCodeText(HWND dialog) {
    const int radio = CheckedKind(dialog);
    if (radio == kKindRadioTime) {
        const std::string text = ItemText(dialog, kTimeStyleBox, kFormatSampleRoom);
        SetDlgItemTextA(dialog, kFormatCodeEdit, text.c_str());
        SetDlgItemTextA(dialog, kFormatCodeDescription, text.c_str());
        return;
    }
    const int box = ChoiceBoxOf(radio);
    if (!box) {
        SetDlgItemTextA(dialog, kFormatCodeEdit, "");
        SetDlgItemTextA(dialog, kFormatCodeDescription, "");
        return;
    }
    // Rewritten only when it differs, so that typing there keeps its place.
    const std::string code = ItemText(dialog, box, kFormatSampleRoom);
    if (code != ItemText(dialog, kFormatCodeEdit, kFormatSampleRoom))
        SetDlgItemTextA(dialog, kFormatCodeEdit, code.c_str());
    HWND boxWindow = GetDlgItem(dialog, box);
    const LRESULT at = SendMessageA(boxWindow, CB_GETCURSEL, 0, 0);
    const std::string description = at < 0 ? std::string()
                                           : DescriptionOf(GetDlgItem(dialog, DescriptionListOf(box)),
                                                           SendMessageA(boxWindow, CB_GETITEMDATA, WPARAM(at), 0));
    SetDlgItemTextA(dialog, kFormatCodeDescription, description.c_str());
}

// Enables (or disables and unchecks) a kind's group.
void EnableGroup(HWND dialog, int radio, const int *ids, size_t count, bool on) {
    EnableWindow(GetDlgItem(dialog, radio), on);
    if (!on)
        CheckDlgButton(dialog, radio, BST_UNCHECKED);
    for (size_t i = 0; i < count; ++i)
        EnableWindow(GetDlgItem(dialog, ids[i]), on);
}

void EnableKindGroups(HWND dialog, uint16_t kind) {
    static const int date[] = {120, 121, 122, 123, 125, 126, 127, 128, 129, 130, 131, kDatePatternBox};
    static const int time[] = {kTimeStyleBox,     kClock24Radio,   kClock12Radio,     kSuffixFirstEdit,
                               kSuffixSecondEdit, kTimeGroupLabel, kTimeSeparatorEdit};
    static const int number[] = {kNumberChoiceBox};
    static const int currency[] = {kCurrencyBox};
    static const int text[] = {kTextFormatBox};
    EnableGroup(dialog, kKindRadioDate, date, std::size(date), kind & (kFieldTypeText | kFieldTypeDate));
    EnableGroup(dialog, kKindRadioTime, time, std::size(time), kind & (kFieldTypeText | kFieldTypeTime));
    EnableGroup(dialog, kKindRadioNumber, number, std::size(number), kind & (kFieldTypeNumber | kFieldTypeText));
    EnableGroup(dialog, kKindRadioCurrency, currency, std::size(currency), kind & (kFieldTypeNumber | kFieldTypeText));
    EnableGroup(dialog, kKindRadioText, text, std::size(text), kind & kFieldTypeText);
}

// Selects the entry of the currency box whose value is currency; false
// when there is none.
bool SelectCurrency(HWND box, uint32_t currency) {
    const LRESULT count = SendMessageA(box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        if (uint32_t(SendMessageA(box, CB_GETITEMDATA, WPARAM(i), 0)) == currency) {
            SendMessageA(box, CB_SETCURSEL, WPARAM(i), 0);
            return true;
        }
    }
    return false;
}

// Selects the entry of box for the stored format (a currency by its
// identifier, else the first entry beginning with text) and sets the box's
// text to it.
void ShowPicture(HWND dialog, int box, const std::string &text, uint32_t currency) {
    HWND window = GetDlgItem(dialog, box);
    if (!currency || !SelectCurrency(window, currency)) {
        const LRESULT at = SendMessageA(window, CB_FINDSTRING, WPARAM(-1), LPARAM(text.c_str()));
        SendMessageA(window, CB_SETCURSEL, WPARAM(at), 0);
    }
    SetWindowTextA(window, text.c_str());
}

void DecodeStoredFormat(HWND dialog, FormatDialogState *state) {
    uint16_t offered = 1; // no format
    for (int id = kKindRadioDate; id <= kKindRadioText; ++id)
        if (IsWindowEnabled(GetDlgItem(dialog, id)))
            offered |= uint16_t(1u << (id - kKindRadioNone));
    const DecodedFormat d = DecodeDisplayFormat(state->format, offered);
    CheckKind(dialog, d.radio);
    switch (d.radio) {
    case kKindRadioDate:
        SetDatePatternControls(dialog, d.pattern.c_str(), d.patternInternal);
        CheckKind(dialog, kKindRadioDate);
        break;
    case kKindRadioTime:
        SendFormatCommand(dialog, kKindRadioTime);
        CheckRadioButton(dialog, kClock24Radio, kClock12Radio, d.clock24 ? kClock24Radio : kClock12Radio);
        SendFormatCommand(dialog, d.clock24 ? kClock24Radio : kClock12Radio);
        SetDlgItemTextA(dialog, kSuffixFirstEdit, (d.clock24 ? d.texts[1] : d.texts[0]).c_str());
        SetDlgItemTextA(dialog, kSuffixSecondEdit, d.clock24 ? "" : d.texts[1].c_str());
        SetDlgItemTextA(dialog, kTimeSeparatorEdit, d.texts[2].c_str());
        SendFormatCommand(dialog, kSuffixFirstEdit, EN_CHANGE);
        SendDlgItemMessageA(dialog, kTimeStyleBox, CB_SETCURSEL, WPARAM(d.timeStyle - 1), 0);
        SendFormatCommand(dialog, kTimeStyleBox, 0, 1);
        break;
    case kKindRadioNumber:
    case kKindRadioCurrency: {
        const int box = d.radio == kKindRadioCurrency ? kCurrencyBox : int(kNumberChoiceBox);
        SendFormatCommand(dialog, d.radio);
        ShowPicture(dialog, box, d.pattern, d.radio == kKindRadioCurrency ? d.currency : 0);
        SendFormatCommand(dialog, box, 0, 1);
        break;
    }
    case kKindRadioText:
        SendFormatCommand(dialog, kKindRadioText);
        SendDlgItemMessageA(dialog, kTextFormatBox, CB_SETCURSEL, WPARAM(d.textEntry), 0);
        SendFormatCommand(dialog, kTextFormatBox, 0, 1);
        break;
    default:
        SendFormatCommand(dialog, kKindRadioNone);
        break;
    }
}

// A choice box's current entry and the decimal places of its text, kept
// while the box is filled again (an instance loaded a second time).
struct KeptPicture {
    LRESULT at = CB_ERR;
    int decimals = 0;
};

KeptPicture KeepPicture(HWND dialog, int box) {
    KeptPicture kept;
    kept.at = SendDlgItemMessageA(dialog, box, CB_GETCURSEL, 0, 0);
    if (kept.at >= 0 && DisplayFormatDialogHooks().pictureDecimals)
        kept.decimals =
            DisplayFormatDialogHooks().pictureDecimals(dialog, box, ItemText(dialog, box, kPictureRoom).c_str());
    return kept;
}

// The kept decimal places put back into the box's text (only where the box
// had an entry before).
void RestorePicture(HWND dialog, int box, const KeptPicture &kept) {
    if (kept.at < 0 || !DisplayFormatDialogHooks().setPictureDecimals)
        return;
    char text[kFormatSampleRoom] = "";
    GetDlgItemTextA(dialog, box, text, kPictureRoom);
    DisplayFormatDialogHooks().setPictureDecimals(dialog, box, text, kept.decimals);
    SetDlgItemTextA(dialog, box, text);
}

void InitDisplayFormatDialog(HWND dialog, FormatDialogState *state) {
    state->dialog = dialog;
    SetWindowLongPtrA(dialog, GWL_USERDATA, LONG_PTR(state));
    state->filling = 1;
    // An instance loaded again keeps the entries of its picture boxes and
    // their decimal places (read before any box is filled: filling makes
    // other kinds current).
    const KeptPicture currency = KeepPicture(dialog, kCurrencyBox);
    const KeptPicture number = KeepPicture(dialog, kNumberChoiceBox);
    FillDateFormatControls(dialog);
    if (DisplayFormatDialogHooks().fillCurrencies) {
        const KeptPicture &kept = currency;
        const int at = DisplayFormatDialogHooks().fillCurrencies(dialog);
        SendDlgItemMessageA(dialog, kCurrencyBox, CB_SETCURSEL, WPARAM(kept.at >= 0 ? kept.at : at), 0);
        RestorePicture(dialog, kCurrencyBox, kept);
    }
    const DriverIntlSettings &intl = IntlSettings().Values();
    CheckRadioButton(dialog, kClock24Radio, kClock12Radio, intl.clock24 ? kClock24Radio : kClock12Radio);
    SendDlgItemMessageA(dialog, kSuffixFirstEdit, EM_LIMITTEXT, 9, 0);
    SendDlgItemMessageA(dialog, kSuffixSecondEdit, EM_LIMITTEXT, 9, 0);
    SendDlgItemMessageA(dialog, kTimeSeparatorEdit, EM_LIMITTEXT, 1, 0);
    ResetTimeSuffixes(dialog, intl.clock24 != 0);
    const char separator[2] = {intl.timeSeparator, 0};
    SetDlgItemTextA(dialog, kTimeSeparatorEdit, separator);
    FillTimeSampleList(dialog);
    FillTimeStyleList(dialog, state->sampleTime);
    SendDlgItemMessageA(dialog, kTimeStyleBox, CB_SETCURSEL, 1, 0);
    HWND numberBox = GetDlgItem(dialog, kNumberChoiceBox);
    HWND numberList = GetDlgItem(dialog, kNumberDescriptionList);
    FillLocaleNumberPictures(numberBox, numberList);
    bool complete = AddResourceNumberPictures(numberBox, numberList);
    SendMessageA(numberBox, CB_SETCURSEL, WPARAM(number.at), 0);
    RestorePicture(dialog, kNumberChoiceBox, number);
    SendDlgItemMessageA(dialog, kTextFormatBox, CB_RESETCONTENT, 0, 0);
    for (int i = 0; complete && i < kTextFormatCount; ++i) {
        const std::string text = LoadTextString(kTextFormatFirst + i);
        if (text.empty()) {
            complete = false;
            break;
        }
        const LRESULT at = SendDlgItemMessageA(dialog, kTextFormatBox, CB_ADDSTRING, 0, LPARAM(text.c_str()));
        SendDlgItemMessageA(dialog, kTextFormatBox, CB_SETITEMDATA, WPARAM(at), i);
    }
    if (complete)
        SendDlgItemMessageA(dialog, kTextFormatBox, CB_SETCURSEL, 0, 0);
    EnableKindGroups(dialog, state->kind);
    EnableWindow(GetDlgItem(dialog, kFormatFlagCheck), FormatFlagOffered(state->kind));
    CheckDlgButton(dialog, kFormatFlagCheck, (state->kind & kKindWordFlag) ? BST_CHECKED : BST_UNCHECKED);
    DecodeStoredFormat(dialog, state);
    state->filling = 0;
    UpdateFormatSample(state);
    ShowChoiceCode(dialog, state);
}

// A copy of the code field's text into the checked kind's box, then apply.
void TakeCodeField(HWND dialog, FormatDialogState *state) {
    const int box = ChoiceBoxOf(CheckedKind(dialog));
    if (!box)
        return;
    HWND window = GetDlgItem(dialog, box);
    const uint32_t currency = state && state->format ? kst::LoadLE32(state->format + 4) : 0;
    if (box == kCurrencyBox && currency)
        SelectCurrency(window, currency);
    SetWindowTextA(window, ItemText(dialog, kFormatCodeEdit, kFormatSampleRoom).c_str());
    SendFormatCommand(dialog, kFormatApplyCommand, 0, 1);
}

void ApplyOrOk(HWND dialog, FormatDialogState *state, bool ok) {
    const int radio = BuildDisplayFormatFromControls(dialog, state);
    if (!radio)
        return;
    // Bit 14 follows box 140 while the box is enabled (an apply before OK
    // has already replaced the incoming word).
    const bool flagOffered = IsWindowEnabled(GetDlgItem(dialog, kFormatFlagCheck));
    state->kind = KindWordAfterOk(radio, flagOffered ? uint16_t(kKindWordFlagOffered | 1) : uint16_t(0),
                                  Checked(dialog, kFormatFlagCheck));
    UpdateFormatSample(state);
    if (ok)
        ShowWindow(dialog, SW_HIDE);
    if (DisplayFormatDialogHooks().applyToSelection)
        DisplayFormatDialogHooks().applyToSelection(dialog);
    if (ok && state->modal)
        EndDialog(dialog, 1);
}

void Cancel(HWND dialog, FormatDialogState *state) {
    const int radio = CheckedKind(dialog);
    const int box = radio == kKindRadioTime   ? int(kTimeStyleBox)
                    : radio == kKindRadioDate ? int(kDayBox)
                                              : ChoiceBoxOf(radio);
    if (box) {
        HWND window = GetDlgItem(dialog, box);
        SendMessageA(window, CB_SETCURSEL, WPARAM(SendMessageA(window, CB_GETCURSEL, 0, 0)), 0);
    }
    ShowWindow(dialog, SW_HIDE);
    if (DisplayFormatDialogHooks().applyToSelection)
        DisplayFormatDialogHooks().applyToSelection(dialog);
    if (state->modal)
        EndDialog(dialog, 0);
}

void OnCommand(HWND dialog, FormatDialogState *state, int id, int code, LPARAM argument) {
    const bool chosen = code == CBN_SELCHANGE || code == CBN_EDITCHANGE || (code == 0 && argument == 1);
    switch (id) {
    case kKindRadioNone:
    case kKindRadioDate:
    case kKindRadioTime:
    case kKindRadioNumber:
    case kKindRadioCurrency:
    case kKindRadioText:
        if (!state->filling)
            UpdateFormatSample(state);
        return;
    case kTimeStyleBox:
        if (code == 0 && argument == 1) {
            CheckKind(dialog, kKindRadioTime);
            SendFormatCommand(dialog, kKindRadioTime);
        }
        return;
    case kNumberChoiceBox:
    case kCurrencyBox:
    case kDatePatternBox: {
        if (!chosen)
            return;
        const int radio = id == kNumberChoiceBox ? kKindRadioNumber
                          : id == kCurrencyBox   ? kKindRadioCurrency
                                                 : kKindRadioDate;
        CheckKind(dialog, radio);
        SendFormatCommand(dialog, radio);
        ShowChoiceCode(dialog, state);
        return;
    }
    case kTextFormatBox:
        if (chosen) {
            CheckKind(dialog, kKindRadioText);
            SendFormatCommand(dialog, kKindRadioText);
        }
        return;
    case kClock24Radio:
    case kClock12Radio:
        if (code == BN_CLICKED) {
            ResetTimeSuffixes(dialog, id == kClock24Radio);
            OnCommand(dialog, state, kSuffixFirstEdit, EN_CHANGE, 0);
        }
        return;
    case kSuffixFirstEdit:
    case kSuffixSecondEdit:
    case kTimeSeparatorEdit:
        if (code == EN_CHANGE) {
            FillTimeStyleList(dialog, state->sampleTime);
            CheckKind(dialog, kKindRadioTime);
            SendFormatCommand(dialog, kKindRadioTime);
        }
        return;
    case kDatePatternMode:
        ShowDatePartControls(dialog, false);
        CheckKind(dialog, kKindRadioDate);
        SendFormatCommand(dialog, kKindRadioDate);
        return;
    case kWeekdayBox:
    case kMonthBox:
    case kDayBox:
    case kYearBox:
        if (code == CBN_SELCHANGE) {
            CheckKind(dialog, kKindRadioDate);
            SendFormatCommand(dialog, kKindRadioDate);
        }
        return;
    case kWeekdaySeparator:
    case kWeekdaySeparator + 1:
    case kWeekdaySeparator + 2:
        if (code == EN_CHANGE) {
            CheckKind(dialog, kKindRadioDate);
            SendFormatCommand(dialog, kKindRadioDate);
        }
        return;
    case kFormatCodeEdit:
        if (code == EN_CHANGE && !state->filling && !state->showingCode)
            TakeCodeField(dialog, state);
        return;
    case IDOK:
    case kFormatApplyCommand:
        ApplyOrOk(dialog, state, id == IDOK);
        return;
    case IDCANCEL:
        Cancel(dialog, state);
        return;
    default:
        return;
    }
}

// The format of the controls built into a copy (the edited record stays).
bool BuildIntoCopy(HWND dialog, const FormatDialogState *state, uint8_t *record) {
    FormatDialogState copy = *state;
    if (state->format)
        std::memcpy(record, state->format, kFormatRecordSize);
    copy.format = record;
    return BuildDisplayFormatFromControls(dialog, &copy) != 0;
}

} // namespace

FormatDialogHooks &DisplayFormatDialogHooks() {
    static FormatDialogHooks hooks;
    return hooks;
}

INT_PTR RunDisplayFormatDialog(uint8_t *record, FormatKindWord *kindWord) {
    if (!record || !kindWord)
        return -1;
    FormatDialogState state;
    state.format = record;
    state.kind = *kindWord;
    state.modal = true;
    FillFormatDialogSamples(&state);
    const INT_PTR result = RunModalDialogBoxParam(AppState().languageModule, MAKEINTRESOURCEA(kDisplayFormatDialog),
                                                  GetMessageParentWindow(), DisplayFormatDlgProc, LPARAM(&state));
    *kindWord = state.kind;
    return result;
}

void FillFormatDialogSamples(FormatDialogState *state) {
    if (!state)
        return;
    const struct {
        const CompiledExpressionRecord *formula;
        uint8_t *sample;
    } samples[] = {{CurrentDateFormula(), state->sampleDate}, {CurrentTimeFormula(), state->sampleTime}};
    for (const auto &s : samples) {
        ExprResult result{};
        if (!s.formula || EvalFieldFormula(s.formula, nullptr, &result) != 0 || result.blank || !result.value ||
            result.size <= 0 || result.size >= kFormatSampleRoom) {
            s.sample[0] = kNoValue;
            continue;
        }
        s.sample[0] = 0;
        std::memcpy(s.sample + 1, result.value, size_t(result.size));
    }
}

HWND LoadModelessFormatDialog(HWND dialog, HWND owner, FormatDialogState *state, DLGPROC procedure) {
    if (!state)
        return HWND();
    if (!procedure)
        procedure = DisplayFormatDlgProc;
    state->modal = false;
    if (dialog && IsWindow(dialog)) {
        procedure(dialog, WM_INITDIALOG, 0, LPARAM(state));
        return dialog;
    }
    // The template has no visible style: the instance stays hidden.
    return CreateDialogFromResource(AppState().languageModule, MAKEINTRESOURCEA(kDisplayFormatDialog), owner, procedure,
                                    LPARAM(state));
}

INT_PTR CALLBACK DisplayFormatDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FormatDialogState *state = StateOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        if (!lParam)
            return 0;
        InitDisplayFormatDialog(dialog, reinterpret_cast<FormatDialogState *>(lParam));
        return 1;
    case WM_COMMAND:
        if (state)
            OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam), lParam);
        return state ? 1 : 0;
    case WM_PAINT:
        if (state)
            UpdateFormatSample(state);
        return 0;
    case WM_DESTROY:
        SetWindowLongPtrA(dialog, GWL_USERDATA, 0);
        return 0;
    default:
        return 0;
    }
}

int BuildDisplayFormatFromControls(HWND dialog, FormatDialogState *state) {
    if (!state || !state->format)
        return 0;
    uint8_t *record = state->format;
    kst::StoreLE32(record + 4, 0);
    const int radio = CheckedKind(dialog);
    switch (radio) {
    case kKindRadioNone:
        kst::StoreLE16(record, 0);
        return radio;
    case kKindRadioDate:
        BuildDateFormat(dialog, record);
        return radio;
    case kKindRadioTime: {
        std::string a = ItemText(dialog, kSuffixFirstEdit, 10), b = ItemText(dialog, kSuffixSecondEdit, 10);
        const std::string sep = ItemText(dialog, kTimeSeparatorEdit, 2);
        if (a.empty())
            a = " ";
        if (b.empty())
            b = " ";
        const LRESULT style = SendDlgItemMessageA(dialog, kTimeStyleBox, CB_GETCURSEL, 0, 0);
        const int flag = Checked(dialog, kClock24Radio) ? 1 : 0;
        return BuildFormulaFromTemplate(record, int32_t(style + 1), flag, a.c_str(), b.c_str(), sep.c_str()) ? radio
                                                                                                             : 0;
    }
    case kKindRadioNumber:
    case kKindRadioCurrency: {
        const int box = radio == kKindRadioCurrency ? kCurrencyBox : int(kNumberChoiceBox);
        const std::string picture = ItemText(dialog, box, kPictureRoom);
        if (!CompileFormulaWithArgument(kFormulaNumber, record, picture.c_str()))
            return 0;
        if (radio == kKindRadioCurrency) {
            const LRESULT at = SendDlgItemMessageA(dialog, kCurrencyBox, CB_GETCURSEL, 0, 0);
            const LRESULT currency =
                at < 0 ? 0 : SendDlgItemMessageA(dialog, kCurrencyBox, CB_GETITEMDATA, WPARAM(at), 0);
            kst::StoreLE32(record + 4, uint32_t(currency));
        }
        return radio;
    }
    case kKindRadioText: {
        const LRESULT at = SendDlgItemMessageA(dialog, kTextFormatBox, CB_GETCURSEL, 0, 0);
        char formula[kTextFormulaRoom] = "";
        if (at < 0 || !LoadStringWithListSeparator(kFormulaUpper + int32_t(at), formula, sizeof formula))
            return 0;
        CompileFormulaText(formula, record);
        return radio;
    }
    default:
        return 0;
    }
}

void UpdateFormatSample(FormatDialogState *state) {
    if (!state || state->filling || !state->dialog)
        return;
    HWND dialog = state->dialog;
    std::string text;
    const int radio = CheckedKind(dialog);
    switch (radio) {
    case kKindRadioNone:
        text = LoadTextString(kNoFormatSample);
        break;
    case kKindRadioTime:
        text = ItemText(dialog, kTimeStyleBox, kFormatSampleRoom);
        break;
    case kKindRadioText:
        text = ItemText(dialog, kTextFormatBox, kFormatSampleRoom);
        break;
    case kKindRadioDate:
    case kKindRadioNumber:
    case kKindRadioCurrency: {
        uint8_t record[kFormatRecordSize] = {};
        if (!BuildIntoCopy(dialog, state, record))
            break;
        char out[kFormatSampleRoom] = "";
        int32_t length = sizeof out;
        if (radio == kKindRadioDate) {
            EvaluateExpressionToText({kDateValueType, 4}, record, state->sampleDate, &length, out);
        } else {
            const std::string picture =
                ItemText(dialog, radio == kKindRadioCurrency ? kCurrencyBox : int(kNumberChoiceBox), kPictureRoom);
            uint8_t value[1 + sizeof(double)] = {};
            const double number = SampleNumberFromPicture(picture.c_str(), IntlSettings().Values().decimalSeparator);
            std::memcpy(value + 1, &number, sizeof number);
            EvaluateExpressionToText({kNumberValueType, 8}, record, value, &length, out);
        }
        text = out;
        break;
    }
    default:
        break;
    }
    SetDlgItemTextA(dialog, kFormatSampleText, text.c_str());
}

void UpdateFormatSampleOfDialog(HWND dialog) { UpdateFormatSample(StateOf(dialog)); }

int32_t EditDisplayFormat(AJoin *join, uint16_t *number, uint16_t format, FormatKindWord *kindWord) {
    if (!join || !number || !kindWord)
        return 0;
    uint8_t record[kFormatRecordSize] = {};
    const uint8_t *old = JoinDisplayFormat(join, format & kDisplayFormatMax);
    if (old)
        std::memcpy(record, old, kst::LoadLE16(old) <= kFormatRecordSize ? kst::LoadLE16(old) : kFormatRecordSize);
    if (RunDisplayFormatDialog(record, kindWord) != 1)
        return 0;
    const uint16_t length = kst::LoadLE16(record);
    if (old ? DisplayFormatsEqual(old, record) : length == 0)
        return 0;
    if (length == 0) {
        *number = 0;
        return 1;
    }
    const uint16_t added = JoinAddDisplayFormat(join, record);
    if (!added)
        return 0;
    *number = added;
    return 1;
}
