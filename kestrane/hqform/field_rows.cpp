// The field-definition dialog's rows: the grid's cells, committing a row to
// the join clone, and the handlers of what the user does in the dialog
// (see field_definition.h).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kestrane/dbcore/join_host.h"
#include "kestrane/datadlg/exportdlg.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/find/owner_refs.h"
#include "kestrane/dialogs/field_lists.h"
#include "kestrane/find/default_values.h"
#include "kestrane/find/field_formula.h"
#include "kestrane/find/field_validation.h"
#include "kestrane/grid/window/grid_window.h"
#include "kestrane/hqform/field_definition.h"
#include "kestrane/hqform/field_option_text.h"
#include "kestrane/hqform/field_order.h"
#include "kestrane/hqform/template_fields.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/driverinfo.h"
#include "zvsqry01/xapi.h"

namespace {

// Messages.
constexpr int32_t kMsgNameMissing = -9883, kMsgCalcLinkedType = -9873, kMsgLinkedType = -9871;
constexpr int32_t kMsgTypeNotOffered = -9862, kMsgReadOnlyTable = -9904, kMsgTableUnchangeable = -9881;
constexpr int32_t kMsgOnlyTextOrMemo = -9839, kMsgOnlyMemoOrPicture = -9838;
constexpr int32_t kMsgBadName = 32869, kMsgDuplicateName = 33380, kMsgFieldLimit = 32874;
constexpr int32_t kMsgKeyType = 32879, kMsgKeyLength = 32880, kMsgKeyDecimals = 32881, kMsgKeyDelete = 32882;
constexpr int32_t kMsgLinkedDelete = 32883, kMsgLinkedKind = 32884, kMsgLoseNumbers = 32885, kMsgLoseData = 32886;
constexpr int32_t kMsgConfirmDelete = 32887, kMsgReplaceFields = 33510;
constexpr int32_t kMsgBadSize = 33197, kMsgTooManyDecimals = 33198;
constexpr int32_t kStatusBadSize = -5016, kStatusTooManyDecimals = -5017;
constexpr int32_t kTextFieldCount = 9525, kTextOneField = 9544;
constexpr int32_t kCapabilityAlterFields = 9;
constexpr uint16_t kServerDriverKind = 256; // driver kinds from here on are servers
constexpr uint16_t kOptionFlagMask = 0x3BFF, kPictureRestrictedFlag = 0x0400, kNoRangeFlags = 0xC000;
constexpr uint16_t kLinkMark = kFieldFlagLinked; // the field takes part in a link (flag word)
constexpr size_t kDefNameRoom = 67;              // a name cell read
constexpr int32_t kDefaultTextLength = 10, kDefaultDecimals = 2;
constexpr uint32_t kCountAllFields = 0, kCountLimitFilter = 640;
constexpr int32_t kTypeNameRoom = 30, kCellRoom = 512;
constexpr uint8_t kDescriptorReadOnly = 0x80;
constexpr uint8_t kAttributeOnlyTextOrMemo = 0x04, kAttributeOnlyMemoOrPicture = 0x02;

// The type-name ids of the data types 0-6.
constexpr int32_t kDataTypeIds[] = {kTypeIdNumber, kTypeIdText,    kTypeIdDate,   kTypeIdTime,
                                    kTypeIdMemo,   kTypeIdBoolean, kTypeIdPicture};

bool IsDataType(int32_t typeId) {
    return typeId >= kTypeIdNumber && typeId <= kTypeIdPicture && typeId != kTypeIdCalculated;
}
// Types a linked field may not become.
bool IsLinkBreakingType(int32_t typeId) { return typeId >= kTypeIdBoolean && typeId <= kTypeIdVariable; }

// A cell's text refused through the central error report: the message
// (its first argument the text); the driver's status travels beside it.
void ReportCellText(int32_t status, int32_t message, const std::string &text) {
    DbErrorRecord report;
    report.code = message;
    report.messageId = status;
    report.fieldName = text.c_str();
    report.texts[0] = text.c_str();
    ReportDbError(&report);
}

bool ConfirmLoss(int32_t message) {
    return ShowMessageById(message, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDOK;
}

} // namespace

// ---- cells

LRESULT AFieldDefinitionDialog::Grid(UINT message, WPARAM wParam, LPARAM lParam) const {
    return state->grid ? SendMessageA(state->grid, message, wParam, lParam) : 0;
}

int32_t AFieldDefinitionDialog::RowCount() const { return int32_t(Grid(kGwCount, 0)); }

std::string AFieldDefinitionDialog::Cell(int32_t column, int32_t row) const {
    std::string text;
    Grid(kGwGetText, GridMakeLong(column, row), LPARAM(&text));
    return text;
}

uint32_t AFieldDefinitionDialog::CellData(int32_t column, int32_t row) const {
    if (row < 0 || row >= RowCount())
        return 0;
    const LRESULT c = Grid(kGwColumn, WPARAM(-2)), r = Grid(kGwRow, WPARAM(-2));
    Grid(kGwColumn, WPARAM(column), 1);
    Grid(kGwRow, WPARAM(row), 1);
    const uint32_t value = uint32_t(Grid(kGwGetData));
    Grid(kGwColumn, WPARAM(c), 1);
    Grid(kGwRow, WPARAM(r), 1);
    return value;
}

void AFieldDefinitionDialog::SetCell(int32_t column, int32_t row, const std::string &text) {
    const LRESULT c = Grid(kGwColumn, WPARAM(-2)), r = Grid(kGwRow, WPARAM(-2));
    Grid(kGwColumn, WPARAM(column), 1);
    Grid(kGwRow, WPARAM(row), 1);
    std::string cut = text.substr(0, kCellRoom);
    Grid(kGwSetText, 0, LPARAM(cut.c_str()));
    Grid(kGwColumn, WPARAM(c), 1);
    Grid(kGwRow, WPARAM(r), 1);
}

void AFieldDefinitionDialog::SetCellData(int32_t column, int32_t row, uint32_t value) {
    const LRESULT c = Grid(kGwColumn, WPARAM(-2)), r = Grid(kGwRow, WPARAM(-2));
    Grid(kGwColumn, WPARAM(column), 1);
    Grid(kGwRow, WPARAM(row), 1);
    Grid(kGwSetData, 0, LPARAM(value));
    Grid(kGwColumn, WPARAM(c), 1);
    Grid(kGwRow, WPARAM(r), 1);
}

void AFieldDefinitionDialog::GoToCell(int32_t column, int32_t row, bool show) {
    Grid(kGwRow, WPARAM(row), 1);
    Grid(kGwColumn, WPARAM(column), 1);
    if (show)
        Grid(kGwShowCurrent);
}

const DriverInfo *AFieldDefinitionDialog::ShownDriver() const {
    const ATableDescriptor *t = ShownTable() ? JoinGetTable(params->join, ShownTable()) : nullptr;
    const JoinHostHooks &hooks = JoinHooks();
    if (!t || !hooks.drivers || t->driverIndex < 0 || t->driverIndex >= hooks.driverCount)
        return nullptr;
    return &hooks.drivers[t->driverIndex];
}

std::string AFieldDefinitionDialog::TypeName(int32_t typeId) const {
    std::string name = LoadTextString(typeId);
    return name.substr(0, kTypeNameRoom);
}

bool AFieldDefinitionDialog::TableReadOnly(TableID table) const {
    const ATableDescriptor *t = JoinGetTable(params->join, table);
    return t && (t->readOnly || (t->flagByte & kDescriptorReadOnly));
}

bool AFieldDefinitionDialog::NamesNeedConversion() const {
    // The program's character set decides; the stored tables keep ANSI
    // names unless the program runs on the OEM set.
    return !UsesAnsiCharSet();
}

void AFieldDefinitionDialog::FillFieldTypeCombo() {
    HWND combo = typeList;
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    const DriverInfo *driver = ShownDriver();
    std::vector<int32_t> ids = {kTypeIdCalculated, kTypeIdVariable};
    for (uint32_t type = 0; type < std::size(kDataTypeIds); ++type)
        if (!driver || driver->types[type].supported)
            ids.push_back(kDataTypeIds[type]);
    for (int32_t id : ids) {
        const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(TypeName(id).c_str()));
        if (at >= 0)
            SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(id));
    }
}

std::string AFieldDefinitionDialog::SizeTextOf(const AFieldEntry *entry) const {
    const DriverInfo *driver = ShownDriver();
    if (!entry || !driver)
        return state->sizePlaceholder;
    const bool noSizes = driver->kind == kDriverKindNoSizesA || driver->kind == kDriverKindNoSizesB;
    const uint32_t type = entry->desc.type;
    const bool number = type == kFieldNumber;
    if (noSizes || (type != kFieldText && !number) ||
        (number && (entry->desc.decimals < 0 || driver->types[kFieldNumber].maxLength == kDriverNoLimit)))
        return state->sizePlaceholder;
    std::string text = std::to_string(entry->desc.width);
    if (number && driver->types[kFieldNumber].maxDecimals != kDriverNoLimit)
        text += IntlDecimalSeparator() + std::to_string(entry->desc.decimals);
    return text;
}

void AFieldDefinitionDialog::AppendEmptyRow() {
    const LRESULT c = Grid(kGwColumn, WPARAM(-2)), r = Grid(kGwRow, WPARAM(-2));
    Grid(kGwAddRow, 0, 1);
    Grid(kGwColumn, WPARAM(c), 1);
    Grid(kGwRow, WPARAM(r < 0 ? 0 : r), 1);
}

void AFieldDefinitionDialog::AppendFieldRow(FieldID field) {
    AJoin *join = params->join;
    const AFieldEntry *entry = JoinGetField(join, field);
    if (!entry || !entry->desc.name[0] || (entry->flagByte & kFieldHidden))
        return;
    const TableID table = FieldTable(field);
    const int32_t typeId = GetFieldTypeStringId(table == kTableCalc, table == kTableVars, int32_t(entry->desc.type));
    Grid(kGwAddRow, 0, 1);
    const int32_t row = RowCount() - 1;
    SetCell(kColName, row, entry->desc.name);
    SetCellData(kColName, row, field);
    SetCell(kColType, row, TypeName(typeId));
    SetCell(kColSize, row, IsPseudoTable(table) ? state->sizePlaceholder : SizeTextOf(entry));
    SetCell(kColOptions, row, DescribeFieldOptions(join, field));
}

void AFieldDefinitionDialog::FillFieldDefinitionList() {
    AJoin *join = params->join;
    Grid(kGwClear, 1);
    const TableID table = ShownTable();
    if (table) {
        OrderTableFields(nullptr, join, table, 0);
        for (FieldID f : OrderedTableFields(join, table))
            AppendFieldRow(f);
    }
    for (TableID pseudo : {kTableVars, kTableCalc}) {
        OrderTableFields(nullptr, join, pseudo, 0);
        for (FieldID f : OrderedTableFields(join, pseudo))
            AppendFieldRow(f);
    }
    Grid(kGwAddRow, 0, 1);
    GoToCell(kColName, 0, false);
    InvalidateRect(state->grid, nullptr, TRUE);
}

void AFieldDefinitionDialog::ShowFieldCount() {
    const int32_t count = ShownTable() ? CountListableFields(params->join, ShownTable(), kCountAllFields) : 0;
    char text[128] = {};
    const MsgArg arg(count);
    FormatMessageText(LoadTextString(count == 1 ? kTextOneField : kTextFieldCount).c_str(), &arg, 1, text, sizeof text);
    SetDlgItemTextA(window, kDefCount, text);
}

void AFieldDefinitionDialog::ClearOptions() {
    options.edited = 0;
    options.optionFlags = 0;
    FreeCompiledExpression(options.formula);
    FreeDefaultOption(options.defaultValue);
    FreeValidationOption(options.validation);
    FreeItemChain(static_cast<OwnerRef *>(options.summary));
    if (options.objectClass)
        dfreeGFixed(options.objectClass);
    if (options.variableDefinition)
        dfreeGFixed(options.variableDefinition);
    options.formula = nullptr;
    options.defaultValue = nullptr;
    options.validation = nullptr;
    options.summary = nullptr;
    options.objectClass = nullptr;
    options.variableDefinition = nullptr;
}

void AFieldDefinitionDialog::LoadFieldOptionCopies(FieldID field) {
    ClearOptions();
    AJoin *join = params->join;
    const AFieldEntry *entry = JoinGetField(join, field);
    if (!entry)
        return;
    options.optionFlags = uint16_t(entry->flagWord & kOptionFlagMask);
    if (const CompiledExpressionRecord *formula = JoinGetCalcFieldInfo(join, field))
        options.formula = CopyCompiledExpression(formula);
    options.defaultValue = CopyDefaultOption(GetFieldDefaultOption(join, field));
    options.validation = CopyValidationOption(GetFieldValidationOption(join, field));
    options.summary = CopyOwnerRefChain(static_cast<const OwnerRef *>(entry->summaryDefinition));
    if (const char *picture = GetFieldPictureOptions(join, field)) {
        options.objectClass = static_cast<char *>(dallocGFixed(uint32_t(std::strlen(picture) + 1)));
        if (options.objectClass)
            std::strcpy(options.objectClass, picture);
    }
    if (const char *definition = JoinGetVariableDefinition(join, field)) {
        const size_t n = std::strlen(definition + 1) + 2;
        options.variableDefinition = static_cast<char *>(dallocGFixed(uint32_t(n)));
        if (options.variableDefinition)
            std::memcpy(options.variableDefinition, definition, n);
    }
}

int32_t AFieldDefinitionDialog::FindRowById(FieldID field) const {
    if (!field)
        return -1;
    const int32_t rows = RowCount();
    for (int32_t r = 0; r < rows; ++r)
        if (CellData(kColName, r) == field)
            return r;
    return -1;
}

int32_t AFieldDefinitionDialog::FindRowByName(const char *name) const {
    const int32_t rows = RowCount();
    for (int32_t r = 0; r < rows; ++r)
        if (lstrcmpiA(Cell(kColName, r).c_str(), name) == 0 && !Cell(kColName, r).empty())
            return r;
    return -1;
}

// ---- committing a row

int32_t AFieldDefinitionDialog::CheckShownOptionPage() {
    if ((state->flags & kDefInitialising) || state->shownPage < 0)
        return 1;
    switch (state->shownPage) {
    case kPageFormula:
        // An empty formula is no entry to refuse: the commit gives the
        // calculated field the formula "0".
        if (FormulaPageEmpty())
            return 1;
        return SendMessageA(state->pages[size_t(state->shownPage)], FDM_VALIDATEPAGE, 0, 0) ? 1 : 0;
    case kPageDefault:
    case kPageValidation:
    case kPageVariable:
        return SendMessageA(state->pages[size_t(state->shownPage)], FDM_VALIDATEPAGE, 0, 0) ? 1 : 0;
    default:
        return 1;
    }
}

bool AFieldDefinitionDialog::FormulaPageEmpty() const {
    return GetWindowTextLengthA(GetDlgItem(state->pages[kPageFormula], kFormulaEntry)) == 0;
}

int32_t AFieldDefinitionDialog::CheckDefinitionRowName() {
    const int32_t row = state->currentRow;
    if (row >= 0 && !CellData(kColName, row) && Cell(kColName, row).empty()) {
        ShowMessageById(kMsgNameMissing, MB_ICONEXCLAMATION);
        return 0;
    }
    return CheckShownOptionPage();
}

int32_t AFieldDefinitionDialog::CommitDefinitionRow(uint16_t flags) {
    if (!(state->flags & kDefRowChanged) || state->currentRow < 0)
        return 1;
    const int32_t row = state->currentRow;
    const std::string name = Cell(kColName, row).substr(0, kDefNameRoom);
    const FieldID field = CellData(kColName, row);
    if (name.empty() && !field) {
        // An untouched new row is not committed.
        state->flags &= uint16_t(~(kDefRowChanged | kDefEditing));
        return 1;
    }
    const int32_t other = name.empty() ? -1 : FindRowByName(name.c_str());
    if (other >= 0 && other != row) {
        ShowMessageById(kMsgDuplicateName, MB_ICONEXCLAMATION, name.c_str());
        return 0;
    }
    static const uint16_t kPageBits[kPageCount] = {0x02, 0x04, 0x10, 0x08, 0x20, 0x40, 0};
    const uint16_t pageBit = state->shownPage >= 0 ? kPageBits[state->shownPage] : 0;
    const int32_t done = field ? ModifyDefinitionField(uint16_t(flags | pageBit)) : AddDefinitionField(flags);
    state->flags &= uint16_t(~kDefEditing);
    return done;
}

int32_t AFieldDefinitionDialog::BuildFieldFromRow(AFieldEntry *entry, uint16_t flags) {
    const int32_t row = state->currentRow;
    AJoin *join = params->join;
    const TableID table = ShownTable();
    const ATableDescriptor *t = JoinGetTable(join, table);
    const DriverInfo *driver = ShownDriver();
    const int32_t typeId = int32_t(CellData(kColType, row));
    uint16_t type = 0;
    uint32_t typeFlags = 0;
    StringIdToFieldType(typeId, &type, &typeFlags);
    entry->desc.type = type;
    const std::string name = Cell(kColName, row).substr(0, kDefNameRoom);
    std::strncpy(entry->desc.name, name.c_str(), sizeof entry->desc.name - 1);
    // The name test: the driver's for data fields, the join's for the others.
    char copy[kDefNameRoom + 3] = {};
    std::strncpy(copy, name.c_str(), kDefNameRoom);
    int32_t status = 0;
    const bool dataRow = IsDataType(typeId);
    if (dataRow && t) {
        const DrvArg connection = t->driverKind >= kServerDriverKind ? reinterpret_cast<DrvArg>(t->connection) : 0;
        XFldNmConvert(t->driverIndex, connection, copy);
        status = XChkFldName(t->driverIndex, connection, NamesNeedConversion() ? 1 : 0, copy, DrvArg(type), 0);
        // A name the driver would have to cut or change is refused whole.
        if (status == 0 && std::strcmp(copy, name.c_str()) != 0 && lstrcmpiA(copy, name.c_str()) != 0)
            status = kDbDeclined;
    } else {
        status = ValidateObjectName(name.c_str());
    }
    if (status != 0 || name.empty()) {
        ReportCellText(status, kMsgBadName, name);
        return 0;
    }
    // The size: length, then decimals behind the separator.
    std::string size = Cell(kColSize, row).substr(0, kDefNameRoom);
    const size_t separator = size.find(IntlDecimalSeparator());
    int32_t decimals = 0;
    const uint32_t maxDecimals = driver && type <= kFieldBool ? driver->types[type].maxDecimals : kDriverNoLimit;
    const uint32_t maxLength = driver && type < kDriverTypeGroups ? driver->types[type].maxLength : kDriverNoLimit;
    if (separator != std::string::npos) {
        decimals = std::atoi(size.c_str() + separator + 1);
        size.resize(separator);
        if (maxDecimals != kDriverNoLimit && uint32_t(decimals) > maxDecimals) {
            ReportCellText(kStatusTooManyDecimals, kMsgTooManyDecimals, Cell(kColSize, row));
            return 0;
        }
    } else if (type == kFieldNumber) {
        decimals = driver && driver->types[kFieldNumber].maxLength == kDriverNoLimit ? -1 : 0;
    }
    const bool placeholder = size == state->sizePlaceholder || size.empty();
    const bool noSizes = driver && (driver->kind == kDriverKindNoSizesA || driver->kind == kDriverKindNoSizesB);
    int32_t length = 0;
    if (!placeholder && dataRow && !noSizes) {
        char *end = nullptr;
        const long value = std::strtol(size.c_str(), &end, 10);
        length = int32_t(int16_t(value));
        const int32_t counted = decimals > 0 ? decimals : 0;
        if (value < 0 || (end && *end) || (length == 0 && decimals == 0) ||
            (maxLength != kDriverNoLimit && maxLength != 0xFFFFFFFFu && uint32_t(length + counted) > maxLength)) {
            ReportCellText(kStatusBadSize, kMsgBadSize, Cell(kColSize, row));
            return 0;
        }
    } else if ((type == kFieldNumber || type == kFieldText) && dataRow && driver && !noSizes &&
               driver->types[kFieldNumber].maxLength != kDriverNoLimit) {
        ReportCellText(kStatusBadSize, kMsgBadSize, Cell(kColSize, row));
        SetCell(kColSize, row, " ");
        return 0;
    } else {
        length = maxLength == kDriverNoLimit || maxLength == 0xFFFFFFFFu ? 0 : int32_t(maxLength);
    }
    entry->desc.width = length;
    entry->desc.decimals = dataRow ? (type == kFieldNumber ? decimals : 0) : -1;

    // The options by kind; the entry takes over what it is given.
    if (typeId == kTypeIdCalculated) {
        if (!options.formula) {
            ExpandOptionArea();
        } else {
            entry->calc = options.formula;
            entry->desc.type = uint32_t(options.formula->resultType);
            entry->valueSize = uint32_t(options.formula->resultSize);
        }
        entry->summaryDefinition = options.summary;
    } else if (typeId == kTypeIdVariable) {
        if (!options.variableDefinition) {
            options.variableDefinition = AllocTaggedString(kFieldNumber, "");
            if (!options.variableDefinition) {
                HandleEmergencyMessages(3);
                return 0;
            }
        }
        ApplyVariableDefinition(entry, options.variableDefinition);
        entry->variableDefinition = options.variableDefinition;
    }
    uint16_t flagWord = options.optionFlags;
    if (typeId >= kTypeIdBoolean)
        flagWord &= uint16_t(~kNoRangeFlags);
    if (typeId != kTypeIdPicture)
        flagWord &= uint16_t(~kPictureRestrictedFlag);
    entry->flagWord |= flagWord;
    if (typeId >= kTypeIdNumber && typeId <= kTypeIdBoolean && typeId != kTypeIdMemo) {
        if (options.validation) {
            const int32_t result = SetFieldValidationOption(options.validation, entry);
            if (result != 0) {
                ShowMessageById(result, MB_ICONSTOP);
                return 0;
            }
            options.validation = nullptr;
        }
        if (options.defaultValue) {
            const int32_t result = SetFieldDefaultOption(options.defaultValue, entry);
            if (result == kDefaultSerialWrongType || result == kDefaultDateWrongType ||
                result == kDefaultTimeWrongType || (result == kDefaultTextNoFit && !(flags & 0x0400))) {
                FreeDefaultOption(options.defaultValue);
            } else if (result != 0) {
                ShowMessageById(result, MB_ICONSTOP);
                return 0;
            }
            options.defaultValue = nullptr;
        }
    }
    return 1;
}

bool AFieldDefinitionDialog::FieldLimitReached(TableID table) {
    // The driver's most fields of a table (its description's field limit).
    const DriverInfo *driver = ShownDriver();
    const int32_t limit = driver ? DriverFieldLimit(*driver) : -1;
    if (limit <= 0 || CountListableFields(params->join, table, kCountLimitFilter) < limit)
        return false;
    ShowMessageById(kMsgFieldLimit, MB_ICONSTOP, driver->displayName, limit);
    return true;
}

int32_t AFieldDefinitionDialog::AddDefinitionField(uint16_t flags) {
    ++state->changes;
    const int32_t row = state->currentRow;
    AJoin *join = params->join;
    const TableID table = ShownTable();
    const int32_t typeId = int32_t(CellData(kColType, row));
    const std::string name = Cell(kColName, row).substr(0, kDefNameRoom - 1);
    const int32_t other = name.empty() ? -1 : FindRowByName(name.c_str());
    if (other >= 0 && other != row) {
        ShowMessageById(kMsgDuplicateName, MB_ICONEXCLAMATION, name.c_str());
        return 0;
    }
    if (name.empty()) {
        ShowMessageById(kMsgNameMissing, MB_ICONEXCLAMATION);
        return 0;
    }
    if (CellData(kColName, row))
        return ModifyDefinitionField(flags);
    const ATableDescriptor *t = JoinGetTable(join, table);
    const char *tableName = t ? t->name : "";
    if (IsDataType(typeId)) {
        if (params->documentJoin && t && !XIsSupported(t->driverIndex, kCapabilityAlterFields)) {
            ShowMessageById(kMsgTableUnchangeable, MB_ICONSTOP, tableName);
            return 0;
        }
        if (TableReadOnly(table)) {
            ShowMessageById(kMsgReadOnlyTable, MB_ICONSTOP, tableName, tableName);
            return 0;
        }
        if (FieldLimitReached(table))
            return 0;
    }
    bool madeFormula = false;
    if (typeId == kTypeIdCalculated && !options.formula) {
        madeFormula = JoinCompileExpression(join, "0", 1, 0, &options.formula) == 0;
    }
    AFieldEntry entry{};
    entry.desc.decimals = -1;
    if (!BuildFieldFromRow(&entry, flags)) {
        if (madeFormula) {
            FreeCompiledExpression(options.formula);
            options.formula = nullptr;
        }
        return 0;
    }
    entry.flagByte |= kFieldNewMark;
    const FieldID added = JoinAddField(&entry, join, table);
    if (!added) {
        HandleEmergencyMessages(3);
        return 0;
    }
    // The field owns its options now.
    options.formula = nullptr;
    options.summary = nullptr;
    options.variableDefinition = nullptr;
    options.edited = 0;
    options.optionFlags &= kOptionFlagMask;
    options.rowStored = 1;
    SetCellData(kColName, row, added);
    if (row != RowCount() - 1 && state->orderMode != 3 && !IsPseudoTable(FieldTable(added))) {
        state->orderMode = 3;
        SendDlgItemMessageA(window, kDefOrder, CB_SETCURSEL, 3, 0);
        join->flags = uint16_t((join->flags & ~kOrderMask) | kFieldOrderCustom);
    }
    state->previousRow = -1;
    if (params->field)
        *params->field = added;
    SetCell(kColOptions, row, DescribeFieldOptions(join, added));
    ShowFieldCount();
    state->flags &= uint16_t(~kDefRowChanged);
    return 1;
}

int32_t AFieldDefinitionDialog::ModifyDefinitionField(uint16_t flags) {
    const int32_t row = state->currentRow;
    AJoin *join = params->join;
    const TableID table = ShownTable();
    const FieldID field = CellData(kColName, row);
    const int32_t typeId = int32_t(CellData(kColType, row));
    const AFieldEntry *old = JoinGetField(join, field);
    if (!old)
        return AddDefinitionField(flags);
    const ATableDescriptor *t = JoinGetTable(join, table);
    const char *tableName = t ? t->name : "";
    const TableID fieldTable = FieldTable(field);
    if (IsDataType(typeId) && IsPseudoTable(fieldTable)) {
        if (FieldLimitReached(table))
            return 0;
    }
    if (IsDataType(typeId) && TableReadOnly(table)) {
        ShowMessageById(kMsgReadOnlyTable, MB_ICONSTOP, tableName, tableName);
        return 0;
    }
    if (!options.edited)
        LoadFieldOptionCopies(field);
    AFieldEntry entry{};
    entry.desc.decimals = -1;
    if (!BuildFieldFromRow(&entry, flags))
        return 0;
    // Against the stored table.
    const AFieldEntry *stored =
        params->documentJoin && !IsPseudoTable(fieldTable) ? JoinGetField(params->documentJoin, field) : nullptr;
    const ATableDescriptor *storedTable = stored ? JoinGetTable(params->documentJoin, fieldTable) : nullptr;
    if (stored && storedTable && storedTable->handle && stored->desc.name[0]) {
        const bool key = XIsKeyField(storedTable->handle, stored->driverFieldNumber) != 0;
        const int32_t storedTypeId = GetFieldTypeStringId(false, false, int32_t(stored->desc.type));
        const int32_t oldTypeId =
            GetFieldTypeStringId(fieldTable == kTableCalc, fieldTable == kTableVars, int32_t(old->desc.type));
        if (typeId == storedTypeId || typeId == oldTypeId) {
            const DriverInfo *driver = ShownDriver();
            if (driver && (driver->kind == kDriverKindNoSizesA || driver->kind == kDriverKindNoSizesB)) {
                entry.desc.width = old->desc.width;
                entry.desc.decimals = old->desc.decimals;
            }
            if (entry.desc.type != kFieldNumber)
                entry.desc.decimals = stored->desc.decimals;
            if (entry.desc.width && entry.desc.width != old->desc.width && entry.desc.width < stored->desc.width) {
                if (key) {
                    ShowMessageById(kMsgKeyLength, MB_ICONSTOP);
                    return 0;
                }
                if (!ConfirmLoss(entry.desc.type == kFieldNumber ? kMsgLoseNumbers : kMsgLoseData))
                    return 0;
            } else if (entry.desc.width && entry.desc.decimals != old->desc.decimals &&
                       entry.desc.decimals < stored->desc.decimals) {
                if (key) {
                    ShowMessageById(kMsgKeyDecimals, MB_ICONSTOP);
                    return 0;
                }
                if (!ConfirmLoss(kMsgLoseData))
                    return 0;
            }
        } else {
            if (key) {
                ShowMessageById(kMsgKeyType, MB_ICONSTOP);
                return 0;
            }
            if ((stored->flagWord & kLinkMark) && IsLinkBreakingType(typeId)) {
                ShowMessageById(kMsgLinkedKind, MB_ICONSTOP, TypeName(typeId).c_str());
                return 0;
            }
            if (!ConfirmLoss(kMsgLoseNumbers))
                return 0;
        }
    }
    if (typeId == kTypeIdCalculated && !entry.calc) {
        if (JoinCompileExpression(join, "0", 1, 0, &options.formula) == 0 && options.formula) {
            entry.calc = options.formula;
            entry.desc.type = uint32_t(options.formula->resultType);
            entry.valueSize = uint32_t(options.formula->resultSize);
        }
    }
    uint32_t mask = 0;
    if ((flags & 0x20) || entry.calc)
        mask |= kModifyFormula;
    if ((flags & 0x02) || entry.defaultValue)
        mask |= kModifyDefault;
    if ((flags & 0x04) || entry.validation)
        mask |= kModifyValidation;
    if ((flags & 0x40) || entry.summaryDefinition)
        mask |= kModifySummary;
    if ((flags & 0x10) || options.objectClass)
        mask |= kModifyPicture;
    if ((flags & 0x08) || entry.variableDefinition)
        mask |= kModifyVariable;
    const bool renamed = std::strcmp(old->desc.name, entry.desc.name) != 0;
    const FieldID now = JoinModifyField(&entry, join, table, field, mask);
    if (!now) {
        HandleEmergencyMessages(3);
        return 0;
    }
    if (mask & kModifyFormula)
        options.formula = nullptr;
    if (mask & kModifySummary)
        options.summary = nullptr;
    if (mask & kModifyVariable)
        options.variableDefinition = nullptr;
    if ((mask & kModifyPicture) && options.objectClass)
        SetFieldPictureOptions(join, now, options.objectClass);
    options.edited = 0;
    options.rowStored = 1;
    if (now != field) {
        // The field changed kind: it lives on under a new ID.
        bool known = false;
        for (auto &[from, to] : kindChanges)
            if (to == field) {
                to = now;
                known = true;
            }
        if (!known)
            kindChanges.emplace_back(field, now);
    }
    SetCellData(kColName, row, now);
    SetCell(kColOptions, row, DescribeFieldOptions(join, now));
    if (renamed) {
        // Formulas show field names.
        const int32_t rows = RowCount();
        for (int32_t r = 0; r < rows; ++r) {
            const FieldID f = CellData(kColName, r);
            if (f > 0x7FFEFFFFu)
                SetCell(kColOptions, r, DescribeFieldOptions(join, f));
        }
    }
    if (params->field)
        *params->field = now;
    state->flags &= uint16_t(~kDefRowChanged);
    return 1;
}

// ---- editing

void AFieldDefinitionDialog::ResetEmptyDefinitionRow(int32_t row) {
    const DriverInfo *driver = ShownDriver();
    const bool noSizes = driver && (driver->kind == kDriverKindNoSizesA || driver->kind == kDriverKindNoSizesB);
    SetCell(kColType, row, TypeName(kTypeIdText));
    SetCell(kColSize, row, noSizes ? state->sizePlaceholder : std::to_string(kDefaultTextLength));
}

void AFieldDefinitionDialog::LoadDefinitionRow() {
    const int32_t row = state->currentRow;
    if (row < 0)
        return;
    if (Cell(kColName, row).empty() && !CellData(kColName, row))
        ResetEmptyDefinitionRow(row);
    const FieldID field = CellData(kColName, row);
    ClearOptions();
    if (field)
        LoadFieldOptionCopies(field);
    state->rowType = int32_t(CellData(kColType, row));
    HWND types = typeList;
    const LRESULT at = SendMessageA(types, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(TypeName(state->rowType).c_str()));
    SendMessageA(types, CB_SETCURSEL, WPARAM(at), 0);
    int32_t control = kDefDataTabs;
    switch (state->rowType) {
    case kTypeIdMemo:
        control = kDefMemoTabs;
        break;
    case kTypeIdCalculated:
        control = kDefCalcTabs;
        break;
    case kTypeIdPicture:
        control = kDefPictureTabs;
        break;
    case kTypeIdVariable:
        control = kDefVariableTabs;
        break;
    default:
        break;
    }
    ShowOptionTabs(control, 0, FDM_LEAVEPAGE, field);
    if (!(state->flags & kDefInitialising))
        SetFocus(state->grid);
    state->flags &= uint16_t(~kDefRowChanging);
}

void AFieldDefinitionDialog::RestoreDefinitionRow() {
    state->currentRow = state->previousRow;
    state->flags &= uint16_t(~kDefRowChanging);
    GoToCell(state->currentColumn, state->currentRow, true);
}

void AFieldDefinitionDialog::OnDefinitionCellChange(int32_t column, int32_t row) {
    if (row == state->currentRow) {
        state->currentColumn = column;
        return;
    }
    if (state->flags & kDefRowMove)
        return;
    state->flags |= kDefRowChanging;
    state->previousRow = state->currentRow;
    for (int id : {kDefOrder, kDefTables, kDefTemplates})
        SendDlgItemMessageA(window, id, CB_SHOWDROPDOWN, FALSE, 0);
    UINT pageCode = FDM_LEAVEPAGE;
    const int32_t previous = state->previousRow;
    if (previous >= 0 && previous < RowCount()) {
        const std::string name = Cell(kColName, previous);
        const FieldID field = CellData(kColName, previous);
        if (name.empty() && field) {
            ShowMessageById(kMsgNameMissing, MB_ICONEXCLAMATION);
            RestoreDefinitionRow();
            return;
        }
        if (name.empty()) {
            pageCode = FDM_CLEARPAGE;
            if (previous != RowCount() - 1) {
                GoToCell(kColName, previous, false);
                Grid(kGwDeleteRow, 0);
                state->flags |= kDefRepaint;
                if (row > previous)
                    --row;
            }
            state->flags &= uint16_t(~(kDefRowChanged | kDefEditing));
        } else {
            state->currentRow = previous;
            if (!CheckShownOptionPage() || !CommitDefinitionRow(0)) {
                RestoreDefinitionRow();
                return;
            }
        }
        if (state->shownPage == kPageFormula && FormulaPageEmpty())
            pageCode = FDM_CLEARPAGE; // nothing to store: the field has its formula "0"
        if (state->shownPage >= 0) {
            const LRESULT stored = SendMessageA(state->pages[size_t(state->shownPage)], pageCode, 0, 0);
            if (pageCode == FDM_LEAVEPAGE && !stored) {
                state->currentRow = previous;
                if (params->field)
                    *params->field = CellData(kColName, previous);
                GoToCell(state->currentColumn, previous, true);
                state->flags &= uint16_t(~kDefRowChanging);
                return;
            }
            ShowWindow(state->pages[size_t(state->shownPage)], SW_HIDE);
            state->shownPage = -1;
        }
        if (state->shownTabs)
            ShowWindow(GetDlgItem(window, state->shownTabs), SW_HIDE);
    }
    state->currentRow = row;
    if (params->field)
        *params->field = CellData(kColName, row);
    GoToCell(column, row, true);
    state->currentColumn = column;
    LoadDefinitionRow();
    if (state->flags & kDefRepaint) {
        InvalidateRect(state->grid, nullptr, TRUE);
        state->flags &= uint16_t(~kDefRepaint);
    }
}

void AFieldDefinitionDialog::OnDefinitionTypeChange() {
    const int32_t row = state->currentRow;
    if (row < 0)
        return;
    HWND types = typeList;
    const LRESULT at = SendMessageA(types, CB_GETCURSEL, 0, 0);
    const int32_t chosen = at >= 0 ? int32_t(SendMessageA(types, CB_GETITEMDATA, WPARAM(at), 0)) : -1;
    const int32_t before = state->rowType;
    if (chosen == before)
        return;
    state->flags |= kDefRowChanged;
    if (chosen < 0)
        return;
    const FieldID field = CellData(kColName, row);
    const AFieldEntry *entry = field ? JoinGetField(params->join, field) : nullptr;
    const TableID table = ShownTable();
    const ATableDescriptor *t = JoinGetTable(params->join, table);
    const char *tableName = t ? t->name : "";
    const bool linked = entry && (entry->flagWord & kLinkMark);
    auto refuse = [&](int32_t message, const char *argument) {
        if (argument)
            ShowMessageById(message, MB_ICONSTOP, argument);
        else
            ShowMessageById(message, MB_ICONSTOP);
        const LRESULT back = SendMessageA(types, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(TypeName(before).c_str()));
        SendMessageA(types, CB_SETCURSEL, WPARAM(back), 0);
        SetCell(kColType, row, TypeName(before));
    };
    if (linked && before == kTypeIdCalculated) {
        refuse(kMsgCalcLinkedType, nullptr);
        return;
    }
    if (linked && before >= kTypeIdNumber && before <= kTypeIdTime && IsLinkBreakingType(chosen)) {
        refuse(kMsgLinkedType, TypeName(chosen).c_str());
        return;
    }
    const bool existing = params->documentJoin != nullptr;
    const uint8_t attributes = entry ? uint8_t(entry->desc.flags) : 0;
    if (IsDataType(chosen) && t) {
        uint16_t type = 0;
        uint32_t flags = 0;
        StringIdToFieldType(chosen, &type, &flags);
        // A new table's driver must be able to make the type (mode 1).
        const DrvArg connection = t->driverKind >= kServerDriverKind ? reinterpret_cast<DrvArg>(t->connection) : 0;
        if (!existing && !XIsFieldTypeModifiable(t->driverIndex, connection, DrvArg(type), 1)) {
            refuse(kMsgTypeNotOffered, TypeName(chosen).c_str());
            return;
        }
        if (TableReadOnly(table)) {
            refuse(kMsgReadOnlyTable, tableName);
            return;
        }
        if (existing && field && !IsPseudoTable(FieldTable(field))) {
            if (!XIsSupported(t->driverIndex, kCapabilityAlterFields)) {
                refuse(kMsgTableUnchangeable, tableName);
                return;
            }
            if ((attributes & kAttributeOnlyTextOrMemo) && chosen != kTypeIdText && chosen != kTypeIdMemo) {
                refuse(kMsgOnlyTextOrMemo, tableName);
                return;
            }
            if ((attributes & kAttributeOnlyMemoOrPicture) && chosen != kTypeIdMemo && chosen != kTypeIdPicture) {
                refuse(kMsgOnlyMemoOrPicture, tableName);
                return;
            }
            // A stored field may become the type only where its driver
            // allows the change (mode 2).
            if (!XIsFieldTypeModifiable(t->driverIndex, connection, DrvArg(type), 2)) {
                refuse(kMsgTypeNotOffered, TypeName(chosen).c_str());
                return;
            }
        }
    } else if (existing && entry) {
        if (attributes & kAttributeOnlyTextOrMemo) {
            refuse(kMsgOnlyTextOrMemo, tableName);
            return;
        }
        if (attributes & kAttributeOnlyMemoOrPicture) {
            refuse(kMsgOnlyMemoOrPicture, tableName);
            return;
        }
    }
    SetCell(kColType, row, TypeName(chosen));
    const DriverInfo *driver = ShownDriver();
    const bool noSizes = driver && (driver->kind == kDriverKindNoSizesA || driver->kind == kDriverKindNoSizesB);
    std::string size = state->sizePlaceholder;
    if (!noSizes && chosen == kTypeIdText) {
        size = std::to_string(kDefaultTextLength);
    } else if (!noSizes && chosen == kTypeIdNumber && driver &&
               driver->types[kFieldNumber].maxLength != kDriverNoLimit) {
        size = std::to_string(kDefaultTextLength);
        if (driver->types[kFieldNumber].maxDecimals != kDriverNoLimit)
            size += IntlDecimalSeparator() + std::to_string(kDefaultDecimals);
    }
    SetCell(kColSize, row, size);
    ClearOptions();
    if (entry)
        options.optionFlags = uint16_t(entry->flagWord & kOptionFlagMask);
    state->rowType = chosen;
    if (chosen == kTypeIdCalculated)
        ExpandOptionArea();
    int32_t control = kDefDataTabs;
    if (chosen == kTypeIdMemo)
        control = kDefMemoTabs;
    else if (chosen == kTypeIdCalculated)
        control = kDefCalcTabs;
    else if (chosen == kTypeIdPicture)
        control = kDefPictureTabs;
    else if (chosen == kTypeIdVariable)
        control = kDefVariableTabs;
    ShowOptionTabs(control, 0, FDM_CLEARPAGE, field);
}

void AFieldDefinitionDialog::OpenTable(TableID table) {
    WaitCursorOn();
    if (ShownTable() && state->orderMode == 3)
        OrderTableFields(nullptr, params->join, ShownTable(), kOrderRebuild);
    options.table = int16_t(table);
    FillFieldTypeCombo();
    ClearOptions();
    OrderTableFields(nullptr, params->join, table, 0);
    FillFieldDefinitionList();
    ShowFieldCount();
    WaitCursorOff();
}

void AFieldDefinitionDialog::OnDefinitionTableChange() {
    HWND tables = GetDlgItem(window, kDefTables);
    const LRESULT at = SendMessageA(tables, CB_GETCURSEL, 0, 0);
    if (at == state->tableIndex)
        return;
    if (!(state->flags & kDefInitialising) && state->currentRow >= 0) {
        if (!CheckShownOptionPage() || !CommitDefinitionRow(0) ||
            (state->shownPage >= 0 && !SendMessageA(state->pages[size_t(state->shownPage)], FDM_LEAVEPAGE, 0, 0))) {
            SendMessageA(tables, CB_SETCURSEL, WPARAM(state->tableIndex), 0);
            return;
        }
    }
    if (state->shownPage >= 0)
        ShowWindow(state->pages[size_t(state->shownPage)], SW_HIDE);
    state->shownPage = -1;
    state->tableIndex = int32_t(at);
    if (at < 0)
        return;
    OpenTable(TableID(uint32_t(SendMessageA(tables, CB_GETITEMDATA, WPARAM(at), 0)) >> 16));
    state->currentRow = -1;
    if (!(state->flags & kDefInitialising)) {
        const int32_t row = std::max(FindRowById(params->field ? *params->field : 0), 0);
        SendMessageA(window, kGwnCellMoved, WPARAM(state->grid.Value()), LPARAM(GridMakeLong(kColName, row)));
    }
}

void AFieldDefinitionDialog::OnDefinitionOrderChange() {
    HWND order = GetDlgItem(window, kDefOrder);
    const int32_t chosen = int32_t(SendMessageA(order, CB_GETCURSEL, 0, 0));
    if (chosen == state->orderMode || chosen < 0)
        return;
    if (!CheckShownOptionPage() || !CommitDefinitionRow(0)) {
        SendMessageA(order, CB_SETCURSEL, WPARAM(state->orderMode), 0);
        return;
    }
    WaitCursorOn();
    if (state->orderMode == 3) {
        std::vector<FieldID> rows;
        for (int32_t r = 0; r < RowCount(); ++r)
            if (const FieldID f = CellData(kColName, r); f && FieldTable(f) == ShownTable())
                rows.push_back(f);
        OrderTableFields(&rows, params->join, ShownTable(), kOrderRebuild);
    }
    state->orderMode = chosen;
    params->join->flags = uint16_t((params->join->flags & ~kOrderMask) | (chosen << 2));
    OrderTableFields(nullptr, params->join, ShownTable(), 0);
    FillFieldDefinitionList();
    const int32_t row = std::max(FindRowById(params->field ? *params->field : 0), 0);
    ClearOptions();
    WaitCursorOff();
    state->currentRow = -1;
    SendMessageA(window, kGwnCellMoved, WPARAM(state->grid.Value()), LPARAM(GridMakeLong(kColName, row)));
}

void AFieldDefinitionDialog::OnDefinitionTemplateChange() {
    HWND templates = GetDlgItem(window, kDefTemplates);
    const int32_t chosen = int32_t(SendMessageA(templates, CB_GETCURSEL, 0, 0));
    if (chosen == state->templateIndex)
        return;
    const int32_t before = state->templateIndex;
    state->templateIndex = chosen;
    if (chosen >= 0 && ShowMessageById(kMsgReplaceFields, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        SendMessageA(templates, CB_SETCURSEL, WPARAM(before), 0);
        state->templateIndex = before;
        return;
    }
    const ATemplateEntry *entry = TemplateAt(state->templates, chosen);
    WaitCursorOn();
    const int32_t applied = entry ? AddTemplateFields(params->join, ShownTable(), entry) : 0;
    WaitCursorOff();
    if (!entry || applied != 1) {
        SendMessageA(templates, CB_SETCURSEL, WPARAM(before), 0);
        state->templateIndex = before;
        return;
    }
    state->orderMode = 0;
    SendDlgItemMessageA(window, kDefOrder, CB_SETCURSEL, 0, 0);
    params->join->flags = uint16_t(params->join->flags & ~kOrderMask);
    OrderTableFields(nullptr, params->join, ShownTable(), kOrderForce | kOrderForgetCustom);
    ClearOptions();
    if (state->shownPage >= 0) {
        SendMessageA(state->pages[size_t(state->shownPage)], FDM_CLEARPAGE, 0, 0);
        state->shownPage = -1;
    }
    FillFieldDefinitionList();
    ShowFieldCount();
    if (params->field)
        *params->field = 0;
    state->currentRow = -1;
    state->flags &= uint16_t(~kDefRowChanged);
    SendMessageA(window, kGwnCellMoved, WPARAM(state->grid.Value()), LPARAM(GridMakeLong(kColName, 0)));
    SetDlgItemTextA(state->pages[kPageFormula], kFormulaEntry, "");
}

void AFieldDefinitionDialog::DeleteDefinitionRow() {
    ++clickCount;
    const int32_t row = state->currentRow;
    if (row < 0)
        return;
    const FieldID field = CellData(kColName, row);
    if (row == RowCount() - 1 && (Cell(kColName, row).empty() || field == kFieldDefNoField))
        return;
    AJoin *join = params->join;
    if (!field) {
        for (int32_t c = kColName; c <= kColOptions; ++c)
            SetCell(c, row, "");
        state->flags &= uint16_t(~(kDefRowChanged | kDefEditing));
        LoadDefinitionRow();
        return;
    }
    const AFieldEntry *entry = JoinGetField(join, field);
    const TableID table = FieldTable(field);
    if (params->documentJoin && entry) {
        const ATableDescriptor *t = JoinGetTable(join, ShownTable());
        const char *tableName = t ? t->name : "";
        if (entry->flagWord & kLinkMark) {
            ShowMessageById(kMsgLinkedDelete, MB_ICONSTOP);
            return;
        }
        if (!IsPseudoTable(table)) {
            if (t && !XIsSupported(t->driverIndex, kCapabilityAlterFields)) {
                ShowMessageById(kMsgTableUnchangeable, MB_ICONSTOP, tableName);
                return;
            }
            if (TableReadOnly(table)) {
                ShowMessageById(kMsgReadOnlyTable, MB_ICONSTOP, tableName, tableName);
                return;
            }
            const AFieldEntry *stored = JoinGetField(params->documentJoin, field);
            const ATableDescriptor *storedTable = JoinGetTable(params->documentJoin, table);
            if (stored && stored->desc.name[0] && storedTable && storedTable->handle) {
                if (XIsKeyField(storedTable->handle, stored->driverFieldNumber)) {
                    ShowMessageById(kMsgKeyDelete, MB_ICONSTOP);
                    return;
                }
                if (ShowMessageById(kMsgConfirmDelete, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDOK)
                    return;
            }
        }
    }
    if (state->shownPage >= 0) {
        SendMessageA(state->pages[size_t(state->shownPage)], FDM_CLEARPAGE, 0, 0);
        state->shownPage = -1;
    }
    GoToCell(kColName, row, false);
    Grid(kGwDeleteRow, 0);
    JoinDeleteField(join, field);
    state->flags &= uint16_t(~(kDefRowChanged | kDefEditing));
    state->currentRow = int32_t(Grid(kGwRow, WPARAM(-2)));
    if (params->field)
        *params->field = CellData(kColName, state->currentRow);
    ShowFieldCount();
    GoToCell(state->currentColumn, state->currentRow, true);
    LoadDefinitionRow();
}

void AFieldDefinitionDialog::InsertDefinitionRow() {
    if (!CheckDefinitionRowName() || !CommitDefinitionRow(0))
        return;
    if (state->shownPage >= 0) {
        if (!SendMessageA(state->pages[size_t(state->shownPage)], FDM_LEAVEPAGE, 0, 0))
            return;
        state->shownPage = -1;
    }
    if (state->shownTabs)
        ShowWindow(GetDlgItem(window, state->shownTabs), SW_HIDE);
    GoToCell(kColName, std::max(state->currentRow, 0), false);
    Grid(kGwInsertRow, 0, 1);
    if (params->field)
        *params->field = 0;
    state->currentRow = int32_t(Grid(kGwRow, WPARAM(-2)));
    GoToCell(kColName, state->currentRow, true);
    LoadDefinitionRow();
}

LRESULT AFieldDefinitionDialog::OnAllowTab(WPARAM flags, LPARAM cell) {
    const int32_t column = int32_t(LOWORD(uint32_t(cell))), row = int32_t(HIWORD(uint32_t(cell)));
    const bool backwards = (flags & kGwShiftTab) != 0;
    const int32_t last = RowCount() - 1;
    int32_t toColumn = -1, toRow = -1;
    if (backwards && column == kColName && row > 0) {
        toColumn = kColSize;
        toRow = row - 1;
    } else if (!backwards && column == kColSize && row < last) {
        toColumn = kColName;
        toRow = row + 1;
    } else if (!backwards && (column == kColSize || column == kColOptions) && row == last) {
        return 0;
    }
    if (toRow < 0)
        return 1;
    GoToCell(toColumn, toRow, true);
    SendMessageA(window, kGwnCellMoved, WPARAM(state->grid.Value()), LPARAM(GridMakeLong(toColumn, toRow)));
    return 0;
}
