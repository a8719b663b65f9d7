// The automation collections of a document: an automation client holding a
// Document object reaches its macros, its tables and each table's fields
// through these objects. They are script objects that exist for automation
// only (not registered with the script engine) and answer OLE themselves:
// interface queries, references, and an IDispatch over their own
// operations (dispatch ids 1, 2, ... in operation order; NewEnum is
// DISPID_NEWENUM).
//
// Lists live with their owner: their references go to the document (the
// fields list's to its table). Items (a macro, a table, a field) are made
// one per request with one reference, and copy their name then (at most
// 260 characters); the last Release destroys them.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/scriptobj/script_object.h"
#include "platform/ole/automation.h"

class AOleDocument;
class AAutoTable;

// Class-name texts.
enum : int32_t {
    IDS_AUTO_MACRO_LIST = 8505,
    IDS_AUTO_MACRO = 8506,
    IDS_AUTO_TABLE_LIST = 8507,
    IDS_AUTO_TABLE = 8508,
    IDS_AUTO_FIELD_LIST = 8509,
    IDS_AUTO_FIELD = 8510,
    IDS_AUTO_FIND = 8511,
};
constexpr size_t kAutoNameMax = 260;
constexpr int32_t kAutoFieldTextMax = 256;

// An automation object: IUnknown and the script object in one.
class AAutoObject : public AScriptObject, public IUnknown {
  public:
    // A null out pointer: E_INVALIDARG; IUnknown: itself with a reference;
    // IDispatch: the dispatch's (E_NOINTERFACE without one); else
    // E_NOINTERFACE with a null answer.
    HRESULT QueryInterface(REFIID iid, void **out) override;
    // One counting for both heads (the script object's and IUnknown's).
    ULONG AddRef() override = 0;
    ULONG Release() override = 0;
    IUnknown *Unknown() { return static_cast<IUnknown *>(this); }

  protected:
    // The dispatch over description, made with this object as its
    // controlling one.
    void MakeDispatch(const DispatchDescription *description);
    ~AAutoObject() override;

  private:
    IDispatch *dispatch_ = nullptr;
};

// An object that counts its own references and is destroyed at the last.
class AAutoItem : public AAutoObject {
  public:
    ULONG AddRef() override { return ULONG(++refs_); }
    ULONG Release() override;
    int32_t References() const { return refs_; }

  private:
    int32_t refs_ = 1;
};

class AAutoMacroList final : public AAutoObject {
  public:
    explicit AAutoMacroList(AOleDocument *document);
    ULONG AddRef() override;
    ULONG Release() override;
    int32_t GetClassNameId() override { return IDS_AUTO_MACRO_LIST; }
    AScriptObject *GetOwner() override;

    // The first macro named name (any case), or null.
    IUnknown *Item(const char *name);
    int32_t Count();
    // An enumerator over a new item per macro; null on failure.
    IUnknown *NewEnum();
    AOleDocument *Document() const { return document_; }

  private:
    AOleDocument *document_;
};

class AAutoMacro final : public AAutoItem {
  public:
    AAutoMacro(AAutoMacroList *list, int16_t index);
    int32_t GetClassNameId() override { return IDS_AUTO_MACRO; }
    AScriptObject *GetOwner() override { return list_; }
    // Null without join or macros.
    BSTR Name();
    // Runs the macro in its document (made the active one): the run's
    // answer.
    int32_t Run();
    int16_t Index() const { return index_; }

  private:
    AAutoMacroList *list_;
    int16_t index_ = -1;
};

class AAutoTableList final : public AAutoObject {
  public:
    explicit AAutoTableList(AOleDocument *document);
    ULONG AddRef() override;
    ULONG Release() override;
    int32_t GetClassNameId() override { return IDS_AUTO_TABLE_LIST; }
    AScriptObject *GetOwner() override;

    IUnknown *Item(const char *name);
    // 0 without document or join.
    int32_t Count();
    IUnknown *NewEnum();
    AOleDocument *Document() const { return document_; }

  private:
    AOleDocument *document_;
};

class AAutoFieldList;

class AAutoTable final : public AAutoItem {
  public:
    AAutoTable(AAutoTableList *list, uint16_t number);
    ~AAutoTable() override;
    int32_t GetClassNameId() override { return IDS_AUTO_TABLE; }
    AScriptObject *GetOwner() override { return list_; }

    BSTR Name();
    // The table's first record, then the next one, in its document's
    // record: 0 or the reader's status; -1 without a document window.
    int32_t MoveFirst();
    int32_t MoveNext();
    // The field of this table named field: 0 when there is none, else the
    // commit's answer after the value is written.
    int32_t SetFieldValue(const char *field, const char *value);
    IUnknown *Field(const char *name);
    // The fields list, with a reference added to the table.
    IUnknown *Fields();
    // The found set's count when this is the current view's main table,
    // else -1.
    int32_t RecordCount();
    AAutoTableList *List() const { return list_; }
    uint16_t Number() const { return number_; }
    const std::string &StoredName() const { return name_; }

  private:
    AAutoTableList *list_;
    uint16_t number_ = 0xAAAA;
    std::string name_;
    AAutoFieldList *fields_ = nullptr;
};

class AAutoFieldList final : public AAutoObject {
  public:
    explicit AAutoFieldList(AAutoTable *table);
    ULONG AddRef() override { return table_->AddRef(); }
    ULONG Release() override { return table_->Release(); }
    int32_t GetClassNameId() override { return IDS_AUTO_FIELD_LIST; }
    AScriptObject *GetOwner() override { return table_; }

    IUnknown *Item(const char *name);
    // -1 without document.
    int32_t Count();
    IUnknown *NewEnum();
    AAutoTable *Table() const { return table_; }

  private:
    AAutoTable *table_;
};

class AAutoField final : public AAutoItem {
  public:
    AAutoField(AAutoFieldList *list, uint16_t number);
    int32_t GetClassNameId() override { return IDS_AUTO_FIELD; }
    AScriptObject *GetOwner() override { return list_; }
    BSTR Name();
    // The field's text in the document's record (at most 256 characters).
    BSTR Value();
    int32_t SetValue(const char *value);

  private:
    AAutoFieldList *list_;
    uint16_t number_ = 0;
    std::string name_;
};

// A simple find over the document, as a user makes one in find mode: a
// new request, conditions on fields, then the find performed. Its
// references go to the document, which keeps it from its first request.
class AAutoFind final : public AAutoObject {
  public:
    explicit AAutoFind(AOleDocument *document);
    ULONG AddRef() override;
    ULONG Release() override;
    int32_t GetClassNameId() override { return IDS_AUTO_FIND; }
    AScriptObject *GetOwner() override;

    // An empty text.
    BSTR Name();
    // Find mode with a new request (a request added while in find mode):
    // 1, or 0 when the document has no window or find mode cannot begin.
    int32_t NewRequest();
    // value as the condition of field of table (names in any case) in the
    // current request: 1 when stored; 0 for a table or field that is not
    // there (a field of another table among them) or a refused condition.
    int32_t AddCondition(const char *table, const char *field, const char *value);
    // Performs the find (Enter in find mode): 1 when find mode ended, 0
    // without find mode.
    int32_t Execute();
    // Command 4403 (show all records) for the document: its answer.
    int32_t SendViewCommand();

  private:
    AOleDocument *document_;
};

// An enumerator over a one-dimensional safe array of VT_UNKNOWN variants
// with lower bound 0, which it takes over (E_INVALIDARG for another shape,
// the array then still the caller's). *out holds it with one reference.
HRESULT MakeObjectEnumerator(SAFEARRAY *array, IUnknown **out);
