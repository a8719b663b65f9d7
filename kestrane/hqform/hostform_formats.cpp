// Display formats, formula fields and text markers of the host form import
// (see hostform_formats.h).
#include "kestrane/hqform/hostform_formats.h"

#include <cstring>

#include "kestrane/datadlg/formatcode.h"
#include "kestrane/find/display_formats.h"
#include "kestrane/find/summary_fields.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/objects/text_object.h"
#include "kestrane/viewsvc/docdata.h"
#include "kstrchtx/kstrchtx.h"
#include "platform/user/user.h"
#include "kestrane/hqform/hostform_text.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/resources.h"
#include "platform/base/lstr.h"

const char kQcfTextVariableDelimiters[] = "&*()_-+=:;\"'/,. ";

namespace {

constexpr int32_t kFormulaFieldNameText = 9961;
constexpr size_t kFormulaNameCut = 32, kFormulaNameMax = 31, kSuffixColumn = 30;
// The 32-bit option word and flag word of a calculated field: made as a
// new field always (first bit), a formula field (second bit).
constexpr uint8_t kCalcNewAlwaysOption = 0x04;
constexpr uint16_t kCalcFormulaFlag = 0x0400;

std::string DisplayName(AJoin *join, FieldID field, int32_t options) {
    char name[80] = "";
    if (JoinFieldDisplayName(join, field, name, sizeof name, options) < 0)
        return "";
    return name;
}

std::string Repeat(char c, int32_t n) { return n > 0 ? std::string(size_t(n), c) : std::string(); }

std::string SpecialMarker(int which) {
    char name[kMarkerNameSize + 1] = "";
    std::memcpy(name, AppState().markerNames[which], kMarkerNameSize);
    return std::string("<<") + name + ">>";
}

const AQcfColumn *ColumnNumbered(const std::vector<std::unique_ptr<AQcfColumn>> &list, int32_t n) {
    for (const auto &c : list)
        if (c->number == n)
            return c.get();
    return nullptr;
}

bool CalcNameTaken(AJoin *join, const std::string &name) {
    const ATableDescriptor *t = JoinGetTable(join, kTableCalc);
    for (uint16_t i = 0; t && i < t->fieldCount; ++i)
        if (lstrcmpiA(t->fields[i].desc.name, name.c_str()) == 0)
            return true;
    return false;
}

} // namespace

std::string EditCodeNumberFormatText(const AQcfColumn &column) {
    const std::string &edit = column.edit;
    const int32_t decimals = edit.size() > 1 ? QcfToLong(edit.substr(1)) : 0;
    const DriverIntlSettings &intl = IntlSettings().Values();
    // A width or decimals from the file that no format could hold.
    if (decimals < 0 || decimals > int32_t(kQcfFormatTextMax) || column.width > int32_t(kQcfFormatTextMax))
        return std::string(kQcfFormatTextMax + 1, '#');
    const std::string z = Repeat('0', decimals);
    const std::string dec = decimals > 0 ? std::string(1, intl.decimalSeparator) : "";
    const std::string th(1, intl.thousandsSeparator);
    const std::string frac = dec + z;
    switch (edit.empty() ? 0 : edit[0]) {
    case 'D':
        return "\"$\"#" + th + "##0" + frac + ";-\"$\"#" + th + "##0" + frac;
    case 'E':
        return std::string(decimals == 0 ? "#" : "0") + dec + Repeat('#', column.width - 4) + "e+00";
    case 'I': {
        const std::string w = Repeat('0', decimals > 0 ? column.width - decimals - 1 : column.width - decimals);
        const std::string w1 = w.empty() ? w : w.substr(1);
        return w1 + frac + ";-" + w1 + frac;
    }
    case 'J': {
        const std::string w = Repeat('0', decimals > 0 ? column.width - decimals - 1 : column.width - decimals);
        return w + frac + ";" + w + frac;
    }
    case 'K':
        return "#" + th + "##0" + frac + ";-#" + th + "##0" + frac;
    case 'L':
        return " ###0" + frac + ";-###0" + frac;
    case 'P':
        return "#" + th + "##0" + frac + "%;-#" + th + "##0" + frac + "%";
    default:
        return "";
    }
}

std::string EditCodeDatePattern(const std::string &edit) {
    const char order = QcfCharAt(edit, 3);
    std::string year, sep = " ";
    if (edit.size() >= 4 && edit[3] == 'A') {
        year = "YY";
        if (edit.size() > 4)
            sep = std::string(1, edit.back());
    } else {
        year = "YYYY";
        if (edit.size() > 3)
            sep = std::string(1, edit.back());
    }
    if (order == 'M')
        return "MM" + sep + "DD" + sep + year;
    if (order == 'Y')
        return year + sep + "MM" + sep + "DD";
    return "DD" + sep + "MM" + sep + year;
}

QcfTimeFormat EditCodeTimeFormat(const std::string &edit) {
    QcfTimeFormat f;
    f.separator = edit.size() > 3 ? std::string(1, edit.back()) : " ";
    if (f.separator == "N")
        f.separator.clear();
    switch (edit.size() >= 3 ? edit[2] : 0) {
    case 'A':
        f.style = 3, f.flag = 1, f.first = " ", f.second = " ";
        break;
    case 'C':
        f.style = 2, f.flag = 0, f.first = " ", f.second = " ";
        break;
    case 'S':
        f.style = 2, f.flag = 1, f.first = " ", f.second = " ";
        break;
    default:
        f.style = 3, f.flag = 0, f.first = "AM", f.second = "PM";
        break;
    }
    return f;
}

uint16_t EditCodeDisplayFormat(const AQcfColumn &column, uint8_t *record) {
    std::memset(record, 0, kFormatRecordHead);
    switch (column.dataType) {
    case kQcfTypeNumeric: {
        const std::string text = EditCodeNumberFormatText(column);
        if (text.size() > kQcfFormatTextMax)
            return 0;
        return CompileFormulaWithArgument(kFormulaNumber, record, text.c_str());
    }
    case kQcfTypeDate:
        return CompileFormulaWithArgument(kFormulaDate, record, EditCodeDatePattern(column.edit).c_str());
    case kQcfTypeTime: {
        const QcfTimeFormat f = EditCodeTimeFormat(column.edit);
        return BuildFormulaFromTemplate(record, f.style, f.flag, f.first.c_str(), f.second.c_str(),
                                        f.separator.c_str());
    }
    default:
        return 0;
    }
}

uint16_t DateDisplayFormatNumber(AJoin *join) {
    // The international default date pattern: its order, separator and
    // four-digit year; apostrophes would become double quotes.
    const DriverIntlSettings &intl = IntlSettings().Values();
    const std::string sep(1, intl.dateSeparator ? intl.dateSeparator : '/');
    std::string pattern;
    if (intl.dateOrder == 1)
        pattern = "DD" + sep + "MM" + sep + "YYYY";
    else if (intl.dateOrder == 2)
        pattern = "YYYY" + sep + "MM" + sep + "DD";
    else
        pattern = "MM" + sep + "DD" + sep + "YYYY";
    for (char &c : pattern)
        if (c == '\'')
            c = '"';
    uint8_t record[kFormatRecordSize] = {};
    if (!CompileFormulaWithDoubledArgument(kFormulaDate, record, pattern.c_str()))
        return 0;
    return JoinAddDisplayFormat(join, record);
}

uint16_t TimeDisplayFormatNumber(AJoin *join) {
    const DriverIntlSettings &intl = IntlSettings().Values();
    const int32_t flag = intl.clock24 ? 1 : 0;
    const std::string first = std::string(" ") + intl.amText;
    const std::string second = flag ? std::string(" ") : std::string(" ") + intl.pmText;
    const std::string sep(1, intl.timeSeparator ? intl.timeSeparator : ':');
    uint8_t record[kFormatRecordSize] = {};
    if (!BuildFormulaFromTemplate(record, 1, flag, first.c_str(), second.c_str(), sep.c_str()))
        return 0;
    return JoinAddDisplayFormat(join, record);
}

int32_t SameCompiledExpression(const CompiledExpressionRecord *a, const CompiledExpressionRecord *b) {
    if (a == b)
        return 1;
    if (!a || !b || a->resultSize != b->resultSize || a->resultType != b->resultType ||
        a->codeLength != b->codeLength || !a->code || !b->code)
        return 0;
    return std::memcmp(a->code, b->code, a->codeLength) == 0 ? 1 : 0;
}

std::string MakeFormulaFieldName(AJoin *join, FieldID base) {
    char plain[kFormulaNameCut + 1] = "";
    LoadTextQuiet(kFormulaFieldNameText, plain, sizeof plain);
    std::string name = plain;
    if (const AFieldEntry *entry = base ? JoinGetField(join, base) : nullptr)
        name += std::string("_") + entry->desc.name;
    if (name.size() > kFormulaNameCut)
        name.resize(kFormulaNameCut);
    size_t at = name.size() >= kSuffixColumn ? kSuffixColumn : name.size();
    for (int32_t n = 2; CalcNameTaken(join, name); ++n) {
        const std::string suffix = "_" + std::to_string(n);
        while (at > 0 && at + suffix.size() > kFormulaNameMax)
            --at;
        name = name.substr(0, at) + suffix;
    }
    return name;
}

FieldID FindOrAddFormulaField(AJoin *join, const char *text, FieldID base, int32_t newAlways) {
    if (!join || !text)
        return 0;
    CompiledExpressionRecord *formula = nullptr;
    if (JoinCompileExpression(join, text, 1, kCompileSummaries, &formula) != 0 || !formula)
        return 0;
    if (!newAlways) {
        const ATableDescriptor *t = JoinGetTable(join, kTableCalc);
        for (uint16_t i = 0; t && i < t->fieldCount; ++i) {
            const AFieldEntry &e = t->fields[i];
            if (e.calc && (e.flagWord & kCalcFormulaFlag) && !(e.options & kCalcNewAlwaysOption) &&
                SameCompiledExpression(e.calc, formula)) {
                FreeCompiledExpression(formula);
                return MakeFieldID(kTableCalc, uint16_t(i + 1));
            }
        }
    }
    std::string name;
    if (newAlways) {
        char made[kCalcNameMax + 2] = "";
        MakeCalcFieldName(join, -1, base, made, sizeof made);
        name = made;
    } else {
        name = MakeFormulaFieldName(join, base);
    }
    const FieldID field = name.empty() ? 0 : JoinAddCalculatedField(join, name.c_str(), formula, newAlways, 1);
    if (!field)
        FreeCompiledExpression(formula);
    return field;
}

FieldID MakePercentField(AJoin *join, FieldID field) {
    const std::string name = DisplayName(join, field, kDisplayNameQuoted);
    if (name.empty())
        return 0;
    return FindOrAddFormulaField(join, (name + " / 100 ").c_str(), field, 0);
}

std::string QcfDateMarker() { return SpecialMarker(0); }
std::string QcfPageMarker() { return SpecialMarker(1); }
std::string QcfTimeMarker() { return SpecialMarker(2); }

void InsertFieldMarker(std::string &text, const std::string &name, std::vector<QcfMarkerRecord> &markers,
                       const std::string &token, const AQcfColumn *column, int32_t position) {
    const std::string marker = "<<" + name + ">>";
    // Whole tokens only: "&1" is no part of "&12".
    QcfChangeToken(text, token, marker, kQcfTextVariableDelimiters);
    markers.push_back(QcfMarkerRecord{position, int32_t(marker.size()), column});
}

void ExpandFormTextVariables(AJoin *join, std::string &text, int32_t *timeFlag, int32_t *dateFlag, int32_t *pageFlag,
                             std::vector<QcfMarkerRecord> &markers,
                             const std::vector<std::unique_ptr<AQcfColumn>> &columns,
                             const std::vector<std::unique_ptr<AQcfColumn>> &calcColumns) {
    const std::string date = QcfDateMarker(), time = QcfTimeMarker(), page = QcfPageMarker();
    struct Special {
        const std::string &marker;
        const char *variable;
        int32_t *flag;
    } specials[] = {{date, "&DATE", dateFlag}, {time, "&TIME", timeFlag}, {page, "&PAGE", pageFlag}};
    for (const Special &s : specials) {
        if (QcfContains(text, s.marker) && s.flag)
            *s.flag = 1;
        if (QcfContains(text, s.variable)) {
            QcfChangeStr(text, s.variable, s.marker, 1, 9999);
            if (s.flag)
                *s.flag = 1;
        }
    }
    // Positions count in the text as it stands when each token is found;
    // the search for the next "&" resumes after the marker that replaced
    // the token, whatever its length.
    for (int32_t w = QcfPos(text, "&", 1); w;) {
        const int32_t end = QcfFindAnyOf(text, kQcfTextVariableDelimiters, w + 1);
        const std::string token = end ? text.substr(size_t(w - 1), size_t(end - w)) : QcfSubstrFrom(text, w);
        const std::string r = token.substr(1);
        std::string name;
        const AQcfColumn *column = nullptr;
        if (QcfIsDigits(r)) {
            column = ColumnNumbered(columns, QcfToLong(r));
            if (column)
                name = DisplayName(join, column->fieldId, kDisplayNameQualified | kDisplayNameFormula);
        } else if (QcfContains(r, "AVG") || QcfContains(r, "MAX") || QcfContains(r, "MIN") || QcfContains(r, "SUM") ||
                   QcfContains(r, "COUNT") || QcfContains(r, "STDEV")) {
            uint32_t kind = 0;
            if (QcfIsDigits(QcfSubstrFrom(r, 4))) {
                column = ColumnNumbered(columns, QcfToLong(QcfSubstrFrom(r, 4)));
                const std::string k = r.substr(0, 3);
                kind = k == "AVG"   ? kQcfSummaryAvg
                       : k == "MAX" ? kQcfSummaryMax
                       : k == "MIN" ? kQcfSummaryMin
                                    : kQcfSummarySum;
            } else if (QcfIsDigits(QcfSubstrFrom(r, 6))) {
                column = ColumnNumbered(columns, QcfToLong(QcfSubstrFrom(r, 6)));
                kind = r.substr(0, 5) == "COUNT" ? kQcfSummaryCount : kQcfSummaryStdev;
            }
            if (column && kind)
                if (const FieldID summary = FindOrMakeSummaryField(join, kind, column->fieldId, 0))
                    name = DisplayName(join, summary, 0);
        } else if (r.compare(0, 4, "CALC") == 0 && QcfIsDigits(QcfSubstrFrom(r, 5))) {
            column = ColumnNumbered(calcColumns, QcfToLong(QcfSubstrFrom(r, 5)));
            if (column)
                name = column->definition;
        }
        int32_t next = end;
        if (!name.empty()) {
            InsertFieldMarker(text, name, markers, token, column, w);
            next = w + markers.back().length;
        }
        if (!end)
            break;
        w = QcfPos(text, "&", next);
    }
}

void ApplySpecialFieldFormats(AJoin *join, const std::string &text, uint16_t index, int32_t dateFlag, int32_t timeFlag,
                              const std::vector<QcfMarkerRecord> &markers) {
    DeselectAllObjects();
    SelectDesignObject(index, 0);
    if (!BeginObjectEdit(index))
        return;
    DocumentData *doc = Doc();
    HWND editor = doc ? TextEditorOf(&doc->editState) : HWND();
    auto select = [editor](int32_t start, int32_t end) {
        SendMessageA(editor, TXM_SETSEL, 0, MAKELONG(uint16_t(start), uint16_t(end)));
    };
    if (editor) {
        struct Special {
            int32_t flag;
            std::string marker;
            uint16_t (*format)(AJoin *);
        } specials[] = {{timeFlag, QcfTimeMarker(), TimeDisplayFormatNumber},
                        {dateFlag, QcfDateMarker(), DateDisplayFormatNumber}};
        for (const Special &s : specials) {
            const int32_t at = s.flag ? QcfPos(text, s.marker, 1) : 0;
            if (!at)
                continue;
            select(at - 1, at - 1 + int32_t(s.marker.size()));
            ApplyStyleToSelectedMarkers(editor, s.format(join));
        }
        for (const QcfMarkerRecord &m : markers) {
            select(m.position - 1, m.position - 1 + m.length);
            uint8_t record[kFormatRecordSize];
            const uint16_t number =
                m.column && EditCodeDisplayFormat(*m.column, record) ? JoinAddDisplayFormat(join, record) : 0;
            ApplyStyleToSelectedMarkers(editor, number);
        }
    }
    EndActiveObjectEdit();
}
