// The module's entry and message procedure, and a start without its message
// module.
#include "dbext/dbmotr01/tests/dbmotr01_fixture.h"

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
