// Registration with the interpreter: the classes after one the interpreter
// refuses are not registered, and the host's start fails.
#include <gtest/gtest.h>

#include <string>

#include "kestrane/macro/scripthost/host_hooks.h"
#include "kestrane/macro/scripthost/scripthost.h"
#include "kestrane/macro/scripthost/tests/host_fixture.h"
#include "kestrane/scriptobj/script_classes.h"

namespace scripthost_test {
namespace {

class RegistrationTest : public ScriptHostTest {};

TEST_F(RegistrationTest, AFailedRegistrationStopsTheClassesAfterIt) {
    CopyModules();
    int count = 0;
    const ScriptClassRow *rows = ScriptClassRows(&count);
    // The third row's descriptor names another class: the interpreter
    // refuses it.
    static ZsClassDescriptor wrong;
    wrong = *rows[2].descriptor;
    wrong.numbers += 1;
    static ScriptClassRow table[4];
    for (int i = 0; i < 4; ++i)
        table[i] = rows[i];
    table[2].descriptor = &wrong;
    ScriptHooks().classes = table;
    ScriptHooks().classCount = 4;
    StartWith(true);
    EXPECT_FALSE(StartScriptHostInline());
    std::vector<std::string> lines = JournalLines();
    EXPECT_GE(FindLine(lines, std::string("interpreter class ") + rows[0].descriptor->name + " kestrane.exe"), 0);
    EXPECT_GE(FindLine(lines, std::string("interpreter class ") + rows[1].descriptor->name + " kestrane.exe"), 0);
    EXPECT_EQ(FindLine(lines, std::string("interpreter class ") + rows[3].descriptor->name + " kestrane.exe"), -1)
        << "nothing after the refused class";
}

} // namespace
} // namespace scripthost_test
