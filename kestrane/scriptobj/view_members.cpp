// The member tables of the view classes (view_classes.h).
#include "kestrane/scriptobj/member_rows.h"
#include "kestrane/scriptobj/view_classes.h"

using namespace member_rows;

// Named: the other classes' rows share the unity batch.
namespace view_rows {

constexpr uint32_t kDocumentObject = Object(27);
constexpr uint32_t kViewObject = Object(kScriptClassView);

// ---- View (class 4): its rows are every view class's.

const ZsPropertyEntry kViewProperties[] = {
    {"Document", 30006, kDocumentObject, Flags(kReadOnly, 60172)},
    {"MainTable", 30003, ZS_DT_STRING, Flags(0, 60432)},
    {"MenuBar", 30000, ZS_DT_STRING, Flags(0, 60440)},
    {"Name", 30004, ZS_DT_STRING, Flags(0, 60456)},
    {"OnSwitchFromMacro", 30008, ZS_DT_STRING, Flags(0, 60570)},
    {"OnSwitchToMacro", 30007, ZS_DT_STRING, Flags(0, 60572)},
    {"Parent", 30005, kDocumentObject, Flags(kReadOnly, 60590)},
    {"TimerInterval", 30001, ZS_DT_LONG, Flags(0, 60764)},
    {"Type", 30009, ZS_DT_LONG, Flags(kReadOnly, 60776)},
    {"Visible", 30002, ZS_DT_INTEGER, Flags(0, 60806)},
};

const uint32_t kSwitchTypes[] = {kViewObject | kVal};
const char *const kSwitchNames[] = {"View"};
const ZsEventEntry kViewEvents[] = {
    {"SwitchFrom", 30001, kSwitchTypes, kSwitchNames, Counts(1, 60738)},
    {"SwitchTo", 30000, kSwitchTypes, kSwitchNames, Counts(1, 60740)},
    {"UserTimer", 30002, nullptr, nullptr, Counts(0, 60786)},
};

// ---- The form-like classes (Form 14, FormLetter 20, MailingLabels 19,
// Envelope 42): one table, of which each registers its first rows.

const ZsPropertyEntry kFormProperties[] = {
    {"HideMargins", 30503, ZS_DT_INTEGER, Flags(0, 60316)},
    {"ObjectList", 30010, Object(28), Flags(kReadOnly, 60564)},
    {"ObjectListAll", 0x04007727, Object(28), Flags(kReadOnly, 60564)},
    {"Selection", 30502, ZS_DT_VARIANT, Flags(kReadOnly, 60676)},
    {"CurrentPageNum", 30500, ZS_DT_INTEGER, Flags(0, 60134)},
    {"NumPages", 30501, ZS_DT_INTEGER, Flags(kReadOnly, 60546)},
};
constexpr size_t kFormLetterRows = 5;
constexpr size_t kLabelRows = 3;

// A form's page changed (raised by the form view with the old and the new
// page).
const uint32_t kPageSwitchTypes[] = {ZS_DT_LONG | kVal, ZS_DT_LONG | kVal};
const char *const kPageSwitchNames[] = {"PageFrom", "PageTo"};
// The runtime finds a handler among its object's class's own rows only, so
// each view class lists the View events beside its own.
const ZsEventEntry kFormEvents[] = {
    {"PageSwitch", 30500, kPageSwitchTypes, kPageSwitchNames, Counts(2, 60586)},
    {"SwitchFrom", 30001, kSwitchTypes, kSwitchNames, Counts(1, 60738)},
    {"SwitchTo", 30000, kSwitchTypes, kSwitchNames, Counts(1, 60740)},
    {"UserTimer", 30002, nullptr, nullptr, Counts(0, 60786)},
};

// ---- Report (15)

const ZsPropertyEntry kReportProperties[] = {
    {"KeepRecsTogether", 32500, ZS_DT_INTEGER, Flags(0, 60354)},
    {"NumColumns", 32501, ZS_DT_INTEGER, Flags(0, 60538)},
    {"ObjectList", 30010, Object(28), Flags(kReadOnly, 60564)},
};

// ---- Worksheet (17, its first four rows) and Crosstab (18, all seven)

const ZsPropertyEntry kGridProperties[] = {
    {"PrintDate", 33002, ZS_DT_INTEGER, Flags(0, 60618)},     {"PrintPageNum", 33003, ZS_DT_INTEGER, Flags(0, 60620)},
    {"PrintTitle", 33001, ZS_DT_INTEGER, Flags(0, 60622)},    {"Title", 33000, ZS_DT_STRING, Flags(0, 60766)},
    {"ApplyFoundSet", 33004, ZS_DT_INTEGER, Flags(0, 60032)}, {"DrillDownView", 33006, ZS_DT_VARIANT, Flags(0, 60186)},
    {"ShowRelated", 33005, ZS_DT_INTEGER, Flags(0, 60716)},
};
constexpr size_t kWorksheetRows = 4;

// A worksheet's cell events, each told the column's heading.
const uint32_t kColumnLabelTypes[] = {ZS_DT_STRING | kVal};
const char *const kColumnLabelNames[] = {"ColumnLabel"};
const ZsEventEntry kWorksheetEvents[] = {
    {"CellDataChange", 33000, kColumnLabelTypes, kColumnLabelNames, Counts(1, 60076)},
    {"CellGetFocus", 33001, kColumnLabelTypes, kColumnLabelNames, Counts(1, 60078)},
    {"CellLostFocus", 33002, kColumnLabelTypes, kColumnLabelNames, Counts(1, 60080)},
    {"SelectColumn", 33003, kColumnLabelTypes, kColumnLabelNames, Counts(1, 60674)},
    {"SwitchFrom", 30001, kSwitchTypes, kSwitchNames, Counts(1, 60738)},
    {"SwitchTo", 30000, kSwitchTypes, kSwitchNames, Counts(1, 60740)},
    {"UserTimer", 30002, nullptr, nullptr, Counts(0, 60786)},
};

// ---- NEW of the classes that have one, and the Form's pages

const uint32_t kNewFormTypes[] = {Object(kScriptClassFormView), kSelf, kDocumentObject | kVal,
                                  ZS_DT_STRING | kVal | kOpt};
const uint32_t kNewReportTypes[] = {Object(kScriptClassReport), kSelf, kDocumentObject | kVal,
                                    ZS_DT_STRING | kVal | kOpt};
const uint32_t kNewWorksheetTypes[] = {Object(kScriptClassWorksheet), kSelf, kDocumentObject | kVal,
                                       ZS_DT_STRING | kVal | kOpt};
const char *const kNewViewNames[] = {"Parent", "MainTable"};
const char *const kNewReportNames[] = {"parent", "MainTable"};
constexpr uint32_t kTexts = ZS_DT_STRING | ZS_DT_ARRAY;
const uint32_t kNewChartTypes[] = {Object(kScriptClassChartView),
                                   kSelf,
                                   kDocumentObject | kVal,
                                   kTexts,
                                   kTexts,
                                   kTexts,
                                   ZS_DT_LONG | kVal,
                                   ZS_DT_LONG | kVal | kOpt,
                                   ZS_DT_STRING | kVal | kOpt};
const char *const kNewChartNames[] = {"parent", "Xaxis", "YAxis", "Series", "calculation", "chartType", "MainTable"};
const uint32_t kNewCrosstabTypes[] = {Object(kScriptClassCrosstab),
                                      kSelf,
                                      kDocumentObject | kVal,
                                      kTexts,
                                      kTexts,
                                      kTexts,
                                      ZS_DT_LONG | kVal,
                                      ZS_DT_STRING | kVal,
                                      ZS_DT_LONG | kVal,
                                      ZS_DT_STRING | kVal,
                                      ZS_DT_LONG | kVal,
                                      ZS_DT_STRING | kVal | kOpt};
const char *const kNewCrosstabNames[] = {"parent",        "rowfields",    "colfields",     "bodyfields",   "bodycalc",
                                         "rowtotallabel", "rowtotalcalc", "coltotallabel", "coltotalcalc", "MainTable"};
const uint32_t kDeletePageTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_INTEGER | kVal};
const char *const kDeletePageNames[] = {"pageNum"};
const uint32_t kNewPageTypes[] = {ZS_DT_INTEGER, kSelf};
const ZsMethodEntry kFormMethods[] = {
    {"DeletePage", Method(30502), kDeletePageTypes, kDeletePageNames, Counts(2), 60154},
    {"NEW", Method(30500), kNewFormTypes, kNewViewNames, Counts(3, ZS_METHOD_NEW), 60490},
    {"NewPage", Method(30501), kNewPageTypes, nullptr, Counts(1), 60524},
};
const ZsMethodEntry kReportMethods[] = {
    {"NEW", Method(32500), kNewReportTypes, kNewReportNames, Counts(3, ZS_METHOD_NEW), 60508},
};
const ZsMethodEntry kChartMethods[] = {
    {"NEW", Method(8000), kNewChartTypes, kNewChartNames, Counts(8, ZS_METHOD_NEW), 60470},
};
const uint32_t kAddColumnTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_STRING | kVal, ZS_DT_STRING | kVal | kOpt,
                                    ZS_DT_STRING | kVal | kOpt};
const char *const kAddColumnNames[] = {"FieldName", "ColumnLabel", "InsertPos"};
const uint32_t kGetTextTypes[] = {ZS_DT_STRING, kSelf, ZS_DT_STRING | kVal | kOpt};
const uint32_t kColumnTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_STRING | kVal};
const char *const kColumnNames[] = {"ColumnLabel"};
const uint32_t kSetTextTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_STRING | kVal, ZS_DT_STRING | kVal | kOpt};
const char *const kSetTextNames[] = {"Text", "ColumnLabel"};
const ZsMethodEntry kWorksheetMethods[] = {
    {"AddColumn", Method(33001), kAddColumnTypes, kAddColumnNames, Counts(4), 60012},
    {"GetText", Method(33002), kGetTextTypes, kColumnNames, Counts(2), 60292},
    {"NEW", Method(33000), kNewWorksheetTypes, kNewViewNames, Counts(3, ZS_METHOD_NEW), 60518},
    {"RemoveColumn", Method(33003), kColumnTypes, kColumnNames, Counts(2), 60656},
    {"SetCellFocus", Method(33004), kColumnTypes, kColumnNames, Counts(2), 60682},
    {"SetText", Method(33005), kSetTextTypes, kSetTextNames, Counts(3), 60702},
};
const ZsMethodEntry kCrosstabMethods[] = {
    {"NEW", Method(33500), kNewCrosstabTypes, kNewCrosstabNames, Counts(11, ZS_METHOD_NEW), 60482},
};

// ---- Panels (Panel 21 and its classes)

const ZsPropertyEntry kPanelProperties[] = {
    {"Background", 20000, Object(31), Flags(0, 0)},    {"Border", 20001, Object(32), Flags(0, 0)},
    {"Height", 20003, ZS_DT_LONG, Flags(0, 0)},        {"Left", 20007, ZS_DT_LONG, Flags(kReadOnly, 0)},
    {"NamedStyle", 20004, ZS_DT_STRING, Flags(0, 0)},  {"Parent", 20002, ZS_DT_VARIANT, Flags(kReadOnly, 0)},
    {"Top", 20006, ZS_DT_LONG, Flags(kReadOnly, 0)},   {"Type", 20005, ZS_DT_LONG, Flags(kReadOnly, 0)},
    {"Width", 20008, ZS_DT_LONG, Flags(kReadOnly, 0)},
};
const uint32_t kMakeNamedStyleTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_STRING | kVal};
const char *const kMakeNamedStyleNames[] = {"Name"};
const ZsMethodEntry kPanelMethods[] = {
    {"MakeNamedStyle", Method(20000), kMakeNamedStyleTypes, kMakeNamedStyleNames, Counts(2), 0},
};
const ZsPropertyEntry kRepeatingPanelProperties[] = {
    {"AlternateColors", 21002, ZS_DT_INTEGER, Flags(0, 0)},
    {"Left", 20007, ZS_DT_LONG, Flags(0, 0)},
    {"MainTable", 21004, ZS_DT_STRING, Flags(0, 0)},
    {"Name", 21001, ZS_DT_STRING, Flags(0, 0)},
    {"NumLines", 21003, ZS_DT_INTEGER, Flags(0, 0)},
    {"Page", 21000, ZS_DT_INTEGER, Flags(kReadOnly, 0)},
    {"Top", 20006, ZS_DT_LONG, Flags(0, 0)},
    {"Width", 20008, ZS_DT_LONG, Flags(0, 0)},
};
// NEW of the repeating and summary panels take their body as a variant, so
// that what is no body panel is refused with 11036.
const uint32_t kNewRepeatingTypes[] = {Object(kScriptClassRepeatingPanel), kSelf, ZS_DT_VARIANT | kVal,
                                       ZS_DT_STRING | kVal, ZS_DT_INTEGER | kVal | kOpt};
const char *const kNewRepeatingNames[] = {"Parent", "Table", "PageNum"};
const ZsMethodEntry kRepeatingPanelMethods[] = {
    {"NEW", Method(21000), kNewRepeatingTypes, kNewRepeatingNames, Counts(4, ZS_METHOD_NEW), 0},
};
const ZsPropertyEntry kSummaryPanelProperties[] = {
    {"Alignment", 22007, ZS_DT_LONG, Flags(0, 0)},
    {"Expand", 22002, ZS_DT_INTEGER, Flags(0, 0)},
    {"GroupByDataField", 22005, ZS_DT_STRING, Flags(0, 0)},
    {"GroupByDataTable", 22004, ZS_DT_STRING, Flags(0, 0)},
    {"GroupByEvery", 22006, ZS_DT_INTEGER, Flags(0, 0)},
    {"Location", 22008, ZS_DT_LONG, Flags(0, 0)},
    {"Name", 22001, ZS_DT_STRING, Flags(0, 0)},
    {"PageBreak", 22003, ZS_DT_INTEGER, Flags(0, 0)},
    {"Reduce", 22000, ZS_DT_INTEGER, Flags(0, 0)},
    {"Width", 20008, ZS_DT_LONG, Flags(0, 0)},
};
const uint32_t kNewSummaryTypes[] = {Object(kScriptClassSummaryPanel), kSelf, ZS_DT_VARIANT | kVal};
const char *const kNewSummaryNames[] = {"ReportBody"};
const ZsMethodEntry kSummaryPanelMethods[] = {
    {"NEW", Method(22000), kNewSummaryTypes, kNewSummaryNames, Counts(2, ZS_METHOD_NEW), 0},
};
const ZsPropertyEntry kBodyPanelProperties[] = {
    {"Expand", 21501, ZS_DT_INTEGER, Flags(0, 0)},
    {"Reduce", 21500, ZS_DT_INTEGER, Flags(0, 0)},
};

} // namespace view_rows

// The first n rows of a shared table.
template <class Row, size_t N> void SetFirstProperties(ZsClassDescriptor &d, const Row (&rows)[N], size_t n) {
    d.kind_and_properties = (d.kind_and_properties & 0xFFFF) | uint32_t(n) << 16;
    d.properties = rows;
}

void FillViewClassMembers(ZsClassDescriptor *descriptors) {
    using namespace view_rows;
    auto at = [descriptors](uint16_t number) -> ZsClassDescriptor & { return descriptors[number - 1]; };
    SetProperties(at(kScriptClassView), kViewProperties);
    for (uint16_t number : {kScriptClassView, kScriptClassReport, kScriptClassChartView, kScriptClassCrosstab,
                            kScriptClassMailingLabels, kScriptClassFormLetter, kScriptClassEnvelope})
        SetEvents(at(number), kViewEvents);
    SetProperties(at(kScriptClassFormView), kFormProperties);
    SetFirstProperties(at(kScriptClassFormLetter), kFormProperties, kFormLetterRows);
    SetFirstProperties(at(kScriptClassMailingLabels), kFormProperties, kLabelRows);
    SetFirstProperties(at(kScriptClassEnvelope), kFormProperties, kLabelRows);
    SetEvents(at(kScriptClassFormView), kFormEvents);
    SetMethods(at(kScriptClassFormView), kFormMethods);
    SetProperties(at(kScriptClassReport), kReportProperties);
    SetMethods(at(kScriptClassReport), kReportMethods);
    SetMethods(at(kScriptClassChartView), kChartMethods);
    SetFirstProperties(at(kScriptClassWorksheet), kGridProperties, kWorksheetRows);
    SetProperties(at(kScriptClassCrosstab), kGridProperties);
    SetEvents(at(kScriptClassWorksheet), kWorksheetEvents);
    SetMethods(at(kScriptClassWorksheet), kWorksheetMethods);
    SetMethods(at(kScriptClassCrosstab), kCrosstabMethods);
    SetProperties(at(kScriptClassPanel), kPanelProperties);
    SetMethods(at(kScriptClassPanel), kPanelMethods);
    SetProperties(at(kScriptClassBodyPanel), kBodyPanelProperties);
    SetProperties(at(kScriptClassRepeatingPanel), kRepeatingPanelProperties);
    SetMethods(at(kScriptClassRepeatingPanel), kRepeatingPanelMethods);
    SetProperties(at(kScriptClassSummaryPanel), kSummaryPanelProperties);
    SetMethods(at(kScriptClassSummaryPanel), kSummaryPanelMethods);
}
