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
    {"Parent", 30005, kDocumentObject, Flags(kReadOnly, 60590)},
    {"TimerInterval", 30001, ZS_DT_LONG, Flags(0, 60764)},
    {"Type", 30009, ZS_DT_LONG, Flags(kReadOnly, 60776)},
};

const uint32_t kSwitchTypes[] = {kViewObject | kVal};
const char *const kSwitchNames[] = {"View"};
const ZsEventEntry kViewEvents[] = {
    {"SwitchFrom", 30001, kSwitchTypes, kSwitchNames, Counts(1, 60738)},
    {"SwitchTo", 30000, kSwitchTypes, kSwitchNames, Counts(1, 60740)},
    {"UserTimer", 30002, nullptr, nullptr, Counts(0, 60786)},
};

// ---- The form-like classes (Form 14, FormLetter 20, Envelope 42)

const ZsPropertyEntry kFormProperties[] = {
    {"ObjectList", 30010, Object(28), Flags(kReadOnly, 60564)},
    {"ObjectListAll", 0x04007727, Object(28), Flags(kReadOnly, 60564)},
    {"CurrentPageNum", 30500, ZS_DT_INTEGER, Flags(0, 60134)},
    {"NumPages", 30501, ZS_DT_INTEGER, Flags(kReadOnly, 60546)},
};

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
    {"NumColumns", 32501, ZS_DT_INTEGER, Flags(0, 60538)},
};

// ---- NEW of Form (14) and Worksheet (17)

const uint32_t kNewFormTypes[] = {Object(kScriptClassFormView), kSelf, kDocumentObject | kVal,
                                  ZS_DT_STRING | kVal | kOpt};
const uint32_t kNewWorksheetTypes[] = {Object(kScriptClassWorksheet), kSelf, kDocumentObject | kVal,
                                       ZS_DT_STRING | kVal | kOpt};
const char *const kNewViewNames[] = {"Parent", "MainTable"};
const ZsMethodEntry kFormMethods[] = {
    {"NEW", Method(30500), kNewFormTypes, kNewViewNames, Counts(3, ZS_METHOD_NEW), 60490},
};
const ZsMethodEntry kWorksheetMethods[] = {
    {"NEW", Method(33000), kNewWorksheetTypes, kNewViewNames, Counts(3, ZS_METHOD_NEW), 60518},
};

// ---- Panels (Panel 21 and its classes)

const ZsPropertyEntry kPanelProperties[] = {
    {"Height", 20003, ZS_DT_LONG, Flags(0, 0)},
    {"Left", 20007, ZS_DT_LONG, Flags(kReadOnly, 0)},
    {"Parent", 20002, ZS_DT_VARIANT, Flags(kReadOnly, 0)},
    {"Top", 20006, ZS_DT_LONG, Flags(kReadOnly, 0)},
    {"Type", 20005, ZS_DT_LONG, Flags(kReadOnly, 0)},
    {"Width", 20008, ZS_DT_LONG, Flags(kReadOnly, 0)},
};
const ZsPropertyEntry kBodyPanelProperties[] = {
    {"Expand", 21501, ZS_DT_INTEGER, Flags(0, 0)},
    {"Reduce", 21500, ZS_DT_INTEGER, Flags(0, 0)},
};

} // namespace view_rows

void FillViewClassMembers(ZsClassDescriptor *descriptors) {
    using namespace view_rows;
    ZsClassDescriptor &view = descriptors[kScriptClassView - 1];
    SetProperties(view, kViewProperties);
    for (uint16_t number :
         {kScriptClassView, kScriptClassReport, kScriptClassChartView, kScriptClassWorksheet, kScriptClassCrosstab,
          kScriptClassMailingLabels, kScriptClassFormLetter, kScriptClassEnvelope})
        SetEvents(descriptors[number - 1], kViewEvents);
    for (uint16_t number : {kScriptClassFormView, kScriptClassFormLetter, kScriptClassEnvelope})
        SetProperties(descriptors[number - 1], kFormProperties);
    SetEvents(descriptors[kScriptClassFormView - 1], kFormEvents);
    SetMethods(descriptors[kScriptClassFormView - 1], kFormMethods);
    SetMethods(descriptors[kScriptClassWorksheet - 1], kWorksheetMethods);
    SetProperties(descriptors[kScriptClassReport - 1], kReportProperties);
    SetProperties(descriptors[kScriptClassPanel - 1], kPanelProperties);
    SetProperties(descriptors[kScriptClassBodyPanel - 1], kBodyPanelProperties);
}
