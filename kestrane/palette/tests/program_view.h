// What the palette's tests that run the whole program share: the document
// of a view window, a command of the main frame, and the field box of a
// field on the current view.
#pragma once

#include <cstdint>

#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace program_view {

// The document of the view window, made current.
inline DocumentData *DocOf(HWND view) {
    ActivateDocumentWindow(view);
    return ::Doc();
}

// A command of the main frame, then the program idle.
inline void Command(UINT id) {
    SendMessageA(AppState().mainFrame, WM_COMMAND, id, 0);
    testkit::PumpUntilIdle();
}

// The object index of the field box of the field on the current view; 0
// when there is none.
inline uint16_t FieldBoxOf(AJoin *join, const char *field) {
    const FieldID wanted = JoinFindFieldByName(join, field, 1);
    const ObjectTableDescriptor *t = CurrentObjectTable();
    for (uint16_t i = t ? t->firstObject : 0; i; i = ObjectAt(i)->nextObject)
        if (SendObjectMessage(ObjectAt(i), ObjMsgGetKind, 0, 0) == ObjField &&
            FieldID(SendObjectMessage(ObjectAt(i), ObjMsgFieldRef, kMsgQuery, 0)) == wanted)
            return i;
    return 0;
}

} // namespace program_view
