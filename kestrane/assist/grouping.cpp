// Grouping fields (see grouping.h).
#include "kestrane/assist/grouping.h"

#include <cstdio>
#include <cstring>

#include "kestrane/assist/partkit.h"
#include "kestrane/datadlg/formatcode.h"
#include "kestrane/find/display_formats.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "platform/base/lstr.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

enum : uint16_t { kTypeNumber = 0, kTypeText = 1, kTypeDate = 2, kTypeTime = 3, kTypeBoolean = 5 };

// The formula texts: a range of numbers, leading characters, the date and
// time periods (one text per option from the first).
constexpr int32_t kFormulaRange = 38180, kFormulaLeading = 38181, kFormulaDateFirst = 38182, kFormulaTimeFirst = 38187;
constexpr int32_t kNameRange = 10150, kNameLeading = 10151, kNameDateFirst = 10152, kNameTimeFirst = 10157;
constexpr int32_t kDateOptions = 5, kTimeOptions = 2;
// The template a date picture is compiled with, and the pictures of the
// date periods that show as a date (quarter, month, day of the week).
constexpr int32_t kGroupDateTemplate = 114;
constexpr int32_t kQuarterPicture = 8861, kMonthPicture = 119, kWeekdayPicture = 120;
constexpr int32_t kRangeWidths[] = {10, 25, 50, 100, 500, 1000, 5000, 10000, 50000, 100000, 500000};
constexpr int32_t kRangeOptions = int32_t(sizeof kRangeWidths / sizeof kRangeWidths[0]);

// The picture text of a date option; 0 when the option has none.
int32_t DatePicture(int32_t option) {
    switch (option) {
    case 2:
        return kQuarterPicture;
    case 3:
        return kMonthPicture;
    case 5:
        return kWeekdayPicture;
    default:
        return 0;
    }
}

// The formula of the grouping into text (kGroupingTextRoom bytes); false
// for an option the field's type does not have.
bool BuildGroupingFormula(AJoin *join, FieldID field, uint16_t type, int32_t option, char *text) {
    char name[kGroupingTextRoom] = "", format[kGroupingTextRoom] = "";
    if (JoinFieldDisplayName(join, field, name, sizeof name, kDisplayNameQualified | kDisplayNameQuoted) < 0)
        return false;
    switch (type) {
    case kTypeNumber: {
        if (option < 1 || option > kRangeOptions)
            return false;
        const int32_t width = kRangeWidths[option - 1];
        LoadStringWithListSeparator(kFormulaRange, format, sizeof format);
        std::snprintf(text, kGroupingTextRoom, format, name, width, width);
        return true;
    }
    case kTypeText:
        if (option < 1)
            return false;
        LoadStringWithListSeparator(kFormulaLeading, format, sizeof format);
        std::snprintf(text, kGroupingTextRoom, format, name, option);
        return true;
    case kTypeBoolean: {
        // The whole text of the value: a length no value reaches.
        LoadStringWithListSeparator(kFormulaLeading, format, sizeof format);
        const int length = int(std::strlen(name) + std::strlen(format) + 3);
        std::snprintf(text, kGroupingTextRoom, format, name, length);
        return true;
    }
    case kTypeDate:
    case kTypeTime: {
        const bool date = type == kTypeDate;
        if (option < 1 || option > (date ? kDateOptions : kTimeOptions))
            return false;
        LoadStringWithListSeparator((date ? kFormulaDateFirst : kFormulaTimeFirst) + option - 1, format, sizeof format);
        std::snprintf(text, kGroupingTextRoom, format, name, name);
        return true;
    }
    default:
        return false; // memos and other types are not grouped
    }
}

bool GroupingNameTaken(AJoin *join, const char *name) {
    const ATableDescriptor *t = JoinGetTable(join, kTableCalc);
    for (uint16_t i = 0; t && i < t->fieldCount; ++i)
        if (lstrcmpiA(t->fields[i].desc.name, name) == 0)
            return true;
    return false;
}

} // namespace

void MakeGroupingFieldName(int32_t option, FieldID field, char *name) {
    AJoin *join = PartJoin();
    char text[kGroupingTextRoom] = "", format[kGroupingTextRoom] = "", fieldName[kGroupingTextRoom] = "";
    JoinFieldDisplayName(join, field, fieldName, sizeof fieldName, kDisplayNameBare);
    switch (join ? JoinGetFieldType(join, field) : 0xFFFF) {
    case kTypeNumber:
        if (option >= 1 && option <= kRangeOptions) {
            LoadResString(kNameRange, format, sizeof format);
            std::snprintf(text, sizeof text, format, kRangeWidths[option - 1], fieldName);
        }
        break;
    case kTypeText:
        LoadResString(kNameLeading, format, sizeof format);
        std::snprintf(text, sizeof text, format, option, fieldName);
        break;
    case kTypeDate:
        if (option >= 1 && option <= kDateOptions) {
            LoadResString(kNameDateFirst + option - 1, format, sizeof format);
            std::snprintf(text, sizeof text, format, fieldName, fieldName);
        }
        break;
    case kTypeTime:
        if (option >= 1 && option <= kTimeOptions) {
            LoadResString(kNameTimeFirst + option - 1, format, sizeof format);
            std::snprintf(text, sizeof text, format, fieldName);
        }
        break;
    default:
        std::snprintf(text, sizeof text, "%s", fieldName);
        break;
    }
    text[kGroupingNameMax] = 0;
    size_t at = std::strlen(text);
    if (at + 2 >= kGroupingNameMax)
        at = kGroupingNameMax - 2;
    // Each number is written at the suffix position; a suffix that takes the
    // name past 32 characters moves the position left for good. The loop
    // ends: every turn tries a new number.
    for (int n = 2; join && GroupingNameTaken(join, text); ++n) {
        std::snprintf(text + at, kGroupingTextRoom - at, "_%d", n);
        while (std::strlen(text) > kGroupingNameMax && at > 0) {
            --at;
            std::snprintf(text + at, kGroupingTextRoom - at, "_%d", n);
        }
    }
    std::memcpy(name, text, std::strlen(text) + 1);
}

uint16_t MakeGroupingField(FieldID &field, int32_t option) {
    AJoin *join = PartJoin();
    if (option == 0 || !join)
        return 0;
    const uint16_t type = JoinGetFieldType(join, field);
    char formula[kGroupingTextRoom] = "";
    if (!BuildGroupingFormula(join, field, type, option, formula))
        return 0;
    uint16_t format = 0;
    if (type == kTypeDate) {
        if (const int32_t pictureId = DatePicture(option)) {
            char picture[kGroupingTextRoom] = "", templ[kGroupingTextRoom] = "", text[kGroupingTextRoom] = "";
            LoadResString(pictureId, picture, sizeof picture);
            LoadStringWithListSeparator(kGroupDateTemplate, templ, sizeof templ);
            std::snprintf(text, sizeof text, templ, picture);
            uint8_t record[kFormatRecordSize] = {};
            if (CompileFormulaText(text, record))
                format = JoinAddDisplayFormat(join, record);
        }
    }
    CompiledExpressionRecord *compiled = nullptr;
    const TableID table = FieldTable(field) >= 1 && FieldTable(field) <= kJoinMaxTables ? FieldTable(field) : 1;
    if (JoinCompileExpression(join, formula, table, 0, &compiled) != 0 || !compiled) {
        ShowMessageById(IDS_RESOURCE_DAMAGED, MB_ICONSTOP);
        return 0;
    }
    char name[kGroupingNameMax + 1] = "";
    MakeGroupingFieldName(option, field, name);
    const FieldID made = JoinAddCalculatedField(join, name, compiled, 0, 1);
    if (!made) {
        FreeCompiledExpression(compiled);
        return format;
    }
    field = made;
    return format;
}
