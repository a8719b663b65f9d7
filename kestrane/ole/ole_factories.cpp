// The class objects and the classes' registry entries (ole_factories.h).
#include "kestrane/ole/ole_factories.h"

#include <string>

#include "kestrane/formview/viewdata.h"
#include "kestrane/ole/ole_class_ids.h"
#include "kestrane/ole/ole_document.h"
#include "kestrane/ole/ole_server.h"
#include "kestrane/ole/ole_server_kinds.h"
#include "kestrane/scriptobj/application_classes.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kestrane/winmgr/docopen.h"
#include "platform/kernel/registry.h"
#include "platform/ole/ole_api.h"
#include "platform/user/window.h"

namespace {

struct ClassEntry {
    const char *progId;
    const char *userType;
    const char *shortType;
};
// The document's class first, then the view kinds in kServedViewKinds'
// order.
constexpr ClassEntry kClasses[kOwnServerClassCount] = {
    {"Kestrane.Document.1", "Kestrane Document", "Document"},
    {"Kestrane.Form.1", "Kestrane Form", "Form"},
    {"Kestrane.Report.1", "Kestrane Report", "Report"},
    {"Kestrane.FormLetter.1", "Kestrane Form Letter", "Form Letter"},
    {"Kestrane.MailingLabels.1", "Kestrane Mailing Labels", "Labels"},
    {"Kestrane.Worksheet.1", "Kestrane Worksheet", "Worksheet"},
    {"Kestrane.Crosstab.1", "Kestrane Crosstab", "Crosstab"},
    {"Kestrane.Chart.1", "Kestrane Chart", "Chart"},
    {"Kestrane.Envelope.1", "Kestrane Envelope", "Envelope"},
};
// Verb 0 opens the object; verbs 1-5 run the refresh and the record moves.
constexpr const char *kVerbs[6] = {"&Edit,0,2",         "&Refresh,0,2",    "&Next Record,0,2", "&Previous Record,0,2",
                                   "&First Record,0,2", "&Last Record,0,2"};
constexpr const char *kFormats[] = {"FS.4.0,1,1,3", "Embed Source,1,8,1", "Object Descriptor,1,1,1", "3,1,32,1",
                                    "1,1,1,1"};
constexpr const char kMiscStatus[] = "0";

bool SetClassesValue(const std::string &key, const char *value) {
    return RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value, 0) == ERROR_SUCCESS;
}

std::string ClassText(int n) {
    OLECHAR wide[40];
    StringFromGUID2(OwnServerClass(n), wide, 40);
    std::string out;
    for (int i = 0; wide[i]; ++i)
        out += char(wide[i]);
    return out;
}

class DocumentFactory;

struct Registrations {
    DWORD cookies[kOwnServerClassCount] = {};
    IClassFactory *factories[kOwnServerClassCount] = {};
};
Registrations &Registered() {
    static Registrations r;
    return r;
}

HRESULT FactoryQuery(IClassFactory *self, REFIID iid, void **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory))
        return E_NOINTERFACE;
    self->AddRef();
    *out = self;
    return S_OK;
}

HRESULT LockServerCommon(BOOL lock) {
    OleServerCounts &c = ServerCounts();
    if (lock) {
        ++c.locks;
        return S_OK;
    }
    --c.locks;
    ++c.liveObjects;
    ReleaseServerReference();
    return S_OK;
}

// The new document's object, answered for iid: its server answers the
// interfaces, the factory's creation reference let go.
HRESULT AnswerObject(AScriptObject *object, IUnknown *outer, REFIID iid, void **out) {
    AOleServerObject *server = ServerOf(object);
    if (!server)
        return E_OUTOFMEMORY;
    if (outer)
        server->SetOuter(outer);
    // The object's own query: a document answers its file persistence
    // and item container besides the server's interfaces.
    const HRESULT hr =
        IsEqualIID(iid, IID_IUnknown) ? server->QueryInterface(iid, out) : object->QueryInterface(iid, out);
    if (FAILED(hr))
        return hr;
    server->flags |= kServerMadeByFactory;
    object->Release();
    return S_OK;
}

class DocumentFactory final : public IClassFactory {
  public:
    HRESULT QueryInterface(REFIID iid, void **out) override { return FactoryQuery(this, iid, out); }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (!left)
            delete this;
        return left;
    }
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (Registered().factories[0] == this)
            RevokeClassObjects(this);
        const HWND frame = OpenNewDocument();
        AJoin *join = frame ? static_cast<AJoin *>(AppState().currentJoin) : nullptr;
        if (!join) {
            ++ServerCounts().liveObjects;
            ReleaseServerReference();
            return E_OUTOFMEMORY;
        }
        AOleDocument *document = FindOleDocument(join);
        if (!document) {
            DestroyWindow(frame);
            return E_OUTOFMEMORY;
        }
        const HRESULT hr = AnswerObject(document, outer, iid, out);
        if (FAILED(hr)) {
            DestroyWindow(frame);
            return hr;
        }
        if (AOleServerObject *server = ServerOf(document))
            server->DetectContainerWindow();
        return S_OK;
    }
    HRESULT LockServer(BOOL lock) override { return LockServerCommon(lock); }

  private:
    ULONG refs_ = 1;
};

class ViewFactory final : public IClassFactory {
  public:
    explicit ViewFactory(uint16_t kind) : kind_(kind) {}
    HRESULT QueryInterface(REFIID iid, void **out) override { return FactoryQuery(this, iid, out); }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (!left)
            delete this;
        return left;
    }
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        IClassFactory *documents = Registered().factories[0];
        if (!documents)
            return E_FAIL;
        documents->AddRef();
        RevokeClassObjects(this);
        IUnknown *made = nullptr;
        HRESULT hr = documents->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void **>(&made));
        documents->Release();
        if (FAILED(hr))
            return hr;
        auto *join = static_cast<AJoin *>(AppState().currentJoin);
        AOleDocument *document = join ? FindOleDocument(join) : nullptr;
        AOleServerObject *docServer = document ? ServerOf(document) : nullptr;
        const HWND frame = join ? DocumentWindowOf(join) : HWND();
        auto fail = [&](HRESULT why) {
            made->Release();
            if (frame && IsWindow(frame))
                DestroyWindow(frame);
            return why;
        };
        if (!docServer)
            return fail(E_FAIL);
        const HGLOBAL view = CreateViewData(join, kind_, nullptr);
        AViewScriptObject *object = view ? FindViewScriptObject(join, view) : nullptr;
        if (!object)
            return fail(E_OUTOFMEMORY);
        SwitchToView(0, view, 1);
        AOleServerObject *viewServer = ServerOf(object);
        docServer->served = viewServer;
        docServer->servedByView = true;
        hr = AnswerObject(object, outer, iid, out);
        if (FAILED(hr))
            return fail(hr);
        viewServer->embeddingContext = docServer->embeddingContext;
        // The container holds the view; the document stays while it does.
        document->AddRef();
        viewServer->heldDocument = document;
        made->Release();
        return S_OK;
    }
    HRESULT LockServer(BOOL lock) override { return LockServerCommon(lock); }

  private:
    uint16_t kind_;
    ULONG refs_ = 1;
};

} // namespace

void RegisterOwnServerClasses() {
    for (int n = 0; n < kOwnServerClassCount; ++n) {
        const ClassEntry &c = kClasses[n];
        const std::string id = ClassText(n), key = "CLSID\\" + id;
        SetClassesValue(key, c.userType);
        SetClassesValue(key + "\\ProgID", c.progId);
        SetClassesValue(key + "\\AuxUserType\\2", c.shortType);
        SetClassesValue(key + "\\MiscStatus", kMiscStatus);
        for (int v = 0; v < 6; ++v)
            SetClassesValue(key + "\\Verb\\" + std::to_string(v), kVerbs[v]);
        for (size_t f = 0; f < sizeof kFormats / sizeof *kFormats; ++f)
            SetClassesValue(key + "\\DataFormats\\GetSet\\" + std::to_string(f), kFormats[f]);
        SetClassesValue(c.progId, c.userType);
        SetClassesValue(std::string(c.progId) + "\\CLSID", id.c_str());
    }
}

bool StartOleServer() {
    Registrations &r = Registered();
    for (int n = 0; n < kOwnServerClassCount; ++n) {
        if (r.factories[n])
            continue;
        IClassFactory *factory = n == 0 ? static_cast<IClassFactory *>(new DocumentFactory)
                                        : static_cast<IClassFactory *>(new ViewFactory(kServedViewKinds[n - 1]));
        if (FAILED(CoRegisterClassObject(OwnServerClass(n), factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE,
                                         &r.cookies[n]))) {
            factory->Release();
            RevokeClassObjects(nullptr);
            return false;
        }
        // The registration holds its own reference; the list keeps the
        // pointer only while it is registered.
        r.factories[n] = factory;
        factory->Release();
    }
    AppState().userControl = 0;
    ServerCounts().serverStart = true;
    return true;
}

void RevokeClassObjects(IClassFactory *keep) {
    Registrations &r = Registered();
    for (int n = 0; n < kOwnServerClassCount; ++n) {
        if (!r.cookies[n] || r.factories[n] == keep)
            continue;
        const DWORD cookie = r.cookies[n];
        r.cookies[n] = 0;
        r.factories[n] = nullptr;
        CoRevokeClassObject(cookie);
    }
}

bool IsClassObjectRegistered(int n) { return n >= 0 && n < kOwnServerClassCount && Registered().cookies[n] != 0; }
