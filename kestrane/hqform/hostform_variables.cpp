// Expressions and text variables of a host form (see hostform_variables.h).
#include "kestrane/hqform/hostform_variables.h"

#include <cstdio>
#include <cstring>

#include "dbvrd/dbvrd.h"
#include "kestrane/find/summary_fields.h"
#include "kestrane/hqform/hostform_formats.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/textutil.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/kernel/module.h"

const char kQcfExpressionDelimiters[] = "+-*/%=><& ";

namespace {

// The language's names the translation puts in: the date and time
// functions, and the AND, NOT and OR operators.
constexpr int32_t kTodayFunction = 54, kNowFunction = 78;
enum { kKeywordAnd = 0, kKeywordNot = 1, kKeywordOr = 2 };
constexpr char kHostNotSign = char(0xAA);
constexpr int32_t kMaxBreakLevel = 6;

const ExprLocale *Locale() { return static_cast<const ExprLocale *>(AppState().exprLocale); }

std::string FunctionName(int32_t fn) {
    const ExprLocale *l = Locale();
    if (!l || !l->functionNames[fn])
        return "";
    const char *name = l->functionNames[fn];
    return name[0] == 1 ? name + 1 : name;
}

std::string Keyword(int which) {
    const ExprLocale *l = Locale();
    return l && l->keywordTexts[which] ? l->keywordTexts[which] : "";
}

bool HasColumn(const AQcfForm &form, int32_t n) {
    for (const auto &c : form.columns)
        if (c->number == n)
            return true;
    return false;
}

std::string RefDisplayName(AJoin *join, FieldID field, int32_t options) {
    char name[80] = "";
    if (!field || JoinFieldDisplayName(join, field, name, sizeof name, options) < 0)
        return "";
    return name;
}

// The field name that replaces reference rest ("3", "AVG2", "COUNT1"), or
// "" when it stays as written.
std::string ReferenceName(AQcfForm &form, AJoin *join, const std::string &rest) {
    if (QcfIsDigits(rest)) {
        const int32_t n = QcfToLong(rest);
        if (!HasColumn(form, n) || n > 0xFFFF)
            return "";
        return RefDisplayName(join, MakeFieldID(1, uint16_t(n)), kDisplayNameQualified | kDisplayNameFormula);
    }
    static const char *const kWords[] = {"AVG", "MAX", "MIN", "SUM", "COUNT", "STDEV"};
    bool summary = false;
    for (const char *w : kWords)
        summary = summary || QcfContains(rest, w);
    if (!summary)
        return "";
    uint32_t kind = 0;
    int32_t n = 0;
    if (QcfIsDigits(QcfSubstrFrom(rest, 4))) {
        n = QcfToLong(QcfSubstrFrom(rest, 4));
        if (!HasColumn(form, n))
            return "";
        const std::string k = rest.substr(0, 3);
        kind = k == "AVG" ? kQcfSummaryAvg : k == "MAX" ? kQcfSummaryMax : k == "MIN" ? kQcfSummaryMin : kQcfSummarySum;
    } else if (QcfIsDigits(QcfSubstrFrom(rest, 6))) {
        n = QcfToLong(QcfSubstrFrom(rest, 6));
        kind = rest.substr(0, 5) == "COUNT" ? kQcfSummaryCount : kQcfSummaryStdev;
    } else {
        return "";
    }
    if (n <= 0 || n > 0xFFFF)
        return "";
    const FieldID field = FindOrMakeSummaryField(join, kind, MakeFieldID(1, uint16_t(n)), 0);
    return RefDisplayName(join, field, 0);
}

// Replaces the one character at position at by the operator word, with a
// blank on each side that has none, so that the word never runs into a
// name beside it ("&1|&2"); the position behind it.
int32_t PutOperator(std::string &text, int32_t at, const std::string &word) {
    std::string put = word;
    if (at > 1 && text[size_t(at - 2)] != ' ')
        put.insert(put.begin(), ' ');
    if (size_t(at) < text.size() && text[size_t(at)] != ' ')
        put += ' ';
    text.replace(size_t(at - 1), 1, put);
    return at + int32_t(put.size());
}

} // namespace

void TranslateFormExpression(AQcfForm &form, AJoin *join, std::string &text) {
    if (QcfContains(text, "&TIME"))
        QcfChangeStr(text, "&TIME", FunctionName(kNowFunction) + "()", 1, INT32_MAX);
    if (QcfContains(text, "&DATE"))
        QcfChangeStr(text, "&DATE", FunctionName(kTodayFunction) + "()", 1, INT32_MAX);
    for (int32_t at = QcfPos(text, "|", 1); at; at = QcfPos(text, "|", at))
        at = PutOperator(text, at, Keyword(kKeywordOr));
    if (QcfContains(text, std::string(1, kHostNotSign)))
        QcfChangeStr(text, std::string(1, kHostNotSign), Keyword(kKeywordNot) + " ", 1, INT32_MAX);
    for (int32_t r = QcfPos(text, "&", 1); r;) {
        const int32_t t = QcfFindAnyOf(text, kQcfExpressionDelimiters, r + 1);
        const std::string token = t ? text.substr(size_t(r - 1), size_t(t - r)) : QcfSubstrFrom(text, r);
        // The search goes on behind what replaced the token, so that a
        // shorter name never hides the next reference.
        int32_t next = t;
        if (token == "&") {
            next = PutOperator(text, r, Keyword(kKeywordAnd));
        } else {
            const std::string name = ReferenceName(form, join, token.substr(1));
            if (!name.empty()) {
                QcfChangeToken(text, token, name, kQcfExpressionDelimiters);
                next = r + int32_t(name.size());
            }
        }
        if (!t)
            break;
        r = QcfPos(text, "&", next);
    }
}

int32_t IsUnknownFormVariable(AQcfForm &form, AJoin *join, const std::string &token) {
    if (token == "&DATE" || token == "&PAGE" || token == "&TIME")
        return 0;
    const std::string rest = QcfSubstrFrom(token, 2);
    if (QcfIsDigits(rest))
        return 0;
    if (QcfSubstr(token, 2, 4, ' ') == "CALC" && QcfIsDigits(QcfSubstrFrom(token, 6)))
        return MakeCalcColumn(form, join, QcfToLong(QcfSubstrFrom(token, 6))) ? 0 : 1;
    const std::string three = QcfSubstr(token, 2, 3, ' ');
    if ((three == "AVG" || three == "MAX" || three == "MIN" || three == "SUM") && QcfIsDigits(QcfSubstrFrom(token, 5)))
        return 0;
    const std::string five = QcfSubstr(token, 2, 5, ' ');
    if ((five == "COUNT" || five == "STDEV") && QcfIsDigits(QcfSubstrFrom(token, 7)))
        return 0;
    return 1;
}

int32_t MakeCalcColumn(AQcfForm &form, AJoin *join, int32_t calcId) {
    const AQcfCalc *calc = nullptr;
    for (const auto &c : form.calcs)
        if (c->id == calcId)
            calc = c.get();
    if (!calc)
        return 0;
    std::string text = calc->expression;
    TranslateFormExpression(form, join, text);
    if (!FindOrAddFormulaField(join, text.c_str(), 0, 0))
        return 0;
    auto column = std::make_unique<AQcfColumn>();
    column->number = calcId;
    column->width = calc->width;
    column->edit = QcfTrimRight(calc->edit);
    column->definition = text;
    const char first = column->edit.empty() ? 0 : column->edit[0];
    column->dataType = first && std::strchr("DEIJKLP", first) ? kQcfTypeNumeric : kQcfTypeChar;
    form.calcColumns.push_back(std::move(column));
    return 1;
}

void CollectTextVariables(AQcfForm &form, AJoin *join, AQcfTextBlock &block, int32_t code, QcfVariableTable &table) {
    (void)code; // the occurrence keeps the line itself
    for (const auto &line : block.lines) {
        const std::string text = line->text;
        std::vector<std::string> tokens;
        for (int32_t d = QcfPos(text, "&", 1); d;) {
            const int32_t e = QcfFindAnyOf(text, kQcfTextVariableDelimiters, d + 1);
            tokens.push_back(e ? text.substr(size_t(d - 1), size_t(e - d)) : QcfSubstrFrom(text, d));
            d = e ? QcfPos(text, "&", e) : 0;
        }
        for (const std::string &token : tokens) {
            if (!IsUnknownFormVariable(form, join, token))
                continue;
            auto found = table.occurrences.find(token);
            if (found != table.occurrences.end()) {
                found->second.push_back(line.get());
            } else {
                table.occurrences[token].push_back(line.get());
                table.list.set(token.substr(1), "", "");
            }
        }
    }
}

void SubstituteVariables(QcfVariableTable &table) {
    for (int32_t i = 1; i <= table.list.count(); ++i) {
        const AQcfVariable entry = table.list.entryAt(i);
        const auto found = table.occurrences.find("&" + entry.name);
        if (found == table.occurrences.end())
            continue;
        for (AQcfTextLine *line : found->second)
            QcfChangeToken(line->text, "&" + entry.name, entry.value, kQcfTextVariableDelimiters);
    }
}

void CollectFormVariables(AQcfForm &form, AJoin *join, QcfVariableTable &table) {
    if (!form.finalText.lines.empty() && form.finalSummaryLine != 0)
        CollectTextVariables(form, join, form.finalText, 0, table);
    if (!form.pageFooting.lines.empty())
        CollectTextVariables(form, join, form.pageFooting, 1, table);
    for (int32_t level = 1; level <= kMaxBreakLevel; ++level) {
        const auto b = form.breaks.find(level);
        if (b == form.breaks.end())
            continue;
        if (!b->second->heading.lines.empty())
            CollectTextVariables(form, join, b->second->heading, 2 * level, table);
        if (!b->second->footing.lines.empty())
            CollectTextVariables(form, join, b->second->footing, 2 * level + 1, table);
    }
}

void ResolveFormVariables(AQcfForm &form, AJoin *join, HWND owner) {
    QcfVariableTable table;
    CollectFormVariables(form, join, table);
    const int32_t count = table.list.count();
    if (count == 0)
        return;
    char program[MAX_PATH] = "";
    GetProgramDirectory(program, sizeof program);
    HMODULE module = LoadLibraryA((std::string(program) + "dbvrd.dll").c_str());
    if (!module)
        return;
    auto entry = reinterpret_cast<DoVrdVarResDlgProc>(GetProcAddress(module, "DoVrdVarResDlg"));
    int32_t confirmed = 0;
    std::vector<VrdVariable> entries(static_cast<size_t>(count));
    if (entry) {
        for (int32_t i = 0; i < count; ++i) {
            const AQcfVariable v = table.list.entryAt(i + 1);
            std::snprintf(entries[size_t(i)].name, kVrdTextRoom, "%s", v.name.c_str());
            std::snprintf(entries[size_t(i)].value, kVrdTextRoom, "%s", v.value.c_str());
            std::snprintf(entries[size_t(i)].third, kVrdTextRoom, "%s", v.third.c_str());
        }
        VrdVariableList list{count, entries.data()};
        VrdCallRecord call{AppState().programInstance, owner, count, &list};
        confirmed = entry(&call);
    }
    FreeLibrary(module);
    if (!confirmed)
        return;
    for (int32_t i = 0; i < count; ++i) {
        VrdVariable &v = entries[size_t(i)];
        v.name[kVrdTextRoom - 1] = v.value[kVrdTextRoom - 1] = v.third[kVrdTextRoom - 1] = 0;
        table.list.set(v.name, v.value, v.third);
    }
    SubstituteVariables(table);
}
