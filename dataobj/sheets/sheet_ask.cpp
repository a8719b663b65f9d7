// The sheet questions of the worksheet and workbook drivers: the host's
// callback (the library's dialogs unless the host installs its own) and the
// shared answer state.
#include "dataobj/sheets/wks_sheetask.h"

#include "dataobj/state/state.h"
#include "zvsqry01/types.h"

namespace dataobj {

namespace {

struct SheetAskState {
    SheetAskFn ask = SheetAskDialog;
    void *context = nullptr;
    SheetDialogState dialog{};
};

SheetAskState &Asker() {
    static SheetAskState state;
    return state;
}

int32_t Ask(SheetAskQuestion &q, SheetAskAnswer *a) {
    SheetAskState &s = Asker();
    q.resources = State().resourceLibrary;
    q.owner = State().host.parentWindow ? State().host.parentWindow() : HWND{};
    a->header = q.header ? 1 : 0;
    a->chosen = q.itemCount > 0 && q.items ? q.items[0].data : -1;
    switch (s.ask(&q, a, s.context)) {
    case SHEETASK_ANSWERED:
        a->header = a->header ? 1 : 0;
        return kDbOk;
    case SHEETASK_CANCELLED:
        return kDbDeclined;
    default:
        return kDbNoMemory;
    }
}

} // namespace

SheetDialogState &SheetDialog() { return Asker().dialog; }

void ClearSheetDialog() { Asker().dialog = SheetDialogState{}; }

int32_t AskHeaderQuestion() {
    SheetDialogState &d = SheetDialog();
    SheetAskQuestion q{};
    q.dialog = SHEETASK_HEADER_DIALOG;
    q.header = d.header;
    SheetAskAnswer a{};
    if (int32_t r = Ask(q, &a))
        return r;
    d.header = a.header;
    return kDbOk;
}

int32_t AskSheetQuestion(const SheetAskItem *items, uint32_t count) {
    SheetDialogState &d = SheetDialog();
    SheetAskQuestion q{};
    q.dialog = SHEETASK_SHEET_DIALOG;
    q.header = d.header;
    q.itemCount = items ? count : 0;
    q.items = items;
    SheetAskAnswer a{};
    if (int32_t r = Ask(q, &a))
        return r;
    // Only an entry that was offered counts as a choice.
    bool offered = false;
    for (uint32_t i = 0; i < q.itemCount && !offered; ++i)
        offered = items[i].data == a.chosen;
    if (!offered)
        return kDbDeclined;
    d.header = a.header;
    d.chosen = a.chosen;
    return kDbOk;
}

void SheetColumnLetters(uint32_t n, char *out) {
    n &= 0xFF;
    char *p = out;
    if (n / 26 != 0)
        *p++ = static_cast<char>('A' + n / 26 - 1);
    *p++ = static_cast<char>('A' + n % 26);
    *p = 0;
}

} // namespace dataobj

SheetAskFn XSetSheetAsk(SheetAskFn ask, void *context) {
    auto &s = dataobj::Asker();
    SheetAskFn before = s.ask;
    s.ask = ask ? ask : dataobj::SheetAskDialog;
    s.context = ask ? context : nullptr;
    return before;
}

int32_t XSheetAskDefault(const SheetAskQuestion *question, SheetAskAnswer *answer, void *) {
    if (!question || !answer)
        return SHEETASK_FAILED;
    if (question->dialog == SHEETASK_SHEET_DIALOG && (question->itemCount == 0 || !question->items))
        return SHEETASK_CANCELLED;
    return SHEETASK_ANSWERED;
}
