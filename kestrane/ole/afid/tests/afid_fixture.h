// The fixture of the tests that use the test component: "AFIDTEST.DLL" in
// the program directory with its shared state at hand, a session of the
// test host, and classes added by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "kestrane/ole/afid/afid_api.h"
#include "kestrane/ole/afid/tests/afid_test_host.h"
#include "kestrane/ole/afid/tests/testcomp/testcomp.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"

namespace afidtest {

class ComponentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char *file : {"afidtest.so", "afidfull.so", "afidnocl.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(file));
        comp = Shared("AFIDTEST.DLL", &module_);
        full = Shared("AFIDFULL.DLL", &full_module_);
        ASSERT_NE(comp, nullptr);
        ASSERT_NE(full, nullptr);
        session = host.CreateSession();
        ASSERT_NE(session, nullptr);
    }
    void TearDown() override {
        AFIDDestroySession(session);
        FreeLibrary(module_);
        FreeLibrary(full_module_);
    }

    // The component's shared state, cleared; class property 5 answered 1
    // (capability bit 3: new instances).
    TestCompShared *Shared(const char *name, HMODULE *module) {
        *module = LoadLibraryA(name);
        auto fn =
            *module ? reinterpret_cast<TestCompSharedFn>(GetProcAddress(*module, "TestCompSharedState")) : nullptr;
        TestCompShared *state = fn ? fn() : nullptr;
        if (state) {
            std::memset(state, 0, sizeof *state);
            SetClassProperty(state, 5, 1);
        }
        return state;
    }
    static void SetClassProperty(TestCompShared *state, uint16_t id, intptr_t value) {
        state->class_ids[state->class_count] = id;
        state->class_values[state->class_count] = value;
        state->class_count += 1;
    }

    // A class record of the session, its capabilities asked of the library.
    AfidComponentClass *AddClass(const char *name, const char *library = "AFIDTEST.DLL",
                                 const char *data_format = "Test Data", const char *context = "Test Context") {
        AfidComponentClass *record = new AfidComponentClass(session);
        record->name.Assign(name);
        record->library_name.Assign(library);
        record->data_formats.Assign(data_format);
        record->context_format.Assign(context);
        record->clipboard_formats.Assign("");
        AfidGuarded([&] { record->QueryCapabilities(); });
        session->AddClass(record);
        return record;
    }

    // Sets the test component's data text (its data version goes up).
    void SetText(AfidInstance *instance, const char *text) {
        AfidPropertyEntry list[2] = {{TESTCOMP_PROP_TEXT, 0, 0, 0, reinterpret_cast<intptr_t>(text)}, {}};
        ASSERT_EQ(AFIDInstancePropertySet(instance, list), AFID_ANSWERED);
    }

    TestHost host;
    AfidSession *session = nullptr;
    TestCompShared *comp = nullptr;
    TestCompShared *full = nullptr;

  private:
    HMODULE module_{};
    HMODULE full_module_{};
};

} // namespace afidtest
