// A field's options in words (see field_option_text.h).
#include "kestrane/hqform/field_option_text.h"

#include <cstring>

#include "kestrane/dbcore/join_host.h"
#include "kestrane/find/default_values.h"
#include "kestrane/find/field_validation.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/query/data_pages.h"
#include "kestrane/query/formula_dialog.h"
#include "kestrane/query/option_pages.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/textutil.h"
#include "zvsqry01/driverinfo.h"

namespace {

constexpr int32_t kTextRequired = 9537, kTextUnique = 9538, kTextRange = 9539, kTextList = 9540;
constexpr int32_t kTextLookup = 9541, kTextFormula = 9542, kTextPicture = 9522, kTextRunning = 9527;
constexpr int32_t kTextVariableType = 8492, kTextInitialValue = 9526, kTextSizePlaceholder = 9508;
constexpr size_t kPartRoom = 389, kKindRoom = 341, kPictureRoom = 160, kPlaceholderRoom = 33;
constexpr size_t kOptionsRoom = 4096;
constexpr int kNameRoom = 80;

std::string Loaded(int32_t id, size_t room) {
    std::string text = LoadTextString(id);
    if (text.size() > room)
        text.resize(room);
    return text;
}

std::string Formatted(int32_t id, const char *argument, size_t room) {
    std::string out(room + 1, '\0');
    const MsgArg arg(argument ? argument : "");
    FormatMessageText(LoadTextString(id).c_str(), &arg, 1, out.data(), out.size());
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::string Separator() { return std::string(1, IntlListSeparator()) + " "; }

const DriverInfo *DriverOfTable(AJoin *join, TableID table) {
    const ATableDescriptor *t = join ? JoinGetTable(join, table) : nullptr;
    const JoinHostHooks &hooks = JoinHooks();
    if (!t || !hooks.drivers || t->driverIndex < 0 || t->driverIndex >= hooks.driverCount)
        return nullptr;
    return &hooks.drivers[t->driverIndex];
}

} // namespace

std::string DefaultValueOptionText(const DefaultValueOption *option) {
    const int32_t id = option ? DefaultKindTextId(option->kind) : 0;
    return id ? Loaded(id, kKindRoom) : std::string();
}

std::string DescribeDefaultValueOption(AJoin *join, FieldID field) {
    return DefaultValueOptionText(GetFieldDefaultOption(join, field));
}

std::string ValidationOptionText(AJoin *join, const ValidationOption *option) {
    if (!option)
        return {};
    std::string parts[6];
    int count = 0;
    if (option->required)
        parts[count++] = Loaded(kTextRequired, kPartRoom);
    if (option->unique)
        parts[count++] = Loaded(kTextUnique, kPartRoom);
    if (option->range)
        parts[count++] = Loaded(kTextRange, kPartRoom);
    if (option->list)
        parts[count++] = Loaded(kTextList, kPartRoom);
    if (option->lookupField) {
        char name[kNameRoom] = {};
        if (JoinFieldDisplayName(join, option->lookupField, name, sizeof name, 0) < 0)
            name[0] = 0;
        parts[count++] = Formatted(kTextLookup, name, kPartRoom);
    }
    if (option->formula)
        parts[count++] = Loaded(kTextFormula, kPartRoom);
    std::string text;
    for (int i = 0; i < count; ++i)
        text = JoinDescriptionTexts(text, parts[i]);
    return text;
}

std::string DescribeValidationOption(AJoin *join, FieldID field) {
    return ValidationOptionText(join, GetFieldValidationOption(join, field));
}

std::string CalcFormulaText(AJoin *join, const CompiledExpressionRecord *formula) {
    std::string text;
    if (!formula || !formula->code || CompiledExpressionDisplayText(formula, join, 0, 0, &text) != 0)
        return {};
    return text;
}

std::string DescribeCalcFieldFormula(AJoin *join, FieldID field) {
    return CalcFormulaText(join, JoinGetCalcFieldInfo(join, field));
}

std::string SummaryOptionText(AJoin *join, const OwnerRef *summary, const CompiledExpressionRecord *formula) {
    if (!IsSummaryFormula(formula))
        return {};
    std::string scope = SummaryScopeText(join, summary);
    if (formula->flags & kFormulaMarkBit)
        return JoinDescriptionTexts(Loaded(kTextRunning, kKindRoom), scope);
    return scope;
}

std::string DescribeSummaryOption(AJoin *join, FieldID field) {
    const AFieldEntry *entry = JoinGetField(join, field);
    return SummaryOptionText(join, entry ? static_cast<const OwnerRef *>(entry->summaryDefinition) : nullptr,
                             JoinGetCalcFieldInfo(join, field));
}

std::string VariableDefinitionText(const char *definition) {
    if (!definition)
        return {};
    const int32_t typeId = FieldTypeToStringId(uint8_t(definition[0]));
    const std::string typeName = typeId > 0 ? LoadTextString(typeId) : std::string();
    const std::string first = Formatted(kTextVariableType, typeName.c_str(), kPartRoom);
    if (!definition[1])
        return first;
    return JoinDescriptionTexts(first, Formatted(kTextInitialValue, definition + 1, kPartRoom));
}

std::string DescribeVariableFieldOption(AJoin *join, FieldID field) {
    return VariableDefinitionText(JoinGetVariableDefinition(join, field));
}

std::string JoinDescriptionTexts(const std::string &first, const std::string &second) {
    if (first.empty())
        return second;
    if (second.empty())
        return first;
    return first + Separator() + second;
}

std::string DescribeFieldOptions(AJoin *join, FieldID field) {
    const TableID table = FieldTable(field);
    if (table == kTableCalc)
        return JoinDescriptionTexts(DescribeCalcFieldFormula(join, field), DescribeSummaryOption(join, field));
    if (table == kTableVars)
        return DescribeVariableFieldOption(join, field);
    const AFieldEntry *entry = JoinGetField(join, field);
    if (!entry)
        return {};
    if (entry->desc.type == kFieldMemo)
        return {};
    if (entry->desc.type == kJoinTypePicture)
        return Loaded(kTextPicture, kPictureRoom);
    return JoinDescriptionTexts(DescribeDefaultValueOption(join, field), DescribeValidationOption(join, field));
}

void DescribeFieldOptionsInto(AJoin *join, FieldID field, char *out, size_t room) {
    if (!out || room == 0)
        return;
    const std::string text = DescribeFieldOptions(join, field);
    const size_t n = std::min({text.size(), room - 1, kOptionsRoom - 1});
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

std::string DescribeFieldSize(AJoin *join, FieldID field) {
    const AFieldEntry *entry = JoinGetField(join, field);
    const TableID table = FieldTable(field);
    const DriverInfo *driver = IsPseudoTable(table) ? nullptr : DriverOfTable(join, table);
    if (entry && driver && !IsPseudoTable(table)) {
        const bool sized = driver->kind != kDriverKindNoSizesA && driver->kind != kDriverKindNoSizesB;
        const bool text = entry->desc.type == kFieldText;
        const bool number =
            entry->desc.type == kFieldNumber && sized && driver->types[kFieldNumber].maxLength != kDriverNoLimit;
        if (text || number) {
            std::string size = std::to_string(entry->desc.width);
            if (number && driver->types[kFieldNumber].maxDecimals != kDriverNoLimit && entry->desc.decimals >= 0)
                size += IntlDecimalSeparator() + std::to_string(entry->desc.decimals);
            return size;
        }
    }
    return Loaded(kTextSizePlaceholder, kPlaceholderRoom);
}

int32_t CheckFormulaText(AJoin *join, const char *text, CompiledExpressionRecord **out) {
    return CheckFormula(join, text, out);
}
