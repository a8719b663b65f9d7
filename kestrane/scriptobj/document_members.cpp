// The member tables of the DocWindow, Document and Table classes
// (document_classes.h).
#include "kestrane/scriptobj/document_classes.h"
#include "kestrane/scriptobj/member_rows.h"

using namespace member_rows;

// Named: the Application classes' rows share the unity batch.
namespace document_rows {

constexpr uint32_t kDocument = Object(kScriptClassDocument);
constexpr uint32_t kTable = Object(kScriptClassTable);
constexpr uint32_t kView = Object(4);
constexpr uint32_t kSort = Object(46);
constexpr uint32_t kApplication = Object(26);
constexpr uint32_t kDocWindow = Object(kScriptClassDocWindow);
constexpr uint32_t kCollection = Object(35);
constexpr uint32_t kStrings = ZS_DT_STRING | ZS_DT_ARRAY;

// ---- DocWindow (class 2)

const ZsPropertyEntry kDocWindowProperties[] = {
    {"ActionBarVisible", 55509, ZS_DT_INTEGER, Flags(0, 60000)},
    {"ActiveView", 55500, ZS_DT_VARIANT, Flags(0, 60008)},
    {"CurrentRecord", 55506, ZS_DT_LONG, Flags(0, 60136)},
    {"Document", 55501, kDocument, Flags(kReadOnly, 60172)},
    {"IconBarVisible", 55508, ZS_DT_INTEGER, Flags(0, 60318)},
    {"NamedFindSort", 55505, ZS_DT_STRING, Flags(0, 60460)},
    {"NumRecordsFound", 55507, ZS_DT_LONG, Flags(0, 60552)},
    {"Parent", 55502, kDocument, Flags(kReadOnly, 60590)},
    {"Redraw", 55503, ZS_DT_INTEGER, Flags(0, 60644)},
    {"StatusBarVisible", 55511, ZS_DT_INTEGER, Flags(0, 60728)},
    {"ViewTabVisible", 55510, ZS_DT_INTEGER, Flags(0, 60804)},
    {"Visible", 55504, ZS_DT_INTEGER, Flags(0, 60806)},
    {"CurrentFind", 55512, ZS_DT_VARIANT, Flags(kReadOnly, 61152)},
    {"CurrentSort", 55513, kSort, Flags(kReadOnly, 61154)},
};

const uint32_t kNoResult[] = {ZS_DT_NONE, kSelf};
const uint32_t kIntegerResult[] = {ZS_DT_INTEGER, kSelf};
const uint32_t kFillFieldTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_STRING | kVal, ZS_DT_STRING | kVal};
const char *const kFillFieldNames[] = {"FieldName", "FillValue"};
const uint32_t kCopyViewTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_LONG | kVal, ZS_DT_LONG | kVal | kOpt};
const char *const kCopyViewNames[] = {"Views", "Data"};
const uint32_t kNoConfirmTypes[] = {ZS_DT_NONE, kSelf, ZS_DT_INTEGER | kVal | kOpt};
const char *const kNoConfirmNames[] = {"NoConfirmation"};
const uint32_t kFindSortTypes[] = {ZS_DT_NONE, kSelf, ZS_DT_VARIANT | kVal, ZS_DT_VARIANT | kVal | kOpt};
const char *const kFindSortNames[] = {"FindOrSort", "Sort"};
const uint32_t kPrintTypes[] = {ZS_DT_NONE, kSelf, ZS_DT_LONG | kVal | kOpt, ZS_DT_LONG | kVal | kOpt,
                                ZS_DT_INTEGER | kVal | kOpt};
const char *const kPrintNames[] = {"From", "To", "NumCopies"};
const uint32_t kZoomTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_INTEGER | kVal};
const char *const kZoomNames[] = {"Percentage"};
const uint32_t kGoToRecordTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_LONG | kVal};
const char *const kGoToRecordNames[] = {"RecordNumber"};
const uint32_t kDeleteFileTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_STRING | kVal, ZS_DT_INTEGER | kVal | kOpt};
const char *const kDeleteFileNames[] = {"FileName", "NoDialogs"};
const uint32_t kTabToTypes[] = {ZS_DT_NONE, kSelf, ZS_DT_INTEGER | kVal};
const char *const kTabToNames[] = {"TabPosition"};
const uint32_t kReplicateTypes[] = {ZS_DT_NONE,
                                    kSelf,
                                    ZS_DT_STRING | kVal,
                                    ZS_DT_STRING | kVal,
                                    ZS_DT_INTEGER | kVal | kOpt,
                                    ZS_DT_INTEGER | kVal | kOpt,
                                    ZS_DT_INTEGER | kVal | kOpt,
                                    ZS_DT_INTEGER | kVal | kOpt};
const char *const kReplicateNames[] = {"FileName",         "Server",        "ExchangeReadMarks",
                                       "ReceiveDocuments", "SendDocuments", "ReplicateTemplates"};
const uint32_t kCountRecordsTypes[] = {ZS_DT_LONG, kSelf, ZS_DT_LONG | kVal | kOpt};
const char *const kCountRecordsNames[] = {"DataSetType"};

const ZsMethodEntry kDocWindowMethods[] = {
    {"FillField", Method(55505), kFillFieldTypes, kFillFieldNames, Counts(3), 60228},
    {"FirstRecord", Method(55501), kNoResult, nullptr, Counts(1), 60232},
    {"LastRecord", Method(55502), kNoResult, nullptr, Counts(1), 60374},
    {"NextRecord", Method(55503), kNoResult, nullptr, Counts(1), 60530},
    {"PrevRecord", Method(55504), kNoResult, nullptr, Counts(1), 60614},
    {"Repaint", Method(55508), kNoResult, nullptr, Counts(1), 61024},
    {"TabNext", Method(55507), kNoResult, nullptr, Counts(1), 60748},
    {"TabPrev", Method(55506), kNoResult, nullptr, Counts(1), 60752},
    {"CopyView", Method(55509), kCopyViewTypes, kCopyViewNames, Counts(3), 61048},
    {"NewRecord", Method(55510), kNoResult, nullptr, Counts(1), 61050},
    {"DeleteRecord", Method(55511), kNoConfirmTypes, kNoConfirmNames, Counts(2), 61052},
    {"DuplicateRecord", Method(55512), kNoResult, nullptr, Counts(1), 61054},
    {"HideRecord", Method(55513), kNoResult, nullptr, Counts(1), 61056},
    {"DeleteFoundSet", Method(55514), kNoConfirmTypes, kNoConfirmNames, Counts(2), 61058},
    {"Refresh", Method(55515), kNoResult, nullptr, Counts(1), 61060},
    {"FindSort", Method(55516), kFindSortTypes, kFindSortNames, Counts(3), 61062},
    {"Print", Method(55517), kPrintTypes, kPrintNames, Counts(4), 61072},
    {"PrintPreview", Method(55518), kIntegerResult, nullptr, Counts(1), 61074},
    {"Browse", Method(55519), kIntegerResult, nullptr, Counts(1), 61076},
    {"Zoom", Method(55520), kZoomTypes, kZoomNames, Counts(2), 61078},
    {"GoToRecord", Method(55521), kGoToRecordTypes, kGoToRecordNames, Counts(2), 61080},
    {"FindAll", Method(55522), kNoResult, nullptr, Counts(1), 61082},
    {"UnSort", Method(55523), kNoResult, nullptr, Counts(1), 61084},
    {"DeleteFile", Method(55524), kDeleteFileTypes, kDeleteFileNames, Counts(3), 61088},
    {"Cut", Method(55525), kNoResult, nullptr, Counts(1), 61090},
    {"Copy", Method(55526), kNoResult, nullptr, Counts(1), 61092},
    {"Paste", Method(55527), kNoResult, nullptr, Counts(1), 61094},
    {"SelectAll", Method(55528), kNoResult, nullptr, Counts(1), 61096},
    {"TabTo", Method(55529), kTabToTypes, kTabToNames, Counts(2), 61098},
    {"Replicate", Method(55530), kReplicateTypes, kReplicateNames, Counts(7), 61100},
    {"SaveChanges", Method(55531), kNoResult, nullptr, Counts(1), 61086},
    {"CountRecords", Method(55532), kCountRecordsTypes, kCountRecordsNames, Counts(2), 61178},
};

const uint32_t kDocumentEventTypes[] = {kDocument | kVal};
const char *const kDocumentEventNames[] = {"document"};
const uint32_t kTableEventTypes[] = {kTable | kVal};
const char *const kTableEventNames[] = {"table"};
const uint32_t kViewSwitchTypes[] = {kView | kVal, kView | kVal};
const char *const kViewSwitchNames[] = {"FromView", "ToView"};

const ZsEventEntry kDocWindowEvents[] = {
    {"CloseWindow", 55502, kDocumentEventTypes, kDocumentEventNames, Counts(1, 60104)},
    {"NewRecord", 55504, nullptr, nullptr, Counts(0, 60526)},
    {"OpenWindow", 55503, kDocumentEventTypes, kDocumentEventNames, Counts(1, 60576)},
    {"RecordChange", 55500, nullptr, nullptr, Counts(0, 60638)},
    {"RecordCommit", 55505, kTableEventTypes, kTableEventNames, Counts(1, 61026)},
    {"ViewSwitch", 55501, kViewSwitchTypes, kViewSwitchNames, Counts(2, 60802)},
};

// ---- Document (class 27)

const ZsPropertyEntry kDocumentProperties[] = {
    {"NumTables", 40000, ZS_DT_INTEGER, Flags(kReadOnly, 0)},
    {"Tables", 40001, kCollection, Flags(kReadOnly, 0)},
    {"NumJoins", 40002, ZS_DT_INTEGER, Flags(kReadOnly, 0)},
    {"NumViews", 40003, ZS_DT_INTEGER, Flags(kReadOnly, 0)},
    {"Views", 40004, kCollection, Flags(kReadOnly, 0)},
    {"Modified", 40005, ZS_DT_INTEGER, Flags(0, 0)},
    {"Description", 40006, ZS_DT_STRING, Flags(0, 0)},
    {"Author", 40007, ZS_DT_STRING, Flags(kReadOnly, 0)},
    {"Keywords", 40008, ZS_DT_STRING, Flags(0, 0)},
    {"CreateDate", 40009, ZS_DT_VARIANT, Flags(kReadOnly, 0)},
    {"LastModified", 40010, ZS_DT_VARIANT, Flags(0, 0)},
    {"NumRevisions", 40011, ZS_DT_LONG, Flags(kReadOnly, 0)},
    {"Parent", 40012, kApplication, Flags(kReadOnly, 0)},
    {"Name", 40013, ZS_DT_STRING, Flags(kReadOnly, 0)},
    {"NamedFindSorts", 40014, kStrings, Flags(kReadOnly, 0)},
    {"NamedStyles", 40015, kStrings, Flags(kReadOnly, 0)},
    {"Window", 40016, kDocWindow, Flags(kReadOnly, 0)},
    {"Menus", 40017, kStrings, Flags(kReadOnly, 0)},
    {"CalcTable", 40018, kTable, Flags(kReadOnly, 0)},
    {"VarTable", 40019, kTable, Flags(kReadOnly, 0)},
    {"FullName", 40020, ZS_DT_STRING, Flags(kReadOnly, 0)},
    {"Path", 40021, ZS_DT_STRING, Flags(kReadOnly, 0)},
    {"FileName", 40022, ZS_DT_STRING, Flags(kReadOnly, 0)},
    {"User", 40023, ZS_DT_STRING, Flags(kReadOnly, 0)},
    {"JoinsInternal", 40024, kStrings, Flags(kReadOnly | kHidden, 0)},
};

const uint32_t kTableByNameTypes[] = {kTable, kSelf, ZS_DT_STRING | kVal};
const char *const kTableByNameNames[] = {"TableName"};
const uint32_t kCreateCalcTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_STRING | kVal, ZS_DT_STRING | kVal};
const char *const kCreateCalcNames[] = {"FieldName", "Formula"};
const uint32_t kDeleteCalcTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_STRING | kVal};
const char *const kFieldNameNames[] = {"FieldName"};

const ZsMethodEntry kDocumentMethods[] = {
    {"Activate", Method(40000), kNoResult, nullptr, Counts(1), 0},
    {"GetTableByName", Method(40001), kTableByNameTypes, kTableByNameNames, Counts(2), 0},
    {"CreateCalcField", Method(40003), kCreateCalcTypes, kCreateCalcNames, Counts(3), 0},
    {"DeleteCalcField", Method(40004), kDeleteCalcTypes, kFieldNameNames, Counts(2), 0},
};

// ---- Table (class 29)

const ZsPropertyEntry kTableProperties[] = {
    {"FileName", 45000, ZS_DT_STRING, Flags(kReadOnly, 0)},   {"TableName", 45001, ZS_DT_STRING, Flags(kReadOnly, 0)},
    {"NumFields", 45002, ZS_DT_INTEGER, Flags(kReadOnly, 0)}, {"NumRecords", 45003, ZS_DT_LONG, Flags(kReadOnly, 0)},
    {"FieldNames", 45004, kStrings, Flags(kReadOnly, 0)},     {"Parent", 45005, kDocument, Flags(kReadOnly, 0)},
    {"Path", 45006, ZS_DT_STRING, Flags(kReadOnly, 0)},       {"FullName", 45007, ZS_DT_STRING, Flags(kReadOnly, 0)},
};

const uint32_t kResultSetTypes[] = {ZS_DT_VARIANT, kSelf};
const uint32_t kReplaceTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_VARIANT | kVal, ZS_DT_VARIANT | kVal | kOpt};
const char *const kReplaceNames[] = {"ResultSet", "FieldPairs"};
const uint32_t kFieldLong[] = {ZS_DT_LONG, kSelf, ZS_DT_STRING | kVal};
const uint32_t kFieldInteger[] = {ZS_DT_INTEGER, kSelf, ZS_DT_STRING | kVal};
const uint32_t kFieldString[] = {ZS_DT_STRING, kSelf, ZS_DT_STRING | kVal};
const uint32_t kSetImeTypes[] = {ZS_DT_NONE, kSelf, ZS_DT_STRING | kVal, ZS_DT_LONG | kVal, ZS_DT_LONG | kVal};
const char *const kSetImeNames[] = {"FieldName", "IMEState", "IMEMode"};
const uint32_t kSetFuriganaTypes[] = {ZS_DT_NONE, kSelf, ZS_DT_STRING | kVal, ZS_DT_LONG | kVal, ZS_DT_STRING | kVal};
const char *const kSetFuriganaNames[] = {"FieldName", "FuriganaMode", "FuriganaField"};

const ZsMethodEntry kTableMethods[] = {
    {"CreateResultSet", Method(45000), kResultSetTypes, nullptr, Counts(1), 0},
    {"ReplaceWithResultSet", Method(45001), kReplaceTypes, kReplaceNames, Counts(3), 0},
    {"GetFieldType", Method(45002), kFieldLong, kFieldNameNames, Counts(2), 0},
    {"GetFieldSize", Method(45003), kFieldInteger, kFieldNameNames, Counts(2), 0},
    {"GetFieldOptions", Method(45004), kFieldString, kFieldNameNames, Counts(2), 0},
    {"GetFieldFormula", Method(45005), kFieldString, kFieldNameNames, Counts(2), 0},
    {"GetIMEState", Method(45006), kFieldLong, kFieldNameNames, Counts(2), 0},
    {"GetIMEMode", Method(45007), kFieldLong, kFieldNameNames, Counts(2), 0},
    {"GetFuriganaMode", Method(45008), kFieldLong, kFieldNameNames, Counts(2), 0},
    {"GetFuriganaField", Method(45009), kFieldString, kFieldNameNames, Counts(2), 0},
    {"SetIME", Method(45010), kSetImeTypes, kSetImeNames, Counts(4), 0},
    {"SetFurigana", Method(45011), kSetFuriganaTypes, kSetFuriganaNames, Counts(4), 0},
};

} // namespace document_rows

void FillDocumentClassMembers(ZsClassDescriptor *descriptors) {
    using namespace document_rows;
    ZsClassDescriptor &window = descriptors[kScriptClassDocWindow - 1];
    SetProperties(window, kDocWindowProperties);
    SetMethods(window, kDocWindowMethods);
    SetEvents(window, kDocWindowEvents);
    ZsClassDescriptor &document = descriptors[kScriptClassDocument - 1];
    SetProperties(document, kDocumentProperties);
    SetMethods(document, kDocumentMethods);
    ZsClassDescriptor &table = descriptors[kScriptClassTable - 1];
    SetProperties(table, kTableProperties);
    SetMethods(table, kTableMethods);
}
