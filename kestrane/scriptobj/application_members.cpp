// The member tables of the Window, ApplicationWindow and Application
// classes (application_classes.h).
#include <iterator>

#include "kestrane/scriptobj/application_classes.h"
#include "kestrane/scriptobj/member_rows.h"

using namespace member_rows;

namespace {

constexpr uint32_t kDocument = Object(27);
constexpr uint32_t kDocWindow = Object(2);
constexpr uint32_t kApplication = Object(26);
constexpr uint32_t kApplicationWindow = Object(3);
constexpr uint32_t kCollection = Object(35);
constexpr uint32_t kColor = Object(30);

// ---- Window (class 1)

const uint32_t kNoResult[] = {ZS_DT_NONE, kSelf};
const uint32_t kLongResult[] = {ZS_DT_LONG, kSelf};

const ZsMethodEntry kWindowMethods[] = {
    {"Close", Method(0xD6D9), kNoResult, nullptr, Counts(1), 60098},
    {"GetHandle", Method(0xD6DE), kLongResult, nullptr, Counts(1), 60274},
    {"Maximize", Method(0xD6DA), kNoResult, nullptr, Counts(1), 60438},
    {"Minimize", Method(0xD6DB), kNoResult, nullptr, Counts(1), 60446},
    {"Restore", Method(0xD6DC), kNoResult, nullptr, Counts(1), 61022},
};

// ---- ApplicationWindow (class 3)

const ZsPropertyEntry kApplicationWindowProperties[] = {
    {"Application", 56000, kApplication, Flags(kReadOnly, 61046)},
    {"Parent", 56001, kApplication, Flags(kReadOnly, 60590)},
};
const uint32_t kCommandCall[] = {ZS_DT_NONE, kSelf, ZS_DT_INTEGER | kVal};
const uint32_t kCommandQuery[] = {ZS_DT_INTEGER, kSelf, ZS_DT_INTEGER | kVal};
const char *const kCommandNames[] = {"Command"};

const ZsMethodEntry kApplicationWindowMethods[] = {
    {"Cascade", Method(0xD6D8), kNoResult, nullptr, Counts(1), 60074},
    {"DoMenuCommand", Method(0xDAC0), kCommandCall, kCommandNames, Counts(2), 60182},
    {"IsCommandChecked", Method(0xDAC2), kCommandQuery, kCommandNames, Counts(2), 60332},
    {"IsCommandEnabled", Method(0xDAC1), kCommandQuery, kCommandNames, Counts(2), 60334},
    {"Tile", Method(0xD6DD), kNoResult, nullptr, Counts(1), 60762},
};

// ---- Application (class 26)

const ZsPropertyEntry kApplicationProperties[] = {
    {"ActiveDocument", 50000, kDocument, Flags(kReadOnly, 60004)},
    {"ActiveDocWindow", 50001, kDocWindow, Flags(0, 60006)},
    {"ActiveView", 50002, ZS_DT_VARIANT, Flags(0, 60008)},
    {"Application", 50003, kApplication, Flags(kReadOnly, 61044)},
    {"ApplicationWindow", 50004, kApplicationWindow, Flags(kReadOnly, 60030)},
    {"Colors", 50005, kCollection, Flags(kReadOnly | kHidden, 0)},
    {"CurrentPrinter", 50006, ZS_DT_VARIANT, Flags(kHidden, 0)},
    {"Dialogs", 50007, kCollection, Flags(kReadOnly | kHidden, 0)},
    {"Documents", 50008, kCollection, Flags(kReadOnly, 60176)},
    {"FullName", 50009, ZS_DT_STRING, Flags(kReadOnly, 60250)},
    {"Interactive", 50011, ZS_DT_INTEGER, Flags(kReadOnly | kHidden, 0)},
    {"Language", 50020, ZS_DT_STRING, Flags(kReadOnly, 61010)},
    {"Location", 50012, ZS_DT_VARIANT, Flags(kHidden, 0)},
    {"Name", 50014, ZS_DT_STRING, Flags(kReadOnly, 60456)},
    {"Parent", 50015, kApplication, Flags(kReadOnly, 60590)},
    {"Path", 50016, ZS_DT_STRING, Flags(kReadOnly, 60598)},
    {"Selection", 50017, ZS_DT_VARIANT, Flags(kReadOnly, 60676)},
    {"Visible", 50018, ZS_DT_INTEGER, Flags(0, 60806)},
    {"Windows", 50019, kCollection, Flags(kReadOnly, 60814)},
};

const uint32_t kOptionalVariant[] = {ZS_DT_NONE, kSelf, ZS_DT_VARIANT | kVal | kOpt};
const char *const kQuitWindowNames[] = {"Quit"};
const uint32_t kNewDocumentTypes[] = {ZS_DT_NONE,
                                      kSelf,
                                      ZS_DT_STRING | kVal | kOpt,
                                      ZS_DT_VARIANT | kVal | kOpt,
                                      ZS_DT_STRING | kVal | kOpt,
                                      ZS_DT_VARIANT | kVal | kOpt,
                                      ZS_DT_STRING | kVal | kOpt};
const uint32_t kOpenDocumentTypes[] = {kDocument,
                                       kSelf,
                                       ZS_DT_STRING | kVal,
                                       ZS_DT_VARIANT | kVal,
                                       ZS_DT_STRING | kVal | kOpt,
                                       ZS_DT_STRING | kVal | kOpt,
                                       ZS_DT_VARIANT | kVal | kOpt,
                                       ZS_DT_VARIANT | kVal | kOpt};
const char *const kOpenDocumentNames[] = {"FileName", "FilePath", "DocType", "Password", "OpenRO", "MakeVisible"};
const uint32_t kColorFromRgbTypes[] = {kColor, kSelf, ZS_DT_LONG | kVal};
const char *const kColorFromRgbNames[] = {"RGBvalue"};
const uint32_t kQuitTypes[] = {ZS_DT_NONE, kSelf, ZS_DT_LONG | kVal | kOpt};
const char *const kQuitNames[] = {"SaveChanges"};
const uint32_t kRunProcedureTypes[] = {ZS_DT_NONE, kSelf, ZS_DT_STRING | kVal, ZS_DT_STRING | kVal};
const char *const kRunProcedureNames[] = {"ProcedureName", "ProcedureArg"};

const ZsMethodEntry kApplicationMethods[] = {
    {"CloseWindow", Method(0xC350), kOptionalVariant, kQuitWindowNames, Counts(2, kHidden), 60102},
    {"CreateWindow", Method(0xC351), kOptionalVariant, nullptr, Counts(2, kHidden), 0},
    {"GetColorFromRGB", Method(0xC354), kColorFromRgbTypes, kColorFromRgbNames, Counts(2), 60254},
    {"NewDocument", Method(0xC352), kNewDocumentTypes, nullptr, Counts(6, kHidden), 0},
    {"OpenDocument", Method(0xC353), kOpenDocumentTypes, kOpenDocumentNames, Counts(7), 60574},
    {"Quit", Method(0xC355), kQuitTypes, kQuitNames, Counts(2), 60630},
    {"RunProcedure", Method(0xC356), kRunProcedureTypes, kRunProcedureNames, Counts(3), 61014},
};

const uint32_t kBroadcastTypes[] = {ZS_DT_LONG | kVal};
const char *const kBroadcastNames[] = {"Parameter"};
const uint32_t kDocumentEventTypes[] = {kDocument | kVal};
const char *const kDocumentEventNames[] = {"document"};

const ZsEventEntry kApplicationEvents[] = {
    {"Broadcast", 50007, kBroadcastTypes, kBroadcastNames, Counts(1, 60064)},
    {"DocumentClose", 50002, nullptr, nullptr, Counts(0, 61016)},
    {"DocumentCreated", 50003, kDocumentEventTypes, kDocumentEventNames, Counts(1, 61018)},
    {"DocumentOpened", 50001, kDocumentEventTypes, kDocumentEventNames, Counts(1, 61020)},
    {"MailCheck", 50005, nullptr, nullptr, Counts(0, 60424)},
    {"MailSend", 50006, nullptr, nullptr, Counts(0, 60430)},
    {"Quit", 50000, nullptr, nullptr, Counts(0, 60628)},
};

} // namespace

void FillApplicationClassMembers(ZsClassDescriptor *descriptors) {
    ZsClassDescriptor &window = descriptors[kScriptClassWindow - 1];
    SetMethods(window, kWindowMethods);
    ZsClassDescriptor &applicationWindow = descriptors[kScriptClassApplicationWindow - 1];
    SetProperties(applicationWindow, kApplicationWindowProperties);
    SetMethods(applicationWindow, kApplicationWindowMethods);
    ZsClassDescriptor &application = descriptors[kScriptClassApplication - 1];
    SetProperties(application, kApplicationProperties);
    SetMethods(application, kApplicationMethods);
    SetEvents(application, kApplicationEvents);
}
