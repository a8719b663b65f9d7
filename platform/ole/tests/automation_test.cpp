// Automation types: strings, variants, safe arrays and the dispatch over an
// object's own operations.
#include <gtest/gtest.h>

#include <string>

#include "platform/ole/automation.h"

namespace {

// A counted object that notes its release.
struct Counted final : IUnknown {
    int refs = 1;
    HRESULT QueryInterface(REFIID, void **out) override {
        if (out)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ULONG(++refs); }
    ULONG Release() override { return ULONG(--refs); }
};

std::string Ansi(BSTR b) {
    char text[64] = {};
    SysStringToAnsi(b, text, sizeof text);
    return text;
}

TEST(Automation, StringsKeepTheirLengthAndConvert) {
    BSTR b = SysAllocStringFromAnsi("Gr\xfc\xdf"
                                    "e");
    ASSERT_TRUE(b);
    EXPECT_EQ(SysStringLen(b), 5u);
    EXPECT_EQ(b[2], 0x00FC);
    EXPECT_EQ(b[5], 0);
    EXPECT_EQ(Ansi(b), "Gr\xfc\xdf"
                       "e");
    char small[3] = {};
    EXPECT_EQ(SysStringToAnsi(b, small, sizeof small), 2u);
    EXPECT_STREQ(small, "Gr");
    SysFreeString(b);
    BSTR empty = SysAllocStringLen(nullptr, 0);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
}

// A one-dimensional array of variants: bounds, access, and destruction
// that releases what the elements hold; a locked array is not destroyed.
TEST(Automation, SafeArraysOfVariantsReleaseTheirElements) {
    SAFEARRAYBOUND bound{3, 0};
    SAFEARRAY *a = SafeArrayCreate(VT_VARIANT, 1, &bound);
    ASSERT_TRUE(a);
    EXPECT_EQ(SafeArrayGetDim(a), 1u);
    LONG lower = -1, upper = -1;
    EXPECT_EQ(SafeArrayGetLBound(a, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(a, 1, &upper), S_OK);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 2);
    EXPECT_EQ(SafeArrayGetUBound(a, 2, &upper), DISP_E_BADINDEX);
    Counted one, two;
    VARIANT *data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(a, reinterpret_cast<void **>(&data)), S_OK);
    data[0].vt = VT_UNKNOWN;
    data[0].punkVal = &one;
    data[1].vt = VT_UNKNOWN;
    data[1].punkVal = &two;
    data[2].vt = VT_BSTR;
    data[2].bstrVal = SysAllocStringFromAnsi("x");
    EXPECT_EQ(SafeArrayDestroy(a), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(a), S_OK);
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);
    EXPECT_EQ(one.refs, 0);
    EXPECT_EQ(two.refs, 0);
    SAFEARRAYBOUND none{0, 0};
    SAFEARRAY *empty = SafeArrayCreate(VT_VARIANT, 1, &none);
    ASSERT_TRUE(empty);
    EXPECT_EQ(SafeArrayGetUBound(empty, 1, &upper), S_OK);
    EXPECT_EQ(upper, -1);
    EXPECT_EQ(SafeArrayDestroy(empty), S_OK);
    EXPECT_EQ(SafeArrayCreate(VT_NULL, 1, &bound), nullptr);
}

TEST(Automation, VariantsCopyAndClearWhatTheyHold) {
    Counted held;
    VARIANT a, b;
    VariantInit(&a);
    VariantInit(&b);
    a.vt = VT_UNKNOWN;
    a.punkVal = &held;
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_EQ(held.refs, 2);
    VariantClear(&a);
    VariantClear(&b);
    EXPECT_EQ(held.refs, 0);
    EXPECT_EQ(a.vt, VT_EMPTY);
}

// The object behind the dispatch: a name and a sum of two numbers.
struct Adder {
    std::string name = "adder";
    static HRESULT Name(void *o, VARIANT *const *, VARIANT *result) {
        if (result) {
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocStringFromAnsi(static_cast<Adder *>(o)->name.c_str());
        }
        return S_OK;
    }
    static HRESULT Minus(void *, VARIANT *const *args, VARIANT *result) {
        if (args[0]->vt != VT_I4 || args[1]->vt != VT_I4)
            return DISP_E_TYPEMISMATCH;
        if (result) {
            result->vt = VT_I4;
            result->lVal = args[0]->lVal - args[1]->lVal;
        }
        return S_OK;
    }
};
const DispatchMember kAdderMembers[] = {
    {"Name", 1, DISPATCH_PROPERTYGET, 0, &Adder::Name},
    {"Minus", 2, DISPATCH_METHOD, 2, &Adder::Minus},
};
const DispatchDescription kAdder = {kAdderMembers, 2};

// Names are found without regard to case; arguments reach the member in
// call order; a wrong count or kind is refused.
TEST(Automation, OwnDispatchRunsTheDescribedMembers) {
    Adder adder;
    IDispatch *d = nullptr;
    ASSERT_EQ(CreateOwnDispatch(&adder, &kAdder, nullptr, &d), S_OK);
    OLECHAR name[] = {'m', 'I', 'N', 'u', 's', 0};
    LPOLESTR names[] = {name};
    DISPID id = 0;
    ASSERT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 2);
    OLECHAR other[] = {'P', 'l', 'u', 's', 0};
    names[0] = other;
    EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);

    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_I4; // the last argument comes first
    args[0].lVal = 3;
    args[1].vt = VT_I4;
    args[1].lVal = 10;
    DISPPARAMS params{args, nullptr, 2, 0};
    VARIANT result;
    ASSERT_EQ(d->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 7);
    params.cArgs = 1;
    EXPECT_EQ(d->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(d->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYGET, &params, &result, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(d->Invoke(9, IID_NULL, 0, DISPATCH_METHOD, nullptr, &result, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
    ASSERT_EQ(d->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(Ansi(result.bstrVal), "adder");
    VariantClear(&result);
    UINT count = 9;
    EXPECT_EQ(d->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    void *unknown = nullptr;
    EXPECT_EQ(d->QueryInterface(IID_IEnumVARIANT, &unknown), E_NOINTERFACE);
    EXPECT_EQ(d->QueryInterface(IID_IDispatch, nullptr), E_INVALIDARG);
    EXPECT_EQ(d->Release(), 0u);
}

} // namespace
