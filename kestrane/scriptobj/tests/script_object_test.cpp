// The script object base: engine messages, reference counts, registry
// members, owners and children, kinds, the OLE head.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/scriptobj/script_object.h"

namespace {

class Named : public AScriptObject {
  public:
    Named(std::string name, AScriptObject *owner, std::string kind = "Thing", uint16_t number = 10)
        : name_(std::move(name)), kind_(std::move(kind)), number_(number) {
        parent = owner;
    }
    int32_t GetName(char *buffer) override {
        std::snprintf(buffer, kScriptObjectNameBuffer, "%s", name_.c_str());
        return static_cast<int32_t>(name_.size());
    }
    std::string GetClassName() override { return kind_; }
    ScriptObjectNode *GetParent() override { return parent; }
    uint16_t GetClassNumber() override { return number_; }
    void Describe(ScriptObjectDescription *out) override {
        AScriptObject::Describe(out);
        out->classId = ScriptClassIds()[number_];
    }

  private:
    std::string name_, kind_;
    uint16_t number_;
};

class ScriptObjectTest : public ::testing::Test {
  protected:
    void TearDown() override { EmptyScriptObjectRegistry(); }
};

TEST_F(ScriptObjectTest, MessagesOutOfRangeOrNotTakenChangeNothing) {
    Named o("O", nullptr);
    for (uint16_t message : {256, 280, 258, 257, 259, 265, 271, 276, 279}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(o.HandleEngineMessage(nullptr, message, nullptr, nullptr), 0);
        EXPECT_EQ(o.scriptRefs, 0);
    }
}

TEST_F(ScriptObjectTest, ReferenceCountsNeverFallBelowZero) {
    Named o("O", nullptr);
    o.HandleEngineMessage(nullptr, ZS_MSG_ADD_REF, nullptr, nullptr);
    o.HandleEngineMessage(nullptr, ZS_MSG_ADD_REF, nullptr, nullptr);
    EXPECT_EQ(o.scriptRefs, 2);
    for (int i = 0; i < 3; ++i)
        o.HandleEngineMessage(nullptr, ZS_MSG_DROP_REF, nullptr, nullptr);
    EXPECT_EQ(o.scriptRefs, 0);
}

// Member 800 + n is registry object n, and only while it is registered.
TEST_F(ScriptObjectTest, MembersAbove800AreRegistryObjects) {
    Named holder("Holder", nullptr), filler("Filler", nullptr), target("Target", nullptr);
    // Serial 0 (member 800) names nobody: a first registration takes it
    // when the counter starts.
    RegisterScriptObject(&filler, 1);
    RegisterScriptObject(&target, 1);
    uint16_t serial = GetScriptObjectSerial(&target);
    ASSERT_NE(serial, 0);
    ZsValue cell{};
    ZsPropertyRecord get{&cell, 800, nullptr};
    holder.HandleEngineMessage(nullptr, ZS_MSG_PROP_GET, nullptr, &get);
    EXPECT_EQ(cell.type, 0);
    get.member_id = 800 + serial;
    holder.HandleEngineMessage(nullptr, ZS_MSG_PROP_GET, nullptr, &get);
    EXPECT_EQ(cell.type, ZS_TYPE_OBJECT);
    EXPECT_EQ(cell.value.object, &target);
    EXPECT_EQ(cell.class_id, &ScriptClassIds()[10]);
    UnregisterScriptObject(&target, 1);
    ZsValue after{};
    get.value = &after;
    holder.HandleEngineMessage(nullptr, ZS_MSG_PROP_GET, nullptr, &get);
    EXPECT_EQ(after.type, 0) << "no longer registered";
    get.member_id = 800 + 70000;
    holder.HandleEngineMessage(nullptr, ZS_MSG_PROP_GET, nullptr, &get);
    EXPECT_EQ(after.type, 0);
}

TEST_F(ScriptObjectTest, LinkingAndUnlinkingChildren) {
    Named owner("Owner", nullptr);
    Named a("A", &owner), b("B", &owner), c("C", &owner);
    for (Named *child : {&a, &b, &c})
        EXPECT_EQ(child->AttachToParent(), 1);
    ASSERT_TRUE(owner.NameMap());
    ScriptObjectNode *found = nullptr;
    EXPECT_TRUE(LookupUpperName(owner.NameMap(), "b", &found));
    EXPECT_EQ(found, &b);
    b.Detach();
    EXPECT_EQ(owner.firstChild, &a);
    EXPECT_EQ(owner.lastChild, &c);
    EXPECT_EQ(a.nextSibling, &c);
    EXPECT_EQ(c.previousSibling, &a);
    EXPECT_FALSE(LookupUpperName(owner.NameMap(), "B", &found));
    EXPECT_EQ(b.parent, nullptr);
    a.Detach();
    c.Detach();
    EXPECT_EQ(owner.firstChild, nullptr);
    EXPECT_EQ(owner.NameMap(), nullptr) << "the last child took the map with it";
    Named lonely("Lonely", nullptr);
    EXPECT_EQ(lonely.AttachToParent(), 0);
}

TEST_F(ScriptObjectTest, ChildrenOutliveTheirOwnersLink) {
    Named top("Top", nullptr);
    Named middle("Middle", &top);
    middle.AttachToParent();
    Named leaf("Leaf", &middle);
    leaf.AttachToParent();
    middle.Detach();
    EXPECT_EQ(leaf.parent, nullptr);
    EXPECT_EQ(middle.firstChild, nullptr);
    EXPECT_EQ(middle.NameMap(), nullptr);
    EXPECT_EQ(top.firstChild, nullptr);
}

// A newer child under the same name keeps its name when the older goes.
TEST_F(ScriptObjectTest, AnOlderNamesakeLeavesTheNewerNamed) {
    Named owner("Owner", nullptr);
    Named older("Same", &owner), newer("SAME", &owner);
    older.AttachToParent();
    newer.AttachToParent();
    older.Detach();
    ScriptObjectNode *found = nullptr;
    EXPECT_TRUE(LookupUpperName(owner.NameMap(), "same", &found));
    EXPECT_EQ(found, &newer);
    EXPECT_EQ(newer.RemoveNameFromOwner(), 1);
    EXPECT_EQ(newer.RemoveNameFromOwner(), 0);
    EXPECT_EQ(newer.AddNameToOwner(), 0);
    Named alone("Alone", nullptr);
    EXPECT_EQ(alone.AddNameToOwner(), 1);
}

TEST_F(ScriptObjectTest, FindKindOfWalksUpInAnyCase) {
    Named document("Doc", nullptr, "Document", 27);
    Named view("Form1", &document, "Form", 14);
    Named box("Box", &view, "FieldBox", 7);
    EXPECT_EQ(box.FindKindOf("fieldbox"), &box);
    EXPECT_EQ(box.FindKindOf("DOCUMENT"), &document);
    EXPECT_EQ(box.FindKindOf("Table"), nullptr);
    EXPECT_EQ(box.FindKindOf(nullptr), nullptr);
}

TEST_F(ScriptObjectTest, TheOleHeadAnswersNoInterface) {
    Named o("O", nullptr);
    EXPECT_EQ(o.QueryInterface(kScriptDispatchIid, nullptr), E_INVALIDARG);
    void *out = &o;
    EXPECT_EQ(o.QueryInterface(kScriptDispatchIid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(o.AddRef(), 0u);
    EXPECT_EQ(o.Release(), 0u);
    ZsValue cell{};
    cell.type = ZS_TYPE_LONG;
    EXPECT_EQ(o.HandleEngineMessage(nullptr, ZS_MSG_INTERFACE, &cell, nullptr), 0);
    EXPECT_EQ(cell.type, 0);
}

TEST_F(ScriptObjectTest, ResolvingAChildDescribesItAsAMember) {
    Named owner("Owner", nullptr);
    Named child("Button1", &owner, "Button", 10);
    RegisterScriptObject(&child, 0);
    ZsMemberRecord reply{"BUTTON1", nullptr, 0, 0, 7, 0};
    EXPECT_EQ(owner.HandleEngineMessage(nullptr, ZS_MSG_RESOLVE, nullptr, &reply), 0);
    EXPECT_EQ(reply.class_ids, ScriptClassIds());
    EXPECT_EQ(reply.one, 1);
    EXPECT_EQ(reply.member_id, 800 + GetScriptObjectSerial(&child));
    EXPECT_EQ(reply.zero, 0);
    EXPECT_EQ(reply.type, uint32_t(ZS_DT_OBJECT));
    ZsMemberRecord missing{"NOBODY", nullptr, 0, 0, 0, 0};
    owner.HandleEngineMessage(nullptr, ZS_MSG_RESOLVE, nullptr, &missing);
    EXPECT_EQ(missing.one, 0);
    UnregisterScriptObject(&child, 1);
}

} // namespace
