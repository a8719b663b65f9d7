// The document's automation side: one AOleDocument per open document (the
// Document script object, class 27, counted by OLE references apart from
// script references), the application's list of them (OleDocumentMap), and
// the application's OLE object as far as documents and modal dialogs need
// it (AOleApp: the map, the modal-state counter).
//
// A document object lives from its document's opening (AddOleDocument) to
// its close (RemoveOleDocument), which lets go of the map's reference. The
// last OLE reference makes it dying (count -2000): unregistered and freed
// when no script holds it, else left detached (it answers only the
// reference messages) until the last script reference goes. Servers,
// in-place activation and transfer data are built on this object later.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrane/scriptobj/document_classes.h"
#include "kestrane/scriptobj/view_classes.h"

class OleDocumentMap;
class AAutoMacroList;
class AAutoTableList;
class AAutoFind;
struct IDropTarget;

class AOleDocument : public ADocumentScriptObject {
  public:
    AOleDocument(AJoin *join, OleDocumentMap *map);
    ~AOleDocument() override;

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override;
    // The last reference: dying, then gone or detached.
    ULONG Release() override;
    int32_t GetName(char *buffer) override;
    int32_t IsOleServable() override { return 1; }
    ScriptObjectNode *GetParent() override { return nullptr; }

    int32_t OleReferences() const { return oleRefs_.Count(); }
    // The document's views as automation clients see them.
    AViewObjectList *Views() { return &views_; }
    OleDocumentMap *Map() const { return map_; }
    void LeaveMap() { map_ = nullptr; }
    // The automation collections of the document's macros and tables
    // (automation_collections.h), made with the object; each answer holds
    // a reference added to the document. Null when one could not be made.
    AAutoMacroList *GetAutomationMacros();
    AAutoTableList *GetAutomationTables();
    // The automation find, made on first request, with a reference added.
    AAutoFind *GetAutomationFind();
    // The drop target registered on the document's window (with a
    // reference), null until RegisterDropTarget made it.
    IDropTarget *dropTarget = nullptr;

  private:
    OleReferenceCount oleRefs_;
    AViewObjectList views_;
    OleDocumentMap *map_;
    AAutoMacroList *automationMacros_ = nullptr;
    AAutoTableList *automationTables_ = nullptr;
    AAutoFind *automationFind_ = nullptr;
};

// The open documents' objects, in the order they opened.
class OleDocumentMap {
  public:
    std::vector<AOleDocument *> documents;

    AOleDocument *Find(AJoin *join) const;
    // The object of the open document whose full path is path (any case);
    // else the first whose file name without extension equals path's (any
    // case, any folder); null when none.
    AOleDocument *FindDocumentByPath(const std::string &path) const;
    // The application's open documents.
    int32_t OpenDocumentCount() const;
};

// The application's OLE object: the document map and the count of modal
// dialogs, which tells calls from other programs to retry while one runs.
struct AOleApp {
    OleDocumentMap map;
    int32_t modalCount = 0;
    int32_t filterAnswer = 0; // 2: retry later, 0: handled

    // A modal dialog begins (entering) or ends; the count never goes below
    // 0 and the answer is "retry later" while it is above 0.
    void SetModalState(bool entering);
    // The drop target of the main window's client window (with a
    // reference), or null; bit 0 of the drag flags: a drag of this program
    // is in progress (ole_drop.h).
    IDropTarget *mainDropTarget = nullptr;
    uint32_t dragFlags = 0;
};
AOleApp &OleApplication();

// The document opened: its object made, listed and registered. The object
// (the existing one when the join has one already).
AOleDocument *AddOleDocument(AJoin *join);
// The document closes: its handler lists freed, its object taken out of the
// map and the map's reference let go.
void RemoveOleDocument(AJoin *join);
AOleDocument *FindOleDocument(AJoin *join);
