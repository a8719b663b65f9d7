// Documents as scripts see them: the DocWindow class (class 2, a document
// window: records, finds, zoom, bars), the Document class (class 27, the
// document's tables, views and file) and the Table class (class 29, a table
// of the document's join and its fields).
//
// A DocWindow object is made with its document window's data and goes with
// it; its parent is the document's object. A Table object is made when its
// table joins the join and goes with it. The Document object is made by the
// document's automation side (kestrane/ole), which builds on the class
// here; it is registered under the join.
//
// Every member that makes another document or view current brackets the
// work with the view context (view_context.h): the document current before
// a script call is current after it, on every path.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/scriptobj/application_classes.h"
#include "platform/base/types.h"
#include "zvsqry01/join.h"

struct TableOpenSpec;

constexpr uint16_t kScriptClassDocWindow = 2;
constexpr uint16_t kScriptClassTable = 29;

// Script errors of the three classes.
enum : int32_t {
    kScriptErrorBadValue = 173,           // the runtime's own: a value out of range
    kScriptErrorNoTable = 11015,          // GetTableByName: no such table
    kScriptErrorNoField = 11016,          // no field of that name
    kScriptErrorNoFind = 11022,           // NamedFindSort: the find did not run
    kScriptErrorNoFormula = 11025,        // GetFieldFormula of a field without one
    kScriptErrorNoResultSet = 11049,      // result sets of the calculated-field or variable table
    kScriptErrorResultSetNotMade = 11050, // the database classes made no result set
    kScriptErrorBadFieldPairs = 11044,    // FieldPairs is not a two-column array of strings
    kScriptErrorReplaceFailed = 11046,    // the join could not take the result set
    kScriptErrorBadResultSet = 11047,     // the ResultSet argument is unusable
    kScriptErrorRestrictedTable = 11090,  // GetTableByName: a table the logged-in user may not use
};
// Message boxes of DocWindow.DeleteFile.
enum : int32_t {
    kMessageFileNotFound = 11051,
    kMessageDeleteFailed = 11052,
    kMessageFileInUse = 32940,
    kMessageDeleteFile = 32941,
};
constexpr int32_t IDS_DOCUMENT_EXTENSION = 512;
constexpr int32_t IDS_DOCUMENT_MAP_CLASS = 8501;
constexpr int32_t IDS_DOCUMENT_CLASS = 8502;
// A fill value of FillField fits a block of this many bytes with its NUL.
constexpr size_t kFillBlockBytes = 8192;
// Names and texts from scripts are cut to these before they reach the
// program's fixed buffers.
constexpr size_t kScriptNameLimit = 511;
constexpr size_t kScriptValueMax = 8191;

// ---- DocWindow ----------------------------------------------------------

class ADocWindowScriptObject : public AWindowScriptObject {
  public:
    ADocWindowScriptObject(HWND window, HGLOBAL data) : AWindowScriptObject(window), data_(data) {}

    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override;
    // The window's script name (DocumentWindow, DocumentWindow1, ...).
    int32_t GetName(char *buffer) override;
    void *GetJoin() override;
    void Describe(ScriptObjectDescription *out) override;
    uint16_t GetClassNumber() override { return kScriptClassDocWindow; }
    ScriptObjectNode *GetParent() override;
    // The document window's frame (the MDI child the view window lies in).
    HWND MethodWindow() override;
    // Files the object under the document's object: 1, or 0 when it has a
    // parent already.
    int32_t AttachToParent() override;

    HGLOBAL Data() const { return data_; }
    void SetScriptName(const std::string &name) { name_ = name; }
    bool Redraw() const { return redraw_ != 0; }

  private:
    void GetProperty(int32_t id, ZsValue *result);
    void SetProperty(int32_t id, const ZsValue *value);
    // false: the call is the Window class's.
    bool CallMethod(ZsCallRecord *call);
    void FillField(ZsCallRecord *call);
    void Print(ZsCallRecord *call);
    // Moves the focus position tab stops on (none for 0 or less).
    void TabTo(int32_t position);
    void ShowAllRecords(bool unsort);
    void DeleteFile(ZsCallRecord *call);
    void SetNamedFind(const std::string &name);
    void SetBar(int32_t id, bool shown);

    HGLOBAL data_;
    int32_t redraw_ = 1;
    std::string name_;
};

// The document window's object (made with its document data), and its end.
void CreateDocWindowScriptObject(HWND window, HGLOBAL data, AJoin *join);
void ReleaseDocWindowScriptObject(HWND window, HGLOBAL data);
// Gives the window of data a script name unique among the children of the
// document's object ("DocumentWindow", then "DocumentWindow1", ...). 1, or
// 0 without document data.
int32_t AssignDocumentWindowScriptName(HGLOBAL data, void *documentKey);

// ---- Document -----------------------------------------------------------

class ADocumentScriptObject : public AScriptObject {
  public:
    explicit ADocumentScriptObject(AJoin *join) : join_(join) {}

    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override;
    // The file name of the document's path, cut at its first period (at
    // most 25 characters).
    int32_t GetName(char *buffer) override;
    int32_t GetDocumentName(char *buffer) override { return GetName(buffer); }
    void *GetJoin() override { return join_; }
    void *GetNativeObject() override { return join_; }
    int32_t GetQualifiedName(std::string *names) override;
    int32_t GetClassNameId() override { return IDS_DOCUMENT_CLASS; }
    void Describe(ScriptObjectDescription *out) override;
    uint16_t GetClassNumber() override { return kScriptClassDocument; }

    AJoin *Join() const { return join_; }
    // The document goes: the object answers nothing more of it.
    void Forget() { join_ = nullptr; }

  private:
    void GetProperty(int32_t id, ZsValue *result);
    void SetProperty(int32_t id, const ZsValue *value);
    void CallMethod(ZsCallRecord *call);

    AJoin *join_;
};

// The document file of a join's path: the full path, the folder (without
// its last separator) and the file name; empty without a document.
std::string DocumentPathOf(AJoin *join);

// ---- Table --------------------------------------------------------------

class ATableScriptObject : public AScriptObject {
  public:
    ATableScriptObject(AJoin *join, ATableDescriptor *table) : join_(join), table_(table) {}
    ~ATableScriptObject() override;

    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override;
    int32_t GetName(char *buffer) override;
    int32_t GetDocumentName(char *buffer) override;
    void *GetJoin() override { return join_; }
    void *GetNativeObject() override { return table_; }
    void Describe(ScriptObjectDescription *out) override;
    ScriptObjectNode *GetParent() override;
    uint16_t GetClassNumber() override { return kScriptClassTable; }

  private:
    void GetProperty(int32_t id, ZsValue *result);
    void CallMethod(ZsCallRecord *call);
    // The field of the table called name (11016 raised when none): 0.
    FieldID FieldNamed(const ZsCallRecord *call);
    // A ResultSet of the database classes over the table into result
    // (11050 raised when none is made).
    void CreateResultSet(ZsValue *result);
    // ReplaceWithResultSet: the table rebound to the result set through the
    // FieldPairs (target, source) of the call; 0, or -1 after a script error.
    int32_t ReplaceTableRecords(const ZsCallRecord *call);

    AJoin *join_;
    ATableDescriptor *table_;
};

// Loads the script database classes' module and fetches its three class
// procedures, once: true when they are there. A module or entry that is
// missing is not looked for again.
bool FetchDatabaseClassProcs();
// A new run of the program looks for them again.
void ForgetDatabaseClassProcs();
// The result set of value (a ResultSet of the database classes) opened
// again as a source, named name (none: from its table or statement), its
// connection marked in use: 0, or -1 / a status with nothing open (11047
// raised when value is no usable result set).
int32_t BuildResultSetOpenRecord(const ZsValue *value, TableOpenSpec *spec, const char *name);

// A table set up in a join gets its object; a table that goes lets it go.
void CreateTableScriptObject(AJoin *join, TableID table);
int32_t ReleaseTableScriptObject(ATableDescriptor *table);

// NEW Document (ResultSet): a document opened on a result set, which the
// script database classes' module gives; null (nothing made) without it.
ScriptObjectNode *NewDocumentFromScript(const ZsCallRecord *call);

// ---- Hooks and installation ---------------------------------------------

// The document information's members: texts, and time stamps in minutes
// (day number x 1440 + minute of the day).
struct ScriptDocumentInfo {
    std::string *description = nullptr;
    std::string *author = nullptr;
    std::string *keywords = nullptr;
    uint32_t *created = nullptr;
    uint32_t *lastModified = nullptr;
    int32_t *revisions = nullptr;
};

// What the classes reach of later subsystems (each may be null: nothing is
// done and the member answers failure).
struct DocumentClassHooks {
    // Fills field of every record of the current found set with the text
    // in block (kFillBlockBytes, the caller's); 1 when filled.
    int (*fillField)(FieldID field, HGLOBAL block); // filled in program/program.cpp
    // Calculated fields of the field definitions: a new one (1 made) and
    // the removal of one (1 removed).
    int (*createCalcField)(AJoin *join, const char *name, const char *formula); // filled by nobody yet
    int (*deleteCalcField)(AJoin *join, FieldID field);                         // filled by nobody yet
    // The option text of an ordinary or variable field (its default value
    // and validation, or its definition) into text; 1 when it has one.
    int (*fieldOptionsText)(AJoin *join, FieldID field, std::string *text); // filled by nobody yet
    // The document information of join as scripts read and write it (the
    // members point into the join's record); false when it has none.
    bool (*documentInfo)(AJoin *join, ScriptDocumentInfo *out); // filled in program/program.cpp
    // Puts a copy of the document (or its current view) on the clipboard
    // for other programs: choice is the option word x 65536 + 1 (0x8000
    // the current view, 1-4 the kind of data); true when it is there.
    bool (*renderViewCopy)(AJoin *join, int32_t choice); // filled by nobody yet
    // Replicates the document at once (mode 0) with the options word, the
    // server's name and the file's.
    void (*runReplication)(uint32_t options, int mode, const char *server, const char *file); // filled by nobody yet
};
DocumentClassHooks &DocumentClassServices();

// The member rows of classes 2, 27 and 29 (descriptors by class number - 1).
void FillDocumentClassMembers(ZsClassDescriptor *descriptors);
// The join's table objects go (its document is freed).
void ReleaseDocumentClassObjects(AJoin *join);
// Fills the view services' window hooks and the join's table hook.
void InstallDocumentClasses();
