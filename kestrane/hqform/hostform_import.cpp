#include "kestrane/hqform/hostform_import.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "kestrane/assist/formassist.h"
#include "kestrane/assist/panelparts.h"
#include "kestrane/assist/report.h"
#include "kestrane/assist/summaryparts.h"
#include "kestrane/assist/textparts.h"
#include "kestrane/hqform/hostform_formats.h"
#include "kestrane/hqform/hostform_parts.h"
#include "kestrane/hqform/hostform_text.h"
#include "kestrane/hqform/hostform_variables.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/driverinfo.h"
#include "zvsqry01/types.h"
#include "zvsqry01/xapi_forward.h"

namespace {

// The style values the parts take (of the report's first style).
enum : int {
    kStyleDetail = 0,
    kStylePage = 3,
    kStyleDate = 4,
    kStyleStrip = 6,
    kStyleHeading = 7,
    kStyleGroup = 8,
    kStyleOpposite = 9,
    kStyleSecond = 10,
};
// The strips of page heading and footing lines.
constexpr int32_t kTopStrip = 1, kBottomStrip = 2;
// Grid rows per heading or footing line.
constexpr int32_t kLineRows = 4;

// A heading or footing line: its variables as markers, given their formats
// once the text object is made.
class AQcfTitlePartAssistant : public ATitlePartAssistant {
  public:
    AQcfTitlePartAssistant(AAssistant *owner, const RECT *zone, const std::string &text, int32_t area, int32_t style,
                           AJoin *join, int32_t dateFlag, int32_t timeFlag, std::vector<QcfMarkerRecord> markers)
        : ATitlePartAssistant(kPartTitle, owner, zone, text, area, style, style, style), join_(join),
          dateFlag_(dateFlag), timeFlag_(timeFlag), markers_(std::move(markers)) {}
    std::unique_ptr<APartAssistant> Clone() const override { return std::make_unique<AQcfTitlePartAssistant>(*this); }
    int32_t Generate(int32_t xUnit, int32_t yUnit) override {
        const int32_t index = ATitlePartAssistant::Generate(xUnit, yUnit);
        if (index > 0 && (dateFlag_ || timeFlag_ || !markers_.empty()))
            ApplySpecialFieldFormats(join_, title, uint16_t(index), dateFlag_, timeFlag_, markers_);
        return index;
    }

  private:
    AJoin *join_;
    int32_t dateFlag_, timeFlag_;
    std::vector<QcfMarkerRecord> markers_;
};

struct PageItems {
    bool wantDate = true, wantPage = true;
};

// The lines of block (by line number; lines of one number share a row)
// as title parts in area, from the row at top down (heading) or ending at
// the row at top (footing).
void AddTextBlockParts(AQcfForm &form, AJoin *join, AAssistant &report, AQcfTextBlock &block, int32_t top, int32_t area,
                       int32_t style, PageItems &items) {
    std::vector<AQcfTextLine *> lines;
    for (auto &line : block.lines)
        lines.push_back(line.get());
    if (lines.size() > 1)
        QcfSortRange(lines, 0, lines.size(), [](const AQcfTextLine *a, const AQcfTextLine *b) {
            return uint32_t(a->lineNumber) < uint32_t(b->lineNumber);
        });
    int32_t row = area == kTopStrip ? top + block.blankLinesBefore * kLineRows : top;
    int32_t previous = lines.empty() ? 0 : lines.front()->lineNumber;
    for (AQcfTextLine *line : lines) {
        if (line->lineNumber != previous)
            row += kLineRows;
        previous = line->lineNumber;
        std::string text = line->text;
        int32_t timeFlag = 0, dateFlag = 0, pageFlag = 0;
        std::vector<QcfMarkerRecord> markers;
        ExpandFormTextVariables(join, text, &timeFlag, &dateFlag, &pageFlag, markers, form.columns, form.calcColumns);
        if (dateFlag || timeFlag)
            items.wantDate = false;
        if (pageFlag)
            items.wantPage = false;
        if (text.empty())
            continue;
        const RECT zone{0, row, 100, row + kLineRows};
        report.parts.Add(std::make_unique<AQcfTitlePartAssistant>(&report, &zone, text, area, style, join, dateFlag,
                                                                  timeFlag, std::move(markers)));
    }
}

// The zone of the current layout variant's record of kind; false when the
// variant has none.
bool ZoneOf(const AAssistantDescRes &layouts, int32_t kind, RECT *zone) {
    AssistRecord record{};
    for (int n = 0; layouts.GetRecord(n, &record); ++n)
        if (record.kind == kind) {
            *zone = record.zone;
            return true;
        }
    return false;
}

} // namespace

void BuildQcfDesign(AQcfForm &form, AJoin *join) {
    ResolveFormVariables(form, join, AppState().mainFrame);
    AQcfDesignPlan plan = PrepareQcfDesign(form, join, QcfTimeHeadingSuffix());

    AReportDescriptionRes layouts;
    layouts.Open(IDR_HOSTFORM_LAYOUTS, RT_REPORT_DESCRIPTION);
    AAssistantStyleRes styles;
    styles.Open(IDR_REPORT_STYLES, RT_ASSIST_STYLES);
    auto style = [&styles](int n) { return styles.GetStyleValue(n); };

    // Without a crosstab assistant the across column is left out and the
    // form laid out as the report of its breaks, groups and summaries.
    int32_t variant = plan.layoutVariant;
    if (plan.crosstab) {
        variant = plan.groupMode ? 5 : 3;
        plan.groupPart = true;
        plan.bodyPart = !plan.groupMode;
        plan.totalsKind = plan.groupMode ? kQcfPartGroupTotals : kQcfPartReportTotals;
        for (size_t i = 0; i < form.reportColumns.size(); ++i)
            if (QcfTrim(form.reportColumns[i]->usage) == "ACROSS") {
                form.reportColumns.erase(form.reportColumns.begin() + long(i));
                plan.reportFieldIds.erase(plan.reportFieldIds.begin() + long(i));
                break;
            }
        plan.breakFieldData.clear();
        for (AQcfColumn *c : plan.breakColumns)
            plan.breakFieldData.push_back({c->fieldId, 0});
    }
    layouts.Rewind();
    layouts.Advance(variant - 1);

    auto report = std::make_unique<AReportAssistant>(join);
    AReportAssistant &r = *report;
    r.gridRect = layouts.GetReferenceRect();
    PageItems items;
    RECT zone{};
    if (ZoneOf(layouts, kQcfPartText, &zone)) {
        if (!form.pageHeading.lines.empty())
            AddTextBlockParts(form, join, r, form.pageHeading, zone.top, kTopStrip, style(kStyleHeading), items);
        if (!form.pageFooting.lines.empty())
            AddTextBlockParts(form, join, r, form.pageFooting, zone.top, kBottomStrip, style(kStyleHeading), items);
    }
    if (plan.bodyPart && ZoneOf(layouts, kQcfPartBody, &zone)) {
        AFieldIDArray fields;
        for (FieldID f : plan.reportFieldIds)
            fields.Add(f);
        auto body = std::make_unique<ABodyPartAssistant>(kQcfPartBody, &r, &zone, style(kStyleDetail),
                                                         style(kStyleHeading), &fields);
        body->mainTable = 1;
        r.parts.Add(std::move(body));
    }
    if (plan.groupPart && !plan.breakFieldData.empty() && ZoneOf(layouts, kQcfPartGroup, &zone)) {
        AFieldDataArray data;
        for (const AQcfFieldData &d : plan.breakFieldData)
            if (d.field != 0)
                data.Add(d.field, 0);
        r.parts.Add(std::make_unique<AGroupPartAssistant>(kPartGroup, &r, &zone, data, style(kStyleGroup),
                                                          style(kStyleOpposite), style(kStyleSecond),
                                                          style(kStyleHeading)));
    }
    if (plan.totalsKind != 0 && ZoneOf(layouts, plan.totalsKind, &zone)) {
        // The summaries of the report's own functions (a calculation has
        // no total of its own).
        AFieldDataArray data;
        for (const AQcfFieldData &d : plan.summaries)
            if (d.field != 0 && d.code >= kQcfCodeAverage && d.code <= kQcfCodeStdev)
                data.Add(d.field, uint32_t(d.code));
        if (data.GetSize() > 0)
            r.parts.Add(std::make_unique<ACalcPartAssistant>(kPartSummaryCalc, &r, &zone, data, style(kStyleOpposite),
                                                             style(kStyleSecond), style(kStyleHeading)));
    }
    if (items.wantPage && ZoneOf(layouts, kQcfPartPageNumber, &zone))
        r.parts.Add(std::make_unique<AQcfPageNumberPartAssistant>(kQcfPartPageNumber, &r, &zone, style(kStylePage),
                                                                  style(kStyleHeading), style(kStyleStrip),
                                                                  items.wantDate ? 0 : 1));
    if (items.wantDate && ZoneOf(layouts, kQcfPartDate, &zone))
        r.parts.Add(std::make_unique<AQcfDatePartAssistant>(kQcfPartDate, &r, &zone, style(kStyleDate),
                                                            style(kStyleHeading), style(kStyleStrip), 1));
    form.assistant = std::move(report);
    // The view is laid out in design, where the heading lines' markers can
    // be given their formats in the text editor; it stays in design.
    SetDocumentViewMode(kModeDesign, 1);
    r.CreateView();
}

int32_t ImportHostForm(const char *name) {
    if (!name || !*name)
        return 1;
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!join)
        return 1;
    try {
        const std::string path = name;
        {
            AQcfForm form;
            form.readFile(path.c_str());
            BuildQcfDesign(form, join);
        }
        // Only the form file itself goes, and only once the view is made.
        struct stat info {};
        if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            std::remove(path.c_str());
        return 0;
    } catch (...) {
        return 1;
    }
}

int32_t ImportTableHostForm(AJoin *join) {
    ATableDescriptor *table = join ? JoinGetTable(join, 1) : nullptr;
    if (!table || !table->handle || table->driverKind != kDriverKindDelimited)
        return 0;
    int32_t value = 0;
    if (XGetTableProperty(table->handle, kTablePropHostFormName, &value) != 0 || value == 0)
        return 0;
    // The block is the driver's: read, never freed here.
    const HGLOBAL block = HGLOBAL::FromValue(uint32_t(value));
    const auto *text = static_cast<const char *>(GlobalLock(block));
    if (!text)
        return 0;
    const size_t size = GlobalSize(block);
    std::string name(text, strnlen(text, size));
    GlobalUnlock(block);
    if (name.empty())
        return 0;
    return ImportHostForm(name.c_str());
}
