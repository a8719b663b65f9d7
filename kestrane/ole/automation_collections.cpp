// The automation collections of a document (see automation_collections.h).
#include "kestrane/ole/automation_collections.h"

#include <atomic>
#include <cstring>
#include <new>

#include "kestrane/chrome/menu_bar.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/find/find_mode.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/macro/model/macro_model.h"
#include "kestrane/ole/ole_document.h"
#include "kestrane/scriptobj/application_classes.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "platform/base/lstr.h"
#include "zvsqry01/join.h"

namespace {

AJoin *JoinOfDocument(AOleDocument *d) { return d ? d->Join() : nullptr; }

// The document's window made the current one; false without a window.
bool MakeDocumentCurrent(AOleDocument *d) {
    AJoin *join = JoinOfDocument(d);
    HWND window = join ? DocumentWindowOf(join) : HWND();
    if (!window)
        return false;
    ActivateDocumentWindow(window);
    return Doc() && Doc()->join == join;
}

std::string Capped(const char *text) {
    std::string s = text ? text : "";
    if (s.size() > kAutoNameMax)
        s.resize(kAutoNameMax);
    return s;
}

// The text of a string argument (empty for another type).
std::string ArgumentText(const VARIANT *v) {
    char text[kAutoNameMax + 1] = {};
    if (v && v->vt == VT_BSTR)
        SysStringToAnsi(v->bstrVal, text, sizeof text);
    return text;
}

HRESULT AnswerUnknown(VARIANT *result, IUnknown *u) {
    if (!result) {
        if (u)
            u->Release();
        return S_OK;
    }
    result->vt = u ? VT_UNKNOWN : VT_EMPTY;
    result->punkVal = u;
    return S_OK;
}
HRESULT AnswerLong(VARIANT *result, int32_t v) {
    if (result) {
        result->vt = VT_I4;
        result->lVal = v;
    }
    return S_OK;
}
HRESULT AnswerText(VARIANT *result, BSTR b) {
    if (!result) {
        SysFreeString(b);
        return S_OK;
    }
    result->vt = b ? VT_BSTR : VT_EMPTY;
    result->bstrVal = b;
    return S_OK;
}

// A one-dimensional array of count VT_UNKNOWN variants, element i made by
// make(i); destroyed (null answer) when one cannot be made.
template <class Make> IUnknown *EnumerateItems(int32_t count, Make make) {
    SAFEARRAYBOUND bound{ULONG(count < 0 ? 0 : count), 0};
    SAFEARRAY *array = SafeArrayCreate(VT_VARIANT, 1, &bound);
    if (!array)
        return nullptr;
    VARIANT *data = nullptr;
    if (FAILED(SafeArrayAccessData(array, reinterpret_cast<void **>(&data)))) {
        SafeArrayDestroy(array);
        return nullptr;
    }
    for (int32_t i = 0; i < count; ++i) {
        IUnknown *item = make(i);
        if (!item) {
            SafeArrayUnaccessData(array);
            SafeArrayDestroy(array);
            return nullptr;
        }
        data[i].vt = VT_UNKNOWN;
        data[i].punkVal = item;
    }
    SafeArrayUnaccessData(array);
    IUnknown *enumerator = nullptr;
    if (FAILED(MakeObjectEnumerator(array, &enumerator))) {
        SafeArrayDestroy(array);
        return nullptr;
    }
    return enumerator;
}

// ---- the enumerator

class AObjectEnumerator final : public IEnumVARIANT {
  public:
    AObjectEnumerator(SAFEARRAY *array, ULONG count) : array_(array), count_(count) {}
    HRESULT QueryInterface(REFIID iid, void **out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IEnumVARIANT)
            return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IEnumVARIANT *>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            SafeArrayDestroy(array_);
            delete this;
        }
        return left;
    }
    HRESULT Next(ULONG wanted, VARIANT *out, ULONG *fetched) override {
        if (fetched)
            *fetched = 0;
        if (!out && wanted)
            return E_INVALIDARG;
        ULONG n = 0;
        auto *data = static_cast<VARIANT *>(array_->pvData);
        for (; n < wanted && position_ < count_; ++n, ++position_) {
            VariantInit(&out[n]);
            VariantCopy(&out[n], &data[position_]);
        }
        if (fetched)
            *fetched = n;
        return n == wanted ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG n) override {
        position_ = n > count_ - position_ ? count_ : position_ + n;
        return position_ == count_ ? S_FALSE : S_OK;
    }
    HRESULT Reset() override {
        position_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumVARIANT **out) override {
        if (out)
            *out = nullptr;
        return E_NOTIMPL;
    }

  private:
    std::atomic<ULONG> refs_{1};
    SAFEARRAY *array_;
    ULONG count_;
    ULONG position_ = 0;
};

// ---- dispatch descriptions: the own operations of each class

template <class T> T *As(void *o) { return static_cast<T *>(o); }
constexpr WORD kGet = DISPATCH_PROPERTYGET, kCall = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

const DispatchMember kMacroListMembers[] = {
    {"Item", 1, kCall, 1,
     [](void *o, VARIANT *const *a, VARIANT *r) {
         return AnswerUnknown(r, As<AAutoMacroList>(o)->Item(ArgumentText(a[0]).c_str()));
     }},
    {"Count", 2, kGet, 0,
     [](void *o, VARIANT *const *, VARIANT *r) { return AnswerLong(r, As<AAutoMacroList>(o)->Count()); }},
    {"NewEnum", DISPID_NEWENUM, kCall, 0,
     [](void *o, VARIANT *const *, VARIANT *r) { return AnswerUnknown(r, As<AAutoMacroList>(o)->NewEnum()); }},
};
const DispatchDescription kMacroList = {kMacroListMembers, 3};

const DispatchMember kMacroMembers[] = {
    {"Name", 2, kGet, 0,
     [](void *o, VARIANT *const *, VARIANT *r) { return AnswerText(r, As<AAutoMacro>(o)->Name()); }},
    {"Run", 3, kCall, 0, [](void *o, VARIANT *const *, VARIANT *r) { return AnswerLong(r, As<AAutoMacro>(o)->Run()); }},
};
const DispatchDescription kMacro = {kMacroMembers, 2};

const DispatchMember kTableListMembers[] = {
    {"Item", 1, kCall, 1,
     [](void *o, VARIANT *const *a, VARIANT *r) {
         return AnswerUnknown(r, As<AAutoTableList>(o)->Item(ArgumentText(a[0]).c_str()));
     }},
    {"Count", 2, kGet, 0,
     [](void *o, VARIANT *const *, VARIANT *r) { return AnswerLong(r, As<AAutoTableList>(o)->Count()); }},
    {"NewEnum", DISPID_NEWENUM, kCall, 0,
     [](void *o, VARIANT *const *, VARIANT *r) { return AnswerUnknown(r, As<AAutoTableList>(o)->NewEnum()); }},
};
const DispatchDescription kTableList = {kTableListMembers, 3};

const DispatchMember kTableMembers[] = {
    {"Name", 2, kGet, 0,
     [](void *o, VARIANT *const *, VARIANT *r) { return AnswerText(r, As<AAutoTable>(o)->Name()); }},
    {"MoveFirst", 3, kCall, 0,
     [](void *o, VARIANT *const *, VARIANT *r) { return AnswerLong(r, As<AAutoTable>(o)->MoveFirst()); }},
    {"MoveNext", 5, kCall, 0,
     [](void *o, VARIANT *const *, VARIANT *r) { return AnswerLong(r, As<AAutoTable>(o)->MoveNext()); }},
    {"Field", 7, kCall, 1,
     [](void *o, VARIANT *const *a, VARIANT *r) {
         return AnswerUnknown(r, As<AAutoTable>(o)->Field(ArgumentText(a[0]).c_str()));
     }},
    {"SetFieldValue", 8, kCall, 2,
     [](void *o, VARIANT *const *a, VARIANT *r) {
         return AnswerLong(r, As<AAutoTable>(o)->SetFieldValue(ArgumentText(a[0]).c_str(), ArgumentText(a[1]).c_str()));
     }},
    {"Fields", 9, kGet, 0,
     [](void *o, VARIANT *const *, VARIANT *r) { return AnswerUnknown(r, As<AAutoTable>(o)->Fields()); }},
    {"RecordCount", 10, kGet, 0,
     [](void *o, VARIANT *const *, VARIANT *r) { return AnswerLong(r, As<AAutoTable>(o)->RecordCount()); }},
};
const DispatchDescription kTable = {kTableMembers, 7};

const DispatchMember kFieldListMembers[] = {
    {"Item", 1, kCall, 1,
     [](void *o, VARIANT *const *a, VARIANT *r) {
         return AnswerUnknown(r, As<AAutoFieldList>(o)->Item(ArgumentText(a[0]).c_str()));
     }},
    {"Count", 2, kGet, 0,
     [](void *o, VARIANT *const *, VARIANT *r) { return AnswerLong(r, As<AAutoFieldList>(o)->Count()); }},
    {"NewEnum", DISPID_NEWENUM, kCall, 0,
     [](void *o, VARIANT *const *, VARIANT *r) { return AnswerUnknown(r, As<AAutoFieldList>(o)->NewEnum()); }},
};
const DispatchDescription kFieldList = {kFieldListMembers, 3};

const DispatchMember kFieldMembers[] = {
    {"Name", 2, kGet, 0,
     [](void *o, VARIANT *const *, VARIANT *r) { return AnswerText(r, As<AAutoField>(o)->Name()); }},
    {"Value", 3, kGet, 0,
     [](void *o, VARIANT *const *, VARIANT *r) { return AnswerText(r, As<AAutoField>(o)->Value()); }},
    {"SetValue", 4, kCall, 1,
     [](void *o, VARIANT *const *a, VARIANT *r) {
         return AnswerLong(r, As<AAutoField>(o)->SetValue(ArgumentText(a[0]).c_str()));
     }},
};
const DispatchDescription kField = {kFieldMembers, 3};

const DispatchMember kFindMembers[] = {
    {"Name", 2, kGet, 0, [](void *o, VARIANT *const *, VARIANT *r) { return AnswerText(r, As<AAutoFind>(o)->Name()); }},
    {"NewRequest", 3, kCall, 0,
     [](void *o, VARIANT *const *, VARIANT *r) { return AnswerLong(r, As<AAutoFind>(o)->NewRequest()); }},
    {"AddCondition", 4, kCall, 3,
     [](void *o, VARIANT *const *a, VARIANT *r) {
         return AnswerLong(r, As<AAutoFind>(o)->AddCondition(ArgumentText(a[0]).c_str(), ArgumentText(a[1]).c_str(),
                                                             ArgumentText(a[2]).c_str()));
     }},
    {"Execute", 5, kCall, 0,
     [](void *o, VARIANT *const *, VARIANT *r) { return AnswerLong(r, As<AAutoFind>(o)->Execute()); }},
    {"SendViewCommand", 6, kCall, 0,
     [](void *o, VARIANT *const *, VARIANT *r) { return AnswerLong(r, As<AAutoFind>(o)->SendViewCommand()); }},
};
const DispatchDescription kFind = {kFindMembers, 5};

bool InFindMode() { return Doc() && (Doc()->modeWord & kModeFind); }

} // namespace

// ---- AAutoObject

HRESULT AAutoObject::QueryInterface(REFIID iid, void **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (iid == IID_IUnknown) {
        AddRef();
        *out = Unknown();
        return S_OK;
    }
    if (iid == IID_IDispatch && dispatch_) {
        AddRef();
        *out = dispatch_;
        return S_OK;
    }
    return E_NOINTERFACE;
}

void AAutoObject::MakeDispatch(const DispatchDescription *description) {
    CreateOwnDispatch(this, description, Unknown(), &dispatch_);
}

AAutoObject::~AAutoObject() {
    if (dispatch_)
        DestroyOwnDispatch(dispatch_);
}

ULONG AAutoItem::Release() {
    if (refs_ <= 0)
        return 0;
    if (--refs_ > 0)
        return ULONG(refs_);
    delete this;
    return 0;
}

// ---- macros

AAutoMacroList::AAutoMacroList(AOleDocument *document) : document_(document) { MakeDispatch(&kMacroList); }
ULONG AAutoMacroList::AddRef() { return document_ ? document_->AddRef() : 0; }
ULONG AAutoMacroList::Release() { return document_ ? document_->Release() : 0; }
AScriptObject *AAutoMacroList::GetOwner() { return document_; }

IUnknown *AAutoMacroList::Item(const char *name) {
    AMacroArray *macros = JoinOfDocument(document_) ? JoinMacroArray(JoinOfDocument(document_)) : nullptr;
    if (!macros || !name)
        return nullptr;
    for (int32_t i = 0; i < macros->Count(); ++i)
        if (lstrcmpiA(macros->At(i)->name, name) == 0) {
            auto *m = new (std::nothrow) AAutoMacro(this, int16_t(i));
            return m ? m->Unknown() : nullptr;
        }
    return nullptr;
}

int32_t AAutoMacroList::Count() {
    AMacroArray *macros = JoinOfDocument(document_) ? JoinMacroArray(JoinOfDocument(document_)) : nullptr;
    return macros ? macros->Count() : 0;
}

IUnknown *AAutoMacroList::NewEnum() {
    return EnumerateItems(Count(), [this](int32_t i) -> IUnknown * {
        auto *m = new (std::nothrow) AAutoMacro(this, int16_t(i));
        return m ? m->Unknown() : nullptr;
    });
}

AAutoMacro::AAutoMacro(AAutoMacroList *list, int16_t index) : list_(list), index_(index) { MakeDispatch(&kMacro); }

BSTR AAutoMacro::Name() {
    AJoin *join = list_ ? JoinOfDocument(list_->Document()) : nullptr;
    AMacroArray *macros = join ? JoinMacroArray(join) : nullptr;
    const Macro30 *m = macros ? macros->At(index_) : nullptr;
    return m ? SysAllocStringFromAnsi(m->name) : nullptr;
}

int32_t AAutoMacro::Run() {
    AOleDocument *d = list_ ? list_->Document() : nullptr;
    AJoin *join = JoinOfDocument(d);
    if (HWND window = join ? DocumentWindowOf(join) : HWND()) {
        HWND view = GetViewHostWindow(window);
        if (view && view != AppState().activeViewWindow)
            ActivateViewWindow(view, 1, 0);
        MakeDocumentCurrent(d);
    }
    return RunMacroInCurrentDocument(index_);
}

// ---- tables

AAutoTableList::AAutoTableList(AOleDocument *document) : document_(document) { MakeDispatch(&kTableList); }
ULONG AAutoTableList::AddRef() { return document_ ? document_->AddRef() : 0; }
ULONG AAutoTableList::Release() { return document_ ? document_->Release() : 0; }
AScriptObject *AAutoTableList::GetOwner() { return document_; }

int32_t AAutoTableList::Count() {
    AJoin *join = JoinOfDocument(document_);
    return join ? int32_t(join->tableCount) : 0;
}

IUnknown *AAutoTableList::Item(const char *name) {
    AJoin *join = JoinOfDocument(document_);
    if (!join || !name)
        return nullptr;
    for (TableID t = 1; t <= join->tableCount; ++t) {
        const char *table = JoinGetTableName(join, t);
        if (table && lstrcmpiA(table, name) == 0) {
            auto *item = new (std::nothrow) AAutoTable(this, t);
            return item ? item->Unknown() : nullptr;
        }
    }
    return nullptr;
}

IUnknown *AAutoTableList::NewEnum() {
    return EnumerateItems(Count(), [this](int32_t i) -> IUnknown * {
        auto *t = new (std::nothrow) AAutoTable(this, uint16_t(i + 1));
        return t ? t->Unknown() : nullptr;
    });
}

AAutoTable::AAutoTable(AAutoTableList *list, uint16_t number) : list_(list), number_(number) {
    AJoin *join = list_ ? JoinOfDocument(list_->Document()) : nullptr;
    name_ = Capped(join ? JoinGetTableName(join, number) : nullptr);
    fields_ = new (std::nothrow) AAutoFieldList(this);
    MakeDispatch(&kTable);
}

AAutoTable::~AAutoTable() { delete fields_; }

BSTR AAutoTable::Name() { return SysAllocStringFromAnsi(name_.c_str()); }

int32_t AAutoTable::MoveFirst() {
    if (!MakeDocumentCurrent(list_ ? list_->Document() : nullptr))
        return -1;
    auto *record = static_cast<AJoinRecord *>(Doc()->editState.record);
    if (!record)
        return -1;
    return FetchTablePart(record, number_);
}

int32_t AAutoTable::MoveNext() {
    if (!MakeDocumentCurrent(list_ ? list_->Document() : nullptr))
        return -1;
    auto *record = static_cast<AJoinRecord *>(Doc()->editState.record);
    return record ? ReadNextRecord(record, number_, 0) : -1;
}

int32_t AAutoTable::SetFieldValue(const char *field, const char *value) {
    AJoin *join = list_ ? JoinOfDocument(list_->Document()) : nullptr;
    if (!join || !field)
        return 0;
    const FieldID id = JoinFindFieldByName(join, field, number_);
    // Only a field of this table is written.
    if (id == 0 || id == kFieldNone || TableID(id >> 16) != number_)
        return 0;
    if (!MakeDocumentCurrent(list_->Document()))
        return 0;
    auto *record = static_cast<AJoinRecord *>(Doc()->editState.record);
    if (!record)
        return 0;
    int32_t status = 0;
    if (!PrepareFieldChange(record, id, nullptr, nullptr, &status))
        return status;
    FieldConversion conversion{};
    if (const int32_t rc = SetRecordFieldValue(record, id, value ? value : "", &conversion, 0))
        return rc;
    int32_t wroteNew = 0;
    return CommitRecord(record, &wroteNew);
}

IUnknown *AAutoTable::Field(const char *name) { return fields_ ? fields_->Item(name) : nullptr; }

IUnknown *AAutoTable::Fields() {
    if (!fields_)
        return nullptr;
    AddRef();
    return fields_->Unknown();
}

int32_t AAutoTable::RecordCount() {
    if (!MakeDocumentCurrent(list_ ? list_->Document() : nullptr))
        return -1;
    if (ViewMainTable() != number_)
        return -1;
    int32_t count = -1;
    GetFoundSetCount(static_cast<AFoundSet *>(Doc()->foundSet), &count, 0);
    return count;
}

// ---- fields

AAutoFieldList::AAutoFieldList(AAutoTable *table) : table_(table) { MakeDispatch(&kFieldList); }

int32_t AAutoFieldList::Count() {
    AJoin *join = table_->List() ? JoinOfDocument(table_->List()->Document()) : nullptr;
    const ATableDescriptor *t = join ? JoinGetTable(join, table_->Number()) : nullptr;
    return t ? int32_t(t->fieldCount) : -1;
}

IUnknown *AAutoFieldList::Item(const char *name) {
    if (!name)
        return nullptr;
    const int32_t count = Count();
    AJoin *join = JoinOfDocument(table_->List()->Document());
    for (int32_t n = 1; n <= count; ++n) {
        char text[kAutoNameMax + 1] = {};
        const FieldID id = FieldID(uint32_t(table_->Number()) << 16 | uint32_t(n));
        if (JoinFieldDisplayName(join, id, text, int32_t(sizeof text), kDisplayNameBare) >= 0 &&
            lstrcmpiA(text, name) == 0) {
            auto *f = new (std::nothrow) AAutoField(this, uint16_t(n));
            return f ? f->Unknown() : nullptr;
        }
    }
    return nullptr;
}

IUnknown *AAutoFieldList::NewEnum() {
    return EnumerateItems(Count(), [this](int32_t i) -> IUnknown * {
        auto *f = new (std::nothrow) AAutoField(this, uint16_t(i + 1));
        return f ? f->Unknown() : nullptr;
    });
}

AAutoField::AAutoField(AAutoFieldList *list, uint16_t number) : list_(list), number_(number) {
    AAutoTable *table = list_ ? list_->Table() : nullptr;
    AJoin *join = table && table->List() ? JoinOfDocument(table->List()->Document()) : nullptr;
    char text[kAutoNameMax + 1] = {};
    if (join)
        JoinFieldDisplayName(join, FieldID(uint32_t(table->Number()) << 16 | number), text, int32_t(sizeof text),
                             kDisplayNameBare);
    name_ = Capped(text);
    MakeDispatch(&kField);
}

BSTR AAutoField::Name() { return SysAllocStringFromAnsi(name_.c_str()); }

BSTR AAutoField::Value() {
    AAutoTable *table = list_->Table();
    if (!MakeDocumentCurrent(table->List() ? table->List()->Document() : nullptr))
        return nullptr;
    auto *record = static_cast<AJoinRecord *>(Doc()->editState.record);
    char text[kAutoFieldTextMax + 1] = {};
    if (!record || GetFieldText(text, sizeof text, FieldID(uint32_t(table->Number()) << 16 | number_), 0, record) < 0)
        return nullptr;
    return SysAllocStringFromAnsi(text);
}

int32_t AAutoField::SetValue(const char *value) { return list_->Table()->SetFieldValue(name_.c_str(), value); }

// ---- the find

AAutoFind::AAutoFind(AOleDocument *document) : document_(document) { MakeDispatch(&kFind); }
ULONG AAutoFind::AddRef() { return document_ ? document_->AddRef() : 0; }
ULONG AAutoFind::Release() { return document_ ? document_->Release() : 0; }
AScriptObject *AAutoFind::GetOwner() { return document_; }

BSTR AAutoFind::Name() { return SysAllocStringFromAnsi(""); }

int32_t AAutoFind::NewRequest() {
    if (!MakeDocumentCurrent(document_))
        return 0;
    if (InFindMode())
        return FindEditNewRequest() ? 1 : 0;
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_FIND, 0);
    return InFindMode() ? 1 : 0;
}

int32_t AAutoFind::AddCondition(const char *table, const char *field, const char *value) {
    AJoin *join = JoinOfDocument(document_);
    if (!join || !table || !field || !MakeDocumentCurrent(document_))
        return 0;
    if (!InFindMode() && !NewRequest())
        return 0;
    for (TableID t = 1; t <= join->tableCount; ++t) {
        const char *name = JoinGetTableName(join, t);
        if (!name || lstrcmpiA(name, table) != 0)
            continue;
        const FieldID id = JoinFindFieldByName(join, field, t);
        // The field must be one of the named table.
        if (id == 0 || id == kFieldNone || TableID(id >> 16) != t)
            return 0;
        return SetFindConditionText(id, value ? value : "");
    }
    return 0;
}

int32_t AAutoFind::Execute() {
    if (!MakeDocumentCurrent(document_) || !InFindMode())
        return 0;
    SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_ENTER_RECORD, 0);
    return InFindMode() ? 0 : 1;
}

int32_t AAutoFind::SendViewCommand() {
    // The program's commands run through the main frame's registry, for
    // the current document.
    if (!MakeDocumentCurrent(document_))
        return 0;
    return int32_t(SendMessageA(AppState().mainFrame, WM_COMMAND, IDM_SHOW_ALL_RECORDS, 0));
}

HRESULT MakeObjectEnumerator(SAFEARRAY *array, IUnknown **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    LONG lower = 0, upper = 0;
    if (!array || SafeArrayGetDim(array) != 1)
        return E_INVALIDARG;
    if (const HRESULT hr = SafeArrayGetLBound(array, 1, &lower); FAILED(hr))
        return hr;
    if (lower != 0)
        return E_INVALIDARG;
    if (const HRESULT hr = SafeArrayGetUBound(array, 1, &upper); FAILED(hr))
        return hr;
    auto *e = new (std::nothrow) AObjectEnumerator(array, ULONG(upper + 1));
    if (!e)
        return E_OUTOFMEMORY;
    *out = static_cast<IEnumVARIANT *>(e);
    return S_OK;
}
