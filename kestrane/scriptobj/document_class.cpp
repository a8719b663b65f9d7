// The Document script class (document_classes.h).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/chrome/menu_list.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/scriptobj/view_classes.h"
#include "kestrane/scriptobj/document_classes.h"
#include "kestrane/scriptobj/document_scripts.h"
#include "kestrane/scriptobj/event_queue.h"
#include "kestrane/scriptobj/request_classes.h"
#include "kestrane/scriptobj/script_cells.h"
#include "kestrane/scriptobj/script_values.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/styles/style_arrays.h"
#include "kestrane/styles/style_sheet.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_open.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/xapi.h"
#include "platform/base/lstr.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

enum : int32_t {
    kNumTables = 40000,
    kTables = 40001,
    kNumJoins = 40002,
    kNumViews = 40003,
    kViews = 40004,
    kModified = 40005,
    kDescription = 40006,
    kAuthor = 40007,
    kKeywords = 40008,
    kCreateDate = 40009,
    kLastModified = 40010,
    kNumRevisions = 40011,
    kParent = 40012,
    kName = 40013,
    kNamedFindSorts = 40014,
    kNamedStyles = 40015,
    kWindow = 40016,
    kMenus = 40017,
    kCalcTable = 40018,
    kVarTable = 40019,
    kFullName = 40020,
    kPath = 40021,
    kFileName = 40022,
    kUser = 40023,
    kJoinsInternal = 40024,
};

enum : uint32_t {
    kActivate = ZS_METHOD_FLAG | 40000,
    kGetTableByName = ZS_METHOD_FLAG | 40001,
    kCreateCalcField = ZS_METHOD_FLAG | 40003,
    kDeleteCalcField = ZS_METHOD_FLAG | 40004,
};

// What a method the class does not have answers the engine.
constexpr int16_t kUnknownMethodAnswer = 23;
constexpr int16_t kTrue = -1;
constexpr size_t kDocumentNameMax = 25;
constexpr char kQualifiedName[] = "KestraneDoc";
constexpr TableID kCalcAliasTable = 0x7FFD;

std::string FolderOf(const std::string &path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string FileNameOf(const std::string &path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The document window's object of join (the first window of it).
ScriptObjectNode *WindowObjectOf(AJoin *join) {
    for (HWND child = GetWindow(AppState().mdiClient, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        HGLOBAL handle = GetWindowDocumentData(child);
        auto *d = handle ? static_cast<DocumentData *>(GlobalLock(handle)) : nullptr;
        HWND window = d && d->join == join ? d->window : HWND();
        if (d)
            GlobalUnlock(handle);
        if (window)
            return FindScriptObject(ScriptHandleKey(window.Value()));
    }
    return nullptr;
}

// A field of a link as the join names it: "table.field".
std::string LinkFieldName(AJoin *join, FieldID field) {
    const AFieldEntry *entry = JoinGetField(join, field);
    const ATableDescriptor *table = JoinGetTable(join, FieldTable(field));
    if (!entry)
        return std::string();
    return table ? std::string(table->name) + "." + entry->desc.name : std::string(entry->desc.name);
}

// Per link: the two tables (0-based), the pair count, the first table's
// fields, the second table's.
std::vector<std::string> JoinsInternal(AJoin *join) {
    std::vector<std::string> texts;
    for (const JoinLink *link = join->links; link; link = link->next) {
        const JoinLinkEnd &a = link->ends[0], &b = link->ends[1];
        const uint16_t pairs = std::min(a.fieldCount, b.fieldCount);
        texts.push_back(std::to_string(a.table - 1));
        texts.push_back(std::to_string(b.table - 1));
        texts.push_back(std::to_string(pairs));
        for (uint16_t i = 0; i < pairs; ++i)
            texts.push_back(LinkFieldName(join, a.fields[i]));
        for (uint16_t i = 0; i < pairs; ++i)
            texts.push_back(LinkFieldName(join, b.fields[i]));
    }
    return texts;
}

// A table name from a script without the double quotes that may surround
// it, cut to what a name may hold.
std::string UnquotedTableName(std::string name) {
    name.resize(std::min(name.size(), kScriptNameLimit));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return name;
}

// Whether a join table answers to a name: its own name, or that name
// without its file extension (any case).
bool TableAnswersTo(const ATableDescriptor *table, const std::string &name) {
    if (!table || name.empty())
        return false;
    std::string own = table->name;
    if (lstrcmpiA(own.c_str(), name.c_str()) == 0)
        return true;
    if (size_t period = own.rfind('.'); period != std::string::npos)
        own.resize(period);
    return lstrcmpiA(own.c_str(), name.c_str()) == 0;
}

// The join's document information as scripts see it; false without one.
bool InfoOf(AJoin *join, ScriptDocumentInfo *info) {
    const DocumentClassHooks &h = DocumentClassServices();
    return join && h.documentInfo && h.documentInfo(join, info);
}

// A value given for a date: a date or a number of days (the fraction the
// time of day); false for anything else.
bool ScriptDateValue(const ZsValue *cell, double *date) {
    if (cell && (cell->type & ZS_TYPE_BYREF))
        cell = cell->value.target;
    if (!cell)
        return false;
    switch (cell->type) {
    case ZS_TYPE_DATE:
    case ZS_TYPE_DOUBLE:
        *date = cell->value.number;
        return true;
    case ZS_TYPE_SINGLE:
        *date = cell->value.single;
        return true;
    case ZS_TYPE_INTEGER:
    case ZS_TYPE_LONG:
        *date = ScriptCellNumber(cell);
        return true;
    default:
        return false;
    }
}

} // namespace

std::string DocumentPathOf(AJoin *join) {
    ADocumentFile *document = join ? FindOpenDocument(join) : nullptr;
    return document ? document->path : std::string();
}

int32_t ADocumentScriptObject::GetName(char *buffer) {
    if (!buffer)
        return 0;
    std::string name = FileNameOf(DocumentPathOf(join_));
    if (size_t period = name.find('.'); period != std::string::npos)
        name.resize(period);
    name.resize(std::min(name.size(), kDocumentNameMax));
    std::snprintf(buffer, kScriptObjectNameBuffer, "%s", name.c_str());
    return int32_t(name.size());
}

int32_t ADocumentScriptObject::GetQualifiedName(std::string *names) {
    if (names)
        *names = kQualifiedName;
    return int32_t(std::strlen(kQualifiedName));
}

void ADocumentScriptObject::Describe(ScriptObjectDescription *out) { DescribeAs(out, kScriptClassDocument); }

int16_t ADocumentScriptObject::HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) {
    if (message == ZS_MSG_METHOD && record) {
        auto *call = static_cast<ZsCallRecord *>(record);
        const bool known = call->method == kActivate || call->method == kGetTableByName ||
                           call->method == kCreateCalcField || call->method == kDeleteCalcField;
        if (!known) {
            // The class's own answer to a method it does not have.
            ShowMessageById(kScriptErrorMethod, 0);
            return kUnknownMethodAnswer;
        }
    }
    if (RouteMemberMessage(
            message, record, [this](int32_t id, ZsValue *result) { GetProperty(id, result); },
            [this](int32_t id, const ZsValue *value) { SetProperty(id, value); },
            [this](ZsCallRecord *call) {
                if (join_)
                    CallMethod(call);
                return true;
            }))
        return 0;
    return AScriptObject::HandleEngineMessage(engine, message, cell, record);
}

void ADocumentScriptObject::GetProperty(int32_t id, ZsValue *result) {
    AJoin *join = join_;
    if (!join)
        return;
    const std::string path = DocumentPathOf(join);
    switch (id) {
    case kNumTables:
        SetScriptInteger(result, int16_t(join->tableCount));
        break;
    case kTables: {
        auto *tables = new ABaseCollection;
        for (TableID t = 1; t <= join->tableCount; ++t) {
            if (IsTableRestricted(join, t))
                continue; // the logged-in user may not use it
            if (ScriptObjectNode *object = FindScriptObject(JoinGetTable(join, t)))
                tables->Add(object);
        }
        tables->StoreReference(result);
        break;
    }
    case kNumJoins:
        SetScriptInteger(result, int16_t(join->linkCount));
        break;
    case kNumViews:
        SetScriptInteger(result, int16_t(JoinGetViewCount(join)));
        break;
    case kViews: {
        auto *views = new ABaseCollection;
        for (int32_t n = 1; n <= JoinGetViewCount(join); ++n) {
            if (ScriptObjectNode *object = FindScriptObject(ScriptHandleKey(uint32_t(JoinGetView(join, n)))))
                views->Add(object);
        }
        views->StoreReference(result);
        break;
    }
    case kModified:
        SetScriptInteger(result, join->changed ? kTrue : 0);
        break;
    case kParent: {
        DocumentScriptObjects *objects = FindDocumentScriptObjects(join);
        SetScriptObject(result, objects && objects->application ? objects->application : CurrentApplicationObject());
        break;
    }
    case kName: {
        char name[kScriptObjectNameBuffer] = {};
        GetName(name);
        SetScriptText(result, name);
        break;
    }
    case kNamedFindSorts: {
        std::vector<std::string> names;
        for (uint16_t n = 1; n <= JoinFindCount(join); ++n) {
            const StoredFind *find = JoinStoredFind(join, n);
            if (find && find->useCount && find->name[0])
                names.push_back(find->name);
        }
        SetScriptTextArray(result, names);
        break;
    }
    case kNamedStyles: {
        std::vector<std::string> names;
        if (const AStyleArray *styles = GetStyleArray(1, join, false)) {
            for (int32_t i = 0; i < styles->Count(); ++i) {
                const AStyleSheet *style = styles->StyleAt(i);
                if (style && !style->name.empty())
                    names.push_back(style->name);
            }
        }
        SetScriptTextArray(result, names);
        break;
    }
    case kWindow:
        SetScriptObject(result, WindowObjectOf(join));
        break;
    case kCalcTable:
    case kVarTable: {
        // The pseudo-tables are never set up as the data tables are: their
        // objects are made when a script first asks.
        const TableID number = id == kCalcTable ? kTableCalc : kTableVars;
        ATableDescriptor *table = id == kCalcTable ? join->calcTable : join->varTable;
        if (table && !FindScriptObject(table))
            CreateTableScriptObject(join, number);
        SetScriptObject(result, table ? FindScriptObject(table) : nullptr);
        break;
    }
    case kFullName:
        SetScriptText(result, path.c_str());
        break;
    case kPath:
        SetScriptText(result, FolderOf(path).c_str());
        break;
    case kFileName:
        SetScriptText(result, FileNameOf(path).c_str());
        break;
    case kUser:
        SetScriptText(result, "");
        break;
    case kJoinsInternal:
        SetScriptTextArray(result, JoinsInternal(join));
        break;
    case kMenus: {
        // The document's own menu lists, by name.
        std::vector<std::string> names;
        const JoinDocumentPart *part = JoinDocument(join);
        if (const auto *menus = part ? static_cast<const AMenuListMap *>(part->menuListMap) : nullptr) {
            for (const auto &[name, list] : *menus)
                names.push_back(list && !list->name.empty() ? list->name : name);
        }
        SetScriptTextArray(result, names);
        break;
    }
    case kDescription:
    case kAuthor:
    case kKeywords:
    case kCreateDate:
    case kLastModified:
    case kNumRevisions: {
        ScriptDocumentInfo info;
        if (!InfoOf(join, &info))
            break;
        if (id == kDescription && info.description)
            SetScriptText(result, info.description->c_str());
        else if (id == kAuthor && info.author)
            SetScriptText(result, info.author->c_str());
        else if (id == kKeywords && info.keywords)
            SetScriptText(result, info.keywords->c_str());
        else if (id == kCreateDate && info.created)
            MinutesToScriptDate(*info.created, result);
        else if (id == kLastModified && info.lastModified)
            MinutesToScriptDate(*info.lastModified, result);
        else if (id == kNumRevisions && info.revisions)
            SetScriptLong(result, *info.revisions);
        break;
    }
    default: {
        ZsPropertyRecord property{result, id, nullptr};
        AScriptObject::HandleEngineMessage(nullptr, ZS_MSG_PROP_GET, nullptr, &property);
        break;
    }
    }
}

void ADocumentScriptObject::SetProperty(int32_t id, const ZsValue *value) {
    if (!join_)
        return;
    if (id == kModified) {
        join_->changed = uint8_t(ScriptCellNumber(value));
        return;
    }
    ScriptDocumentInfo info;
    switch (id) {
    case kDescription:
    case kAuthor:
    case kKeywords:
    case kLastModified:
    case kNumRevisions:
        if (!InfoOf(join_, &info))
            return;
        break;
    default:
        break;
    }
    switch (id) {
    case kDescription:
    case kAuthor:
    case kKeywords: {
        std::string *text = id == kDescription ? info.description : id == kAuthor ? info.author : info.keywords;
        if (text)
            *text = ScriptCellText(value).substr(0, kScriptValueMax);
        return;
    }
    case kLastModified: {
        // The date becomes the minute count the information keeps (its
        // seconds dropped); a value that is no date, or one outside what
        // the count holds, changes nothing.
        double date = 0;
        uint32_t minutes = 0;
        if (info.lastModified && ScriptDateValue(value, &date) && ScriptDateToMinutes(date, &minutes))
            *info.lastModified = minutes;
        return;
    }
    case kNumRevisions:
        if (info.revisions)
            *info.revisions = ScriptCellNumber(value);
        return;
    default:
        break;
    }
    ZsPropertyRecord property{const_cast<ZsValue *>(value), id, nullptr};
    AScriptObject::HandleEngineMessage(nullptr, ZS_MSG_PROP_SET, nullptr, &property);
}

void ADocumentScriptObject::CallMethod(ZsCallRecord *call) {
    ZsValue *result = ScriptResultCell(call);
    const DocumentClassHooks &h = DocumentClassServices();
    switch (call->method) {
    case kActivate:
        if (ScriptObjectNode *window = WindowObjectOf(join_)) {
            HWND handle = HWND::FromValue(uint32_t(uintptr_t(window->GetNativeObject())));
            ShowWindow(handle, SW_SHOW);
            BringWindowToTop(handle);
        }
        break;
    case kGetTableByName: {
        const std::string name = UnquotedTableName(ScriptCellText(ScriptArgument(call, 1)));
        for (TableID t = 1; t <= join_->tableCount; ++t) {
            ATableDescriptor *table = JoinGetTable(join_, t);
            if (TableAnswersTo(table, name)) {
                if (IsTableRestricted(join_, t))
                    RaiseScriptError(kScriptErrorRestrictedTable);
                else
                    SetScriptObject(result, FindScriptObject(table));
                return;
            }
        }
        RaiseScriptError(kScriptErrorNoTable);
        break;
    }
    case kCreateCalcField:
    case kDeleteCalcField: {
        SetScriptInteger(result, 0);
        const std::string name = ScriptCellText(ScriptArgument(call, 1)).substr(0, kScriptNameLimit);
        if (name.empty())
            break;
        int done = 0;
        if (call->method == kCreateCalcField) {
            const std::string formula = ScriptCellText(ScriptArgument(call, 2)).substr(0, kScriptValueMax);
            done = h.createCalcField ? h.createCalcField(join_, name.c_str(), formula.c_str()) : 0;
        } else {
            // Only a calculated field is removed; any other answers 0.
            const FieldID field = JoinFindFieldByName(join_, name.c_str(), kTableCalc);
            const TableID table = FieldTable(field);
            if (field && (table == kCalcAliasTable || table >= kTableCalc) && h.deleteCalcField)
                done = h.deleteCalcField(join_, field);
        }
        if (done) {
            GetApplication()->RequestCommandStateUpdate();
            if (auto *current = static_cast<AJoin *>(AppState().currentJoin))
                current->changed = 1;
            SetScriptInteger(result, kTrue);
        }
        break;
    }
    default:
        break;
    }
}

ScriptObjectNode *NewDocumentFromScript(const ZsCallRecord *call) {
    // A new untitled document on a result set of the database classes'
    // module; without the module nothing is made.
    if (!FetchDatabaseClassProcs())
        return nullptr;
    TableOpenSpec spec{};
    if (BuildResultSetOpenRecord(ScriptArgument(call, 1), &spec, nullptr) != 0)
        return nullptr;
    const HWND frame = OpenSpecDocument(&spec);
    if (spec.query) {
        // Not taken by a document: the source is closed again.
        XCloseTable(spec.query);
        if (spec.connection)
            UnuseConnection(static_cast<ConnectionRecord *>(spec.connection));
    }
    if (!frame)
        return nullptr;
    return FindScriptObject(AppState().currentJoin);
}

// ---- Hooks ------------------------------------------------------------------

DocumentClassHooks &DocumentClassServices() {
    static DocumentClassHooks hooks;
    return hooks;
}

void ReleaseDocumentClassObjects(AJoin *join) {
    if (!join)
        return;
    ForgetRequestObjects(join);
    for (TableID t = 1; t <= join->tableCount; ++t)
        ReleaseTableScriptObject(JoinGetTable(join, t));
    ReleaseTableScriptObject(join->calcTable);
    ReleaseTableScriptObject(join->varTable);
}

void InstallDocumentClasses() {
    ForgetDatabaseClassProcs();
    ViewServiceHooks &v = ViewServices();
    v.createWindowScriptObject = CreateDocWindowScriptObject;
    v.releaseWindowScriptObject = ReleaseDocWindowScriptObject;
    v.assignWindowScriptName = [](HWND window) {
        HGLOBAL data = GetWindowDocumentData(window);
        auto *d = data ? static_cast<DocumentData *>(GlobalLock(data)) : nullptr;
        void *join = d ? d->join : nullptr;
        if (d)
            GlobalUnlock(data);
        AssignDocumentWindowScriptName(data, join);
    };
    JoinHooks().createTableScriptObject = CreateTableScriptObject;
    InstallViewClasses();
}
