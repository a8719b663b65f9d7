// The view script classes (view_classes.h).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kestrane/chrome/menu_list.h"
#include "kestrane/chrome/status_bar.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/script_events.h"
#include "kestrane/macro/scripthost/script_storage.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/formview/formpages.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/scriptobj/design_classes.h"
#include "kestrane/formview/viewnames.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/grid/data/table_object.h"
#include "kestrane/objects/containers.h"
#include "kestrane/scriptobj/view_context.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/scriptobj/document_classes.h"
#include "platform/kernel/locked_block.h"
#include "kestrane/scriptobj/script_cells.h"
#include "kestrane/scriptobj/script_values.h"
#include "kestrane/scriptobj/view_classes.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "platform/kernel/memory.h"
#include "platform/base/lstr.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"

namespace {

enum : int32_t {
    kMemberMenuBar = 30000,
    kMemberTimerInterval = 30001,
    kMemberVisible = 30002,
    kMemberMainTable = 30003,
    kMemberName = 30004,
    kMemberParent = 30005,
    kMemberDocument = 30006,
    kMemberOnSwitchToMacro = 30007,
    kMemberOnSwitchFromMacro = 30008,
    kMemberType = 30009,
    kMemberCurrentPageNum = 30500,
    kMemberNumPages = 30501,
    kMemberSelection = 30502,
    kMemberHideMargins = 30503,
    kMemberKeepRecsTogether = 32500,
    kMemberNumColumns = 32501,
    kMemberDrillDownView = 33006,
    kMemberObjectList = 30010,
    kMemberObjectListAll = 0x04007727,
};

// The script library's view-type constants, by class.
constexpr int32_t kTypeForm = 0x3F100120;
constexpr int32_t kTypeReport = 0x3F100121;
constexpr int32_t kTypeChartView = 0x3F100122;
constexpr int32_t kTypeCrosstab = 0x3F100123;
constexpr int32_t kTypeWorksheet = 0x3F100124;
constexpr int32_t kTypeEnvelope = 0x3F100125;
constexpr int32_t kTypeMailingLabels = 0x3F100126;
constexpr int32_t kTypeFormLetter = 0x3F100127;

constexpr int32_t kMessageNoProperty = 11026;
constexpr uint32_t kViewDescriptionKind = 30000;
// The status bar's pane that names the current view.
constexpr int kStatusPaneViewName = 2;
// The elements of an object's scripts beside its storage: compiled, source,
// handler list.
constexpr const char *kObjectScriptSuffixes[] = {".o", ".s", ".e"};
constexpr int32_t kMessageNoMethod = 11009;
constexpr int32_t kEventSwitchTo = 30000;
constexpr int32_t kEventSwitchFrom = 30001;
// The engine's own: a value out of range.
constexpr int32_t kBadValue = 173;
// No menu list of the name a view's MenuBar is given.
constexpr int32_t kErrorNoMenuBar = 11014;
// A GetName buffer's worth of a view's or document's name.
constexpr size_t kViewGetNameMax = 25;
constexpr int16_t kScriptTrue = -1;
// ViewData::displayFlags: the page margins are hidden.
constexpr uint8_t kDisplayMarginsHidden = 0x01;
// The report body's value word: a record may break across pages.
constexpr uint32_t kBodyRecordsSplit = 0x0400;
// The Form's methods.
constexpr uint32_t kMethodNewPage = ZS_METHOD_FLAG | 30501;
constexpr uint32_t kMethodDeletePage = ZS_METHOD_FLAG | 30502;

int32_t TypeOfClass(uint16_t number) {
    switch (number) {
    case kScriptClassFormView:
        return kTypeForm;
    case kScriptClassReport:
        return kTypeReport;
    case kScriptClassChartView:
        return kTypeChartView;
    case kScriptClassCrosstab:
        return kTypeCrosstab;
    case kScriptClassWorksheet:
        return kTypeWorksheet;
    case kScriptClassEnvelope:
        return kTypeEnvelope;
    case kScriptClassMailingLabels:
        return kTypeMailingLabels;
    case kScriptClassFormLetter:
        return kTypeFormLetter;
    default:
        return 0;
    }
}

using ViewLock = kst::Locked<ViewData>;

// Each join's objects in the order their views joined.
std::map<AJoin *, std::vector<AViewScriptObject *>> &Lists() {
    static std::map<AJoin *, std::vector<AViewScriptObject *>> lists;
    return lists;
}

AViewScriptObject *MakeViewObject(HGLOBAL view) {
    uint16_t kind = 0;
    if (ViewLock v(view); v)
        kind = v->viewFlags & kViewKindMask;
    switch (ViewClassNumberOfKind(kind)) {
    case kScriptClassFormView:
    case kScriptClassFormLetter:
    case kScriptClassMailingLabels:
    case kScriptClassEnvelope:
        return new AFormScriptObject(view);
    case kScriptClassReport:
        return new AReportScriptObject(view);
    case kScriptClassWorksheet:
    case kScriptClassCrosstab:
        return new AWorksheetScriptObject(view);
    default:
        return new AViewScriptObject(view);
    }
}

// The object's view leaves its document (the object has left the list):
// the list's OLE reference goes. An object held elsewhere too loses its
// view's side now and stays detached for its other holders.
void LetGoOfViewObject(AViewScriptObject *object) {
    // Its server side closes; a class factory's object stays with the OLE
    // side that holds it.
    if (ScriptOleServer().closeServer)
        ScriptOleServer().closeServer(object);
    if (ScriptOleServer().madeByFactory && ScriptOleServer().madeByFactory(object))
        return;
    if (object->OleReferences() > 1 && IsScriptObjectRegistered(object)) {
        ReleaseViewPartScriptObjects(object->View());
        object->Forget();
        UnregisterScriptObject(object, ScriptHostState() == kScriptHostRunning ? 0 : 1);
        object->flags |= kScriptObjectDetached;
    }
    object->Release();
}

} // namespace

bool IsViewClass(uint16_t number) {
    return number == kScriptClassView || (number >= kScriptClassFormView && number <= kScriptClassFormLetter) ||
           number == kScriptClassEnvelope;
}

uint16_t ViewClassNumberOfKind(uint16_t kind) {
    switch (kind) {
    case kViewKindForm:
        return kScriptClassFormView;
    case kViewKindMultiPage:
        return kScriptClassFormLetter;
    case kViewKindLabelSheet:
        return kScriptClassEnvelope;
    case kViewKindReport:
        return kScriptClassReport;
    case kViewKindColumns:
        return kScriptClassMailingLabels;
    case kViewKindChart:
        return kScriptClassChartView;
    case kViewKindWorksheet:
        return kScriptClassWorksheet;
    case kViewGridKinds:
        return kScriptClassCrosstab;
    default:
        return 0;
    }
}

namespace {

// Appends the script objects of the design objects of page n of view, back
// to front, to collection (without references of the collection's own).
// The page is selected for the walk (read from the document on first use)
// and the view's current page selected again afterwards; false past the
// last page.
bool CollectPageObjects(ViewData *view, uint16_t n, ABaseCollection *collection) {
    if (n < 1 || n > view->pageCount || n > kViewPageMax)
        return false;
    const uint16_t shown = view->currentPage;
    if (shown != n)
        SelectViewPage(view, n);
    if (ObjectTableDescriptor *table = view->pageTables[n - 1]) {
        for (uint16_t i = table->firstObject; i && i < table->records.size(); i = table->records[i].nextObject)
            if (ScriptObjectNode *object = FindScriptObject(&table->records[i]))
                AddToCollection(collection, object);
    }
    if (shown && shown != n)
        SelectViewPage(view, shown);
    return true;
}

} // namespace

// ---- The object -------------------------------------------------------------

AViewScriptObject::AViewScriptObject(HGLOBAL view) : view_(view) {
    if (ViewLock v(view); v) {
        kind_ = v->viewFlags & kViewKindMask;
        join_ = v->join;
    }
    classNumber_ = ViewClassNumberOfKind(kind_);
    if (ScriptOleServer().serverObjectMade)
        ScriptOleServer().serverObjectMade();
}

AViewScriptObject::~AViewScriptObject() {
    Forget();
    Detach();
}

// IUnknown is the object; the server interfaces come from its server side.
HRESULT AViewScriptObject::QueryInterface(REFIID iid, void **out) {
    if (IsEqualIID(iid, IID_IUnknown) || !out)
        return AnswerUnknownOnly(iid, out);
    return AnswerServerInterface(iid, out);
}

ULONG AViewScriptObject::AddRef() { return oleRefs_.Add(); }

ULONG AViewScriptObject::Release() {
    bool last = false;
    const ULONG left = oleRefs_.Drop(&last);
    if (!last)
        return left;
    for (auto &[join, objects] : Lists())
        objects.erase(std::remove(objects.begin(), objects.end(), this), objects.end());
    if (IsScriptObjectRegistered(this)) {
        // The parts go with the view (while its data still locks).
        ReleaseViewPartScriptObjects(view_);
        Forget();
    }
    if (ScriptOleServer().serverObjectGone)
        ScriptOleServer().serverObjectGone();
    EndDying();
    return 0;
}

void AViewScriptObject::Forget() {
    if (timer_ && AppState().mainFrame && view_)
        KillTimer(AppState().mainFrame, UINT_PTR(view_.Value()));
    timer_ = 0;
    view_ = HGLOBAL();
    join_ = nullptr;
}

void AViewScriptObject::MakeCurrent() {
    const HWND window = join_ ? DocumentWindowOf(join_) : HWND();
    if (!window || !view_)
        return;
    if (join_ != AppState().currentJoin) {
        ReleaseCurrentDocument();
        ActivateDocumentWindow(window);
    }
    if (view_ != AppState().currentViewDataHandle) {
        SetDocumentView(GetWindowDocumentData(window), view_, 1);
        ReleaseCurrentDocument();
        ActivateDocumentWindow(window);
    }
}

void AViewScriptObject::RedrawIfCurrent() {
    if (view_ && view_ == AppState().currentViewDataHandle && AppState().currentViewWindow)
        InvalidateRect(AppState().currentViewWindow, nullptr, TRUE);
}

void *AViewScriptObject::GetNativeObject() { return ScriptHandleKey(view_.Value()); }

int32_t AViewScriptObject::GetName(char *buffer) {
    if (!buffer)
        return 0;
    buffer[0] = 0;
    ViewLock v(view_);
    if (!v)
        return 0;
    std::string name(v->name, strnlen(v->name, kViewNameSize));
    name.resize(std::min(name.size(), kViewGetNameMax));
    std::snprintf(buffer, kScriptObjectNameBuffer, "%s", name.c_str());
    return int32_t(name.size());
}

int32_t AViewScriptObject::GetDocumentName(char *buffer) {
    ScriptObjectNode *document = GetParent();
    return document && buffer ? static_cast<AScriptObject *>(document)->GetDocumentName(buffer) : 0;
}

void AViewScriptObject::Describe(ScriptObjectDescription *out) {
    DescribeAs(out, classNumber_ ? classNumber_ : kScriptClassView);
    // The kind word of every view's description.
    if (out)
        out->kind = kViewDescriptionKind;
}

ScriptObjectNode *AViewScriptObject::GetParent() {
    if (parent)
        return parent;
    return join_ ? FindScriptObject(join_) : nullptr;
}

void AViewScriptObject::StoreName(const char *name) {
    ViewLock v(view_);
    if (!v)
        return;
    std::snprintf(v->name, kViewNameSize, "%s", name ? name : "");
}

int32_t AViewScriptObject::Rename(char *name, uint16_t) {
    if (!name)
        return 3;
    char current[kViewNameSize] = {};
    if (ViewLock v(view_); v)
        std::snprintf(current, sizeof current, "%s", v->name);
    if (std::strcmp(current, name) == 0)
        return 3;
    AScriptObject *owner = OwnerObject();
    if (owner) {
        // Another child under the name (any case) keeps it; only a change
        // of this view's own letter case passes.
        ScriptObjectNode *holder = nullptr;
        if (LookupUpperName(owner->NameMap(), name, &holder) && holder != this && lstrcmpiA(current, name) != 0)
            return 3;
        RemoveNameFromOwner();
    }
    StoreName(name);
    // The document window's title and the status bar name the view shown.
    if (view_ == AppState().currentViewDataHandle && join_) {
        RefreshViewTitle(DocumentWindowOf(join_), view_);
        UpdateStatusPane(kStatusPaneViewName);
    }
    MoveObjectScripts(this, current);
    // The named finds made in the view follow its name.
    for (uint16_t n = 1; join_ && n <= JoinFindCount(join_); ++n) {
        StoredFind *find = JoinStoredFind(join_, n);
        if (find && find->useCount && find->name[0] && lstrcmpiA(find->viewName, current) == 0)
            std::snprintf(find->viewName, sizeof find->viewName, "%s", name);
    }
    return owner ? AddNameToOwner() : 1;
}

void MoveObjectScripts(AScriptObject *object, const char *oldName) {
    IStorage *root = ObjectScriptRoot(object);
    const std::vector<std::string> names = BuildObjectStoragePath(object);
    std::string oldKey = oldName ? oldName : "";
    if (!root || names.empty() || oldKey.empty() || EscapeStorageName(&oldKey) < 0 || oldKey == names[0])
        return;
    // Copied under the new key first; the old elements go only once every
    // one of them has its copy, so a failure leaves the old names intact.
    CopyObjectScripts(root, root, object, oldName);
    StorageHolders *holders = NewStorageHolders();
    IStorage *storage = root;
    if (SUCCEEDED(OpenObjectStoragePath(names, holders, &storage, false, kScriptStorageMode, object))) {
        auto opens = [storage](const std::string &element) {
            const std::u16string wide = StorageElementName(element);
            IStream *stream = nullptr;
            if (FAILED(storage->OpenStream(reinterpret_cast<const OLECHAR *>(wide.c_str()), nullptr, kScriptStorageMode,
                                           0, &stream)))
                return false;
            stream->Release();
            return true;
        };
        bool copied = true;
        for (const char *suffix : kObjectScriptSuffixes)
            if (opens(oldKey + suffix) && !opens(names[0] + suffix))
                copied = false;
        if (copied) {
            for (const char *suffix : kObjectScriptSuffixes)
                storage->DestroyElement(reinterpret_cast<const OLECHAR *>(StorageElementName(oldKey + suffix).c_str()));
            storage->DestroyElement(reinterpret_cast<const OLECHAR *>(StorageElementName(oldKey).c_str()));
        }
    }
    ReleaseStorageHolders(holders);
}

int16_t AViewScriptObject::HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) {
    // A detached object that OLE still holds outlives its scripts.
    if (message == ZS_MSG_DROP_REF && (flags & kScriptObjectDetached) && oleRefs_.Count() > 0 && scriptRefs <= 1) {
        scriptRefs = 0;
        return 0;
    }
    if (message == ZS_MSG_DELETE && view_) {
        // The view goes, made current for it when it is not; the object is
        // held through the removal, which detaches it.
        ++scriptRefs;
        const bool current = view_ == AppState().currentViewDataHandle;
        ScriptViewContext context{};
        if (!current) {
            SaveViewContext(&context);
            MakeCurrent();
        }
        if (view_ == AppState().currentViewDataHandle)
            DeleteCurrentView();
        if (!current)
            RestoreViewContext(&context);
        AScriptObject::HandleEngineMessage(engine, message, cell, record);
        // The last step: a detached object no script holds is freed here.
        return AScriptObject::HandleEngineMessage(engine, ZS_MSG_DROP_REF, nullptr, nullptr);
    }
    // A view that has gone answers only what every object answers.
    if (view_ && message == ZS_MSG_PROP_GET && record) {
        auto *property = static_cast<ZsPropertyRecord *>(record);
        if (GetProperty(property->member_id, property->value))
            return 0;
        // The view's parts are members by the registry's numbers, which
        // the base answers.
        if (property->member_id < kScriptRegistryMemberBase)
            ShowMessageById(kMessageNoProperty, 0);
    } else if (view_ && message != ZS_MSG_PROP_GET &&
               RouteMemberMessage(
                   message, record, [](int32_t, ZsValue *) {},
                   [this](int32_t id, const ZsValue *value) {
                       if (!SetProperty(id, value))
                           ShowMessageById(kMessageNoProperty, 0);
                   },
                   [this](ZsCallRecord *call) { return CallMethod(call); })) {
        return 0;
    }
    return AScriptObject::HandleEngineMessage(engine, message, cell, record);
}

bool AViewScriptObject::GetProperty(int32_t id, ZsValue *result) {
    ViewLock v(view_);
    if (!v)
        return true;
    switch (id) {
    case kMemberMenuBar:
        SetScriptText(result, v->menuName ? v->menuName->c_str() : "");
        return true;
    case kMemberTimerInterval:
        SetScriptLong(result, timer_);
        return true;
    case kMemberMainTable: {
        auto *root = static_cast<PanelContainer *>(v->rootContainer);
        ATableDescriptor *table = root && join_ ? JoinGetTable(join_, root->tableNumber) : nullptr;
        SetScriptText(result, table ? table->name : "");
        return true;
    }
    case kMemberName:
        SetScriptText(result, v->name);
        return true;
    case kMemberParent:
    case kMemberDocument:
        SetScriptObject(result, GetParent());
        return true;
    case kMemberType:
        SetScriptConstant(result, TypeOfClass(classNumber_));
        return true;
    case kMemberVisible:
        SetScriptInteger(result, v->viewFlags & kViewHiddenFlag ? 0 : kScriptTrue);
        return true;
    case kMemberOnSwitchToMacro:
    case kMemberOnSwitchFromMacro:
        // The macro's name in the join's macro list; a join has none yet.
        return true;
    case kMemberObjectList: {
        ACollection *collection = CreateCollection();
        CollectPageObjects(v.get(), 1, collection);
        collection->StoreReference(result);
        return true;
    }
    default:
        return false;
    }
}

bool AViewScriptObject::SetProperty(int32_t id, const ZsValue *value) {
    switch (id) {
    case kMemberMenuBar: {
        // A menu list of the program's, else of the document's own.
        const std::string name = ScriptCellText(value);
        const JoinDocumentPart *part = join_ ? JoinDocument(join_) : nullptr;
        const auto *own = part ? static_cast<const AMenuListMap *>(part->menuListMap) : nullptr;
        if (!FindMenuList(GetMenuListMap(), name) && !FindMenuList(own, name)) {
            RaiseScriptError(kErrorNoMenuBar);
            return true;
        }
        if (ViewLock v(view_); v && v->menuName)
            *v->menuName = name;
        if (view_ == AppState().currentViewDataHandle && ViewServices().requestMenuBarRebuild)
            ViewServices().requestMenuBarRebuild();
        return true;
    }
    case kMemberTimerInterval: {
        const int32_t interval = ScriptCellNumber(value);
        if (interval < 0) {
            RaiseScriptError(kBadValue);
            return true;
        }
        if (interval == timer_)
            return true;
        // The main frame's timer whose id is the view's handle: handles are
        // never reused while the view lives, and Forget stops it.
        const HWND frame = AppState().mainFrame;
        if (frame)
            KillTimer(frame, UINT_PTR(view_.Value()));
        if (interval == 0)
            return true;
        timer_ = std::max(interval, kViewTimerFloor);
        if (frame)
            SetTimer(frame, UINT_PTR(view_.Value()), UINT(timer_), nullptr);
        return true;
    }
    case kMemberMainTable: {
        const std::string name = ScriptCellText(value);
        const TableID table = join_ ? JoinFindTableByName(join_, name.c_str()) : 0;
        if (!table) {
            RaiseScriptError(kScriptErrorNoTable);
            return true;
        }
        ViewLock v(view_);
        auto *root = v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
        if (root && root->tableNumber != table) {
            root->tableNumber = table;
            if (view_ == AppState().currentViewDataHandle && AppState().currentViewWindow)
                InvalidateRect(AppState().currentViewWindow, nullptr, TRUE);
        }
        return true;
    }
    case kMemberVisible: {
        ViewLock v(view_);
        if (!v)
            return true;
        if (ScriptCellNumber(value))
            v->viewFlags &= uint16_t(~kViewHiddenFlag);
        else
            v->viewFlags |= kViewHiddenFlag;
        return true;
    }
    case kMemberOnSwitchToMacro:
    case kMemberOnSwitchFromMacro:
        // Stored as the macro's number in the join's macro list; a join has
        // none yet, so nothing is stored.
        return true;
    case kMemberName: {
        std::string name = ScriptCellText(value);
        if (name.empty()) {
            RaiseScriptError(kScriptErrorNameInvalid);
            return true;
        }
        name.resize(std::min(name.size(), kViewScriptNameMax));
        if (NotifyScriptObjectRenamed(GetNativeObject(), name.c_str(), 0) == 3)
            RaiseScriptError(kScriptErrorNameInUse);
        return true;
    }
    default:
        return false;
    }
}

// ---- Form -------------------------------------------------------------------

namespace {

// A page selected for a script's call and the one to go back to: the
// view's current page and the document's page mark before (page -1:
// nothing to go back to).
struct SavedPage {
    int32_t page = -1;
    uint16_t mark = 0;
};

// Page n becomes the view's current page for the call. false past the
// last page; page 0 and the current page stay as they are.
bool SwitchViewPage(ViewData *view, uint16_t n, SavedPage *saved) {
    saved->page = -1;
    if (n == 0 || n == view->currentPage)
        return true;
    if (n > view->pageCount)
        return false;
    saved->page = view->currentPage;
    saved->mark = Doc() ? Doc()->currentFormPage : 0;
    SelectViewPage(view, n);
    return true;
}

void RestoreViewPage(ViewData *view, const SavedPage &saved) {
    if (saved.page < 0)
        return;
    SelectViewPage(view, uint16_t(saved.page));
    if (Doc())
        Doc()->currentFormPage = saved.mark;
}

} // namespace

bool AFormScriptObject::GetProperty(int32_t id, ZsValue *result) {
    switch (id) {
    case kMemberHideMargins: {
        ViewLock v(view_);
        if (v)
            SetScriptInteger(result, v->displayFlags & kDisplayMarginsHidden ? kScriptTrue : 0);
        return true;
    }
    case kMemberSelection: {
        ViewLock v(view_);
        const HWND window = join_ ? DocumentWindowOf(join_) : HWND();
        const HGLOBAL handle = window ? GetWindowDocumentData(window) : HGLOBAL();
        kst::Locked<DocumentData> d(handle);
        ObjectTableDescriptor *table = v ? v->objectTable : nullptr;
        if (!d || !table)
            return true;
        // In design the one selected object; in browse the focus object.
        ScriptObjectNode *object = nullptr;
        if ((d->modeWord & kModeDesign) && v->selectionCount == 1) {
            for (uint16_t i = table->firstObject; i && i < table->records.size(); i = table->records[i].nextObject)
                if (table->records[i].selected) {
                    object = FindScriptObject(&table->records[i]);
                    break;
                }
        } else if ((d->modeWord & kModeRecordsShown) && d->focusObject && d->focusObject < table->records.size()) {
            object = FindScriptObject(&table->records[d->focusObject]);
        }
        if (object)
            SetScriptObject(result, object);
        return true;
    }
    case kMemberObjectList:
    case kMemberObjectListAll: {
        ViewLock v(view_);
        if (!v)
            return true;
        ACollection *collection = CreateCollection();
        for (uint16_t n = 1; n == 1 || id == kMemberObjectListAll; ++n)
            if (!CollectPageObjects(v.get(), n, collection))
                break;
        collection->StoreReference(result);
        return true;
    }
    case kMemberCurrentPageNum:
    case kMemberNumPages: {
        ViewLock v(view_);
        if (v)
            SetScriptInteger(result, int16_t(id == kMemberNumPages ? v->pageCount : v->currentPage));
        return true;
    }
    default:
        return AViewScriptObject::GetProperty(id, result);
    }
}

bool AFormScriptObject::SetProperty(int32_t id, const ZsValue *value) {
    if (id == kMemberNumPages || id == kMemberSelection)
        return false;
    if (id == kMemberHideMargins) {
        ViewLock v(view_);
        if (!v)
            return true;
        const uint8_t flags = ScriptCellNumber(value) ? uint8_t(v->displayFlags | kDisplayMarginsHidden)
                                                      : uint8_t(v->displayFlags & ~kDisplayMarginsHidden);
        if (flags != v->displayFlags) {
            v->displayFlags = flags;
            RedrawIfCurrent();
        }
        return true;
    }
    if (id != kMemberCurrentPageNum)
        return AViewScriptObject::SetProperty(id, value);
    const int32_t page = ScriptCellNumber(value);
    ViewLock v(view_);
    if (!v)
        return true;
    if (page < 1 || page > v->pageCount) {
        RaiseScriptError(kScriptErrorPageNumber);
        return true;
    }
    // The view shown goes to the page (its PageSwitch event follows); any
    // other view only takes it as its current page.
    if (view_ == AppState().currentViewDataHandle)
        GoToViewPage(Doc(), ::View(), uint16_t(page));
    else
        SelectViewPage(v.get(), uint16_t(page));
    return true;
}

bool AFormScriptObject::CallMethod(ZsCallRecord *call) {
    if (call->method != kMethodNewPage && call->method != kMethodDeletePage)
        return false;
    const int16_t done =
        call->method == kMethodNewPage ? NewPage() : DeletePage(ScriptCellNumber(ScriptArgument(call, 1)));
    SetScriptInteger(ScriptResultCell(call), done);
    return true;
}

int16_t AFormScriptObject::NewPage() {
    if (ViewServices().commitCurrentRecord)
        ViewServices().commitCurrentRecord(1, 0);
    ScriptViewContext context{};
    SaveViewContext(&context);
    MakeCurrent();
    int16_t done = 0;
    if (ViewLock v(view_); v) {
        // The new page goes after the first.
        SavedPage saved;
        SwitchViewPage(v.get(), 1, &saved);
        if (v->pageCount >= kViewPageMax)
            RaiseScriptError(kScriptErrorTooManyPages);
        else if (view_ == AppState().currentViewDataHandle && InsertFormPage())
            done = kScriptTrue;
        RestoreViewPage(v.get(), saved);
    }
    RestoreViewContext(&context);
    return done;
}

int16_t AFormScriptObject::DeletePage(int32_t page) {
    if (ViewServices().commitCurrentRecord)
        ViewServices().commitCurrentRecord(1, 0);
    ScriptViewContext context{};
    SaveViewContext(&context);
    MakeCurrent();
    int16_t done = 0;
    uint16_t count = 0;
    if (ViewLock v(view_); v)
        count = v->pageCount;
    DocumentData *d = Doc();
    if (count == 1 && page == 1) {
        RaiseScriptError(kScriptErrorOnlyPage);
    } else if (page < 1 || page > count) {
        RaiseScriptError(kScriptErrorPageNumber);
    } else if (d && view_ == AppState().currentViewDataHandle) {
        // The page shown afterwards: the current one, which moves up when a
        // page before it goes; the one before when the last page shown goes.
        uint16_t back = std::clamp<uint16_t>(d->currentFormPage, 1, count);
        if (back == count && back == page)
            --back;
        else if (page < back)
            --back;
        GoToFormPage(uint16_t(page));
        DeleteCurrentFormPage();
        GoToFormPage(back);
        done = kScriptTrue;
    }
    RestoreViewContext(&context);
    return done;
}

// ---- Report -----------------------------------------------------------------

namespace {
// A report lays its records out in 1 to 10 columns.
constexpr int32_t kReportColumnsMax = 10;
} // namespace

bool AReportScriptObject::GetProperty(int32_t id, ZsValue *result) {
    if (id == kMemberKeepRecsTogether) {
        // Records in columns are always kept whole.
        ViewLock v(view_);
        auto *body = v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr;
        if (v)
            SetScriptInteger(result,
                             v->columnLines > 0 || !body || !(body->layout & kBodyRecordsSplit) ? kScriptTrue : 0);
        return true;
    }
    if (id != kMemberNumColumns)
        return AViewScriptObject::GetProperty(id, result);
    ViewLock v(view_);
    if (v)
        SetScriptInteger(result, int16_t(v->columnLines + 1));
    return true;
}

bool AReportScriptObject::SetProperty(int32_t id, const ZsValue *value) {
    if (id == kMemberKeepRecsTogether) {
        ViewLock v(view_);
        if (auto *body = v ? static_cast<PanelContainer *>(v->rootContainer) : nullptr) {
            if (ScriptCellNumber(value))
                body->layout &= ~kBodyRecordsSplit;
            else
                body->layout |= kBodyRecordsSplit;
        }
        return true;
    }
    if (id != kMemberNumColumns)
        return AViewScriptObject::SetProperty(id, value);
    const int32_t columns = ScriptCellNumber(value);
    if (columns < 1 || columns > kReportColumnsMax) {
        RaiseScriptError(kBadValue);
        return true;
    }
    if (ViewLock v(view_); v)
        v->columnLines = uint16_t(columns - 1);
    RedrawIfCurrent();
    return true;
}

// ---- Worksheet and Crosstab -------------------------------------------------

namespace {

enum : int32_t {
    kMemberTitle = 33000,
    kMemberPrintTitle = 33001,
    kMemberPrintDate = 33002,
    kMemberPrintPageNum = 33003,
    kMemberApplyFoundSet = 33004,
    kMemberShowRelated = 33005,
};

// The flags word's bit of a flag property; ApplyFoundSet is true while its
// bit is clear.
uint16_t GridFlagBit(int32_t id) {
    switch (id) {
    case kMemberPrintTitle:
        return 0x0001;
    case kMemberPrintDate:
        return 0x0004;
    case kMemberPrintPageNum:
        return 0x0008;
    case kMemberShowRelated:
        return 0x0100;
    case kMemberApplyFoundSet:
        return 0x0200;
    default:
        return 0;
    }
}

} // namespace

// The grid's table object: the first object of the view's first page
// (read with the view made current when the page is not read yet).
DesignObject *AWorksheetScriptObject::TableObject() {
    ViewLock v(view_);
    if (!v)
        return nullptr;
    if (!v->pageTables[0]) {
        ScriptViewContext context{};
        SaveViewContext(&context);
        MakeCurrent();
        SelectViewPage(v.get(), 1);
        RestoreViewContext(&context);
    }
    ObjectTableDescriptor *table = v->pageTables[0];
    return table && table->firstObject && table->firstObject < table->records.size()
               ? &table->records[table->firstObject]
               : nullptr;
}

bool AWorksheetScriptObject::GetProperty(int32_t id, ZsValue *result) {
    if (id == kMemberTitle) {
        char title[kGridTitleBuffer] = {};
        SendObjectMessage(TableObject(), kObjMsgGridTitle, kMsgQuery, reinterpret_cast<uintptr_t>(title));
        title[kGridTitleBuffer - 1] = 0;
        SetScriptText(result, title);
        return true;
    }
    if (const uint16_t bit = GridFlagBit(id)) {
        uint16_t flags = 0;
        SendObjectMessage(TableObject(), kObjMsgGridFlags, kMsgQuery, reinterpret_cast<uintptr_t>(&flags));
        const bool on = (flags & bit) != 0;
        SetScriptInteger(result, on != (id == kMemberApplyFoundSet) ? kScriptTrue : 0);
        return true;
    }
    if (id != kMemberDrillDownView)
        return AViewScriptObject::GetProperty(id, result);
    // None stored, or no view of the name: the engine's zero cell.
    AViewScriptObject *view = drillDown_.empty() ? nullptr : FindViewScriptObjectByName(join_, drillDown_.c_str());
    if (view)
        SetScriptObject(result, view);
    else
        SetScriptLong(result, 0);
    return true;
}

bool AWorksheetScriptObject::SetProperty(int32_t id, const ZsValue *value) {
    if (id == kMemberTitle) {
        const std::string title = ScriptCellText(value);
        SendObjectMessage(TableObject(), kObjMsgGridTitle, kMsgSet, reinterpret_cast<uintptr_t>(title.c_str()));
        return true;
    }
    if (const uint16_t bit = GridFlagBit(id)) {
        DesignObject *table = TableObject();
        uint16_t flags = 0;
        SendObjectMessage(table, kObjMsgGridFlags, kMsgQuery, reinterpret_cast<uintptr_t>(&flags));
        const bool on = (ScriptCellNumber(value) != 0) != (id == kMemberApplyFoundSet);
        const uint16_t changed = on ? uint16_t(flags | bit) : uint16_t(flags & ~bit);
        if (changed != flags)
            SendObjectMessage(table, kObjMsgGridFlags, kMsgSet, changed);
        return true;
    }
    if (id != kMemberDrillDownView)
        return AViewScriptObject::SetProperty(id, value);
    if ((value->type & 0xFF) != ZS_TYPE_OBJECT) {
        drillDown_.clear();
        return true;
    }
    // A live view of an open document: its owner is a Document.
    auto *object = static_cast<ScriptObjectNode *>(value->value.object);
    ScriptObjectNode *owner = object && IsScriptObjectRegistered(object) ? object->GetParent() : nullptr;
    if (!owner || owner->GetClassNumber() != kScriptClassDocument || !IsViewClass(object->GetClassNumber())) {
        RaiseScriptError(kScriptErrorNotAView);
        return true;
    }
    ViewLock v(static_cast<AViewScriptObject *>(object)->View());
    drillDown_ = v ? v->name : "";
    return true;
}

// ---- A document's views -----------------------------------------------------

namespace {

// The view shown goes to page (0: stays); the page it left, 0 when it did
// not move, or -1 when there is no such page.
int32_t GoToPage(uint16_t page) {
    ViewData *view = ::View();
    if (!view || page == 0 || page == view->currentPage)
        return 0;
    if (page > view->pageCount)
        return -1;
    const uint16_t left = view->currentPage;
    GoToViewPage(Doc(), view, page);
    return ::View() && ::View()->currentPage == page ? left : -1;
}

void BackFromPage(int32_t left) {
    if (left > 0 && ::View())
        GoToViewPage(Doc(), ::View(), uint16_t(left));
}

} // namespace

int32_t ActivateScriptView(HGLOBAL view) {
    if (!view)
        return 0;
    if (AppState().currentViewDataHandle == view)
        return 1;
    auto *viewObject = dynamic_cast<AViewScriptObject *>(FindScriptObject(ScriptHandleKey(view.Value())));
    if (!viewObject)
        return 0;
    viewObject->MakeCurrent();
    return 1;
}

void OnViewPage(HGLOBAL view, uint16_t page, const std::function<void()> &work) {
    ScriptViewContext context{};
    SaveViewContext(&context);
    if (ActivateScriptView(view) && AppState().currentViewDataHandle == view) {
        const int32_t left = GoToPage(page);
        if (left >= 0)
            work();
        BackFromPage(left);
    }
    RestoreViewContext(&context);
}

AViewScriptObject *FindViewScriptObject(AJoin *join, HGLOBAL view) {
    auto list = Lists().find(join);
    if (list == Lists().end() || !view)
        return nullptr;
    for (AViewScriptObject *object : list->second)
        if (object->View() == view)
            return object;
    return nullptr;
}

AViewScriptObject *AttachViewScriptObject(AJoin *join, HGLOBAL view) {
    if (!join || !view)
        return nullptr;
    if (AViewScriptObject *object = FindViewScriptObject(join, view))
        return object;
    AViewScriptObject *object = MakeViewObject(view);
    Lists()[join].push_back(object);
    RegisterScriptObject(object, 0);
    return object;
}

AViewScriptObject *DetachViewScriptObject(AJoin *join, HGLOBAL view) {
    auto list = Lists().find(join);
    if (list == Lists().end())
        return nullptr;
    auto &objects = list->second;
    auto it = std::find_if(objects.begin(), objects.end(), [view](AViewScriptObject *o) { return o->View() == view; });
    if (it == objects.end())
        return nullptr;
    AViewScriptObject *object = *it;
    objects.erase(it);
    if (objects.empty())
        Lists().erase(list);
    LetGoOfViewObject(object);
    return nullptr;
}

AViewScriptObject *FindViewScriptObjectByName(AJoin *join, const char *name) {
    if (!name)
        return nullptr;
    for (AViewScriptObject *object : ViewScriptObjects(join)) {
        ViewLock v(object->View());
        if (v && lstrcmpiA(v->name, name) == 0)
            return object;
    }
    return nullptr;
}

int32_t AViewObjectList::ViewCount() const { return join_ ? int32_t(uint16_t(JoinGetViewCount(join_))) : 0; }

std::vector<AViewScriptObject *> ViewScriptObjects(AJoin *join) {
    auto list = Lists().find(join);
    return list == Lists().end() ? std::vector<AViewScriptObject *>() : list->second;
}

void ReleaseViewScriptObjects(AJoin *join) {
    auto list = Lists().find(join);
    if (list == Lists().end())
        return;
    std::vector<AViewScriptObject *> objects = std::move(list->second);
    Lists().erase(list);
    for (AViewScriptObject *object : objects)
        LetGoOfViewObject(object);
}

namespace {

// The script library's calculation constants (kinds 0-6) and chart-type
// constants (types 0-40; 0 also means type 0).
constexpr int32_t kCalculationFirst = 0x3F100180;
constexpr int32_t kCalculationLast = kCalculationFirst + 6;
constexpr int32_t kChartTypeFirst = 0x3F100190;
constexpr int32_t kChartTypeLast = kChartTypeFirst + 40;
constexpr int32_t kErrorBadCalculation = 11041;
constexpr int32_t kErrorBadChartType = 11043;

// Every non-empty name of a script's array of texts names a field (of the
// document, else of table); false after 11016 at the first that does not.
bool FieldNamesFound(const ZsValue *cell, AJoin *join, TableID table) {
    const ZsArray *array = cell && (cell->type & ZS_TYPE_ARRAY) ? cell->value.array : nullptr;
    if (!array || ZsArrayDims(array) != 1)
        return true;
    for (int32_t i = ZsArrayLowerBound(array, 0); i <= ZsArrayUpperBound(array, 0); ++i) {
        ZsValue element{};
        if (ZsArrayGet(array, &i, &element) != 0)
            continue;
        const std::string name = ScriptCellText(&element);
        ZsValueClear(&element);
        if (name.empty())
            continue;
        if (!FindFieldByNameForScript(join, name.c_str(), table)) {
            RaiseScriptError(kScriptErrorNoField);
            return false;
        }
    }
    return true;
}

bool IsCalculation(int32_t value) { return value >= kCalculationFirst && value <= kCalculationLast; }

// The arguments of NEW Crosstab (row, column and body fields, the body's
// and the totals' calculations) and NEW ChartView (X-axis, Y-axis and
// series fields, the calculation, the chart type): false after the error
// of the first that is wrong.
bool GridOrChartArgumentsValid(uint16_t classNumber, ZsCallRecord *call, AJoin *join, TableID table) {
    for (int n = 2; n <= 4; ++n)
        if (!FieldNamesFound(ScriptArgument(call, n), join, table))
            return false;
    const std::vector<int> calculations =
        classNumber == kScriptClassCrosstab ? std::vector<int>{5, 7, 9} : std::vector<int>{5};
    for (int n : calculations)
        if (!IsCalculation(ScriptCellNumber(ScriptArgument(call, n)))) {
            RaiseScriptError(kErrorBadCalculation);
            return false;
        }
    if (classNumber == kScriptClassChartView && ScriptArgumentGiven(call, 6)) {
        const int32_t type = ScriptCellNumber(ScriptArgument(call, 6));
        if (type != 0 && (type < kChartTypeFirst || type > kChartTypeLast)) {
            RaiseScriptError(kErrorBadChartType);
            return false;
        }
    }
    return true;
}

} // namespace

FieldID FindFieldByNameForScript(AJoin *join, const char *name, TableID table) {
    if (!join || !name)
        return 0;
    const FieldID field = JoinFindFieldByName(join, name, kTableAllPseudo);
    return field ? field : JoinFindFieldByName(join, name, table);
}

ScriptObjectNode *NewViewFromScript(uint16_t classNumber, ZsCallRecord *call) {
    const ZsValue *given = ScriptArgument(call, 1);
    auto *parent = given && (given->type & 0xFF) == ZS_TYPE_OBJECT
                       ? static_cast<ScriptObjectNode *>(given->value.object)
                       : nullptr;
    AJoin *join = parent && parent->GetClassNumber() == kScriptClassDocument
                      ? static_cast<AJoin *>(static_cast<AScriptObject *>(parent)->GetJoin())
                      : nullptr;
    const HWND window = join ? DocumentWindowOf(join) : HWND();
    if (!window) {
        RaiseScriptError(kScriptErrorNoDocWindow);
        return nullptr;
    }
    // The main table is the last argument.
    const int tableArgument = classNumber == kScriptClassCrosstab ? 10 : classNumber == kScriptClassChartView ? 7 : 2;
    TableID table = 1;
    if (ScriptArgumentGiven(call, tableArgument)) {
        const std::string name = ScriptCellText(ScriptArgument(call, tableArgument));
        if (!name.empty() && (table = JoinFindTableByName(join, name.c_str())) == 0) {
            RaiseScriptError(kScriptErrorNoTable);
            return nullptr;
        }
    }
    if (classNumber == kScriptClassCrosstab || classNumber == kScriptClassChartView) {
        // Their arguments are checked; the views themselves wait for the
        // crosstab grids and the chart data.
        if (GridOrChartArgumentsValid(classNumber, call, join, table))
            ShowMessageById(kMessageNoMethod, 0);
        return nullptr;
    }
    // A pending change of the current record is written before the view
    // is made.
    if (ViewServices().commitCurrentRecord)
        ViewServices().commitCurrentRecord(1, 0);
    // The document is made current for the new view and the one current
    // before is current again afterwards.
    ScriptViewContext context{};
    SaveViewContext(&context);
    ReleaseCurrentDocument();
    ActivateDocumentWindow(window);
    // The new view is named as a new view of its kind is ("Worksheet 2"),
    // so that its scripts have a key.
    const uint16_t kind = classNumber == kScriptClassWorksheet ? kViewKindWorksheet
                          : classNumber == kScriptClassReport  ? kViewKindReport
                                                               : kViewKindForm;
    char name[kViewNameSize] = {};
    UniquifyViewNameBuffer(join, kind, name);
    HGLOBAL view;
    if (classNumber == kScriptClassWorksheet) {
        // The worksheet's grid shows every field of the document.
        view = CreateViewInWindow(window, name, kind, 0, nullptr);
    } else {
        view = CreateViewData(join, kind, nullptr);
        if (view && name[0])
            SetViewName(view, name);
    }
    if (ViewLock v(view); v) {
        if (auto *root = static_cast<PanelContainer *>(v->rootContainer))
            root->tableNumber = table;
    }
    RestoreViewContext(&context);
    return FindViewScriptObject(join, view);
}

void InstallViewClasses() {
    JoinHostHooks &j = JoinHooks();
    j.attachViewScriptObject = [](AJoin *join, uintptr_t view) {
        AttachViewScriptObject(join, HGLOBAL::FromValue(uint32_t(view)));
    };
    j.detachViewScriptObject = [](AJoin *join, uintptr_t view) {
        DetachViewScriptObject(join, HGLOBAL::FromValue(uint32_t(view)));
    };
    // Scripts see the switch: the view left, then the view shown, each told
    // of the other; the runtime then reads the document's objects afresh.
    ViewServices().viewSwitched = [](HGLOBAL from, HGLOBAL to) {
        ZsRuntime *runtime = ScriptRuntime();
        if (!runtime)
            return;
        void *fromKey = ScriptHandleKey(from.Value());
        void *toKey = ScriptHandleKey(to.Value());
        // Object events wait in the idle queue, which delivers the newest
        // first: raised in this order, SwitchFrom runs before SwitchTo.
        RaiseScriptEventObject(runtime, toKey, kEventSwitchTo, fromKey);
        if (from)
            RaiseScriptEventObject(runtime, fromKey, kEventSwitchFrom, toKey);
        RefileDocumentObject(0);
    };
    // The grid's events (a cell's text changed: CellDataChange; a column
    // heading clicked: SelectColumn) reach the object of the view they
    // happened in, with the column's heading.
    ViewServices().raiseScriptEventString = [](HGLOBAL view, int32_t event, const char *text) {
        if (ZsRuntime *runtime = ScriptRuntime(); runtime && view)
            RaiseScriptEventString(runtime, ScriptHandleKey(view.Value()), event, text);
    };
    InstallPanelClasses();
    InstallDesignObjectClasses();
    ViewLifeHooks &v = ViewLifeServices();
    // A view named by the program: its object's entry in the document's
    // name map follows the name.
    v.setViewScriptName = [](HGLOBAL view, const char *name) {
        AJoin *join = nullptr;
        if (ViewLock l(view); l)
            join = l->join;
        AViewScriptObject *object = FindViewScriptObject(join, view);
        if (!object)
            return false;
        const bool listed = object->RemoveNameFromOwner() != 0;
        char copy[kViewNameSize] = {};
        std::snprintf(copy, sizeof copy, "%s", name ? name : "");
        if (ViewLock l(view); l)
            std::memcpy(l->name, copy, sizeof copy);
        if (listed || object->parent)
            object->AddNameToOwner();
        return true;
    };
    // The last step of a view's deletion: its object, when still
    // registered (its join did not detach it), is released.
    v.unregisterViewScriptObject = [](HGLOBAL view) {
        auto *object = dynamic_cast<AViewScriptObject *>(FindScriptObject(ScriptHandleKey(view.Value())));
        if (!object)
            return;
        auto *join = static_cast<AJoin *>(object->GetJoin());
        if (FindViewScriptObject(join, view) == object)
            DetachViewScriptObject(join, view);
        else
            LetGoOfViewObject(object);
    };
}
