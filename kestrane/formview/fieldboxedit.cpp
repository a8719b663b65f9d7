// Field box editing (see fieldboxedit.h).
#include "kestrane/formview/fieldboxedit.h"

#include "kestrane/formview/fieldbox.h"
#include "platform/user/user.h"

HWND FieldBoxEditWindow(const DesignObject *object) {
    if (!object || !FieldData(object))
        return HWND();
    HWND control = HWND::FromValue(FieldPrefixWord(object, kPrefixEditWindow));
    return control && IsWindow(control) ? control : HWND();
}

HGLOBAL GetFieldObjectText(DesignObject *, AJoinRecord *, char *buffer, int) {
    if (buffer)
        buffer[0] = 0;
    return HGLOBAL();
}

// Not built yet: every request is refused, so the focus stays where it is.
ObjectResult BeginEndFieldEdit(DesignObject *, uint32_t, AJoinRecord *) { return 1; }
ObjectResult DestroyFieldEditControl(DesignObject *) { return 0; }
void EndFieldEditIfOpen(DesignObject *) {}
void ShowFieldEditControl(DesignObject *, int) {}
int32_t FieldEditCommandState(DesignObject *, uint32_t) { return -1; }
void InsertTextAtSelection(DesignObject *, const char *) {}
void FieldControlNotify(DesignObject *, int, HWND, int) {}
HWND CreateMemoScrollBar(DesignObject *, int) { return HWND(); }
void SyncMemoScrollBar(DesignObject *, uint32_t, int) {}
