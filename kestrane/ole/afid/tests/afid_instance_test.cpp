// Instances: pending resolution and error reporting, activation, the
// framework's own properties, sizes and re-entered activation.
#include <gtest/gtest.h>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/tests/afid_fixture.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"

namespace afidtest {
namespace {

using AfidInstances = ComponentTest;

std::vector<uint32_t> ReportRequests(const TestHost &host) {
    std::vector<uint32_t> codes;
    for (const Request &r : host.requests)
        if (r.code == AM_REPORT_ERROR_GET_REAL_INST || r.code == AM_REPORT_ERROR_ACTIVATE) {
            codes.push_back(r.code);
            EXPECT_EQ(r.first, AFID_ERR_GENERAL);
        }
    return codes;
}

TEST_F(AfidInstances, ClassWithoutCreateCapabilityFailsAtFirstUseAndReportsOnce) {
    comp->class_count = 0; // no capability bit 3
    AfidComponentClass *record = AddClass("Test");
    for (intptr_t answer : {0, 1}) {
        host.requests.clear();
        host.report_get_real = answer;
        AfidInstance *instance = AFIDCreateNew(session, record);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(AFIDActivate(instance), 0);
        if (answer == 0)
            EXPECT_EQ(ReportRequests(host),
                      (std::vector<uint32_t>{AM_REPORT_ERROR_GET_REAL_INST, AM_REPORT_ERROR_ACTIVATE}));
        else
            EXPECT_EQ(ReportRequests(host), std::vector<uint32_t>{AM_REPORT_ERROR_GET_REAL_INST});
        if (answer == 1) {
            host.requests.clear();
            EXPECT_EQ(AFIDActivate(instance), 0);
            EXPECT_TRUE(host.requests.empty());
        }
        AFIDDestroyInstance(instance);
    }
    EXPECT_EQ(comp->creates, 0);
}

TEST_F(AfidInstances, FrameworkPropertiesOfAPendingInstance) {
    AfidInstance *instance = AFIDCreateNew(session, AddClass("Test"));
    const AfidRect placement = {10, 200, 110, 20};
    AfidPropertyEntry set[2] = {{AFID_PROP_PLACEMENT, 0, 0, 0, reinterpret_cast<intptr_t>(&placement)}, {}};
    EXPECT_EQ(AFIDInstancePropertySet(instance, set), AFID_ANSWERED);
    AfidRect read = {};
    EXPECT_EQ(AFIDGetInstancePointerProperty(instance, AFID_PROP_PLACEMENT, &read), AFID_ANSWERED);
    EXPECT_EQ(std::memcmp(&read, &placement, sizeof read), 0);

    const AfidRect extent = {10, 50, 110, 20};
    EXPECT_EQ(AFIDSetInstanceLongProperty(instance, AFID_PROP_EXTENT, reinterpret_cast<intptr_t>(&extent)),
              AFID_ANSWERED);
    EXPECT_EQ(AFIDGetInstancePointerProperty(instance, AFID_PROP_EXTENT, &read), AFID_ANSWERED);
    EXPECT_EQ(read.left, 0);
    EXPECT_EQ(read.bottom, 30);
    EXPECT_EQ(read.right, 100);
    EXPECT_EQ(read.top, 0);

    EXPECT_EQ(AFIDSetInstanceLongProperty(instance, AFID_PROP_UNIT_X, 254), AFID_ANSWERED);
    EXPECT_EQ(AFIDGetInstanceLongProperty(instance, AFID_PROP_UNIT_X), 254);
    EXPECT_EQ(AFIDSetInstanceLongProperty(instance, AFID_PROP_WINDOW, 77), AFID_ANSWERED);
    EXPECT_EQ(AFIDGetInstanceLongProperty(instance, AFID_PROP_WINDOW), 77);
    EXPECT_EQ(AFIDGetInstanceLongProperty(instance, AFID_PROP_STATE_23), 1); // kept while not activated
    const char name[] = "Sales";
    EXPECT_EQ(AFIDSetInstanceLongProperty(instance, AFID_PROP_NAME, reinterpret_cast<intptr_t>(name)), AFID_ANSWERED);
    char buffer[16] = {};
    AFIDGetInstancePointerProperty(instance, AFID_PROP_NAME, buffer);
    EXPECT_STREQ(buffer, "Sales");
    EXPECT_TRUE(instance->pending());
    EXPECT_EQ(comp->creates, 0);

    // A property the framework leaves goes to the component, activating it.
    EXPECT_EQ(AFIDGetInstanceLongProperty(instance, TESTCOMP_PROP_ANSWERS), 4242);
    EXPECT_EQ(AFIDGetInstanceLongProperty(instance, 0x7005), -1);
    EXPECT_EQ(comp->activates, 1);
    EXPECT_FALSE(instance->pending());

    // A mixed list: the framework's entries and the component's.
    AfidPropertyEntry mixed[3] = {{AFID_PROP_UNIT_X, 0, 0, 0, 0}, {0x7005, 0, 0, 0, 0}, {}};
    EXPECT_EQ(AFIDInstanceProperty(instance, mixed), AFID_NOT_KNOWN);
    EXPECT_EQ(mixed[0].value, 254);
}

TEST_F(AfidInstances, SizeFallsBackTo4320) {
    AfidInstance *instance = AFIDCreateNew(session, AddClass("Test"));
    comp->size_rect = {10, 500, 310, 100};
    int32_t width = 0, height = 0;
    EXPECT_EQ(AFIDSize(instance, &width, &height), 1);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 400);
    // A size once given stays the answer; without one the fallback.
    comp->size_result = 2;
    EXPECT_EQ(AFIDSize(instance, &width, &height), 1);
    EXPECT_EQ(width, 300);
    AfidInstance *fresh = AFIDCreateNew(session, AddClass("Test2"));
    EXPECT_EQ(AFIDSize(fresh, &width, &height), 0);
    EXPECT_EQ(width, 4320);
    EXPECT_EQ(height, 4320);
}

AfidInstance *g_reentered = nullptr;
int32_t g_inner_result = -1;
int32_t g_inner_error = 0;

intptr_t ReenterActivation(TestHost *, AfidInstance *, uint32_t code, intptr_t, intptr_t) {
    if (code == 0x7100 && g_reentered) {
        g_inner_result = AFIDActivate(g_reentered);
        g_inner_error = AfidCurrentError();
    }
    return 0;
}

TEST_F(AfidInstances, ReenteredActivationFailsWith14) {
    AfidInstance *instance = AFIDCreateNew(session, AddClass("Test"));
    g_reentered = instance;
    host.other = &ReenterActivation;
    comp->activate_request = 0x7100;
    EXPECT_EQ(AFIDActivate(instance), 1);
    EXPECT_EQ(g_inner_result, 0);
    EXPECT_EQ(g_inner_error, AFID_ERR_REENTERED);
    g_reentered = nullptr;
}

TEST_F(AfidInstances, TerminateKeepsDataAndPropertiesAndDestroyShutsDown) {
    AfidInstance *instance = AFIDCreateNew(session, AddClass("Test"));
    ASSERT_EQ(AFIDOpen(instance, 0, 0), 1);
    SetText(instance, "kept");
    EXPECT_EQ(AFIDGetDataChangedState(instance), 2);
    EXPECT_EQ(AFIDTerminate(instance), 1);
    EXPECT_EQ(comp->closes, 1);
    EXPECT_EQ(comp->terminates, 1);
    EXPECT_EQ(comp->duplicates, 1);                  // the data kept in a temporary file
    EXPECT_EQ(AFIDGetDataChangedState(instance), 2); // the kept answer
    EXPECT_EQ(AFIDDestroyInstance(instance), 1);
    EXPECT_EQ(comp->destroys, 1);
    EXPECT_EQ(comp->terminates, 1);
}

TEST_F(AfidInstances, ProbableClassAndHostBlock) {
    AFIDSetSessionLongProperty(session, AFID_SESSION_PROP_BLOCK_SIZE, 32);
    AfidComponentClass *record = AddClass("Test");
    AfidInstance *instance = AFIDCreateNew(session, record);
    EXPECT_EQ(AFIDInstanceGetProbableClass(instance), record);
    EXPECT_NE(AFIDExtraLock(instance), nullptr);
    EXPECT_EQ(AFIDInstanceGetClass(instance), record);
    EXPECT_EQ(comp->activates, 1);
}

TEST_F(AfidInstances, ClipboardFindsTheFirstClassWithAFormatOnIt) {
    AddClass("Plain");
    AfidComponentClass *clip_class = AddClass("Clip");
    clip_class->clipboard_formats.Assign("Clip A,Clip B");
    char name[AFID_FORMAT_NAME_BYTES] = {};
    EXPECT_EQ(AFIDIsClipAvailable(session, name), 0);
    AfidInstance *none = AFIDCreateFromClipboard(session, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(AFIDActivate(none), 0);
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_NO_CLASS);

    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    ASSERT_NE(SetClipboardData(RegisterClipboardFormatA("Clip B"), block), HANDLE());
    CloseClipboard();
    EXPECT_EQ(AFIDIsClipAvailable(session, name), 1);
    EXPECT_STREQ(name, "Clip B");
    AfidInstance *instance = AFIDCreateFromClipboard(session, "clip b");
    ASSERT_EQ(AFIDActivate(instance), 1);
    EXPECT_EQ(AFIDInstanceGetClass(instance), clip_class);
    EXPECT_EQ(comp->last_activate_kind, 2); // from the clipboard
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    CloseClipboard();
}

TEST_F(AfidInstances, ClassGeneralPurposeNeedsItsEntry) {
    intptr_t result = -1;
    EXPECT_EQ(AFIDClassGenPurpose(AddClass("Test"), 40, 0, 0, 0, 0, 0, 0, &result), 0);
    EXPECT_EQ(AfidCurrentError(), 18);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(AFIDClassGenPurpose(AddClass("Full", "AFIDFULL.DLL"), 40, 0, 0, 0, 0, 0, 0, &result), 1);
}

TEST(AfidApi, NullHandlesAnswerTheirFailureValues) {
    AfidInstance *none = nullptr;
    int32_t width = 0, height = 0, error = 0;
    EXPECT_EQ(AFIDActivate(none), 0);
    EXPECT_EQ(AFIDGetInstanceLongProperty(none, AFID_PROP_WINDOW), -1);
    EXPECT_EQ(AFIDGetDataChangedState(none), -1);
    EXPECT_EQ(AFIDSize(none, &width, &height), 0);
    EXPECT_EQ(width, 4320);
    EXPECT_EQ(AFIDClone(&error, none), nullptr);
    EXPECT_EQ(error, AFID_ERR_GENERAL);
    EXPECT_EQ(AFIDDestroyInstance(none), 1);
    EXPECT_EQ(AFIDCreateNew(nullptr, nullptr), nullptr);
    EXPECT_EQ(AFIDIsClipFormat(nullptr, "x"), 0);
    EXPECT_EQ(AFIDDestroySession(nullptr), 1);
}

} // namespace
} // namespace afidtest
