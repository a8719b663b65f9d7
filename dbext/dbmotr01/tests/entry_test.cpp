// The module's entry and message procedure, and a start without its message
// module.
#include "dbext/dbmotr01/tests/dbmotr01_fixture.h"

#include "dbmotr01/result_set_access.h"
#include "platform/kernel/module.h"
#include "platform/testkit/user_kit.h"

namespace dbmotr_test {
namespace {

TEST_F(DbClassesTest, TheMessageProcedureAnswersAsItsCallersExpect) {
    HMODULE module = LoadLibraryA("dbmotr01.zsx");
    ASSERT_TRUE(module);
    auto entry = reinterpret_cast<ZsxEntryPointFn>(GetProcAddress(module, "ZsxEntryPoint"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(reinterpret_cast<ZsxEntryPointFn>(GetProcAddress(module, MAKEINTRESOURCEA(1))), entry);
    ZsxEntryRecord record{12, 0, nullptr};
    ASSERT_EQ(entry(&record), &record);
    EXPECT_EQ(record.version, ZSX_VERSION_1);
    ASSERT_NE(record.proc, nullptr);
    struct {
        uint32_t message;
        intptr_t p1;
        int32_t answer;
    } cases[] = {{0, 8, 1}, {0, 7, 0}, {4, 0, 1}, {5, 0, 1}, {6, 0, -1}, {99, 0, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(record.proc(c.message, c.p1, 0), c.answer) << c.message << " " << c.p1;
    ZsxEntryRecord asked{12, 0, nullptr};
    EXPECT_EQ(record.proc(ZSX_MSG_VERSION, reinterpret_cast<intptr_t>(&asked), 0), 0);
    EXPECT_EQ(asked.version, 0x00010000u);
    for (int ordinal = 2; ordinal <= 4; ++ordinal)
        EXPECT_NE(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)), nullptr) << ordinal;
    FreeLibrary(module);
}

TEST_F(DbClassesTest, WithoutItsMessageModuleTheStartShowsWhyAndFails) {
    zshost::ReleaseScriptInterpreter(m_);
    std::filesystem::remove(testkit::ProgramDir() + "/qmtxt1en.res");
    ASSERT_EQ(zshost::CreateScriptInterpreter(m_, &TestHost, &in_), 0);
    std::string text;
    testkit::Respond("answer the load failure", [&text] {
        text = testkit::ControlText(0xFFFF);
        testkit::KeyPress(VK_RETURN);
    });
    EXPECT_NE(LoadExtension(), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    testkit::ClearResponses();
    EXPECT_EQ(text, "Unable to load QMTXT1 resource DLL");
}

} // namespace
} // namespace dbmotr_test

namespace dbmotr_test {
namespace {

// The program's exchange with a ResultSet that has no open table: action 1
// answers -1 and leaves the block as it was.
TEST_F(DbClassesTest, ReadingTheTableOfAResultSetWithoutOneAnswersMinusOne) {
    HMODULE module = LoadLibraryA("dbmotr01.zsx");
    ASSERT_TRUE(module);
    auto proc = reinterpret_cast<ZsClassProc>(GetProcAddress(module, "SAKestraneDataControlProc"));
    ASSERT_NE(proc, nullptr);
    ZsValue instance{};
    ASSERT_EQ(proc(in_, ZS_MSG_CREATE, &instance, nullptr), 0);
    ASSERT_NE(instance.value.object, nullptr);
    proc(in_, ZS_MSG_ADD_REF, &instance, nullptr);
    ResultSetPrivateAccess access;
    access.action = kResultSetReadTable;
    access.dbIndex = 77;
    ZsValue cells[3] = {};
    cells[1].type = ZS_TYPE_OBJECT;
    cells[1].value.object = &access;
    ZsCallRecord call{cells, 2, kResultSetPrivateAccess, nullptr};
    proc(in_, ZS_MSG_METHOD, &instance, &call);
    EXPECT_EQ(cells[0].type, ZS_TYPE_INTEGER);
    EXPECT_EQ(cells[0].value.integer, -1);
    EXPECT_EQ(access.dbIndex, 77u);
    EXPECT_EQ(access.hDB, nullptr);
    EXPECT_EQ(access.lpSQL, nullptr);
    EXPECT_EQ(access.structSize, kResultSetAccessSize);
    // A block too small is refused whatever the object holds.
    access.structSize = 10;
    cells[0] = ZsValue{};
    proc(in_, ZS_MSG_METHOD, &instance, &call);
    EXPECT_EQ(cells[0].value.integer, -1);
    EXPECT_EQ(access.structSize, 10);
    proc(in_, ZS_MSG_DROP_REF, &instance, nullptr);
    FreeLibrary(module);
}

} // namespace
} // namespace dbmotr_test
