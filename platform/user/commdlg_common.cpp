// The common dialogs' shared parts.
#include "platform/kernel/memory.h"
#include "platform/res/resource.h"
#include "platform/user/commdlg_private.h"

namespace kst::user::cd {
namespace {
thread_local DWORD t_error = 0;
} // namespace

void SetError(DWORD code) { t_error = code; }

DlgItem Item(uint16_t cls, const char *text, uint32_t id, int x, int y, int cx, int cy, uint32_t style) {
    DlgItem it;
    it.cls.is_name = false;
    it.cls.ordinal = cls;
    it.title.name = text ? text : "";
    it.id = id;
    it.x = static_cast<int16_t>(x);
    it.y = static_cast<int16_t>(y);
    it.cx = static_cast<int16_t>(cx);
    it.cy = static_cast<int16_t>(cy);
    it.style = WS_CHILD | WS_VISIBLE | style;
    return it;
}

DlgTemplate Frame(const char *title, int cx, int cy) {
    DlgTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;
    t.cx = static_cast<int16_t>(cx);
    t.cy = static_cast<int16_t>(cy);
    t.x = 20;
    t.y = 20;
    t.title = title;
    t.has_font = true;
    t.point_size = 8;
    t.face = "MS Sans Serif";
    return t;
}

bool CallerTemplate(HINSTANCE inst, LPCSTR name, bool by_handle, DlgTemplate *out) {
    if (by_handle) {
        HGLOBAL g = HGLOBAL::FromValue(inst.Value());
        const void *p = g ? GlobalLock(g) : nullptr;
        if (!p) {
            SetError(CDERR_LOCKRESFAILURE);
            return false;
        }
        int r = ReadDialogTemplate(static_cast<const uint8_t *>(p), GlobalSize(g), out);
        GlobalUnlock(g);
        if (r != 0) {
            SetError(CDERR_LOADRESFAILURE);
            return false;
        }
        return true;
    }
    if (!name) {
        SetError(CDERR_NOTEMPLATE);
        return false;
    }
    HRSRC rs = FindResourceA(inst, name, RT_DIALOG);
    if (!rs) {
        SetError(CDERR_FINDRESFAILURE);
        return false;
    }
    HGLOBAL g = LoadResource(inst, rs);
    const void *p = g ? LockResource(g) : nullptr;
    if (!p) {
        SetError(CDERR_LOADRESFAILURE);
        return false;
    }
    if (ReadDialogTemplate(static_cast<const uint8_t *>(p), SizeofResource(inst, rs), out) != 0) {
        SetError(CDERR_LOADRESFAILURE);
        return false;
    }
    return true;
}

bool SizeOk(DWORD given, size_t ours, DWORD size32) {
    if (given == ours || given == size32)
        return true;
    SetError(CDERR_STRUCTSIZE);
    return false;
}

} // namespace kst::user::cd

DWORD CommDlgExtendedError(void) { return kst::user::cd::t_error; }
