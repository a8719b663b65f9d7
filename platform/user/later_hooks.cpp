// Installs the window system's menu hooks once, for the parts built on it.
#include "platform/user/later_private.h"
#include "platform/user/user_hooks.h"

namespace {

void WindowDestroyed(HWND h) {
    kst::user::ClipboardWindowGone(h);
    kst::user::MenuWindowGone(h);
}

const KstUserMenuHooks kHooks = {
    kst::user::DrawMenuBarInto,    WindowDestroyed,           kst::user::ClipboardWindowDestroying,
    kst::user::MenuWindowCreating, kst::user::MenuBarCommand, kst::user::MdiCreateChild,
    kst::user::MdiRegisterClasses};

struct Installer {
    Installer() { KstUserSetMenuHooks(&kHooks); }
} g_installer;

} // namespace
