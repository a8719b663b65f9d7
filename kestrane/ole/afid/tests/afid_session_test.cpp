// Sessions: the shared error context, memory services, the service table,
// session properties, destruction order and the class queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/tests/afid_fixture.h"

namespace afidtest {
namespace {

std::vector<std::string> g_deleted_classes;

struct LoggedClass : AfidComponentClass {
    using AfidComponentClass::AfidComponentClass;
    ~LoggedClass() override { g_deleted_classes.push_back(name.c_str()); }
};

TEST(AfidSession, SessionsShareOneErrorContext) {
    TestHost host;
    AfidSession *first = host.CreateSession();
    AfidSession *second = host.CreateSession();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(AfidContext(), nullptr);
    EXPECT_EQ(AfidContext()->references, 2u);
    AFIDDestroySession(first);
    ASSERT_NE(AfidContext(), nullptr);
    EXPECT_EQ(AfidContext()->references, 1u);
    AFIDDestroySession(second);
    EXPECT_EQ(AfidContext(), nullptr);

    host.answer_probe = false;
    EXPECT_EQ(host.CreateSession(), nullptr);
    EXPECT_EQ(AfidContext(), nullptr);
}

TEST(AfidSession, HostMemoryServicesAreUsedOnlyWhenAllSixAreGiven) {
    for (bool leave_one : {false, true}) {
        TestHost host;
        host.own_memory = true;
        host.leave_one_memory_service = leave_one;
        AfidSession *session = host.CreateSession();
        ASSERT_NE(session, nullptr);
        {
            AfidContextData data(session);
            data.SetData("abc", 4);
            EXPECT_STREQ(static_cast<const char *>(data.data()), "abc");
        }
        EXPECT_EQ(host.host_allocations, leave_one ? 0 : 1) << leave_one;
        AFIDDestroySession(session);
    }
}

TEST(AfidSession, ServiceTableFillsTheFrameworksOwnOverTheHosts) {
    TestHost host;
    AfidSession *session = host.CreateSession();
    ASSERT_NE(session, nullptr);
    const uint32_t ids[] = {1, 7, 13, 0};
    AfidServiceFn reply[3] = {};
    EXPECT_EQ(session->InstanceRequest(nullptr, AM_GETSERVICES, reinterpret_cast<intptr_t>(ids),
                                       reinterpret_cast<intptr_t>(reply)),
              1);
    EXPECT_EQ(reply[0], AfidStreamService(1));
    EXPECT_EQ(reply[1], reinterpret_cast<AfidServiceFn>(session->memory().allocate));
    EXPECT_NE(reply[2], nullptr); // the host's own entry stays
    EXPECT_NE(reply[2], AfidStreamService(1));

    // The creation data request is the framework's; unanswered requests 0.
    intptr_t block = 5, length = 5;
    EXPECT_EQ(session->InstanceRequest(nullptr, AM_GET_CREATE_DATA, reinterpret_cast<intptr_t>(&block),
                                       reinterpret_cast<intptr_t>(&length)),
              1);
    EXPECT_EQ(block, 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(host.count(AM_GET_CREATE_DATA), 0);
    host.answer_services = false;
    EXPECT_EQ(session->InstanceRequest(nullptr, AM_GETSERVICES, reinterpret_cast<intptr_t>(ids),
                                       reinterpret_cast<intptr_t>(reply)),
              0);
    AFIDDestroySession(session);
}

TEST(AfidSession, SessionProperties) {
    TestHost host;
    AfidSession *session = host.CreateSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(AFIDSetSessionLongProperty(session, AFID_SESSION_PROP_BLOCK_SIZE, 24), AFID_ANSWERED);
    EXPECT_EQ(session->block_size(), 24u);
    EXPECT_EQ(AFIDSetSessionLongProperty(session, 99, 7), AFID_NOT_KNOWN);
    EXPECT_EQ(session->block_size(), 24u);
    AFIDDestroySession(session);
}

using AfidSessionWithComponent = ComponentTest;

TEST_F(AfidSessionWithComponent, DestroyDeletesInstancesLastUsedFirstThenClassesInOrder) {
    g_deleted_classes.clear();
    for (const char *name : {"First", "Second"}) {
        LoggedClass *record = new LoggedClass(session);
        record->name.Assign(name);
        record->library_name.Assign("AFIDTEST.DLL");
        record->capabilities = AFID_CAP_CREATE_NEW;
        session->AddClass(record);
    }
    AfidComponentClass *record = session->NextClass(nullptr);
    for (const char *text : {"A", "B", "C"}) {
        AfidInstance *instance = AFIDCreateNew(session, record);
        ASSERT_EQ(AFIDActivate(instance), 1);
        SetText(instance, text);
    }
    AFIDDestroySession(session);
    session = host.CreateSession(); // for TearDown
    EXPECT_STREQ(comp->destroyed, "CBA");
    EXPECT_EQ(g_deleted_classes, (std::vector<std::string>{"First", "Second"}));
}

TEST_F(AfidSessionWithComponent, ClassQueries) {
    AddClass("One", "AFIDTEST.DLL", "Shared Data,Other", "Ctx One");
    AddClass("Two", "AFIDTEST.DLL", "shared data", "Ctx Two");
    AddClass("Three", "AFIDTEST.DLL", "Shared Data", "Shared Data");
    EXPECT_EQ(AFIDGetClassWithName(session, "two"), session->ClassWithContextFormat("CTX TWO"));
    // With a preferred context format the last class that has it wins...
    EXPECT_STREQ(session->ClassForDataFormat("Shared Data", "Ctx Two", 1)->name.c_str(), "Two");
    // ... none has it: the first qualifying class.
    EXPECT_STREQ(session->ClassForDataFormat("Shared Data", "Ctx None", 1)->name.c_str(), "One");
    // Without one: the last whose context format is one of its data formats.
    EXPECT_STREQ(session->ClassForDataFormat("Shared Data", nullptr, 1)->name.c_str(), "Three");
    EXPECT_FALSE(AfidGuarded([&] { session->ClassForDataFormat("Shared Data", nullptr, 2); }));
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_NO_CLASS);
    char name[32] = {};
    EXPECT_EQ(AFIDClassName(session->NextClass(nullptr), name), 1);
    EXPECT_STREQ(name, "One");
}

} // namespace
} // namespace afidtest
