// The automation collections of a document, as an in-process automation
// client reaches them over the Customers and Orders document: macros by
// name, tables and fields with their enumerators, a field value written
// and committed, and the references of lists and items.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/macro/model/macro_model.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/ole/automation_collections.h"
#include "kestrane/ole/ole_document.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/frame.h"
#include "platform/testkit/user_kit.h"

namespace scripthost_test {
namespace {

namespace fs = std::filesystem;

std::string Text(BSTR b) {
    char text[300] = {};
    SysStringToAnsi(b, text, sizeof text);
    SysFreeString(b);
    return text;
}

// Runs a member through the object's IDispatch by its name.
HRESULT Call(IUnknown *object, const char *name, VARIANT *result, std::initializer_list<const char *> args = {}) {
    IDispatch *d = nullptr;
    if (HRESULT hr = object->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(&d)); FAILED(hr))
        return hr;
    BSTR wide = SysAllocStringFromAnsi(name);
    LPOLESTR names[] = {wide};
    DISPID id = 0;
    HRESULT hr = d->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    SysFreeString(wide);
    VARIANT given[4];
    UINT n = 0;
    for (const char *a : args) {
        VariantInit(&given[n]);
        given[n].vt = VT_BSTR;
        given[n].bstrVal = SysAllocStringFromAnsi(a);
        ++n;
    }
    // The last argument first.
    for (UINT i = 0; i < n / 2; ++i)
        std::swap(given[i], given[n - 1 - i]);
    DISPPARAMS params{given, nullptr, n, 0};
    if (SUCCEEDED(hr))
        hr = d->Invoke(id, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, result, nullptr, nullptr);
    for (UINT i = 0; i < n; ++i)
        VariantClear(&given[i]);
    d->Release();
    return hr;
}

class AutomationCollections : public ScriptHostTest {
  protected:
    void SetUp() override {
        ScriptHostTest::SetUp();
        CopyModules();
        StartWith(false);
        ASSERT_EQ(ScriptHostState(), kScriptHostRunning);
        dir_ = testkit::TempDir() + "/auto";
        fs::create_directories(dir_);
        for (const char *f : {"Customers.dbf", "Orders.dbf"})
            fs::copy_file(fs::path(KST_OLE_DOCUMENTS) / f, fs::path(dir_) / f, fs::copy_options::overwrite_existing);
        fs::copy_file(fs::path(KST_OLE_DOCUMENTS) / "a.ksr", fs::path(dir_) / "Customers.ksr",
                      fs::copy_options::overwrite_existing);
        // Two customers, written by python3-dbf.
        ASSERT_EQ(Python("import dbf\nt = dbf.Table(r'" + dir_ +
                         "/Customers.dbf')\nt.open(dbf.READ_WRITE)\n"
                         "t.append((1, 'Bo', 'Bonn'))\nt.append((2, 'Cy', 'Kiel'))\nt.close()\n"),
                  "");
        const std::string path = dir_ + "/Customers.ksr";
        OpenDocumentRequest request{path.c_str(), 0, 1, nullptr};
        SendMessageA(AppState().mainFrame, kMsgOpenDocument, kOpenRequestCode, LPARAM(&request));
        testkit::PumpUntilIdle();
        join_ = static_cast<AJoin *>(AppState().currentJoin);
        ASSERT_TRUE(join_);
        document_ = FindOleDocument(join_);
        ASSERT_TRUE(document_);
    }
    // Runs a python3 script; its output.
    std::string Python(const std::string &script) {
        const std::string file = dir_ + "/script.py", out = dir_ + "/out.txt";
        std::ofstream(file) << script;
        const std::string command = "/usr/bin/python3 " + file + " > " + out + " 2>&1";
        if (std::system(command.c_str()) != 0)
            return "failed: " + command;
        std::stringstream text;
        text << std::ifstream(out).rdbuf();
        return text.str();
    }
    std::string dir_;
    AJoin *join_ = nullptr;
    AOleDocument *document_ = nullptr;
};

// Item finds a macro by its name in any case; its Name and the list's
// Count come through the dispatch; the item goes at its last release, the
// list's references go to the document.
TEST_F(AutomationCollections, MacrosAreFoundByNameInAnyCase) {
    AMacroArray *macros = JoinMacroArrayMade(join_);
    ASSERT_TRUE(macros);
    for (const char *name : {"Close", "Open"}) {
        auto *m = new Macro30();
        SetMacroName(m, name);
        macros->Append(m);
    }
    const int32_t before = document_->OleReferences();
    AAutoMacroList *list = document_->GetAutomationMacros();
    ASSERT_TRUE(list);
    EXPECT_EQ(document_->OleReferences(), before + 1);
    EXPECT_EQ(list->Count(), 2);
    VARIANT result;
    ASSERT_EQ(Call(list->Unknown(), "item", &result, {"OPEN"}), S_OK);
    ASSERT_EQ(result.vt, VT_UNKNOWN);
    VARIANT name;
    ASSERT_EQ(Call(result.punkVal, "Name", &name), S_OK);
    EXPECT_EQ(Text(name.bstrVal), "Open");
    EXPECT_EQ(result.punkVal->AddRef(), 2u);
    EXPECT_EQ(result.punkVal->Release(), 1u);
    EXPECT_EQ(result.punkVal->Release(), 0u); // destroyed
    EXPECT_EQ(list->Item("Missing"), nullptr);
    ASSERT_EQ(Call(list->Unknown(), "Count", &result), S_OK);
    EXPECT_EQ(result.lVal, 2);
    // Interface queries: IUnknown counts through the document, others are
    // refused with a null answer.
    void *out = reinterpret_cast<void *>(1);
    EXPECT_EQ(list->QueryInterface(IID_IEnumVARIANT, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(list->QueryInterface(IID_IUnknown, nullptr), E_INVALIDARG);
    ASSERT_EQ(list->QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(document_->OleReferences(), before + 2);
    list->Release();
    list->Release();
    EXPECT_EQ(document_->OleReferences(), before);
    // The test's macros go before the document (no macro records are
    // registered to free them with it).
    FreeJoinMacroArray(join_, macros);
    JoinDocument(join_)->macroArray = nullptr;
}

// Tables and fields enumerate as new items; the stored names; Count of the
// fields; RecordCount of a table that is not the view's main one is -1.
TEST_F(AutomationCollections, TablesAndFieldsEnumerate) {
    AAutoTableList *tables = document_->GetAutomationTables();
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->Count(), 2);
    VARIANT e;
    ASSERT_EQ(Call(tables->Unknown(), "NewEnum", &e), S_OK);
    ASSERT_EQ(e.vt, VT_UNKNOWN);
    IEnumVARIANT *walk = nullptr;
    ASSERT_EQ(e.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void **>(&walk)), S_OK);
    VARIANT items[3];
    ULONG fetched = 0;
    EXPECT_EQ(walk->Next(3, items, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    std::vector<std::string> names;
    for (ULONG i = 0; i < fetched; ++i) {
        VARIANT n;
        ASSERT_EQ(Call(items[i].punkVal, "Name", &n), S_OK);
        names.push_back(Text(n.bstrVal));
        VariantClear(&items[i]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Customers.dbf", "Orders.dbf"}));
    walk->Release();
    VariantClear(&e);

    VARIANT orders;
    ASSERT_EQ(Call(tables->Unknown(), "Item", &orders, {"orders.DBF"}), S_OK);
    ASSERT_EQ(orders.vt, VT_UNKNOWN);
    VARIANT count;
    ASSERT_EQ(Call(orders.punkVal, "RecordCount", &count), S_OK);
    EXPECT_EQ(count.lVal, -1);
    VARIANT fields;
    ASSERT_EQ(Call(orders.punkVal, "Fields", &fields), S_OK);
    ASSERT_EQ(Call(fields.punkVal, "Count", &count), S_OK);
    EXPECT_EQ(count.lVal, 3);
    VARIANT field;
    ASSERT_EQ(Call(fields.punkVal, "Item", &field, {"custid"}), S_OK);
    ASSERT_EQ(field.vt, VT_UNKNOWN);
    VARIANT name;
    ASSERT_EQ(Call(field.punkVal, "Name", &name), S_OK);
    EXPECT_EQ(Text(name.bstrVal), "CustId");
    VariantClear(&field);
    VariantClear(&fields); // the table's reference
    VariantClear(&orders);
    tables->Release();
}

// SetFieldValue writes the field of the document's record and commits it:
// python3-dbf reads the new value from the table; a field of another
// table answers 0 and writes nothing.
TEST_F(AutomationCollections, SetFieldValueCommitsTheRecord) {
    AAutoTableList *tables = document_->GetAutomationTables();
    ASSERT_TRUE(tables);
    IUnknown *customers = tables->Item("customers.dbf");
    ASSERT_TRUE(customers);
    VARIANT result;
    ASSERT_EQ(Call(customers, "MoveFirst", &result), S_OK);
    ASSERT_EQ(Call(customers, "RecordCount", &result), S_OK);
    EXPECT_EQ(result.lVal, 2);
    ASSERT_EQ(Call(customers, "SetFieldValue", &result, {"TOTAL", "5"}), S_OK);
    EXPECT_EQ(result.lVal, 0);
    ASSERT_EQ(Call(customers, "SetFieldValue", &result, {"NAME", "Ann"}), S_OK);
    EXPECT_EQ(result.lVal, 1); // committed
    VARIANT field;
    ASSERT_EQ(Call(customers, "Field", &field, {"Name"}), S_OK);
    VARIANT value;
    ASSERT_EQ(Call(field.punkVal, "Value", &value), S_OK);
    EXPECT_EQ(Text(value.bstrVal), "Ann");
    VariantClear(&field);
    EXPECT_EQ(Python("import dbf\nt = dbf.Table(r'" + dir_ +
                     "/Customers.dbf')\nt.open(dbf.READ_ONLY)\n"
                     "print(sorted(r.name.strip() for r in t))\nt.close()\n"),
              "['Ann', 'Cy']\n");
    customers->Release();
    tables->Release();
}

// The find: a new request, a condition on the customers' City, Execute:
// the Bonn customers are the found set; a field of another table is
// refused; the view command shows every record again. The find lives with
// the document and its references go there.
TEST_F(AutomationCollections, AFindGivesTheMatchingRecords) {
    const int32_t before = document_->OleReferences();
    AAutoFind *find = document_->GetAutomationFind();
    ASSERT_TRUE(find);
    EXPECT_EQ(document_->GetAutomationFind(), find);
    EXPECT_EQ(document_->OleReferences(), before + 2);
    find->Release();
    AAutoTableList *tables = document_->GetAutomationTables();
    IUnknown *customers = tables->Item("Customers.dbf");
    ASSERT_TRUE(customers);
    VARIANT result;
    ASSERT_EQ(Call(find->Unknown(), "Name", &result), S_OK);
    EXPECT_EQ(Text(result.bstrVal), "");
    ASSERT_EQ(Call(find->Unknown(), "NewRequest", &result), S_OK);
    EXPECT_EQ(result.lVal, 1);
    ASSERT_EQ(Call(find->Unknown(), "AddCondition", &result, {"orders.dbf", "City", "Bonn"}), S_OK);
    EXPECT_EQ(result.lVal, 0);
    ASSERT_EQ(Call(find->Unknown(), "AddCondition", &result, {"customers.dbf", "CITY", "Bonn"}), S_OK);
    EXPECT_EQ(result.lVal, 1);
    ASSERT_EQ(Call(find->Unknown(), "Execute", &result), S_OK);
    EXPECT_EQ(result.lVal, 1);
    ASSERT_EQ(Call(customers, "RecordCount", &result), S_OK);
    EXPECT_EQ(result.lVal, 1);
    VARIANT field, value;
    ASSERT_EQ(Call(customers, "Field", &field, {"Name"}), S_OK);
    ASSERT_EQ(Call(field.punkVal, "Value", &value), S_OK);
    EXPECT_EQ(Text(value.bstrVal), "Bo");
    VariantClear(&field);
    ASSERT_EQ(Call(find->Unknown(), "SendViewCommand", &result), S_OK);
    ASSERT_EQ(Call(customers, "RecordCount", &result), S_OK);
    EXPECT_EQ(result.lVal, 2);
    customers->Release();
    tables->Release();
    find->Release();
    EXPECT_EQ(document_->OleReferences(), before);
}

// An enumerator over a document without tables' kind of list: an empty
// array gives an enumerator that ends at once; arrays of another shape
// are refused.
TEST(ObjectEnumerator, AnEmptyArrayEndsAtOnceAndOtherShapesAreRefused) {
    SAFEARRAYBOUND none{0, 0};
    SAFEARRAY *empty = SafeArrayCreate(VT_VARIANT, 1, &none);
    IUnknown *e = nullptr;
    ASSERT_EQ(MakeObjectEnumerator(empty, &e), S_OK);
    IEnumVARIANT *walk = nullptr;
    ASSERT_EQ(e->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void **>(&walk)), S_OK);
    VARIANT v;
    ULONG fetched = 9;
    EXPECT_EQ(walk->Next(1, &v, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    walk->Release();
    EXPECT_EQ(e->Release(), 0u);
    SAFEARRAYBOUND shifted{2, 1};
    SAFEARRAY *one = SafeArrayCreate(VT_VARIANT, 1, &shifted);
    EXPECT_EQ(MakeObjectEnumerator(one, &e), E_INVALIDARG);
    EXPECT_EQ(e, nullptr);
    SafeArrayDestroy(one);
    EXPECT_EQ(MakeObjectEnumerator(nullptr, nullptr), E_INVALIDARG);
}

} // namespace
} // namespace scripthost_test
