#include <gtest/gtest.h>

#include <cstring>

#include "platform/fw/collections.h"
#include "platform/fw/exception.h"
#include "platform/fw/object.h"
#include "platform/fw/string.h"

namespace {

class TestShape : public FwObject {
    FW_DECLARE_RUNTIME_CLASS(TestShape)
};
class TestCircle : public TestShape {
    FW_DECLARE_RUNTIME_CLASS(TestCircle)
  public:
    int radius = 7;
};

} // namespace

FW_IMPLEMENT_RUNTIME_CLASS(TestShape, FwObject, 1, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(TestCircle, TestShape, 2, FW_CREATABLE(TestCircle))

TEST(FwObject, RuntimeClassRecordsAnswerKindAndCreate) {
    const FwRuntimeClass *circle = FwRuntimeClass::FromName("TestCircle");
    ASSERT_EQ(circle, FW_RUNTIME_CLASS(TestCircle));
    EXPECT_EQ(circle->objectSize, static_cast<int32_t>(sizeof(TestCircle)));
    EXPECT_EQ(circle->schema, 2u);
    EXPECT_EQ(FwRuntimeClass::FromName("Nope"), nullptr);

    FwObject *made = circle->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(FW_RUNTIME_CLASS(TestShape)));
    EXPECT_TRUE(made->IsKindOf(&FwObject::classFwObject));
    EXPECT_FALSE(made->IsKindOf(FW_RUNTIME_CLASS(FwException)));
    EXPECT_EQ(static_cast<TestCircle *>(made)->radius, 7);
    FwDeleteObject(made);
    EXPECT_EQ(FW_RUNTIME_CLASS(TestShape)->CreateObject(), nullptr);
}

TEST(FwString, EditsStayWithinTheText) {
    FwString s("Hello");
    s += ' ';
    s += "World";
    EXPECT_TRUE(s == "Hello World");
    EXPECT_TRUE(s.Left(5) == "Hello");
    EXPECT_TRUE(s.Mid(6) == "World");
    EXPECT_TRUE(s.Mid(6, 2) == "Wo");
    EXPECT_TRUE(s.Mid(50) == "");
    EXPECT_TRUE(s.Left(-1) == "");
    EXPECT_EQ(s.Find("World"), 6);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.Find("o", 99), -1);
    EXPECT_TRUE(FwString('-', 3) == "---");
    EXPECT_TRUE(FwString('-', -2) == "");

    char *buf = s.GetBuffer(40);
    std::strcpy(buf, "ab");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 2);
    s = s.c_str(); // self-assignment from its own text
    EXPECT_TRUE(s == "ab");

    FwString t("  x  ");
    t.TrimLeft();
    t.TrimRight();
    EXPECT_TRUE(t == "x");
    EXPECT_FALSE(t.LoadStringId(4711)); // no such string: unchanged
    EXPECT_TRUE(t == "x");
}

TEST(FwCollections, ArraysMapsAndLists) {
    FwDWordArray a;
    a.SetAtGrow(3, 9);
    EXPECT_EQ(a.GetSize(), 4);
    EXPECT_EQ(a.GetAt(3), 9u);
    EXPECT_EQ(a.GetAt(10), 0u);
    a.SetAt(10, 1); // outside: ignored
    EXPECT_EQ(a.GetSize(), 4);
    a.RemoveAt(0, 100);
    EXPECT_EQ(a.GetSize(), 0);

    FwMapStringToPtr m(32);
    int x = 0;
    m.SetAt("KEY", &x);
    void *p = nullptr;
    EXPECT_TRUE(m.Lookup("KEY", p));
    EXPECT_EQ(p, &x);
    EXPECT_FALSE(m.Lookup("key", p));
    EXPECT_TRUE(m.RemoveKey("KEY"));
    EXPECT_EQ(m.GetCount(), 0);

    FwPtrList l;
    l.AddTail(&x);
    EXPECT_TRUE(l.Remove(&x));
    EXPECT_EQ(l.RemoveHead(), nullptr);
}

TEST(FwException, KindsAreCaughtAsTheBase) {
    try {
        FwThrowResourceException();
    } catch (const FwException &e) {
        EXPECT_TRUE(e.IsKindOf(FW_RUNTIME_CLASS(FwResourceException)));
        EXPECT_STREQ(e.What(), "resource not found");
    }
    EXPECT_THROW(FwThrowMemoryException(), FwMemoryException);
    EXPECT_THROW(FwThrowGenericException(), FwException);
}

TEST(FwException, CausesTravelWithTheException) {
    struct Case {
        void (*raise)();
        const FwRuntimeClass *kind;
        int32_t cause;
    };
    const Case cases[] = {
        {[] { FwThrowUserException(); }, FW_RUNTIME_CLASS(FwUserException), FW_CAUSE_REFUSED},
        {[] { FwThrowUserException(77); }, FW_RUNTIME_CLASS(FwUserException), 77},
        {[] { FwThrowGenericException(FW_CAUSE_BAD_ARGUMENT); }, FW_RUNTIME_CLASS(FwGenericException),
         FW_CAUSE_BAD_ARGUMENT},
        {[] { FwThrowResourceException(); }, FW_RUNTIME_CLASS(FwResourceException), FW_CAUSE_NOT_FOUND},
        {[] { FwThrowMemoryException(); }, FW_RUNTIME_CLASS(FwMemoryException), FW_CAUSE_NO_MEMORY},
    };
    for (const Case &c : cases) {
        try {
            c.raise();
            ADD_FAILURE() << "nothing thrown";
        } catch (const FwException &e) {
            EXPECT_EQ(e.GetRuntimeClass(), c.kind);
            EXPECT_EQ(e.GetCause(), c.cause);
            // A refusal is not a failure of another kind.
            EXPECT_EQ(e.IsKindOf(FW_RUNTIME_CLASS(FwUserException)), c.kind == FW_RUNTIME_CLASS(FwUserException));
        }
    }
}

TEST(FwObject, FrameworkSlotsAnswerForEveryClass) {
    TestCircle circle;
    EXPECT_TRUE(circle.IsStorable()); // schema 2
    FwUserException refusal;
    EXPECT_FALSE(refusal.IsStorable()); // schema 0xFFFF
    FwString text;
    const FwObject &base = circle;
    base.DescribeTo(text);
    EXPECT_EQ(text.Find("TestCircle at "), 0);
    base.CheckValid();
}

TEST(FwCollections, GrowthStepsAndBlockSizes) {
    FwPtrArray a;
    a.SetSize(0, 5);
    EXPECT_EQ(a.GetGrowBy(), 5);
    int x = 0;
    for (int i = 0; i < 6; ++i)
        a.Add(&x);
    EXPECT_EQ(a.GetSize(), 6);
    EXPECT_EQ(a.GetCapacity(), 10); // two steps of 5
    a.InsertAt(0, nullptr);
    EXPECT_EQ(a.GetAt(0), nullptr);
    EXPECT_EQ(a.GetAt(1), &x);
    a.SetSize(3);
    EXPECT_EQ(a.GetGrowBy(), 5); // kept when not given
    EXPECT_EQ(a.GetSize(), 3);

    FwWordArray words;
    words.SetSize(2, 5);
    words.SetAt(1, 0xBEEF);
    EXPECT_EQ(words.GetAt(1), 0xBEEF);
    EXPECT_EQ(words.GetAt(0), 0);

    FwMapWordToWord commands(10);
    EXPECT_EQ(commands.GetBlockSize(), 10);
    commands.SetAt(871, 4321);
    uint16_t id = 0;
    EXPECT_TRUE(commands.Lookup(871, id));
    EXPECT_EQ(id, 4321);
    EXPECT_FALSE(commands.Lookup(870, id));

    FwMapWordToOb objects;
    TestCircle circle;
    objects.SetAt(3, &circle);
    FwObject *found = nullptr;
    EXPECT_TRUE(objects.Lookup(3, found));
    EXPECT_EQ(found, &circle);

    FwObList list(10);
    EXPECT_EQ(list.GetBlockSize(), 10);
    EXPECT_EQ(FwObList(0).GetBlockSize(), 10); // a useless size falls back to the default
    list.AddTail(&circle);
    list.AddHead(nullptr);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), &circle);
    EXPECT_TRUE(list.Contains(&circle));
    EXPECT_EQ(list.RemoveTail(), &circle);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(FwCollections, EachKindIsAFrameworkClassOfItsOwn) {
    struct Case {
        const char *name;
    };
    for (const char *name :
         {"FwPtrArray", "FwObArray", "FwWordArray", "FwDWordArray", "FwStringArray", "FwMapStringToPtr",
          "FwMapPtrToPtr", "FwMapWordToOb", "FwMapWordToWord", "FwPtrList", "FwObList"}) {
        const FwRuntimeClass *cls = FwRuntimeClass::FromName(name);
        ASSERT_NE(cls, nullptr) << name;
        FwObject *made = cls->CreateObject();
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->GetRuntimeClass(), cls);
        EXPECT_EQ(cls->base, &FwObject::classFwObject);
        delete made;
    }
    // A program class derived from the object array answers its own kind
    // and the array's.
    FwObArray macros;
    EXPECT_TRUE(macros.IsKindOf(FW_RUNTIME_CLASS(FwObArray)));
    EXPECT_FALSE(macros.IsKindOf(FW_RUNTIME_CLASS(FwPtrArray)));
}

TEST(FwString, ComparisonsFollowTheSystemCollation) {
    FwString a("apple");
    EXPECT_LT(a.Compare("banana"), 0);
    EXPECT_NE(a.Compare("Apple"), 0); // case still tells them apart
    EXPECT_EQ(a.CompareNoCase("APPLE"), 0);
    EXPECT_GT(a.Compare(nullptr), 0);
    EXPECT_EQ(FwString().Compare(""), 0);
}
