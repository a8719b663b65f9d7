// The OleObject class's automation bridge over a design object of a test
// kind: the record answers message 116 with a fake control site (with or
// without an adapter) and 60 with a recorded verb.
#include <gtest/gtest.h>

#include <vector>

#include "kestrane/formview/objtable.h"
#include "kestrane/objects/object.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/scriptobj/design_classes.h"
#include "kestrane/scriptobj/ole_object_bridge.h"

namespace {

// A counted automation object.
struct FakeDispatch final : IDispatch {
    int refs = 1;
    HRESULT QueryInterface(REFIID, void **out) override {
        if (out)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ULONG(++refs); }
    ULONG Release() override { return ULONG(--refs); }
    HRESULT GetTypeInfoCount(UINT *) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override {
        return E_NOTIMPL;
    }
};

struct FakeSite final : ScriptControlSite {
    FakeDispatch *automation = nullptr;
    bool adapter = false;
    std::vector<uint16_t> forwarded;
    int16_t answer = 7;
    IDispatch *AutomationObject() override { return automation; }
    HRESULT QuerySiteInterface(REFIID iid, void **out) override {
        *out = nullptr;
        return iid == kOleControlSiteIid ? E_NOTIMPL : E_NOINTERFACE;
    }
    bool HasAdapter() override { return adapter; }
    ZsClassId ids[2] = {{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, {}};
    const ZsClassId *AdapterClassIds() override { return adapter ? ids : nullptr; }
    int16_t AdapterDispatch(uint16_t message, void *, void *) override {
        forwarded.push_back(message);
        return answer;
    }
};

FakeSite *g_site = nullptr;
std::vector<uint32_t> g_verbs;

ObjectResult FakeOleProc(DesignObject *, uint16_t message, uint32_t flags, uintptr_t data) {
    if (message == ObjMsgGetKind)
        return ObjOleObj;
    if (message == kObjMsgControlSite)
        return ObjectResult(reinterpret_cast<intptr_t>(g_site));
    if (message == 60 && flags == 600) {
        g_verbs.push_back(uint32_t(data));
        return 1;
    }
    return 0;
}

class OleObjectBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        table_.records.resize(2);
        table_.records[1].proc = FakeOleProc;
        g_site = nullptr;
        g_verbs.clear();
        object_ = new ADesignScriptObject(HGLOBAL(), &table_, 1);
        ASSERT_EQ(object_->GetClassNumber(), kScriptClassOleObject);
        void *out = nullptr;
        ASSERT_EQ(object_->QueryInterface(kOleObjectBridgeIid, &out), S_OK);
        bridge_ = static_cast<OleObjectBridge *>(out);
    }
    void TearDown() override {
        g_site = nullptr;
        delete object_;
    }
    ObjectTableDescriptor table_;
    ADesignScriptObject *object_ = nullptr;
    OleObjectBridge *bridge_ = nullptr;
};

// The bridge answers the owner's interfaces; its invoke refuses a missing
// request, cell, answer slot or flag.
TEST_F(OleObjectBridgeTest, InvokeRefusesAMissingRequest) {
    void *again = nullptr;
    EXPECT_EQ(bridge_->QueryInterface(kOleObjectBridgeIid, &again), S_OK);
    EXPECT_EQ(again, bridge_);
    EXPECT_EQ(bridge_->QueryInterface(kOleControlSiteIid, &again), E_NOINTERFACE);
    ZsValue cell{};
    ZsPropertyRecord property{&cell, 7501, nullptr};
    int32_t handled = 0;
    int16_t answer = -1;
    EXPECT_EQ(bridge_->Invoke(ZS_MSG_PROP_GET, &cell, nullptr, &handled, &answer), E_INVALIDARG);
    EXPECT_EQ(bridge_->Invoke(ZS_MSG_PROP_GET, nullptr, &property, &handled, &answer), E_INVALIDARG);
    EXPECT_EQ(bridge_->Invoke(ZS_MSG_PROP_GET, &cell, &property, nullptr, &answer), E_INVALIDARG);
    EXPECT_EQ(bridge_->Invoke(ZS_MSG_PROP_GET, &cell, &property, &handled, nullptr), E_INVALIDARG);
    EXPECT_EQ(handled, 0);
    // A request: LPObject reads 0 without a contained object.
    cell.type = 99;
    ASSERT_EQ(bridge_->Invoke(ZS_MSG_PROP_GET, &cell, &property, &handled, &answer), S_OK);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(cell.type, ZS_TYPE_LONG);
    EXPECT_EQ(cell.value.long_value, 0);
    // Setting LPObject or Dispatch is taken and changes nothing; Dispatch
    // of an object that gives no automation interface reads empty.
    for (int32_t member : {7501, 7500}) {
        ZsValue given{};
        given.type = ZS_TYPE_LONG;
        given.value.long_value = 1234;
        ZsPropertyRecord set{&given, member, nullptr};
        ASSERT_EQ(bridge_->Invoke(ZS_MSG_PROP_SET, &given, &set, &handled, &answer), S_OK) << member;
        EXPECT_EQ(answer, 0) << member;
        EXPECT_EQ(given.value.long_value, 1234) << member;
    }
    ZsPropertyRecord dispatch{&cell, 7500, nullptr};
    ASSERT_EQ(bridge_->Invoke(ZS_MSG_PROP_GET, &cell, &dispatch, &handled, &answer), S_OK);
    EXPECT_EQ(cell.type, ZS_TYPE_EMPTY);
    ASSERT_EQ(bridge_->Invoke(ZS_MSG_PROP_GET, &cell, &property, &handled, &answer), S_OK);
    EXPECT_EQ(cell.value.long_value, 0);
}

// Without a site the bridge has no automation object; a site's object is
// handed out with a reference.
TEST_F(OleObjectBridgeTest, GetDispatchNeedsTheSitesAutomationObject) {
    IDispatch *out = nullptr;
    EXPECT_EQ(bridge_->GetDispatch(nullptr), E_INVALIDARG);
    EXPECT_EQ(bridge_->GetDispatch(&out), E_FAIL);
    void *siteInterface = nullptr;
    EXPECT_EQ(bridge_->GetSiteInterface(&siteInterface), E_FAIL);
    FakeSite site;
    g_site = &site;
    EXPECT_EQ(bridge_->GetDispatch(&out), E_FAIL);
    FakeDispatch automation;
    site.automation = &automation;
    ASSERT_EQ(bridge_->GetDispatch(&out), S_OK);
    EXPECT_EQ(out, &automation);
    EXPECT_EQ(automation.refs, 2);
    out->Release();
    EXPECT_EQ(bridge_->GetSiteInterface(&siteInterface), E_NOTIMPL);
    EXPECT_EQ(bridge_->GetSiteInterface(nullptr), E_INVALIDARG);
}

// A loaded control's site without an adapter answers every member request
// with 0 and does nothing; with an adapter the whole request goes there.
TEST_F(OleObjectBridgeTest, ASiteTakesTheRequestsToItsAdapter) {
    FakeSite site;
    g_site = &site;
    ZsValue cell{};
    cell.type = 99;
    ZsPropertyRecord property{&cell, 7501, nullptr};
    EXPECT_EQ(object_->HandleEngineMessage(nullptr, ZS_MSG_PROP_GET, &cell, &property), 0);
    EXPECT_EQ(cell.type, 99);
    EXPECT_EQ(object_->HandleEngineMessage(nullptr, ZS_MSG_PROP_SET, &cell, &property), 0);
    EXPECT_TRUE(site.forwarded.empty());
    EXPECT_TRUE(g_verbs.empty());
    site.adapter = true;
    EXPECT_EQ(object_->HandleEngineMessage(nullptr, ZS_MSG_PROP_GET, &cell, &property), 7);
    EXPECT_EQ(site.forwarded, (std::vector<uint16_t>{ZS_MSG_PROP_GET}));
    EXPECT_EQ(cell.type, 99);
}

// A loaded control with an adapter is described, named as a member and
// stored by its own class identifier; without an adapter it is an
// OleObject.
TEST_F(OleObjectBridgeTest, AControlWithAnAdapterIsItsOwnClass) {
    FakeSite site;
    g_site = &site;
    ScriptObjectDescription description{};
    object_->Describe(&description);
    EXPECT_NE(description.classId.data1, 0x12345678u);
    EXPECT_EQ(description.kind, 100u);
    site.adapter = true;
    object_->Describe(&description);
    EXPECT_EQ(description.classId.data1, 0x12345678u);
    EXPECT_EQ(description.kind, 0u);
    ZsMemberRecord member{};
    EXPECT_EQ(object_->DescribeAsMember(&member), 0);
    EXPECT_EQ(member.class_ids, site.ids);
    EXPECT_EQ(member.type, 0x00018209u);
    ZsValue cell{};
    EXPECT_EQ(object_->StoreReference(&cell), 0);
    EXPECT_EQ(cell.type, ZS_TYPE_OBJECT);
    EXPECT_EQ(cell.class_id, &site.ids[0]);
    EXPECT_EQ(cell.value.object, static_cast<void *>(static_cast<ScriptObjectNode *>(object_)));
    cell.type = 0;
}

} // namespace
