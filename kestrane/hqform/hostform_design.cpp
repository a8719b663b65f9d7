#include "kestrane/hqform/hostform_design.h"

#include <memory>

#include "kestrane/hqform/hostform_formats.h"
#include "kestrane/hqform/hostform_text.h"
#include "kestrane/hqform/hostform_variables.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/textutil.h"
#include "platform/kernel/module.h"
#include "platform/res/resource.h"

int32_t LastTextLineNumber(const AQcfTextBlock &block) {
    int32_t last = 0;
    for (const auto &line : block.lines)
        if (!line->text.empty() && line->lineNumber > last)
            last = line->lineNumber;
    return last;
}

bool IsSummaryUsage(const std::string &usage) {
    const std::string u = QcfTrim(usage);
    return !u.empty() && u != "OMIT" && u.compare(0, 5, "BREAK") != 0 && u != "GROUP" && u != "ACROSS";
}

bool QcfBreakLevelLess(const AQcfColumn *a, const AQcfColumn *b) {
    const int32_t la = BreakLevel(*a), lb = BreakLevel(*b);
    return la != 0 && lb != 0 && la < lb;
}

std::string QcfTimeHeadingSuffix() {
    char program[MAX_PATH] = "";
    GetProgramDirectory(program, sizeof program);
    HMODULE module = LoadLibraryA((std::string(program) + "dbvrd" + ProgramLanguageCode() + ".dll").c_str());
    if (!module)
        return "";
    char text[21] = "";
    LoadStringA(static_cast<HINSTANCE>(module), 7, text, sizeof text);
    FreeLibrary(module);
    return text;
}

void SplitTimestampColumns(AQcfForm &form, const std::string &suffix) {
    auto &columns = form.columns;
    for (size_t i = 0; i < columns.size(); ++i) {
        AQcfColumn &c = *columns[i];
        if (c.dataType != kQcfTypeTimestamp)
            continue;
        for (auto &other : columns)
            if (other->number > c.number)
                ++other->number;
        auto time = std::make_unique<AQcfColumn>();
        time->number = c.number + 1;
        time->heading = c.heading + suffix.substr(0, 20);
        time->dataType = kQcfTypeTime;
        time->usage = QcfTrim(c.usage) == "OMIT" ? "OMIT" : "";
        time->indent = c.indent;
        time->width = 10;
        time->edit = "TTS.";
        time->sequence = c.sequence;
        time->headingAlign = int16_t(QcfAlignmentCode(HeadingAlignKeyword(c)));
        time->dataAlign = int16_t(QcfAlignmentCode(DataAlignKeyword(c)));
        time->sortKey = QcfColumnSortKey(*time);
        c.width -= 16;
        c.dataType = kQcfTypeDate;
        c.edit = "TDY-";
        columns.insert(columns.begin() + std::ptrdiff_t(i + 1), std::move(time));
        ++i; // the new time column needs no split
    }
}

namespace {

FieldID CompileFormExpression(AQcfForm &form, AJoin *join, const std::string &expression) {
    std::string text = expression;
    TranslateFormExpression(form, join, text);
    return FindOrAddFormulaField(join, text.c_str(), 0, 0);
}

void AddUsageSummary(AQcfForm &form, AJoin *join, AQcfDesignPlan &plan, const std::string &u, AQcfColumn &c) {
    static const char *const kNone[] = {"TCPCT", "FIRST", "LAST", "CSUM", "PCT", "TPCT", "CPCT"};
    for (const char *none : kNone)
        if (u == none)
            return;
    static const std::pair<const char *, int32_t> kCodes[] = {
        {"AVERAGE", kQcfCodeAverage}, {"COUNT", kQcfCodeCount}, {"MAXIMUM", kQcfCodeMaximum},
        {"MINIMUM", kQcfCodeMinimum}, {"STDEV", kQcfCodeStdev}, {"SUM", kQcfCodeSum}};
    AQcfFieldData entry;
    for (const auto &[word, code] : kCodes)
        if (u == word)
            entry = {c.fieldId, code};
    if (u.compare(0, 4, "CALC") == 0) {
        const int32_t id = QcfToLong(QcfSubstrFrom(u, 5));
        for (const auto &calc : form.calcs) {
            if (calc->id != id)
                continue;
            FieldID field = CompileFormExpression(form, join, calc->expression);
            if (field == 0)
                return; // no summary for this column
            if (QcfContains(c.edit, "P"))
                field = MakePercentField(join, field);
            entry = {field, kQcfCodeCalc};
            break;
        }
    }
    plan.summaries.push_back(entry);
    plan.summaryColumns.push_back(&c);
}

} // namespace

AQcfDesignPlan PrepareQcfDesign(AQcfForm &form, AJoin *join, const std::string &timeSuffix) {
    AQcfDesignPlan plan;
    auto &columns = form.columns;
    if (form.reorderColumns)
        QcfSortRange(columns, 0, columns.size(),
                     [](const auto &a, const auto &b) { return uint32_t(a->sortKey) < uint32_t(b->sortKey); });
    else
        QcfSortRange(columns, 0, columns.size(),
                     [](const auto &a, const auto &b) { return uint32_t(a->sequence) < uint32_t(b->sequence); });
    SplitTimestampColumns(form, timeSuffix);

    for (const auto &c : columns) {
        const std::string u = QcfTrim(c->usage);
        if (BreakLevel(*c) > 0)
            ++plan.breakCount;
        if (u == "ACROSS")
            ++plan.acrossCount;
        else if (u == "GROUP")
            ++plan.groupCount;
        else if (IsSummaryUsage(u))
            ++plan.summaryCount;
    }
    plan.useTotals = (plan.summaryCount > 0 && form.finalSummaryLine != 0) || LastTextLineNumber(form.finalText) != 0;
    plan.groupMode = plan.groupCount > 0;
    form.reportColumns.clear();

    const int32_t shownCount = plan.acrossCount + plan.breakCount + plan.summaryCount + (plan.groupCount > 0 ? 1 : 0);
    for (const auto &column : columns) {
        AQcfColumn &c = *column;
        FieldID field = 0;
        if (!c.definition.empty()) {
            std::string text = c.definition;
            TranslateFormExpression(form, join, text);
            field = FindOrAddFormulaField(join, text.c_str(), 0, 0);
            if (field == 0)
                continue;
            c.definition = text;
        } else {
            field = MakeFieldID(1, uint16_t(c.number));
        }
        if (!c.edit.empty() && c.edit[0] == 'P')
            field = MakePercentField(join, field);
        c.fieldId = field;

        const std::string u = QcfTrim(c.usage);
        if (u == "OMIT" || (IsBreakUsage(c) && !u.empty() && u.back() == 'X'))
            continue;
        if (u.empty() && ((plan.groupCount > 0 && plan.summaryCount > 0 && shownCount < int32_t(columns.size())) ||
                          plan.acrossCount > 0))
            continue;
        if (u == "ACROSS" && (plan.groupCount == 0 || plan.acrossDone || plan.summaryCount == 0))
            continue;
        if (u == "GROUP" && plan.summaryCount == 0) {
            plan.groupMode = false;
            continue;
        }
        if (u == "ACROSS") {
            plan.acrossColumns.push_back(&c);
            plan.acrossDone = true;
            plan.acrossFieldId = field;
        }
        const bool summary = IsSummaryUsage(u);
        if (form.usageInHeading && summary && plan.groupCount > 0)
            c.heading = u + " " + c.heading;
        plan.reportFieldIds.push_back(field);
        form.reportColumns.push_back(&c);
        if (summary)
            AddUsageSummary(form, join, plan, u, c);
    }

    if (plan.breakCount > 0 || plan.groupCount > 0) {
        for (const auto &column : columns) {
            AQcfColumn &c = *column;
            const int32_t level = BreakLevel(c);
            if (level > 0) {
                plan.breakColumns.push_back(&c);
                auto found = form.breaks.find(level);
                if (found != form.breaks.end()) {
                    if (LastTextLineNumber(found->second->footing) != 0)
                        plan.breakFootingText = true;
                } else {
                    auto made = std::make_unique<AQcfBreak>();
                    made->level = level;
                    made->footing.blankLinesAfter = 1;
                    made->breakValue = 1;
                    form.breaks[level] = std::move(made);
                }
            } else if (QcfTrim(c.usage) == "GROUP") {
                plan.breakColumns.push_back(&c);
            }
        }
        if (plan.breakColumns.size() > 1)
            QcfSortRange(plan.breakColumns, 0, plan.breakColumns.size(), QcfBreakLevelLess);
        plan.breakFieldIds.assign(plan.breakColumns.size(), 0);
        plan.breakFieldData.assign(plan.breakColumns.size(), {});
        for (size_t i = 0; i < plan.breakColumns.size(); ++i) {
            AQcfColumn &c = *plan.breakColumns[i];
            plan.breakFieldData[i] = {c.fieldId, 0};
            if (plan.acrossDone)
                plan.breakFieldIds[i] = c.fieldId;
            c.breakPosition = int32_t(i + 1);
        }
    }

    plan.crosstab = plan.acrossCount > 0 && plan.groupCount > 0 && plan.summaryCount > 0;
    if (plan.crosstab)
        return plan;
    if (plan.summaryCount == 0 && plan.breakCount == 0 && !plan.useTotals)
        plan.layoutVariant = 1;
    else if (plan.groupCount > 0 && plan.groupMode)
        plan.layoutVariant = 5;
    else if (plan.breakCount == 0 && plan.useTotals)
        plan.layoutVariant = 2;
    else
        plan.layoutVariant = 3;
    plan.bodyPart = !plan.groupMode;
    plan.groupPart = plan.breakCount > 0 || plan.groupCount > 0;
    if (plan.groupMode)
        plan.totalsKind = kQcfPartGroupTotals;
    else if (plan.breakCount == 0)
        plan.totalsKind = plan.useTotals ? kQcfPartReportTotals : 0;
    else if (plan.useTotals || form.breakOption2 || plan.breakFootingText || plan.summaryCount > 0)
        plan.totalsKind = kQcfPartBreakTotals;
    return plan;
}
