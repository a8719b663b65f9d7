// What the script host reaches of the script object model above it
// (kestrane/scriptobj/, which fills this table when the program is put
// together) and of the subsystems that own documents, views and the IDE.
// An empty slot does the least: no class is registered, no object made or
// found, the IDE frame answers as a plain window.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrane/macro/scripthost/script_object.h"
#include "platform/base/types.h"
#include "platform/user/messages.h"
#include "platform/ole/storage.h"
#include "zscript/interpreter.h"
#include "zscript/runtime.h"

// One row of the class table: a class the host registers, in table order,
// under the module "kestrane.exe" (the descriptor gets the help file
// first). proc is the class's control procedure, which the runtime reaches
// through the class adapters.
struct ScriptClassRow {
    uint16_t number;
    ZsClassDescriptor *descriptor;
    ZsClassProc proc;
};

struct ScriptHostHooks {
    // The classes, in registration order.
    const ScriptClassRow *classes;
    int classCount;
    // Registers the global functions; a nonzero answer ends the start.
    int16_t (*registerGlobalFunctions)(ZsInstance *interpreter); // filled in scriptobj/document_scripts.cpp
    // A call of a registered global function (request 27): its id and the
    // call record (cells[0] the result).
    void (*globalFunctionCall)(intptr_t id, void *record); // filled in scriptobj/document_scripts.cpp
    // The Application object and the ApplicationWindow object over the
    // main frame (parent: the Application object).
    ScriptObjectNode *(*makeApplicationObject)(); // filled in scriptobj/application_classes.cpp
    ScriptObjectNode *(*makeApplicationWindowObject)(
        HWND frame, ScriptObjectNode *application); // filled in scriptobj/application_classes.cpp
    // The end of the two at the host's shut-down (the window object first).
    void (*dropApplicationObjects)(ScriptObjectNode *application,
                                   ScriptObjectNode *window); // filled in scriptobj/application_classes.cpp
    // The IDE frame's window procedure (null: the default procedure).
    WNDPROC ideFrameProcedure; // filled in macro/ide/ide_install.cpp
    // The runtime's requests the IDE serves (21, 32-59 but 43): the
    // answer (null: 0 for all of them).
    int32_t (*ideRequest)(ZsRuntime *runtime, void *module, uint32_t request, intptr_t argument,
                          void *record); // filled in macro/ide/ide_install.cpp
    // The IDE frame of a module (null: none), the owner of the runtime's
    // message boxes.
    HWND (*ideFrameOf)(void *module); // filled in macro/ide/ide_install.cpp

    // The Globals object of a runtime key (a document), and dropping an
    // object from its member map.
    ScriptObjectNode *(*globalsObject)(void *key); // filled in scriptobj/document_scripts.cpp
    void (*dropGlobalsMember)(ScriptObjectNode *globals,
                              ScriptObjectNode *object); // filled in scriptobj/document_scripts.cpp
    // Where a name of a class is looked for (BindScriptObjectByName): an
    // object found directly, or the name map to look in (*scope).
    ScriptObjectNode *(*findByClass)(uint16_t classNumber, const char *name,
                                     const ScriptNameMap **scope); // filled by nobody yet
    // Tells every object of the program's design-object map that a view's
    // object table moved; the last answer (oldBlock when none).
    void *(*rebaseDesignObjects)(void *oldBlock, void *newBlock, uint32_t size); // filled by nobody yet

    // A document's own objects as the runtime's object browser lists them
    // after its Globals object (null when none).
    ScriptObjectNode *(*documentObject)(void *key);            // filled in scriptobj/document_scripts.cpp
    ScriptObjectNode *(*documentApplicationObject)(void *key); // filled in scriptobj/document_scripts.cpp
    // The view of a panel's object (null for any other object): its pages
    // are loaded before the browser lists the panel's children.
    HGLOBAL (*panelView)(ScriptObjectNode *object); // filled in scriptobj/panel_class.cpp
    // Marks an object whose script the runtime wrote in the Globals
    // object's member map.
    void (*addGlobalsMember)(ScriptObjectNode *globals,
                             ScriptObjectNode *object); // filled in scriptobj/document_scripts.cpp
    // Takes the objects marked so far (the mark is cleared).
    std::vector<ScriptObjectNode *> (*takeGlobalsMembers)(
        ScriptObjectNode *globals); // filled in scriptobj/document_scripts.cpp

    // Event-handler lists of a document's objects (keyed by native object).
    bool (*hasEventHandler)(void *document, void *native, int32_t event); // filled in scriptobj/document_scripts.cpp
    void (*setEventHandler)(void *document, void *native, int32_t event,
                            bool add); // filled in scriptobj/document_scripts.cpp
    // Writes the lists into the document's script storage; drops them.
    int32_t (*saveHandlerLists)(void *document, IStorage *storage); // filled in scriptobj/document_scripts.cpp
    void (*freeHandlerLists)(void *document);                       // filled in scriptobj/document_scripts.cpp
    // Queues an event for object (its arguments copied).
    void (*queueEvent)(ZsRuntime *runtime, void *document, ScriptObjectNode *object, int32_t event, uint16_t count,
                       const ZsValue *arguments, intptr_t extra); // filled in scriptobj/document_scripts.cpp

    // Macros that run document procedure i run map[i] afterwards (-1: none),
    // for i below count.
    void (*remapMacroProcedures)(void *document, const int32_t *map,
                                 size_t count); // filled in macro/model/macro_queue.cpp
};
ScriptHostHooks &ScriptHooks();
