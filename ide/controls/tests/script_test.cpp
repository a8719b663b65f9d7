// Scripts using the extension's classes through the adapter: New with a
// name, properties, unknown members, script errors from SOM exceptions, For
// Each over a collection, and an event handler run for a click.
#include <gtest/gtest.h>

#include <string>

#include "ide/controls/tests/controls_fixture.h"
#include "zscript/engine.h"
#include "zscript/interpreter.h"

namespace controls_test {
namespace {

// An interpreter instance as the adapter sees it: the engine in a
// ZsInstance, and an instance record whose registrations go straight to the
// engine, the adapter's procedure riding in the class's cookie.
struct Scripting {
    ZsInstance instance{};
    ZsxServiceObject service{};
    ZsxRuntimeRecord runtime{};
    ZsxInstanceRecord record{};
};
Scripting *g_s = nullptr;

int16_t ClassCall(void *, const ZsClass *cls, uint16_t message, ZsValue *cell, void *record) {
    auto proc = reinterpret_cast<ZsClassProc>(cls->cookie);
    return proc ? proc(&g_s->instance, message, cell, record) : 0;
}
int32_t HostRequest(void *, uint16_t, intptr_t, void *) { return 0; }

int32_t ScriptRegister(ZsxInstanceRecord *, const ZsxClassRegistration *r, uint32_t) {
    return ZsRegisterClass(g_s->instance.engine, "ZVSCTO31.DLL", r->class_ids, r->descriptor,
                           reinterpret_cast<void *>(r->proc), nullptr);
}
int32_t ScriptUnregister(ZsxInstanceRecord *, const char *name) {
    return ZsUnregisterClass(g_s->instance.engine, name) ? 0 : 1;
}

void NoFrame(ZsxServiceObject *, ZsxErrorFrame *) {}
void Ack(ZsxServiceObject *) {}
const ZsxServiceOps kScriptOps{&NoFrame, &NoFrame, &Ack};

// A test class whose method Fail raises 504, and a collection of three.
void Fail(SOMObject *, Environment *ev, SomArgReader &, void *) { LoadExtension().raise(ev, 504, nullptr, false); }
void Count(SOMObject *, Environment *, SomArgReader &, void *r) { *static_cast<int32_t *>(r) = 3; }
void Get(SOMObject *, Environment *, SomArgReader &a, void *r) { *static_cast<int32_t *>(r) = (a.Long() + 1) * 10; }
// Fires the click source an object inherits (what a mouse click on a
// control's window raises).
void Poke(SOMObject *, Environment *ev, SomArgReader &a, void *) {
    SOMObject *o = a.Object();
    Args args(o, ev);
    somDispatch(o, somIdFromString("click"), nullptr, args.data(), args.size());
}

class ScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const Extension &ext = LoadExtension();
        ASSERT_EQ(ext.set_international("EN"), 1);
        g_s = &s_;
        ZsHostInterface host{nullptr, &HostRequest, &ClassCall};
        s_.instance.engine = ZsEngineCreate(&host, nullptr);
        s_.service.ops = &kScriptOps;
        s_.runtime.service = &s_.service;
        s_.record.interpreter = &s_.instance;
        s_.record.runtime = &s_.runtime;
        s_.record.register_class = &ScriptRegister;
        s_.record.unregister_class = &ScriptUnregister;
        ZsxEntryRecordV2 rec{};
        ext.entry(&rec);
        request_ = rec.proc;
        ASSERT_EQ(request_(ZORVA_REQ_REGISTER, reinterpret_cast<intptr_t>(&s_.record)), 0);
        SomClassSpec raiser{"TestRaiser", 1, 0, {ClassOf("ZorvaBaseObject")}, nullptr, nullptr, nullptr};
        SOMClass *r = somBuildClass(raiser);
        r->AddMethod("Fail", &Fail, TC_void_rec, {});
        ASSERT_EQ(ZSSOMRegisterClass(&s_.record, r, 0), 0);
        SomClassSpec poker{"TestPoker", 1, 0, {ClassOf("ZorvaBaseObject")}, nullptr, nullptr, nullptr};
        SOMClass *p = somBuildClass(poker);
        p->AddMethod("Poke", &Poke, TC_void_rec, {TC_Object_rec});
        ASSERT_EQ(ZSSOMRegisterClass(&s_.record, p, 0), 0);
        SomClassSpec items{"TestItems", 1, 0, {ZS_CollectionNewClass(1, 0)}, nullptr, nullptr, nullptr};
        SOMClass *c = somBuildClass(items);
        c->AddMethod("count", &Count, TC_long_rec, {});
        c->AddMethod("get", &Get, TC_long_rec, {TC_long_rec});
        ASSERT_EQ(ZSSOMRegisterClass(&s_.record, c, 0), 0);
    }
    void TearDown() override {
        request_(ZORVA_REQ_UNREGISTER, reinterpret_cast<intptr_t>(&s_.record));
        ZsEngineDestroy(s_.instance.engine);
        g_s = nullptr;
    }
    // Runs Function Main of source; its value as text.
    std::string Run(const std::string &source) {
        ZsModule *m = nullptr;
        EXPECT_EQ(ZsCompile(s_.instance.engine, "test", source.data(), static_cast<uint32_t>(source.size()), 0, 0,
                            nullptr, nullptr, &m),
                  0);
        if (!m)
            return "";
        ZsValue result{};
        int32_t status = ZsRun(s_.instance.engine, m, ZsFindProcedure(m, "Main"), nullptr, 0, &result);
        std::string text;
        if (status != 0) {
            ZsErrorInfo info{};
            ZsLastError(s_.instance.engine, &info);
            text = "error " + std::to_string(status) + ": " + info.text;
        } else if (result.type == ZS_TYPE_STRING) {
            text = ZsStringText(result.value.text);
        } else if (result.type == ZS_TYPE_LONG) {
            text = std::to_string(result.value.long_value);
        } else if (result.type == ZS_TYPE_INTEGER) {
            text = std::to_string(result.value.integer);
        }
        ZsValueClear(&result);
        ZsModuleRelease(m);
        return text;
    }

    Scripting s_;
    ZsxRequestProc request_ = nullptr;
};

TEST_F(ScriptTest, NewWithANameAndProperties) {
    EXPECT_EQ(Run("Function Main()\n Set l = New ZorvaLabel(\"Label1\")\n Main = l.Name & \"/\" & l.Version\n"
                  "End Function\n"),
              "Label1/8");
    EXPECT_EQ(Run("Function Main()\n On Error Resume Next\n Set l = New ZorvaLabel(\"L\")\n x = l.Nope\n"
                  " Main = Err.Number\nEnd Function\n"),
              "438");
}

TEST_F(ScriptTest, ASomExceptionBecomesAScriptError) {
    char expected[256] = {};
    LoadStringA(LoadExtension().language_module(), 13104, expected, sizeof expected);
    EXPECT_EQ(Run("Function Main()\n On Error Resume Next\n Set t = New TestRaiser\n t.Fail\n"
                  " Main = Err.Number & \"|\" & Err.Description\nEnd Function\n"),
              std::string("5|") + expected);
}

// What the end-to-end test's script does, without the program around it.
TEST_F(ScriptTest, ADialogsControlsInCollectionOrder) {
    EXPECT_EQ(Run("Function Main()\n Set d = New ZorvaDialog(\"Dialog1\")\n Set l1 = New ZorvaLabel(\"Label1\", d)\n"
                  " Set l2 = New ZorvaLabel(\"Label2\", d)\n Set l3 = New ZorvaLabel(\"Label3\", d)\n"
                  " l3.TabIndex = 1\n On Error Resume Next\n d.Width = 0\n e = Err.Number\n"
                  " l1.Font.Size = 200\n s = \"\"\n sep = \"\"\n For Each c In d.Controls\n s = s & sep & c.TabIndex\n"
                  " sep = \",\"\n Next\n Main = s & \"|\" & e & \"|\" & l1.Font.Size\nEnd Function\n"),
              "2,3,1|13019|128");
}

// A script names a control as a member of its dialog; the reference it
// keeps stays with that control when the next lookup names another.
TEST_F(ScriptTest, AControlIsANamedMemberOfItsDialog) {
    EXPECT_EQ(Run("Function Main()\n Set d = New ZorvaDialog(\"Dialog1\")\n Set a = New ZorvaLabel(\"Text1\", d)\n"
                  " Set b = New ZorvaLabel(\"Other\", d)\n d.Text1.Caption = \"first\"\n Set t = d.Text1\n"
                  " d.Other.Caption = \"second\"\n On Error Resume Next\n x = d.Nope\n e = Err.Number\n"
                  " Main = a.Caption & \"|\" & t.Caption & \"|\" & b.Caption & \"|\" & e\nEnd Function\n"),
              "first|first|second|438");
}

// The collection keeps its controls: labels made in a procedure whose
// variables are gone stay with their dialog until it goes.
TEST_F(ScriptTest, ControlsMadeInAProcedureStayWithTheirDialog) {
    EXPECT_EQ(Run("Sub AddLabels(d)\n Set a = New ZorvaLabel(\"Inner1\", d)\n Set b = New ZorvaLabel(\"Inner2\", d)\n"
                  "End Sub\nFunction Main()\n Set d = New ZorvaDialog(\"Dialog1\")\n AddLabels d\n s = \"\"\n"
                  " For Each c In d.Controls\n s = s & c.Name & \",\"\n Next\n Main = s & d.Count\nEnd Function\n"),
              "Inner1,Inner2,2");
}

TEST_F(ScriptTest, ForEachVisitsEveryItem) {
    EXPECT_EQ(Run("Function Main()\n Set c = New TestItems\n s = \"\"\n For Each x In c\n s = s & x & \",\"\n Next\n"
                  " Main = s\nEnd Function\n"),
              "10,20,30,");
}

TEST_F(ScriptTest, AClickRunsTheHandlerOfTheCreatingModule) {
    EXPECT_EQ(Run("Dim clicks\nSub Label1_Click()\n clicks = clicks + 1\nEnd Sub\n"
                  "Function Main()\n Set l = New ZorvaLabel(\"Label1\")\n l.DoClick\n l.DoClick\n"
                  " Main = clicks\nEnd Function\n"),
              "2");
    // The base listener's DblClick brings the object; the handler takes it.
    EXPECT_EQ(Run("Dim seen\nSub Label1_DblClick(o)\n seen = o.Name\nEnd Sub\n"
                  "Function Main()\n Set l = New ZorvaLabel(\"Label1\")\n l.DoClick\n l.DoDblClick\n"
                  " Main = seen\nEnd Function\n"),
              "Label1");
}

// A button's script hears Click through its button listeners only: the
// click source it inherits is not registered with.
TEST_F(ScriptTest, AButtonsClickRunsItsHandlerOnce) {
    EXPECT_EQ(Run("Dim clicks\nSub OK_Click()\n clicks = clicks + 1\nEnd Sub\n"
                  "Sub L_Click()\n clicks = clicks + 10\nEnd Sub\n"
                  "Function Main()\n Set b = New ZorvaCommandButton(\"OK\")\n Set l = New ZorvaLabel(\"L\")\n"
                  " Set p = New TestPoker\n b.ButtonClicked\n p.Poke b\n p.Poke l\n Main = clicks\nEnd Function\n"),
              "11");
}

// Item data from a script takes the value's own kind (True is the Integer
// -1); an index left out adds at the end.
TEST_F(ScriptTest, ItemDataAndIndexesFromAScript) {
    const std::string items = "Function Main()\n Set l = New ZorvaListBox(\"List1\")\n l.AddItem \"a\"\n"
                              " l.AddItem \"b\"\n l.AddItem \"c\", 0, 70000\n l.AddItem \"d\", , -2.5\n"
                              " l.SetItemData 2, True\n l.SetItemData 1, 12\n s = l.NewIndex & \":\"\n"
                              " For i = 0 To l.ListCount - 1\n l.ListIndex = i\n"
                              " s = s & l.Text & \"=\" & l.ItemDataSelected & \",\"\n Next\n";
    EXPECT_EQ(Run(items + " Main = s\nEnd Function\n"), "3:c=70000,a=12,b=-1,d=-3,");
    // A value no item data can be made of is the script's error (a control's errors reach it as 5).
    EXPECT_EQ(Run(items + " On Error Resume Next\n l.SetItemData 0, \"x\"\n Main = Err.Number\nEnd Function\n"), "5");
    EXPECT_EQ(
        Run("Function Main()\n Set c = New ZorvaComboBox(\"Combo1\")\n c.AddItem \"a\"\n c.AddItem \"b\"\n"
            " c.ItemDataSelected = 5.5\n c.ListIndex = 0\n Main = c.NewIndex & c.ItemDataSelected\nEnd Function\n"),
        "10");
}

} // namespace
} // namespace controls_test
