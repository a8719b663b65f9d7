// The kernel: classes built once, methods through parents, packed argument
// lists, exceptions in environments, the valid-object test.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/som/som.h"

namespace {

int g_inits = 0;
int g_calls = 0;
std::string g_seen;

void CountInit(SOMClass *) { ++g_inits; }

class Thing : public SOMObject {
  public:
    int value = 7;
};
SOMObject *NewThing() { return new Thing; }

void Hello(SOMObject *self, Environment *, SomArgReader &args, void *result) {
    ++g_calls;
    int16_t s = args.Short();
    uint8_t b = args.Boolean();
    double d = args.Double();
    g_seen = std::to_string(s) + "/" + std::to_string(b) + "/" + std::to_string(d);
    *static_cast<int32_t *>(result) = static_cast<Thing *>(self)->value;
}

SOMClass *Parent(const char *name, const char *method) {
    SomClassSpec spec{name, 1, 0, {SOMObjectClass()}, nullptr, &NewThing, nullptr};
    SOMClass *c = somBuildClass(spec);
    if (method)
        c->AddMethod(method, &Hello, TC_long_rec, {TC_short_rec, TC_boolean_rec, TC_double_rec});
    return c;
}

TEST(SomClasses, AClassIsBuiltOnceAndItsInitRunsOnce) {
    SomClassSpec spec{"SomTestOnce", 1, 4, {SOMObjectClass()}, nullptr, &NewThing, &CountInit};
    SOMClass *a = somBuildClass(spec);
    spec.major = 9;
    SOMClass *b = somBuildClass(spec);
    EXPECT_EQ(a, b);
    EXPECT_EQ(g_inits, 1);
    EXPECT_EQ(a->major(), 1);
    EXPECT_EQ(somFindClass("SOMTESTONCE"), a);
    SOMObject *o = somNewObject(a);
    int32_t major = 0, minor = 0;
    somGetVersionNumbers(o, &major, &minor);
    EXPECT_EQ((major << 16) | minor, 65540);
    somFree(o);
}

TEST(SomClasses, AMethodIsFoundThroughTheSecondParentInAnyCase) {
    SOMClass *first = Parent("SomTestFirst", nullptr);
    SOMClass *second = Parent("SomTestSecond", "Greet");
    SomClassSpec spec{"SomTestChild", 1, 0, {first, second}, nullptr, nullptr, nullptr};
    SOMClass *child = somBuildClass(spec);
    // A method only the child has, which its parents do not declare.
    child->AddMethod("ownOnly", &Hello, TC_long_rec, {});
    EXPECT_TRUE(child->DerivesFrom(second));
    ASSERT_NE(child->FindMethod("gREET"), nullptr);
    EXPECT_EQ(child->FindMethod("greet"), second->FindMethod("Greet"));
    EXPECT_EQ(first->FindMethod("OWNONLY"), nullptr);
    EXPECT_EQ(child->FindMethod("Missing"), nullptr);

    SOMObject *o = somNewObject(child);
    ASSERT_NE(o, nullptr);
    Environment *ev = SOM_CreateLocalEnvironment();
    SomArgWriter args;
    args.AppendTargetAndEnvironment(o, ev);
    int16_t s = -3;
    uint8_t b = 1;
    double d = 2.5;
    args.Append(tk_short, &s);
    args.Append(tk_boolean, &b);
    args.Append(tk_double, &d);
    int32_t result = 0;
    EXPECT_TRUE(somDispatch(o, somIdFromString("GREET"), &result, args.data(), args.size()));
    EXPECT_EQ(result, 7);
    EXPECT_EQ(g_seen, "-3/1/2.500000");
    EXPECT_FALSE(somDispatch(o, somIdFromString("Nothing"), &result, args.data(), args.size()));
    SOM_DestroyLocalEnvironment(ev);
    somFree(o);
}

TEST(SomArguments, ShortBooleanDoublePackSixteenBytes) {
    SomArgWriter args;
    int16_t s = 1;
    uint8_t b = 1;
    double d = 1.0;
    args.Append(tk_short, &s);
    args.Append(tk_boolean, &b);
    args.Append(tk_double, &d);
    EXPECT_EQ(args.size(), 16u);
    EXPECT_EQ(somArgSize(tk_float), 4u);
    EXPECT_EQ(somArgSize(tk_enum), 4u);
    // A reader that runs out gives zeros and says so.
    SomArgReader r(args.data(), 4);
    r.Short();
    EXPECT_EQ(r.Double(), 0.0);
    EXPECT_TRUE(r.Short_());
}

TEST(SomEnvironment, AnExceptionIsSetReadAndFreed) {
    Environment *ev = SOM_CreateLocalEnvironment();
    EXPECT_STREQ(somExceptionId(ev), "");
    auto *param = static_cast<int32_t *>(SOMMalloc(sizeof(int32_t)));
    *param = 504;
    std::string name = "Out of range";
    somSetException(ev, USER_EXCEPTION, name.c_str(), param);
    name = "changed"; // the environment keeps its own copy
    EXPECT_EQ(ev->major, USER_EXCEPTION);
    EXPECT_STREQ(somExceptionId(ev), "Out of range");
    EXPECT_EQ(*static_cast<int32_t *>(somExceptionValue(ev)), 504);
    EXPECT_EQ(somEnvironmentFromHandle(ev->handle), ev);
    somExceptionFree(ev);
    EXPECT_EQ(ev->major, NO_EXCEPTION);
    EXPECT_EQ(somExceptionValue(ev), nullptr);
    SOM_DestroyLocalEnvironment(ev);
    EXPECT_NE(somGetGlobalEnvironment(), nullptr);
    SOM_DestroyLocalEnvironment(somGetGlobalEnvironment()); // refused
    EXPECT_NE(somGetGlobalEnvironment()->handle, 0u);
}

TEST(SomObjects, AFreedObjectFailsTheValidObjectTest) {
    SOMClass *c = Parent("SomTestFreed", nullptr);
    SOMObject *o = somNewObject(c);
    uint32_t handle = o->somHandle();
    EXPECT_TRUE(somIsObj(o));
    EXPECT_EQ(somObjectFromHandle(handle), o);
    EXPECT_TRUE(somIsA(o, SOMObjectClass()));
    somFree(o);
    EXPECT_FALSE(somIsObj(o));
    EXPECT_EQ(somObjectFromHandle(handle), nullptr);
    EXPECT_FALSE(somIsObj(nullptr));
    int local = 0;
    EXPECT_FALSE(somIsObj(&local));
}

TEST(SomTrace, PrintGoesToTheSink) {
    std::string got;
    somSetTraceSink([](const char *line, void *c) { *static_cast<std::string *>(c) += line; }, &got);
    somPrintf("In %s\n", "Click");
    somSetTraceSink(nullptr, nullptr);
    EXPECT_EQ(got, "In Click\n");
}

} // namespace
