// What ties a dialog to the rest: its listeners, the windows it is placed
// in, its palette connection, the operations it forwards to every control of
// its collection (events, default and cancel buttons, the design pointer),
// the metaclass's list of dialogs, and the collection's bulk operations and
// palette selection entries.
#include <algorithm>
#include <cstring>
#include <functional>

#include "ide/controls/classes.h"
#include "ide/controls/control.h"
#include "ide/controls/dialog.h"

namespace zorva {

namespace dialog_links_detail {

#define ZORVA_LINK_THUNK(name) void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result)
#define ZORVA_LINK_DIALOG                                                                                              \
    (void)ev;                                                                                                          \
    (void)result;                                                                                                      \
    ZorvaDialogObject *self = AsDialog(self_object);                                                                   \
    if (!self)                                                                                                         \
    return

ZORVA_LINK_THUNK(LinkAddListener) {
    ZORVA_LINK_DIALOG;
    PutResult<uint8_t>(result, self->listeners.Add(args.Object()));
}
ZORVA_LINK_THUNK(LinkRemoveListener) {
    ZORVA_LINK_DIALOG;
    PutResult<uint8_t>(result, self->listeners.Remove(args.Object()));
}
ZORVA_LINK_THUNK(LinkSetParentWindow) {
    ZORVA_LINK_DIALOG;
    self->parent_window = static_cast<uint32_t>(args.Long());
}
ZORVA_LINK_THUNK(LinkSetOwnerWindow) {
    ZORVA_LINK_DIALOG;
    self->owner_window = static_cast<uint32_t>(args.Long());
}
ZORVA_LINK_THUNK(LinkSetDialogEditorOwner) {
    ZORVA_LINK_DIALOG;
    self->editor_owned = args.Boolean() != 0;
}
ZORVA_LINK_THUNK(LinkSetQPConnection) {
    ZORVA_LINK_DIALOG;
    self->connection = args.Object();
    if (ZCControls *c = self->Controls())
        c->setQPConnection(self->connection, ev);
}
ZORVA_LINK_THUNK(LinkSetDefaultButton) {
    ZORVA_LINK_DIALOG;
    if (ZCControls *c = self->Controls())
        c->setDefaultButton(args.Object(), ev, "setDefault");
}
ZORVA_LINK_THUNK(LinkSetCancelButton) {
    ZORVA_LINK_DIALOG;
    if (ZCControls *c = self->Controls())
        c->setDefaultButton(args.Object(), ev, "setCancel");
}
ZORVA_LINK_THUNK(LinkSetEditPointer) {
    ZORVA_LINK_DIALOG;
    uint8_t pointer = args.Boolean();
    if (ZCControls *c = self->Controls())
        c->setEditPointer(pointer, ev);
}
// Events (on, recursive): the dialog's own switch, then, when recursive,
// every control's.
ZORVA_LINK_THUNK(LinkEnableEvents) {
    ZORVA_LINK_DIALOG;
    bool on = args.Boolean() != 0, recursive = args.Boolean() != 0;
    if (const SomMethodEntry *base = ZorvaBaseObjectNewClass(0, 8)->FindMethod("enableEvents")) {
        SomArgWriter w;
        uint8_t flag = on;
        w.Append(tk_boolean, &flag);
        SomArgReader forwarded(w.data(), w.size());
        base->thunk(self, ev, forwarded, nullptr);
    }
    if (recursive)
        if (ZCControls *c = self->Controls())
            c->enableCtrls(on, recursive, ev);
}

// M_ZorvaDialog's list of dialogs.
ZORVA_LINK_THUNK(LinkAddDlg) {
    (void)self_object;
    (void)ev;
    ZorvaDialogObject *d = AsDialog(args.Object());
    if (d)
        LiveDialogs().push_back(d);
    PutResult<uint8_t>(result, d != nullptr);
}
ZORVA_LINK_THUNK(LinkRemoveDlg) {
    (void)self_object;
    (void)ev;
    ZorvaDialogObject *d = AsDialog(args.Object());
    auto &list = LiveDialogs();
    auto it = std::find(list.begin(), list.end(), d);
    bool found = d && it != list.end();
    if (found)
        list.erase(it);
    PutResult<uint8_t>(result, found);
}

// The collection's remaining face.
#define ZORVA_LINK_LIST                                                                                                \
    (void)ev;                                                                                                          \
    (void)result;                                                                                                      \
    ZorvaControlsObject *o = AsControls(self_object);                                                                  \
    if (!o || !o->list)                                                                                                \
        return;                                                                                                        \
    ZCControls &list = *o->list

ZORVA_LINK_THUNK(ListAddCtrl) {
    ZORVA_LINK_LIST;
    ZorvaControlObject *c = AsControl(args.Object());
    bool realise = args.Boolean() != 0;
    PutResult<uint8_t>(result, list.addCtrl(c, realise));
}
ZORVA_LINK_THUNK(ListRemoveCtrl) {
    ZORVA_LINK_LIST;
    PutResult<uint8_t>(result, list.removeCtrl(args.Object()));
}
ZORVA_LINK_THUNK(ListEnableCtrls) {
    ZORVA_LINK_LIST;
    bool on = args.Boolean() != 0, recursive = args.Boolean() != 0;
    list.enableCtrls(on, recursive, ev);
}
ZORVA_LINK_THUNK(ListFindCtrlWithHwnd) {
    ZORVA_LINK_LIST;
    PutResult(result, list.findCtrlWithHwnd(static_cast<uint32_t>(args.Long())));
}
ZORVA_LINK_THUNK(ListSetMode) {
    ZORVA_LINK_LIST;
    list.setMode(args.Long());
}
ZORVA_LINK_THUNK(ListSetCtrlsParent) {
    ZORVA_LINK_LIST;
    list.setCtrlsParent(args.Object());
}
ZORVA_LINK_THUNK(ListShowCtrls) {
    ZORVA_LINK_LIST;
    (void)args;
    list.showCtrls();
}
ZORVA_LINK_THUNK(ListSetCtrlTabIndex) {
    ZORVA_LINK_LIST;
    ZorvaControlObject *c = AsControl(args.Object());
    int16_t index = args.Short();
    bool cascade = args.Boolean() != 0;
    PutResult<uint8_t>(result, c && list.setCtrlTabIndex(c, index, cascade));
}
ZORVA_LINK_THUNK(ListSetQPConnection) {
    ZORVA_LINK_LIST;
    list.setQPConnection(args.Object(), ev);
}
ZORVA_LINK_THUNK(ListSelectDataItemSize) {
    ZORVA_LINK_LIST;
    const char *name = args.String();
    (void)args.Object(); // the palette connection: entries are sized alike
    auto *size = static_cast<uint32_t *>(args.Pointer());
    if (size)
        *size += list.selectDataItemSize();
    PutResult(result, list.findCtrlWithName(name));
}
ZORVA_LINK_THUNK(ListSetSelectDataItems) {
    ZORVA_LINK_LIST;
    auto *cursor = static_cast<uint8_t **>(args.Pointer());
    if (cursor && *cursor)
        *cursor = list.setSelectDataItems(*cursor);
}
ZORVA_LINK_THUNK(ListSetDefaultButton) {
    ZORVA_LINK_LIST;
    list.setDefaultButton(args.Object(), ev, "setDefault");
}
ZORVA_LINK_THUNK(ListSetCancelButton) {
    ZORVA_LINK_LIST;
    list.setDefaultButton(args.Object(), ev, "setCancel");
}
ZORVA_LINK_THUNK(ListSetEditPointer) {
    ZORVA_LINK_LIST;
    list.setEditPointer(args.Boolean(), ev);
}
ZORVA_LINK_THUNK(ListGetDefaultButton) {
    ZORVA_LINK_LIST;
    (void)args;
    PutResult(result, list.findButtonWith("_get_Default", ev));
}
ZORVA_LINK_THUNK(ListGetCancelButton) {
    ZORVA_LINK_LIST;
    (void)args;
    PutResult(result, list.findButtonWith("_get_Cancel", ev));
}

const TypeCodeRec kPointer{tk_pointer, tk_null, nullptr};

} // namespace dialog_links_detail

void AddDialogLinkMethods(SOMClass *c) {
    using namespace dialog_links_detail;
    const TypeCodeRec &b = TC_boolean_rec, &v = TC_void_rec, &u = TC_ulong_rec, &o = TC_Object_rec;
    c->AddMethod("addZorvaDialogListener", &LinkAddListener, b, {o});
    c->AddMethod("removeZorvaDialogListener", &LinkRemoveListener, b, {o});
    c->AddMethod("setParent", &LinkSetParentWindow, v, {u});
    c->AddMethod("setOwner", &LinkSetOwnerWindow, v, {u});
    c->AddMethod("setDialogEditorOwner", &LinkSetDialogEditorOwner, v, {b});
    c->AddMethod("SetQPConnection", &LinkSetQPConnection, v, {o});
    c->AddMethod("setDefaultButton", &LinkSetDefaultButton, v, {o});
    c->AddMethod("setCancelButton", &LinkSetCancelButton, v, {o});
    c->AddMethod("setEditPointer", &LinkSetEditPointer, v, {TC_octet_rec});
    c->AddMethod("enableEvents", &LinkEnableEvents, v, {b, b});
}

void AddDialogListMethods(SOMClass *meta) {
    using namespace dialog_links_detail;
    meta->AddMethod("addDlg", &LinkAddDlg, TC_boolean_rec, {TC_Object_rec});
    meta->AddMethod("removeDlg", &LinkRemoveDlg, TC_boolean_rec, {TC_Object_rec});
}

void AddControlsLinkMethods(SOMClass *c) {
    using namespace dialog_links_detail;
    const TypeCodeRec &b = TC_boolean_rec, &v = TC_void_rec, &l = TC_long_rec, &u = TC_ulong_rec, &o = TC_Object_rec;
    c->AddMethod("addCtrl", &ListAddCtrl, b, {o, b});
    c->AddMethod("removeCtrl", &ListRemoveCtrl, b, {o});
    c->AddMethod("enableCtrls", &ListEnableCtrls, v, {b, b});
    c->AddMethod("findCtrlWithHwnd", &ListFindCtrlWithHwnd, o, {u});
    c->AddMethod("setMode", &ListSetMode, v, {l});
    c->AddMethod("setCtrlsParent", &ListSetCtrlsParent, v, {o});
    c->AddMethod("showCtrls", &ListShowCtrls, v, {});
    c->AddMethod("setCtrlTabIndex", &ListSetCtrlTabIndex, b, {o, TC_short_rec, b});
    c->AddMethod("setQPConnection", &ListSetQPConnection, v, {o});
    c->AddMethod("selectDataItemSize", &ListSelectDataItemSize, o, {TC_string_rec, o, kPointer});
    c->AddMethod("setSelectDataItems", &ListSetSelectDataItems, v, {kPointer});
    c->AddMethod("setDefaultButton", &ListSetDefaultButton, v, {o});
    c->AddMethod("setCancelButton", &ListSetCancelButton, v, {o});
    c->AddMethod("setEditPointer", &ListSetEditPointer, v, {TC_octet_rec});
    c->AddMethod("getDefaultButton", &ListGetDefaultButton, o, {});
    c->AddMethod("getCancelButton", &ListGetCancelButton, o, {});
}

} // namespace zorva
