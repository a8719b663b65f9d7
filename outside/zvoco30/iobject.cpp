// Object windows and their user events, the profile and clipboard formats.
#include "outside/zvoco30/iwindow.h"
#include "outside/zvoco30/zvoco30.h"
#include "platform/kernel/profile.h"
#include "platform/user/clipboard.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"

namespace {

const char kObjectClass[] = "ZVOCO30Object";

bool RegisterObjectClass() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = kObjectClass;
    return RegisterClassA(&wc) != 0;
}

// A value no profile holds: a key whose value reads back as this is absent.
const char kAbsent[] = "\x01";
constexpr DWORD kProfileValueBytes = 4096;

} // namespace

IObjectWindow::IObjectWindow() {
    static const bool registered = RegisterObjectClass();
    (void)registered;
    create(kObjectClass, "", WS_POPUP, 0, nullptr, HWND(), IRectangle{}, 0);
}

bool IObjectWindow::postEvent(uint32_t id, intptr_t parameter) {
    if (!isValid())
        return false;
    return PostMessageA(handle(), IWM_USER_EVENT_BASE + id, 0, static_cast<LPARAM>(parameter)) != FALSE;
}

bool IUserEventHandler::dispatchHandlerEvent(IEvent &event) {
    if (event.message < IWM_USER_EVENT_BASE)
        return false;
    return userEvent(event.message - IWM_USER_EVENT_BASE, static_cast<intptr_t>(event.lParam));
}

IString IProfile::elementWithKey(const char *key, const char *application) const {
    std::string value(kProfileValueBytes, '\0');
    const DWORD n =
        GetPrivateProfileStringA(application, key, kAbsent, value.data(), kProfileValueBytes, file_.c_str());
    value.resize(n);
    if (!application || !key || value == kAbsent)
        throw IAccessError("no such profile key");
    return IString(value);
}

void IProfile::addOrReplaceElementWithKey(const char *key, const char *value, const char *application) {
    if (!application || !key || !WritePrivateProfileStringA(application, key, value ? value : "", file_.c_str()))
        throw IAccessError("the profile could not be written");
}

uint32_t IClipboard::registerFormat(const char *name) {
    const UINT id = name ? RegisterClipboardFormatA(name) : 0;
    if (!id)
        throw IAccessError("the clipboard format could not be registered");
    return id;
}
