// Class objects of this process, in-process modules named by the registry,
// class identifiers as text, ProgIDs and the registry's class descriptions.
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/ole/ole_api.h"

namespace {

struct Registration {
    DWORD cookie;
    CLSID clsid;
    IUnknown *object;
};

// The process's class objects, in the order they were registered.
struct ClassTable {
    std::mutex lock;
    std::vector<Registration> entries;
    DWORD nextCookie = 1;
};

ClassTable &Classes() {
    static ClassTable table;
    return table;
}

std::string Narrow(LPCOLESTR s) {
    std::string out;
    if (!s)
        return out;
    int n = WideCharToMultiByte(CP_ACP, 0, s, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return out;
    out.resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_ACP, 0, s, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

LPOLESTR WideCopy(const std::string &s) {
    int n = MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, nullptr, 0);
    if (n <= 0)
        return nullptr;
    auto *out = static_cast<LPOLESTR>(CoTaskMemAlloc(static_cast<size_t>(n) * sizeof(OLECHAR)));
    if (out)
        MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, out, n);
    return out;
}

std::string ClassKey(REFCLSID clsid) {
    OLECHAR text[40];
    StringFromGUID2(clsid, text, 40);
    return "CLSID\\" + Narrow(text);
}

// The default value of a key under HKEY_CLASSES_ROOT; false when the key
// is missing.
bool ClassesValue(const std::string &key, std::string *value) {
    char buffer[1024];
    LONG size = sizeof buffer;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), buffer, &size) != ERROR_SUCCESS)
        return false;
    buffer[sizeof buffer - 1] = '\0';
    *value = buffer;
    return true;
}

int HexDigit(OLECHAR c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads `digits` hex digits at *p; false on anything else.
bool ReadHex(LPCOLESTR *p, int digits, uint32_t *value) {
    uint32_t v = 0;
    for (int i = 0; i < digits; ++i) {
        int d = HexDigit((*p)[i]);
        if (d < 0)
            return false;
        v = (v << 4) | static_cast<uint32_t>(d);
    }
    *p += digits;
    *value = v;
    return true;
}

// The module file name of an in-process server, without any directory:
// modules load from the program directory only.
std::string ModuleFileName(const std::string &registered) {
    size_t cut = registered.find_last_of("\\/:");
    return cut == std::string::npos ? registered : registered.substr(cut + 1);
}

} // namespace

HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown *pUnk, DWORD, DWORD, LPDWORD lpdwRegister) {
    if (!pUnk || !lpdwRegister)
        return E_INVALIDARG;
    ClassTable &table = Classes();
    std::lock_guard<std::mutex> hold(table.lock);
    pUnk->AddRef();
    *lpdwRegister = table.nextCookie++;
    table.entries.push_back({*lpdwRegister, rclsid, pUnk});
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD dwRegister) {
    IUnknown *object = nullptr;
    {
        ClassTable &table = Classes();
        std::lock_guard<std::mutex> hold(table.lock);
        for (size_t i = 0; i < table.entries.size(); ++i)
            if (table.entries[i].cookie == dwRegister) {
                object = table.entries[i].object;
                table.entries.erase(table.entries.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    }
    if (!object)
        return E_INVALIDARG;
    object->Release();
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD, void *, REFIID riid, void **ppv) {
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    IUnknown *registered = nullptr;
    {
        ClassTable &table = Classes();
        std::lock_guard<std::mutex> hold(table.lock);
        for (const Registration &r : table.entries)
            if (r.clsid == rclsid) {
                registered = r.object;
                registered->AddRef();
                break;
            }
    }
    if (registered) {
        HRESULT hr = registered->QueryInterface(riid, ppv);
        registered->Release();
        return hr;
    }
    std::string module;
    if (!ClassesValue(ClassKey(rclsid) + "\\InprocServer32", &module) || module.empty())
        return REGDB_E_CLASSNOTREG;
    // The module stays loaded for the life of the process: objects it made
    // may outlive any one caller.
    HMODULE handle = LoadLibraryA(ModuleFileName(module).c_str());
    if (!handle)
        return CO_E_DLLNOTFOUND;
    auto entry = reinterpret_cast<DllGetClassObjectProc>(GetProcAddress(handle, "DllGetClassObject"));
    if (!entry)
        return CO_E_ERRORINDLL;
    return entry(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown *pUnkOuter, DWORD dwClsContext, REFIID riid, void **ppv) {
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    IClassFactory *factory = nullptr;
    HRESULT hr =
        CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void **>(&factory));
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    factory->Release();
    return hr;
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
    if (!pclsid)
        return E_INVALIDARG;
    *pclsid = GUID_NULL;
    if (!lpsz)
        return S_OK;
    LPCOLESTR p = lpsz;
    GUID g{};
    uint32_t v = 0;
    auto expect = [&p](OLECHAR c) {
        if (*p != c)
            return false;
        ++p;
        return true;
    };
    if (!expect('{') || !ReadHex(&p, 8, &v))
        return CO_E_CLASSSTRING;
    g.Data1 = v;
    if (!expect('-') || !ReadHex(&p, 4, &v))
        return CO_E_CLASSSTRING;
    g.Data2 = static_cast<WORD>(v);
    if (!expect('-') || !ReadHex(&p, 4, &v))
        return CO_E_CLASSSTRING;
    g.Data3 = static_cast<WORD>(v);
    if (!expect('-'))
        return CO_E_CLASSSTRING;
    for (int i = 0; i < 8; ++i) {
        if (i == 2 && !expect('-'))
            return CO_E_CLASSSTRING;
        if (!ReadHex(&p, 2, &v))
            return CO_E_CLASSSTRING;
        g.Data4[i] = static_cast<BYTE>(v);
    }
    if (!expect('}') || *p != 0)
        return CO_E_CLASSSTRING;
    *pclsid = g;
    return S_OK;
}

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
    if (!lpsz || cchMax < 39)
        return 0;
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", rguid.Data1, rguid.Data2,
                  rguid.Data3, rguid.Data4[0], rguid.Data4[1], rguid.Data4[2], rguid.Data4[3], rguid.Data4[4],
                  rguid.Data4[5], rguid.Data4[6], rguid.Data4[7]);
    for (int i = 0; i < 39; ++i)
        lpsz[i] = static_cast<OLECHAR>(static_cast<unsigned char>(text[i]));
    return 39;
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
    if (!lpszProgID || !lpclsid)
        return E_INVALIDARG;
    *lpclsid = GUID_NULL;
    std::string text;
    if (!ClassesValue(Narrow(lpszProgID) + "\\CLSID", &text) || text.empty())
        return CO_E_CLASSSTRING;
    LPOLESTR wide = WideCopy(text);
    if (!wide)
        return E_OUTOFMEMORY;
    HRESULT hr = CLSIDFromString(wide, lpclsid);
    CoTaskMemFree(wide);
    return hr;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR *lplpszProgID) {
    if (!lplpszProgID)
        return E_INVALIDARG;
    *lplpszProgID = nullptr;
    std::string progid;
    if (!ClassesValue(ClassKey(clsid) + "\\ProgID", &progid) || progid.empty())
        return REGDB_E_CLASSNOTREG;
    *lplpszProgID = WideCopy(progid);
    return *lplpszProgID ? S_OK : E_OUTOFMEMORY;
}

HRESULT GetClassFile(LPCOLESTR szFilename, CLSID *pclsid) {
    if (!szFilename || !pclsid)
        return E_INVALIDARG;
    *pclsid = GUID_NULL;
    if (StgIsStorageFile(szFilename) == S_OK) {
        IStorage *root = nullptr;
        if (SUCCEEDED(StgOpenStorage(szFilename, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root))) {
            HRESULT hr = ReadClassStg(root, pclsid);
            root->Release();
            if (SUCCEEDED(hr) && *pclsid != GUID_NULL)
                return S_OK;
        }
    }
    std::string name = Narrow(szFilename);
    size_t slash = name.find_last_of("\\/");
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return MK_E_INVALIDEXTENSION;
    std::string progid;
    if (!ClassesValue(name.substr(dot), &progid) || progid.empty())
        return MK_E_INVALIDEXTENSION;
    LPOLESTR wide = WideCopy(progid);
    if (!wide)
        return E_OUTOFMEMORY;
    HRESULT hr = CLSIDFromProgID(wide, pclsid);
    CoTaskMemFree(wide);
    return FAILED(hr) ? MK_E_INVALIDEXTENSION : S_OK;
}

HRESULT WriteClassStg(IStorage *pStg, REFCLSID rclsid) {
    if (!pStg)
        return E_INVALIDARG;
    return pStg->SetClass(rclsid);
}

HRESULT ReadClassStg(IStorage *pStg, CLSID *pclsid) {
    if (!pStg || !pclsid)
        return E_INVALIDARG;
    STATSTG stat{};
    HRESULT hr = pStg->Stat(&stat, STATFLAG_NONAME);
    *pclsid = SUCCEEDED(hr) ? stat.clsid : GUID_NULL;
    return hr;
}

HRESULT OleRegGetUserType(REFCLSID clsid, DWORD dwFormOfType, LPOLESTR *pszUserType) {
    if (!pszUserType)
        return E_INVALIDARG;
    *pszUserType = nullptr;
    std::string key = ClassKey(clsid);
    std::string text;
    bool found = false;
    if (dwFormOfType != USERCLASSTYPE_FULL)
        found = ClassesValue(key + "\\AuxUserType\\" + std::to_string(dwFormOfType), &text) && !text.empty();
    if (!found && (!ClassesValue(key, &text) || text.empty()))
        return REGDB_E_CLASSNOTREG;
    *pszUserType = WideCopy(text);
    return *pszUserType ? S_OK : E_OUTOFMEMORY;
}

HRESULT OleRegGetMiscStatus(REFCLSID clsid, DWORD dwAspect, DWORD *pdwStatus) {
    if (!pdwStatus)
        return E_INVALIDARG;
    *pdwStatus = 0;
    std::string key = ClassKey(clsid);
    std::string text;
    if (!ClassesValue(key, &text))
        return REGDB_E_CLASSNOTREG;
    if (!ClassesValue(key + "\\MiscStatus\\" + std::to_string(dwAspect), &text) &&
        !ClassesValue(key + "\\MiscStatus", &text))
        return S_OK;
    *pdwStatus = static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10));
    return S_OK;
}
