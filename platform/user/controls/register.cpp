// Registers the standard control classes when the window system loads.
#include "platform/user/controls/control_common.h"

namespace kst::user::ctl {

ATOM RegisterControlClass(const char *name, WNDPROC proc, UINT style, LPCSTR cursor) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursorA(HINSTANCE(), cursor);
    wc.lpszClassName = name;
    return KstUserRegisterSystemClass(&wc);
}

namespace {

struct Registrar {
    Registrar() {
        RegisterControlClass("Button", ButtonProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
        RegisterControlClass("Static", StaticProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
        RegisterControlClass("Edit", EditProc, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM);
        RegisterControlClass("ListBox", ListBoxProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
        RegisterControlClass("ComboBox", ComboBoxProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
        RegisterControlClass("ComboLBox", ComboListProc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW);
        RegisterControlClass("SysListView32", ListViewProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_ARROW);
    }
} g_registrar;

} // namespace
} // namespace kst::user::ctl
