// The find assistant's conditions page (see find_conditions_page.h).
#include "kestrane/query/find_conditions_page.h"

#include <cctype>
#include <cstring>
#include <type_traits>

#include "kestrane/dbcore/query_items.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/query/condition_ops.h"
#include "kestrane/query/condition_page.h"
#include "kestrane/query/condition_text.h"
#include "kestrane/query/owned_page.h"
#include "kestrane/query/page_list_sheet.h"
#include "kestrane/query/sql_names.h"
#include "kestrane/query/stored_page_items.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/modules.h"
#include "kstrexpr/code.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/kernel/module.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kConditionsTemplate = 31018;
constexpr int32_t kConditionsTitle = 40031, kConditionsCaption = 40032;
constexpr int kConditionBuilderModule = 17;
constexpr uint32_t kConditionFieldFilter = 33600;
constexpr int32_t kFieldNameOptionFormula = 8, kFieldNameOptionBare = 2;
constexpr uint32_t kQualifiedNameOnly = 0xFFFFFFFFu;
constexpr int32_t kTreeOr = 1, kTreeAnd = 2;
constexpr int32_t kFontPoints = 8, kNormalWeight = 400, kBoldWeight = 700;

HWND &ConditionListWord() {
    static HWND control;
    return control;
}

AJoin *ConditionsJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

bool IsQuotedType(uint16_t type) { return type >= kFieldText && type <= kFieldMemo; }

// Whether text is one whole quoted literal: it starts and ends with an
// apostrophe and every apostrophe inside is doubled.
bool IsWholeLiteral(const std::string &text) {
    if (text.size() < 2 || text.front() != '\'' || text.back() != '\'')
        return false;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] != '\'')
            continue;
        if (i + 2 >= text.size() || text[i + 1] != '\'')
            return false;
        ++i;
    }
    return true;
}

std::string QuoteLiteral(const std::string &text) { return "'" + DoubleApostrophes(text) + "'"; }

// The typed text of a literal: the quotes off, doubled apostrophes single.
std::string UnquoteLiteral(const std::string &literal) {
    if (!IsWholeLiteral(literal))
        return literal;
    std::string out;
    for (size_t i = 1; i + 1 < literal.size(); ++i) {
        out += literal[i];
        if (literal[i] == '\'')
            ++i;
    }
    return out;
}

bool IsPlainWord(const std::string &text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+')
            return false;
    return true;
}

std::string Trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string FieldName(FieldID field, int32_t option) {
    char name[kFieldNameChars + 80] = {};
    if (JoinFieldDisplayName(ConditionsJoin(), field, name, sizeof name, option) < 0)
        return {};
    return name;
}

int32_t OperatorOfTreeKind(uint8_t kind) {
    // Tree kinds 3 "=", 4 "<>", 5 ">", 6 ">=", 7 "<", 8 "<=".
    static const int32_t kIndex[] = {0, 1, 4, 5, 2, 3};
    return kind >= 3 && kind <= 8 ? kIndex[kind - 3] : -1;
}

std::string ComboSelectionText(HWND combo) {
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    return at < 0 ? std::string() : GetItemText(combo, int32_t(at));
}

// An operand for insert slot of a row format: within the format's
// apostrophes (a text literal) its own apostrophes are doubled.
std::string QuotedOperand(const std::string &format, int slot, const std::string &value) {
    if (format.find("'%" + std::to_string(slot) + "'") == std::string::npos)
        return value;
    return DoubleApostrophes(value);
}

} // namespace

const char *const kConditionOperators[6] = {"=", "<>", "<", "<=", ">", ">="};

std::string ConditionValueText(const std::string &typed, uint16_t fieldType) {
    const std::string value = Trimmed(typed);
    if (IsQuotedType(fieldType))
        return IsWholeLiteral(value) ? value : QuoteLiteral(value);
    if (value.empty() || IsPlainWord(value) || IsWholeLiteral(value))
        return value;
    return QuoteLiteral(value);
}

HWND CurrentConditionListControl() { return ConditionListWord(); }

ConditionBuilderBinding::ConditionBuilderBinding() : module_(LoadHelperDll(kConditionBuilderModule)) {
    if (!module_)
        return;
    auto bind = [this](auto &entry, const char *name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(GetHelperProc(module_, name));
        return entry != nullptr;
    };
    bound_ = bind(create, "CondCreate") && bind(destroy, "CondDestroy") && bind(addRow, "CondAddRow") &&
             bind(finishRow, "CondFinishRow") && bind(currentRow, "CondCurrentRow") &&
             bind(deleteCurrentRow, "CondDeleteCurrentRow") && bind(firstRow, "CondFirstRow") &&
             bind(deleteRow, "CondDeleteRow") && bind(conditionText, "CondText") && bind(setRow, "CondSetRow") &&
             bind(getRow, "CondGetRow");
}

ConditionBuilderBinding::~ConditionBuilderBinding() {
    if (module_)
        FreeLibrary(module_);
}

FindConditionsPage::FindConditionsPage(APageListSheet *ownerSheet)
    : AQueryPage(kConditionsTemplate, FindConditionsPageProc, ownerSheet, kConditionsTitle, kConditionsCaption),
      binding_(std::make_unique<ConditionBuilderBinding>()) {
    if (!window)
        return;
    if (!binding_->Bound()) {
        DestroyWindow();
        return;
    }
    HDC screen = GetDC(HWND());
    const int height = -MulDiv(kFontPoints, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(HWND(), screen);
    normalFont_ = CreateFontA(height, 0, 0, 0, kNormalWeight, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Helv");
    boldFont_ = CreateFontA(height, 0, 0, 0, kBoldWeight, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Helv");
    HWND frame = GetDlgItem(window, kConditionsFrame);
    RECT r{};
    GetWindowRect(frame, &r);
    MapWindowPoints(HWND(), window, reinterpret_cast<POINT *>(&r), 2);
    ShowWindow(frame, SW_HIDE);
    control_ = binding_->create(window, normalFont_, boldFont_, &r);
    ConditionListWord() = control_;

    HWND operators = GetDlgItem(window, kConditionsOperator);
    for (const char *op : kConditionOperators)
        SendMessageA(operators, CB_ADDSTRING, 0, LPARAM(op));
    SendMessageA(operators, CB_SETCURSEL, 0, 0);
    SendDlgItemMessageA(window, kConditionsValue, EM_LIMITTEXT, kConditionsValueMax, 0);
    HWND tables = GetDlgItem(window, kConditionsTable);
    FillJoinTables(ConditionsJoin(), tables);
    SelectFoundSetTable(ConditionsJoin(), tables);
    FillFields();
    ClearPage();
}

FindConditionsPage::~FindConditionsPage() {
    if (control_ && binding_->Bound())
        binding_->destroy(control_);
    if (ConditionListWord() == control_)
        ConditionListWord() = HWND();
    if (normalFont_)
        DeleteObject(normalFont_);
    if (boldFont_)
        DeleteObject(boldFont_);
}

std::string FindConditionsPage::ConditionText() const {
    if (!control_)
        return {};
    char text[kstrcond::kConditionTextRoom] = {};
    return binding_->conditionText(control_, 2, text, sizeof text) < 0 ? std::string() : std::string(text);
}

bool FindConditionsPage::IsComplete() {
    const std::string text = ConditionText();
    CompiledExpressionRecord *compiled = nullptr;
    if (text.empty() || JoinCompileExpression(ConditionsJoin(), text.c_str(), 1, 0, &compiled) != 0)
        return false;
    FreeCompiledExpression(compiled);
    return true;
}

void *FindConditionsPage::ProducePart(int32_t kind) {
    const std::string text = ConditionText();
    if (kind == kPartQueryText || kind == kPartDescription)
        return text.empty() ? nullptr : NewTextBlock(text);
    if (kind != kPartStoredItem || !IsComplete())
        return nullptr;
    AQueryItem *item = NewQueryItem(kQueryFindConditions);
    if (item)
        item->text = text;
    return item;
}

void FindConditionsPage::FillFields() {
    HWND fields = GetDlgItem(window, kConditionsField);
    SendMessageA(fields, CB_RESETCONTENT, 0, 0);
    FillFieldsOfComboTable(ConditionsJoin(), window, kConditionsTable, kConditionsField, kConditionFieldFilter);
    SendMessageA(fields, CB_SETCURSEL, 0, 0);
    if (filling_)
        return;
    SetDlgItemTextA(window, kConditionsValue, "");
    UpdateConditionRow();
    if (owner)
        owner->UpdateButtons();
}

void FindConditionsPage::UpdateConditionRow() {
    if (filling_ || !control_)
        return;
    const kstrcond::RowHandle row = binding_->currentRow(control_);
    if (row == control_.Value())
        return;
    HWND fields = GetDlgItem(window, kConditionsField);
    const LRESULT at = SendMessageA(fields, CB_GETCURSEL, 0, 0);
    const FieldID field = at < 0 ? FieldID(0) : FieldID(SendMessageA(fields, CB_GETITEMDATA, WPARAM(at), 0));
    const std::string typed = PageItemText(window, kConditionsValue);
    const std::string value = ConditionValueText(typed, JoinGetFieldType(ConditionsJoin(), field));
    const LRESULT op = SendDlgItemMessageA(window, kConditionsOperator, CB_GETCURSEL, 0, 0);
    const kstrcond::RowRecord record{field, op < 0 ? 0 : int32_t(op), Trimmed(typed).empty() ? 0 : 1};
    const std::string table = ComboSelectionText(GetDlgItem(window, kConditionsTable));
    if (!binding_->setRow(row, FieldName(field, kFieldNameOptionFormula).c_str(), table.c_str(), value.c_str(), &record,
                          sizeof record))
        MessageBeep(MB_OK); // the conditions would not fit: the row stays as it was
}

void FindConditionsPage::FillFromCurrentRow() {
    if (!control_)
        return;
    const kstrcond::RowHandle row = binding_->currentRow(control_);
    if (row == control_.Value())
        return;
    char field[kstrcond::kRowNameRoom] = {}, table[kstrcond::kRowNameRoom] = {}, value[kstrcond::kRowValueRoom] = {};
    kstrcond::RowRecord record{};
    if (!binding_->getRow(row, field, table, value, &record, sizeof record))
        return;
    std::string tableName, fieldName;
    if (record.field == kQualifiedNameOnly) {
        const std::string qualified = field;
        const size_t point = qualified.rfind('.');
        tableName = point == std::string::npos ? std::string() : qualified.substr(0, point);
        fieldName = point == std::string::npos ? qualified : qualified.substr(point + 1);
    } else {
        const char *name = JoinGetTableName(ConditionsJoin(), FieldTable(record.field));
        tableName = name ? name : "";
        fieldName = FieldName(record.field, kFieldNameOptionBare);
    }
    filling_ = true;
    HWND tables = GetDlgItem(window, kConditionsTable);
    const LRESULT t = SendMessageA(tables, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(tableName.c_str()));
    if (t >= 0 && t != SendMessageA(tables, CB_GETCURSEL, 0, 0)) {
        SendMessageA(tables, CB_SETCURSEL, WPARAM(t), 0);
        FillFields();
    }
    HWND fields = GetDlgItem(window, kConditionsField);
    const LRESULT f = SendMessageA(fields, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(fieldName.c_str()));
    if (f >= 0)
        SendMessageA(fields, CB_SETCURSEL, WPARAM(f), 0);
    if (record.op >= 0 && record.op < 6)
        SendDlgItemMessageA(window, kConditionsOperator, CB_SETCURSEL, WPARAM(record.op), 0);
    std::string shown = record.hasValue ? std::string(value) : std::string();
    if (record.field != kQualifiedNameOnly && IsQuotedType(JoinGetFieldType(ConditionsJoin(), record.field)))
        shown = UnquoteLiteral(shown);
    SetDlgItemTextA(window, kConditionsValue, shown.c_str());
    filling_ = false;
}

void FindConditionsPage::AddEmptyRow(int32_t connector) {
    if (!control_)
        return;
    const kstrcond::RowRecord record{0, 0, 0};
    if (!binding_->addRow(control_, connector, "", "", "", &record, sizeof record))
        return;
    ++rowCount_;
    filling_ = true;
    SendDlgItemMessageA(window, kConditionsOperator, CB_SETCURSEL, 0, 0);
    SetDlgItemTextA(window, kConditionsValue, "");
    filling_ = false;
    UpdateConditionRow();
    if (owner)
        owner->UpdateButtons();
}

void FindConditionsPage::DeleteAllRows() {
    if (!control_)
        return;
    // Each deletion must shorten the list: a control that keeps a row ends
    // the loop instead of spinning.
    for (kstrcond::RowHandle row = binding_->firstRow(control_, 0), last = 0; row && row != last;
         last = row, row = binding_->firstRow(control_, 0))
        binding_->deleteRow(row);
    rowCount_ = 0;
}

void FindConditionsPage::ClearPage() {
    DeleteAllRows();
    filling_ = true;
    SendDlgItemMessageA(window, kConditionsTable, CB_SETCURSEL, 0, 0);
    FillFields();
    SendDlgItemMessageA(window, kConditionsOperator, CB_SETCURSEL, 0, 0);
    SetDlgItemTextA(window, kConditionsValue, "");
    filling_ = false;
    AddEmptyRow(kstrcond::kConnectorAnd);
}

void FindConditionsPage::DeleteCurrentRow() {
    if (!control_)
        return;
    binding_->deleteCurrentRow(control_);
    OnRowDeleted();
}

void FindConditionsPage::OnRowDeleted() {
    if (rowCount_ > 0)
        --rowCount_;
    if (!binding_->firstRow(control_, 0))
        ClearPage();
    else
        FillFromCurrentRow();
    if (owner)
        owner->UpdateButtons();
}

void FindConditionsPage::OnEdited(int id) {
    if (filling_)
        return;
    if (id == kConditionsTable) {
        FillFields();
        return;
    }
    if (id == kConditionsField) {
        filling_ = true;
        SetDlgItemTextA(window, kConditionsValue, "");
        filling_ = false;
    }
    UpdateConditionRow();
    if (owner)
        owner->UpdateButtons();
}

kstrcond::RowHandle FindConditionsPage::ConditionTreeToRows(const ExprTreeNode *node, int32_t connectorKind) {
    if (!node)
        return 0;
    const int32_t connector = connectorKind == kTreeAnd  ? kstrcond::kConnectorAnd
                              : connectorKind == kTreeOr ? kstrcond::kConnectorOr
                                                         : kstrcond::kConnectorAnd;
    const int32_t op = OperatorOfTreeKind(node->kind);
    if (op >= 0 && node->left && node->right) {
        const char *name = node->left->text ? node->left->text : "";
        const char *value = node->right->text ? node->right->text : "";
        FieldID field = 0;
        std::string shown = name;
        kstrcond::RowRecord record{kQualifiedNameOnly, op, 1};
        if (ResolveQualifiedFieldName(name, ConditionsJoin(), 1, &field) == 0) {
            record.field = field;
            shown = FieldName(field, kFieldNameOptionFormula);
        }
        const kstrcond::RowHandle row = binding_->addRow(control_, connector, shown.c_str(), kConditionOperators[op],
                                                         value, &record, sizeof record);
        if (row)
            ++rowCount_;
        return row;
    }
    if (node->kind == kTreeAnd || node->kind == kTreeOr) {
        const kstrcond::RowHandle left = ConditionTreeToRows(node->left, connectorKind);
        if (left)
            binding_->finishRow(left);
        return ConditionTreeToRows(node->right, node->kind);
    }
    // Anything else (a function, a field alone) stands as a row of its own.
    const kstrcond::RowHandle row =
        binding_->addRow(control_, connector, node->text ? node->text : "", "", "", nullptr, 0);
    if (row)
        ++rowCount_;
    return row;
}

int32_t FindConditionsPage::RestoreFrom(const AQueryItem *item) {
    if (const auto *list = dynamic_cast<const AConditionListItem *>(item); list && control_) {
        // The conditions of the find's condition pages.
        DeleteAllRows();
        AcquireOperatorTexts();
        std::vector<bool> done(list->conditions.size(), false);
        for (size_t i = 0; i < list->conditions.size(); ++i)
            if (!done[i])
                FillFromListCondition(*list, i, &done);
        ReleaseOperatorTexts();
        ShowRestoredRows();
        return 1;
    }
    if (!item || item->Tag() != kQueryFindConditions || !control_ || StoredItemRows(*item) == 0)
        return 0;
    CompiledExpressionRecord *compiled = nullptr;
    if (JoinCompileExpression(ConditionsJoin(), item->text.c_str(), 1, 0, &compiled) != 0)
        return 0;
    ExprTreeNode *tree = nullptr;
    const int32_t made = FormulaTree(compiled, ConditionsJoin(), &tree);
    FreeCompiledExpression(compiled);
    if (made != 0 || !tree)
        return 0;
    DeleteAllRows();
    ConditionTreeToRows(tree, tree->kind);
    exprDestroyTree(tree);
    if (rowCount_ == 0)
        ClearPage();
    FillFromCurrentRow();
    if (owner)
        owner->UpdateButtons();
    return 0;
}

size_t FindConditionsPage::FillFromRequestEntry(const std::vector<RequestFieldEntry> &entries, size_t index,
                                                bool nested) {
    if (!control_ || index >= entries.size())
        return index + 1;
    const RequestFieldEntry &entry = entries[index];
    const std::string name = FieldName(entry.field, kFieldNameOptionFormula);
    const std::string format = OperatorTextsOf(entry.op).sqlTemplate;
    size_t next = index + 1;
    for (size_t i = 0; i < entry.values.size(); ++i) {
        std::vector<std::string> inserts{name};
        inserts.insert(inserts.end(), entry.values[i].begin(), entry.values[i].end());
        const std::string text = FormatInserts(format, inserts);
        const int32_t connector = i == 0 && entry.kind == 1 ? kstrcond::kConnectorAnd : kstrcond::kConnectorOr;
        const kstrcond::RowHandle row = binding_->addRow(control_, connector, text.c_str(), "", "", nullptr, 0);
        if (!row)
            break; // the condition text is full
        ++rowCount_;
        if (nested)
            next = ShowNextRequestEntry(entries, index);
        binding_->finishRow(row);
    }
    return next;
}

size_t FindConditionsPage::ShowNextRequestEntry(const std::vector<RequestFieldEntry> &entries, size_t index) {
    const size_t next = index + 1;
    if (next >= entries.size())
        return next;
    return FillFromRequestEntry(entries, next, entries[next].kind == 2);
}

void FindConditionsPage::FillFromListCondition(const AConditionListItem &list, size_t index, std::vector<bool> *done) {
    (*done)[index] = true;
    const auto *c = dynamic_cast<const AFieldConditionItem *>(list.conditions[index].get());
    // A condition whose field is gone gives no rows.
    const std::string name = c ? FieldName(c->Field(), kFieldNameOptionFormula) : std::string();
    if (name.empty())
        return;
    const std::string format = OperatorTextsOf(c->operatorIndex).sqlTemplate;
    const size_t next = index + 1;
    for (size_t i = 0; i < c->firstOperands.size(); ++i) {
        std::vector<std::string> inserts{name, QuotedOperand(format, 2, c->firstOperands[i])};
        if (i < c->secondOperands.size() && !c->secondOperands[i].empty())
            inserts.push_back(QuotedOperand(format, 3, c->secondOperands[i]));
        const int32_t connector =
            i == 0 && c->connector == kConnectorAnd ? kstrcond::kConnectorAnd : kstrcond::kConnectorOr;
        const kstrcond::RowHandle row =
            binding_->addRow(control_, connector, FormatInserts(format, inserts).c_str(), "", "", nullptr, 0);
        if (!row)
            return; // the condition text is full
        ++rowCount_;
        const auto *following = next < list.conditions.size()
                                    ? dynamic_cast<const AConditionItemBase *>(list.conditions[next].get())
                                    : nullptr;
        if (following && !(*done)[next] && following->connector == kConnectorAnd)
            FillFromListCondition(list, next, done);
        binding_->finishRow(row);
    }
}

void FindConditionsPage::FillFromStoredRequest(const uint8_t *bytes, size_t length) {
    if (!control_)
        return;
    std::vector<RequestFieldEntry> entries;
    DeleteAllRows();
    if (ReadRequestFieldEntries(bytes, length, &entries)) {
        AcquireOperatorTexts();
        // An entry whose successor continues it shows that successor
        // under each of its values.
        for (size_t i = 0; i < entries.size();)
            i = FillFromRequestEntry(entries, i, i + 1 < entries.size() && entries[i + 1].kind == 2);
        ReleaseOperatorTexts();
    }
    ShowRestoredRows();
}

void FindConditionsPage::ShowRestoredRows() {
    if (rowCount_ == 0)
        ClearPage();
    else
        FillFromCurrentRow();
    if (owner)
        owner->UpdateButtons();
}

INT_PTR CALLBACK FindConditionsPageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_DRAWITEM || message == WM_MEASUREITEM) && wParam == WPARAM(kConditionsField))
        return HandleOwnerDraw(window, message, lParam) ? 1 : 0;
    auto *page = BoundPageOf<FindConditionsPage>(window);
    if (page && page->Control()) {
        if (message == WM_HSCROLL || message == WM_VSCROLL || message == 2501 || message == 2502)
            return SendMessageA(page->Control(), message, wParam, lParam);
        if (message == WM_COMMAND) {
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            if (HWND::FromValue(uint32_t(lParam)) == page->Control() &&
                (id == kstrcond::kCommandRowChosen || id == kstrcond::kCommandRowDeleted)) {
                if (id == kstrcond::kCommandRowDeleted)
                    page->OnRowDeleted();
                else
                    page->FillFromCurrentRow();
                return 1;
            }
            if ((id == kConditionsTable || id == kConditionsField || id == kConditionsOperator) &&
                code == CBN_SELCHANGE) {
                page->OnEdited(id);
                return 1;
            }
            if (id == kConditionsValue && code == EN_CHANGE) {
                page->OnEdited(id);
                return 1;
            }
            if (code == BN_CLICKED) {
                if (id == kConditionsAddAnd || id == kConditionsAddOr)
                    page->AddEmptyRow(id == kConditionsAddAnd ? kstrcond::kConnectorAnd : kstrcond::kConnectorOr);
                else if (id == kConditionsDelete)
                    page->DeleteCurrentRow();
                else if (id == kConditionsClear)
                    page->ClearPage();
                else
                    return SubDialogProc(window, message, wParam, lParam);
                return 1;
            }
        }
    }
    return SubDialogProc(window, message, wParam, lParam);
}
