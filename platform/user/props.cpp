// Window properties: handles kept on a window under a name or an atom.
//
// A property set by name holds one use of the name's global atom, so a
// caller that later asks by MAKEINTATOM(GlobalFindAtomA(name)) reaches the
// same property; one set by atom takes no use. What is left when the window
// goes is removed after WM_NCDESTROY.
#include "platform/base/atom.h"
#include "platform/base/error.h"
#include "platform/user/user_private.h"

using namespace kst::user;

namespace {

// The atom a name or MAKEINTATOM value stands for (0: none in the table).
ATOM KeyAtom(LPCSTR key) {
    if (!key)
        return 0;
    if (IS_INTRESOURCE(key))
        return static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(key));
    return GlobalFindAtomA(key);
}

Prop *Find(Wnd &w, ATOM a) {
    if (!a)
        return nullptr;
    for (Prop &p : w.props)
        if (p.atom == a)
            return &p;
    return nullptr;
}

} // namespace

BOOL SetPropA(HWND h, LPCSTR key, HANDLE data) {
    Lock lock = Locked();
    auto w = W(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!key) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (Prop *p = Find(*w, KeyAtom(key))) {
        p->data = data;
        return TRUE;
    }
    Prop p{};
    p.data = data;
    if (IS_INTRESOURCE(key)) {
        p.atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(key));
        if (!p.atom) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    } else {
        p.atom = GlobalAddAtomA(key);
        if (!p.atom)
            return FALSE;
        p.owns_atom = true;
    }
    w->props.push_back(p);
    return TRUE;
}

HANDLE GetPropA(HWND h, LPCSTR key) {
    Lock lock = Locked();
    auto w = W(h);
    if (!w)
        return HANDLE();
    Prop *p = Find(*w, KeyAtom(key));
    return p ? p->data : HANDLE();
}

HANDLE RemovePropA(HWND h, LPCSTR key) {
    Lock lock = Locked();
    auto w = W(h);
    if (!w)
        return HANDLE();
    ATOM a = KeyAtom(key);
    for (auto it = w->props.begin(); it != w->props.end(); ++it) {
        if (it->atom != a || !a)
            continue;
        HANDLE data = it->data;
        if (it->owns_atom)
            GlobalDeleteAtom(it->atom);
        w->props.erase(it);
        return data;
    }
    return HANDLE();
}

int EnumPropsA(HWND h, PROPENUMPROCA fn) {
    std::vector<Prop> props;
    {
        Lock lock = Locked();
        auto w = W(h);
        if (!w || !fn)
            return -1;
        props = w->props;
    }
    int result = -1;
    for (auto it = props.rbegin(); it != props.rend(); ++it) {
        char name[256];
        LPCSTR key;
        if (it->owns_atom && GlobalGetAtomNameA(it->atom, name, sizeof name))
            key = name;
        else
            key = MAKEINTATOM(it->atom);
        result = fn(h, key, it->data);
        if (!result)
            break;
    }
    return result;
}
