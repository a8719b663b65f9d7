// What the menu code asks of the views, documents, OLE and macros. Filled
// by the program's assembly as those subsystems come (tests fill them to
// stand in for views); an empty slot answers "no view", "no selection",
// "not embedded", "no macros".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

struct ChromeHooks {
    // The current view: its kind word masked with 0xd970 (-1: no current
    // view) and its document's view-mode word.
    int32_t (*currentViewKind)(); // filled in program/program.cpp
    uint32_t (*viewModeWord)();   // filled in program/program.cpp
    // The view record's menu name (null: the view has none).
    std::string *(*currentViewMenuName)(); // filled in program/program.cpp
    // The current document's views in view-list order: the count, and the
    // name and hidden flag of view i; the current view's index (-1 none).
    int (*viewCount)();                                           // filled in program/program.cpp
    bool (*viewInfo)(int index, std::string *name, bool *hidden); // filled in program/program.cpp
    int (*currentViewIndex)();                                    // filled in program/program.cpp
    // Whether the logged-in user may see view i (the view lists leave the
    // others out); null: every view.
    bool (*viewPermitted)(int index); // filled in program/program.cpp
    // Selection of the current view: the count, the kind (object message
    // 25) and flag word of the single selected object, whether the view has
    // a selected area.
    int (*selectedObjectCount)();      // filled in program/program.cpp
    int (*selectedObjectKind)();       // filled in program/program.cpp
    uint32_t (*selectedObjectFlags)(); // filled in program/program.cpp
    // The document's active object kind (-1: none).
    int (*activeObjectKind)(); // filled in program/command_places.cpp
    // Design: the active object (the object edited in place) takes the
    // palette command; the selection lies in a container of its own (a
    // repeating panel); the view's selected area (false: none) with its
    // code and whether its container is nested in another (a repeating
    // panel's).
    bool (*activeObjectTakesPalette)();                 // filled in program/command_places.cpp
    bool (*selectionInContainerArea)();                 // filled in program/command_places.cpp
    bool (*selectedArea)(uint16_t *code, bool *nested); // filled in program/command_places.cpp
    // The readiness check of the current view's data (mode 0 or 2).
    bool (*viewDataReady)(int mode); // filled by nobody yet
    // OLE: in-place editing holds the frame's menus; the object-verb entry.
    bool (*inPlaceHoldsFrame)(); // filled by nobody yet
    // The design context menu of one selected OLE object or control: its
    // verb entries appended to popup (commands 7000 and on).
    void (*appendOleVerbEntries)(HMENU popup); // filled in program/program.cpp
    void (*forgetVerbItem)();                  // filled by nobody yet
    // The routing service: its popup (0 none) and whether the document has
    // a routing entry.
    HMENU (*routingPopup)();   // filled by nobody yet
    bool (*hasRoutingEntry)(); // filled by nobody yet
    // The macro recorder is recording.
    bool (*macroRecording)(); // filled by nobody yet
    // Activation: the view's chrome (icon set, status bar, action bar,
    // palette refresh); each may be null.
    void (*selectIconSet)(uint32_t viewModeWord); // filled in chrome/icon_bars.cpp
    void (*showStatusBar)(int on);                // filled in program/program.cpp
    void (*showActionBar)(int on);                // filled by nobody yet
    // The stored finds of the current document (the named-find box): the
    // names of those in use with a name; the current found set's find (0
    // every record, 0xFFFF unknown; -1 without a found-set state) with its
    // name, and whether it can take a name now; naming it (the number
    // named, 0 refused); running a find by name (its status).
    void (*namedFinds)(std::vector<std::string> *names);    // filled in program/program.cpp
    int32_t (*viewFind)(std::string *name, bool *nameable); // filled in program/program.cpp
    uint16_t (*nameViewFind)(const char *name);             // filled in program/program.cpp
    int32_t (*runNamedFind)(const char *name);              // filled in program/program.cpp
    // The Macros submenu of the current document: its entries in order
    // (macro number, name, key code: 0, or 112-123 for F1-F12), at most 14;
    // empty without macros. Null: no entries.
    struct MacroMenuEntry {
        int16_t macro;
        std::string name;
        uint16_t keyCode;
    };
    void (*macroMenuEntries)(std::vector<MacroMenuEntry> *entries); // filled in macro/model/macro_queue.cpp
};
ChromeHooks &ChromeHooksTable();
