// Automation types: BSTR, VARIANT, one-dimensional-or-more safe arrays,
// IDispatch and IEnumVARIANT, with their published values and layouts.
//
// Dispatch here is built over an object's own operations from a small
// description of ours (DispatchMember): CreateOwnDispatch makes an
// IDispatch whose names and dispatch ids come from the table and whose
// Invoke calls the member's function. There are no type libraries:
// GetTypeInfoCount answers 0 and GetTypeInfo E_NOTIMPL.
#pragma once

#include <cstdint>

#include "platform/ole/com.h"

// ---- BSTR: a counted wide string; the 32-bit byte count stands before
// the characters, which are followed by a terminating 0.
typedef OLECHAR *BSTR;
KST_API BSTR SysAllocString(const OLECHAR *text);
KST_API BSTR SysAllocStringLen(const OLECHAR *text, UINT length);
KST_API void SysFreeString(BSTR text);
KST_API UINT SysStringLen(BSTR text);
// Of ours: a BSTR from program text (code page 1252), and back into a
// buffer of size bytes (always terminated); its length.
KST_API BSTR SysAllocStringFromAnsi(const char *text);
KST_API UINT SysStringToAnsi(BSTR text, char *buffer, UINT size);

// ---- VARIANT
typedef uint16_t VARTYPE;
typedef int16_t VARIANT_BOOL;
enum : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
};

struct IDispatch;
struct tagSAFEARRAY;

typedef struct tagVARIANT {
    VARTYPE vt;
    WORD wReserved1, wReserved2, wReserved3;
    union {
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        BSTR bstrVal;
        IUnknown *punkVal;
        IDispatch *pdispVal;
        tagSAFEARRAY *parray;
        void *byref;
    };
} VARIANT;
typedef VARIANT VARIANTARG;

KST_API void VariantInit(VARIANT *v);
// Releases what the variant holds (string, interface, array) and empties it.
KST_API HRESULT VariantClear(VARIANT *v);
// A copy that holds its own string or reference.
KST_API HRESULT VariantCopy(VARIANT *to, const VARIANT *from);

// ---- Safe arrays
typedef struct tagSAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
} SAFEARRAYBOUND;
typedef struct tagSAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void *pvData;
    SAFEARRAYBOUND rgsabound[1];
} SAFEARRAY;
enum : USHORT { FADF_BSTR = 0x0100, FADF_UNKNOWN = 0x0200, FADF_DISPATCH = 0x0400, FADF_VARIANT = 0x0800 };
constexpr HRESULT DISP_E_ARRAYISLOCKED = HRESULT(0x8002000D);
constexpr HRESULT DISP_E_BADINDEX = HRESULT(0x8002000B);

// Elements of VT_VARIANT, VT_BSTR, VT_UNKNOWN, VT_DISPATCH and the integer
// types; the data zeroed. Null for another type, no dimension or no memory.
KST_API SAFEARRAY *SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND *rgsabound);
KST_API HRESULT SafeArrayAccessData(SAFEARRAY *psa, void **ppvData);
KST_API HRESULT SafeArrayUnaccessData(SAFEARRAY *psa);
// Clears every element (strings freed, references released) and frees the
// array; DISP_E_ARRAYISLOCKED while its data is accessed.
KST_API HRESULT SafeArrayDestroy(SAFEARRAY *psa);
KST_API UINT SafeArrayGetDim(SAFEARRAY *psa);
// Dimensions count from 1.
KST_API HRESULT SafeArrayGetLBound(SAFEARRAY *psa, UINT nDim, LONG *plLbound);
KST_API HRESULT SafeArrayGetUBound(SAFEARRAY *psa, UINT nDim, LONG *plUbound);

// ---- IDispatch
typedef LONG DISPID;
typedef DWORD LCID;
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_NEWENUM = -4;
enum : WORD { DISPATCH_METHOD = 1, DISPATCH_PROPERTYGET = 2, DISPATCH_PROPERTYPUT = 4 };
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = HRESULT(0x80020001);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = HRESULT(0x80020003);
constexpr HRESULT DISP_E_TYPEMISMATCH = HRESULT(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = HRESULT(0x80020006);
constexpr HRESULT DISP_E_BADPARAMCOUNT = HRESULT(0x8002000E);

typedef struct tagDISPPARAMS {
    VARIANTARG *rgvarg; // the arguments, last first
    DISPID *rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
} DISPPARAMS;
typedef struct tagEXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void *pvReserved;
    HRESULT(WINAPI *pfnDeferredFillIn)(tagEXCEPINFO *);
    HRESULT scode;
} EXCEPINFO;

// {00020400-0000-0000-C000-000000000046}
inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00020404-0000-0000-C000-000000000046}
inline constexpr IID IID_IEnumVARIANT = {0x00020404, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct ITypeInfo;
struct IDispatch : public IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT *pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo **ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR *rgszNames, UINT cNames, LCID lcid, DISPID *rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS *pDispParams,
                           VARIANT *pVarResult, EXCEPINFO *pExcepInfo, UINT *puArgErr) = 0;

  protected:
    ~IDispatch() = default;
};

struct IEnumVARIANT : public IUnknown {
    virtual HRESULT Next(ULONG celt, VARIANT *rgVar, ULONG *pCeltFetched) = 0;
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumVARIANT **ppEnum) = 0;

  protected:
    ~IEnumVARIANT() = default;
};

// ---- Dispatch over an object's own operations (of ours)

// One member: its name (matched without regard to case), dispatch id, the
// invocation kinds it takes (DISPATCH_ flags), its argument count, and the
// function that runs it on the object with the arguments in call order
// (first argument first) and the result variant (may be null).
struct DispatchMember {
    const char *name;
    DISPID id;
    WORD kinds;
    UINT argumentCount;
    HRESULT (*invoke)(void *object, VARIANT *const *arguments, VARIANT *result);
};
struct DispatchDescription {
    const DispatchMember *members;
    UINT count;
};
// An IDispatch over object described by description (which must outlive
// it). Its IUnknown is the controlling one when given: its QueryInterface,
// AddRef and Release go there, and the controlling object owns the
// dispatch (DestroyOwnDispatch); without one it counts its own references.
KST_API HRESULT CreateOwnDispatch(void *object, const DispatchDescription *description, IUnknown *controlling,
                                  IDispatch **out);
// Frees a dispatch made with a controlling object.
KST_API void DestroyOwnDispatch(IDispatch *dispatch);
