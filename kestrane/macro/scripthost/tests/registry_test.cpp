// The script object registry over small script objects of the test's own:
// keys, serials (also wrapped), names, release and detachment, values.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/macro/scripthost/scripthost.h"

namespace {

// A script object with a name, a native key and a class, linked under its
// parent (child chain and name map) when attached.
class TestObject : public ScriptObjectNode {
  public:
    TestObject(std::string name, void *native, uint16_t number, TestObject *parentObject = nullptr)
        : name_(std::move(name)), native_(native), number_(number), parentObject_(parentObject) {}
    ~TestObject() override { ++Destroyed(); }
    static int &Destroyed() {
        static int n = 0;
        return n;
    }

    int32_t GetName(char *buffer) override {
        std::snprintf(buffer, kScriptObjectNameBuffer, "%s", name_.c_str());
        return static_cast<int32_t>(std::strlen(buffer));
    }
    void *GetRuntimeKey() override { return nullptr; }
    void *GetNativeObject() override { return native_; }
    void Describe(ScriptObjectDescription *out) override {
        *out = ScriptObjectDescription{};
        out->object = this;
        if (number_ <= kScriptClassCount)
            out->classId = ScriptClassIds()[number_];
        else
            out->classId = ZsClassId{0x12345678, 1, 2, {}};
    }
    ScriptObjectNode *GetParent() override { return parentObject_; }
    uint16_t GetClassNumber() override { return number_; }
    int32_t AttachToParent() override {
        ++attached;
        if (!parentObject_)
            return 7;
        parent = parentObject_;
        previousSibling = parentObject_->lastChild;
        if (previousSibling)
            previousSibling->nextSibling = this;
        else
            parentObject_->firstChild = this;
        parentObject_->lastChild = this;
        AddScriptNameToMap(&parentObject_->EnsureNameMap(), name_.c_str(), this);
        return 7;
    }
    int32_t Rename(char *name, uint16_t flag) override {
        renamedTo = name;
        renameRoom = std::strlen(name) + 10;
        return 100 + flag;
    }
    void Detach() override {
        ++detached;
        if (!parent)
            return;
        RemoveScriptNameFromMap(parentObject_->NameMap(), name_.c_str());
        (previousSibling ? previousSibling->nextSibling : parentObject_->firstChild) = nextSibling;
        (nextSibling ? nextSibling->previousSibling : parentObject_->lastChild) = previousSibling;
        parent = nextSibling = previousSibling = nullptr;
    }
    void *RebaseObjectPointers(void *, void *newBlock, uint32_t) override { return newBlock; }

    int attached = 0, detached = 0;
    std::string renamedTo;
    size_t renameRoom = 0;

  private:
    std::string name_;
    void *native_;
    uint16_t number_;
    TestObject *parentObject_;
};

class RegistryTest : public ::testing::Test {
  protected:
    void TearDown() override { EmptyScriptObjectRegistry(); }
    // A native object of the test.
    void *Native(int n) { return &natives_[n]; }
    int natives_[16] = {};
};

TEST_F(RegistryTest, ASelfKeyedObjectIsItsOwnKey) {
    TestObject o("Self", Native(0), 27);
    EXPECT_EQ(RegisterScriptObject(&o, 1), 0);
    EXPECT_EQ(o.attached, 0) << "nothing is called";
    EXPECT_EQ(FindScriptObject(&o), &o);
    EXPECT_EQ(FindScriptObject(Native(0)), nullptr);
    EXPECT_TRUE(IsScriptObjectRegistered(&o));
}

TEST_F(RegistryTest, ASecondObjectForOneNativeTakesItsPlace) {
    TestObject first("A", Native(1), 10), second("B", Native(1), 10);
    EXPECT_EQ(RegisterScriptObject(&first, 0), 7);
    EXPECT_EQ(RegisterScriptObject(&second, 0), 7);
    EXPECT_EQ(FindScriptObject(Native(1)), &second);
    EXPECT_TRUE(IsScriptObjectRegistered(&first));
    EXPECT_NE(GetScriptObjectSerial(&first), GetScriptObjectSerial(&second));
    // The older one goes: the newer stays findable under the native object.
    EXPECT_EQ(UnregisterScriptObject(&first, 1), 1);
    EXPECT_EQ(first.detached, 1);
    EXPECT_EQ(FindScriptObject(Native(1)), &second);
    EXPECT_EQ(UnregisterScriptObject(&first, 1), 0) << "not registered any more";
    EXPECT_EQ(first.detached, 1) << "and not detached again";
}

// A window that another stands in for answers with the stand-in's object,
// or none while the stand-in has none; its own object comes back when the
// stand-in ends, and the stand-in's going never leaves a stale answer.
TEST_F(RegistryTest, AStandInAnswersForAnotherNativeUntilItEnds) {
    TestObject own("Own", Native(2), 10), dialog("Dialog", Native(3), 10);
    RegisterScriptObject(&own, 0);
    SetScriptObjectStandIn(Native(2), Native(3));
    EXPECT_EQ(FindScriptObject(Native(2)), nullptr) << "the stand-in has no object yet";
    RegisterScriptObject(&dialog, 0);
    EXPECT_EQ(FindScriptObject(Native(2)), &dialog);
    EXPECT_EQ(FindScriptObject(Native(3)), &dialog);
    EXPECT_TRUE(IsScriptObjectRegistered(&own)) << "the window's own object stays registered";
    UnregisterScriptObject(&dialog, 1);
    EXPECT_EQ(FindScriptObject(Native(2)), nullptr);
    SetScriptObjectStandIn(Native(2), nullptr);
    EXPECT_EQ(FindScriptObject(Native(2)), &own);
    SetScriptObjectStandIn(Native(2), Native(2));
    EXPECT_EQ(FindScriptObject(Native(2)), &own) << "a native never stands in for itself";
    SetScriptObjectStandIn(Native(2), Native(3));
    EmptyScriptObjectRegistry();
    RegisterScriptObject(&own, 0);
    EXPECT_EQ(FindScriptObject(Native(2)), &own) << "emptying the registry ends stand-ins";
}

TEST_F(RegistryTest, NamesAreUpperCasedAndCutAt78) {
    TestObject parent("Form1", Native(2), 14);
    TestObject child("Form", Native(3), 10, &parent);
    RegisterScriptObject(&parent, 0);
    RegisterScriptObject(&child, 0);
    ScriptObjectNode *found = nullptr;
    EXPECT_TRUE(LookupUpperName(parent.NameMap(), "FORM", &found));
    EXPECT_EQ(found, &child);
    EXPECT_TRUE(LookupUpperName(parent.NameMap(), "form", &found));
    EXPECT_FALSE(LookupUpperName(parent.NameMap(), nullptr, &found));
    std::string long78(78, 'n'), long79 = long78 + "X", long90 = long78 + std::string(12, 'Y');
    AddScriptNameToMap(&parent.EnsureNameMap(), long79.c_str(), &parent);
    EXPECT_TRUE(LookupUpperName(parent.NameMap(), long78.c_str(), &found));
    EXPECT_TRUE(LookupUpperName(parent.NameMap(), long90.c_str(), &found));
    EXPECT_EQ(found, &parent);
    RemoveScriptNameFromMap(parent.NameMap(), long90.c_str());
    EXPECT_FALSE(LookupUpperName(parent.NameMap(), long79.c_str(), &found));
}

TEST_F(RegistryTest, UniqueNamesCountOnFromOne) {
    ScriptNameMap map;
    TestObject a("x", Native(4), 10);
    AddScriptNameToMap(&map, "Button", &a);
    AddScriptNameToMap(&map, "BUTTON1", &a);
    std::unique_ptr<char[]> name(MakeUniqueScriptName(&map, "Button"));
    EXPECT_STREQ(name.get(), "Button2");
    name.reset(MakeUniqueScriptName(&map, "Field"));
    EXPECT_STREQ(name.get(), "Field");
    name.reset(MakeUniqueScriptName(nullptr, "Field"));
    EXPECT_STREQ(name.get(), "Field");
}

TEST_F(RegistryTest, ReleasingAnObjectAScriptHoldsDetachesIt) {
    TestObject::Destroyed() = 0;
    auto *held = new TestObject("Held", Native(5), 10);
    held->scriptRefs = 2;
    RegisterScriptObject(held, 0);
    EXPECT_EQ(ReleaseScriptObject(held, 1), 1);
    EXPECT_EQ(held->flags & kScriptObjectDetached, kScriptObjectDetached);
    EXPECT_EQ(TestObject::Destroyed(), 0);
    EXPECT_EQ(FindScriptObject(Native(5)), nullptr);
    EXPECT_FALSE(IsScriptObjectRegistered(held));
    delete held;

    auto *loose = new TestObject("Loose", Native(6), 10);
    RegisterScriptObject(loose, 0);
    EXPECT_EQ(ReleaseNativeScriptObject(Native(6), 1), 1);
    EXPECT_EQ(TestObject::Destroyed(), 2);
    EXPECT_EQ(ReleaseNativeScriptObject(Native(6), 1), 0) << "no script object any more";
}

// After 65,536 registrations the serial wraps: a number still in use is
// skipped, and the old object keeps its serial.
TEST_F(RegistryTest, AWrappedSerialSkipsOneInUse) {
    TestObject old("Old", Native(7), 10), other("Other", Native(8), 10);
    RegisterScriptObject(&old, 0);
    uint16_t oldSerial = GetScriptObjectSerial(&old);
    for (uint32_t i = 0; i < 0xFFFF; ++i) {
        RegisterScriptObject(&other, 0);
        UnregisterScriptObject(&other, 1);
    }
    TestObject late("Late", Native(9), 10);
    RegisterScriptObject(&late, 0);
    EXPECT_EQ(GetScriptObjectSerial(&late), uint16_t(oldSerial + 1)) << "the old serial was skipped";
    EXPECT_EQ(GetScriptObjectBySerial(oldSerial), &old);
    EXPECT_EQ(UnregisterScriptObject(&old, 1), 1);
    EXPECT_EQ(GetScriptObjectBySerial(GetScriptObjectSerial(&late)), &late);
    EXPECT_EQ(GetScriptObjectBySerial(oldSerial), nullptr);
}

TEST_F(RegistryTest, ValuesCarryTheClassIdentifier) {
    TestObject button("B", Native(10), 10), foreign("F", Native(11), 200);
    ZsValue value{};
    SetObjectResult(&button, &value);
    EXPECT_EQ(value.type, ZS_TYPE_OBJECT);
    EXPECT_EQ(value.value.object, &button);
    EXPECT_EQ(value.class_id, &ScriptClassIds()[10]);
    EXPECT_EQ(value.class_id->data1, 0x1AAF5D6Au);
    EXPECT_EQ(value.class_id->data4[7], 0x33);
    SetObjectResult(&foreign, &value);
    EXPECT_EQ(value.class_id, &ScriptClassIds()[0]);
    EXPECT_EQ(value.class_id->data1, 0u);
    EXPECT_EQ(FindScriptObjectValue(Native(10), &value), nullptr);
    RegisterScriptObject(&button, 0);
    EXPECT_EQ(FindScriptObjectValue(Native(10), &value), &button);
}

TEST_F(RegistryTest, RenamesGoToTheScriptObjectWithRoom) {
    TestObject o("Old", Native(12), 10);
    EXPECT_EQ(NotifyScriptObjectRenamed(Native(12), "New", 3), 1) << "no script object";
    RegisterScriptObject(&o, 0);
    EXPECT_EQ(NotifyScriptObjectRenamed(Native(12), "New", 3), 103);
    EXPECT_EQ(o.renamedTo, "New");
}

TEST_F(RegistryTest, AnUnknownNameRaisesNothingWithoutAnInterpreter) {
    ScriptObjectNode *out = reinterpret_cast<ScriptObjectNode *>(&natives_[0]);
    EXPECT_EQ(BindScriptObjectByName(10, &out, "Nobody"), 0);
    EXPECT_EQ(out, nullptr);
}

TEST_F(RegistryTest, TheReplacementOfACurrentObject) {
    TestObject document("Doc", Native(13), 27);
    TestObject application("App", Native(14), 26, &document);
    TestObject second("Second", Native(15), 4, &document);
    TestObject globals("(Globals)", nullptr, 0);
    static TestObject *theGlobals;
    theGlobals = &globals;
    ScriptHooks().globalsObject = [](void *) -> ScriptObjectNode * { return theGlobals; };
    RegisterScriptObject(&document, 0);
    RegisterScriptObject(&application, 0);
    RegisterScriptObject(&second, 0);
    TestObject stranger("Stranger", Native(0), 4);
    EXPECT_EQ(ChooseReplacementObject(&stranger, Native(13)), nullptr) << "not registered";
    EXPECT_EQ(ChooseReplacementObject(&document, Native(13)), &globals);
    EXPECT_EQ(ChooseReplacementObject(&application, Native(13)), nullptr) << "its previous sibling: none";
    EXPECT_EQ(ChooseReplacementObject(&second, Native(13)), &document) << "the document's second attached object";
    ScriptHooks() = ScriptHostHooks{};
}

} // namespace
