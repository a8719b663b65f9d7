// The script objects every open document has of its own: its Globals
// object (the module of its general procedures, and the objects whose
// scripts the runtime wrote since the last check), its Application object
// (storage key "A007KstAppObj888"), and the map of its objects' event
// handler lists. They are made when the document gets its window and go
// when its join is freed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "kestrane/scriptobj/event_handlers.h"
#include "kestrane/scriptobj/script_object.h"

struct AJoin;

constexpr char kGlobalsStorageKey[] = "A007KstrGlobObj897";
constexpr char kGlobalsObjectName[] = "(Globals)";
constexpr int32_t kEventDocumentOpened = 50001;
// A form's page changed (PageFrom, PageTo).
constexpr int32_t kEventPageSwitch = 30500;
// A form shown as a dialog closes.
constexpr int32_t kEventFormClose = 30001;

class AGlobalsScriptObject : public AScriptObject {
  public:
    explicit AGlobalsScriptObject(AJoin *join) : join_(join) {}

    int32_t GetName(char *buffer) override;
    void *GetJoin() override { return join_; }
    void *GetNativeObject() override { return this; }
    int32_t GetQualifiedName(std::string *names) override;
    void Describe(ScriptObjectDescription *out) override;

    // Objects whose script the runtime wrote (since the last check).
    std::set<ScriptObjectNode *> members;

  private:
    AJoin *join_;
};

struct DocumentScriptObjects {
    AJoin *join = nullptr;
    AGlobalsScriptObject *globals = nullptr;
    AScriptObject *application = nullptr;
    std::map<void *, std::unique_ptr<EventHandlerList>> handlers;
    // Shown while the script host was still starting: its scripts learn it
    // at the first idle step after the start.
    bool shownBeforeStart = false;
};

// The join's objects (null when it has none).
DocumentScriptObjects *FindDocumentScriptObjects(AJoin *join);
// Makes and registers the join's Globals and Application objects (once).
DocumentScriptObjects *MakeDocumentScriptObjects(AJoin *join);
// Unregisters (telling the runtime) and ends them.
void DropDocumentScriptObjects(AJoin *join);

// The document is shown: the runtime loads its scripts, the procedure list
// is refreshed, and its Application object raises DocumentOpened.
void DocumentScriptsShown(AJoin *join);
// The application's idle step: documents shown before the host was
// running, then the queued events.
void ScriptIdleStep();

// Gives the script host the document objects, handler lists and the
// members of the Globals objects.
void InstallDocumentScriptObjects();
