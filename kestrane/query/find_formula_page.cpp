// The find assistant's formula page (see find_formula_page.h).
#include "kestrane/query/find_formula_page.h"

#include <string>

#include "kestrane/dbcore/query_items.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/find/field_formula.h"
#include "kestrane/query/owned_page.h"
#include "kestrane/shell/appstate.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kFindFormulaTemplate = 31016;
constexpr int32_t kFindFormulaTitle = 40027, kFindFormulaCaption = 40028;

AJoin *FormulaPageJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

} // namespace

FindFormulaPage::FindFormulaPage(APageListSheet *ownerSheet)
    : AQueryPage(kFindFormulaTemplate, FindFormulaPageProc, ownerSheet, kFindFormulaTitle, kFindFormulaCaption) {
    if (window)
        Formula();
}

FindFormulaPage::~FindFormulaPage() = default;

AFormulaPage *FindFormulaPage::Formula() {
    join_ = FormulaPageJoin();
    if (formula_ || !window)
        return formula_.get();
    data_.joinCell = &join_;
    data_.formulaSlot = &slot_;
    data_.previousOption = nullptr;
    data_.scopeCell = &scope_;
    data_.standAlone = 0;
    data_.lockState = kFormulaUnlocked;
    formula_ = std::make_unique<AFormulaPage>(&data_, window);
    formula_->OnInitDialog(); // lists, picture; its load comes back through this page's procedure
    return formula_.get();
}

bool FindFormulaPage::PreTranslateMessage(MSG *msg) {
    if (formula_ && formula_->PreTranslateMessage(msg))
        return true;
    return AQueryPage::PreTranslateMessage(msg);
}

bool FindFormulaPage::IsComplete() {
    AFormulaPage *formula = Formula();
    if (!formula)
        return false;
    formula->CheckNow();
    return formula->compiles;
}

void *FindFormulaPage::ProducePart(int32_t kind) {
    if (!Formula())
        return nullptr;
    const std::string text = PageItemText(window, kFormulaEntry);
    if (kind == kPartQueryText || kind == kPartDescription)
        return NewTextBlock(text);
    if (kind != kPartStoredItem)
        return nullptr;
    AQueryItem *item = NewQueryItem(kQueryFindFormula);
    if (item)
        item->text = text;
    return item;
}

int32_t FindFormulaPage::RestoreFrom(const AQueryItem *item) {
    AFormulaPage *formula = Formula();
    if (!formula || !item || item->Tag() != kQueryFindFormula)
        return 0;
    HWND entry = GetDlgItem(window, kFormulaEntry);
    SetWindowTextA(entry, item->text.c_str());
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(kFormulaEntry, EN_CHANGE), LPARAM(entry));
    formula->CheckNow(); // the picture right at once, not after the typing pause
    return 1;
}

INT_PTR CALLBACK FindFormulaPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *page = BoundPageOf<FindFormulaPage>(window);
    AFormulaPage *formula = page ? page->FormulaIfMade() : nullptr;
    if (!formula)
        return SubDialogProc(window, message, wParam, lParam);
    return HandleOwnedPageMessage(formula, window, message, wParam, lParam);
}
