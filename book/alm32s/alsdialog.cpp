// The entry dialog of a list-of-entries type: the type's template from the
// library's module, one edit control per dialog field. OK stores the entry
// through the book (event 5474, which the engine answers by writing it) and
// turns to it (event 5452); a failed store shows its error and leaves the
// dialog open.
#include <algorithm>
#include <cstring>
#include <vector>

#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "book/alm32s/alslist.h"
#include "platform/res/resource.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int kTextLimit = kAlsTextLimit;
constexpr size_t kTextSize = kTextLimit + 1;
constexpr size_t kCaptionSize = 80;

struct DialogState {
    HWND window;
    PSECTIONINST section;
    const AlsListType *type;
    MEMREC *record; // the entry edited, or null for a new one
    HWND dialog;
};

// The dialogs open now (each one modal; a list in case one opens another).
std::vector<DialogState *> &Open() {
    static std::vector<DialogState *> open;
    return open;
}

DialogState *Find(HWND dialog) {
    for (DialogState *s : Open())
        if (s->dialog == dialog)
            return s;
    return nullptr;
}

uint16_t FormOf(const AlsListType *type, MEMREC *record) {
    const void *value = record && type->secondForm ? RsGetField(record, type->formField) : nullptr;
    uint16_t form = 0;
    if (value && RsGetFieldSize(record, type->formField) == static_cast<int32_t>(sizeof form))
        std::memcpy(&form, value, sizeof form);
    return form == 1 ? 1 : 0;
}

uint32_t FieldOf(const AlsListType *type, const AlsDialogField &f, uint16_t form) {
    return f.addressPart && form == 1 ? f.field + type->secondForm : f.field;
}

void Fill(DialogState *s) {
    char caption[kCaptionSize] = "";
    if (LoadStringA(AlsModule(), s->type->dialogCaption + (s->record ? 1 : 0), caption, sizeof caption) > 0)
        SetWindowTextA(s->dialog, caption);
    uint16_t form = FormOf(s->type, s->record);
    for (uint32_t i = 0; i < s->type->dialogFieldCount; ++i) {
        const AlsDialogField &f = s->type->dialogFields[i];
        SendDlgItemMessageA(s->dialog, f.control, EM_LIMITTEXT, kTextLimit, 0);
        char text[kTextSize] = "";
        DATETIME date{};
        if (s->record && !f.date)
            AlsFieldText(s->record, FieldOf(s->type, f, form), text, sizeof text);
        else if (s->record && AlsFieldDate(s->record, f.field, &date))
            PlFormatDate(&date, text, nullptr, PL_FORMAT_SHORT_DATE, sizeof text);
        SetDlgItemTextA(s->dialog, f.control, text);
    }
}

// The dialog's texts into the record, in the form the dialog asks for (the
// other form's address fields are cleared).
bool Collect(DialogState *s, MEMREC *record) {
    const AlsListType *type = s->type;
    uint16_t form = type->secondForm && type->chooseForm ? type->chooseForm(s->dialog) : 0;
    for (uint32_t i = 0; i < type->dialogFieldCount; ++i) {
        const AlsDialogField &f = type->dialogFields[i];
        char text[kTextSize] = "";
        GetDlgItemTextA(s->dialog, f.control, text, sizeof text);
        PlTidyText(text);
        if (f.date) {
            // A date is required: a text that is no date keeps the dialog open.
            DATETIME date{};
            if (!PlParseDate(text, &date, PL_PARSE_DATE_ONLY))
                return PlReportError(RS_ERROR_BAD_ARGUMENT, text) != 0;
            if (!RsSetField(record, f.field, &date, sizeof date))
                return false;
            continue;
        }
        if (!RsSetField(record, FieldOf(type, f, form), text[0] ? text : nullptr, -1))
            return false;
        if (f.addressPart && type->secondForm && !RsSetField(record, FieldOf(type, f, form ? 0 : 1), nullptr, 0))
            return false;
    }
    return !type->secondForm || RsSetField(record, type->formField, &form, 1);
}

bool Store(DialogState *s) {
    MEMREC *record = s->record ? s->record : RsNewRecord(s->section->mainTable);
    if (!record || record == RS_FAILED_RECORD)
        return record ? false : PlReportError(RS_ERROR_FAILED, "entry") != 0;
    bool ok = Collect(s, record) && AlsStoreEntry(s->window, record) && AlsShowEntry(s->window, s->section, record);
    if (!s->record)
        RsReleaseRecord(record, 0);
    return ok;
}

INT_PTR CALLBACK EntryDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto *s = reinterpret_cast<DialogState *>(lParam);
        s->dialog = dialog;
        Fill(s);
        return TRUE;
    }
    DialogState *s = Find(dialog);
    if (!s || message != WM_COMMAND)
        return FALSE;
    return AlsEntryDialogCommand(dialog, LOWORD(wParam), [s] { return Store(s); });
}

} // namespace

bool AlsStoreEntry(HWND window, MEMREC *record) {
    RECORDADDREQUEST add{};
    add.record = record;
    int32_t stored = PumpRaiseObjectEvent(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add), nullptr, nullptr);
    // Nobody stored it: the record is not of a section the engine shows.
    if (stored == PUMP_CONTINUE)
        PlReportError(RS_ERROR_FAILED, "entry");
    return stored == PUMP_HANDLED;
}

bool AlsShowEntry(HWND window, PSECTIONINST section, MEMREC *record) {
    SHOWENTRYREQUEST show{section, reinterpret_cast<uintptr_t>(record), 0};
    return PumpRaiseObjectEvent(window, BE_SHOWENTRY, 0, reinterpret_cast<LPARAM>(&show), nullptr, nullptr) !=
           PUMP_FAILED;
}

BOOL AlsEntryDialogCommand(HWND dialog, UINT command, const std::function<bool()> &store) {
    switch (command) {
    case IDOK:
        if (store())
            EndDialog(dialog, IDOK);
        else
            PlShowPendingError(dialog);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR AlsRunEntryDialog(HWND window, PSECTIONINST section, const AlsListType *type, MEMREC *record) {
    if (!section->mainTable || section->mainTable == RS_FAILED_TABLE) {
        PlReportError(RS_ERROR_BAD_ARGUMENT, "entries");
        return -1;
    }
    DialogState state{window, section, type, record, HWND()};
    Open().push_back(&state);
    INT_PTR answer = DialogBoxParamA(AlsModule(), type->dialog, window, EntryDlgProc, reinterpret_cast<LPARAM>(&state));
    auto &open = Open();
    open.erase(std::remove(open.begin(), open.end(), &state), open.end());
    return answer;
}
