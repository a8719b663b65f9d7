// What the database classes' tests share: the scripting runtime's service
// manager and interpreter loaded from the test's program directory with
// dbmotr01.zsx, its message module, the edit-control library and the dBASE
// driver beside them; the data-access library started as the program starts
// it; a dBASE table written by python3-dbf; scripts compiled and run by the
// interpreter, the texts of their message boxes kept.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "outside/zscript/tools/module_host.h"
#include "platform/testkit/testkit.h"
#include "zscript/engine.h"
#include "zscript/host.h"
#include "zvsqry01/xapi.h"

namespace dbmotr_test {

// The rows of the table: NAME C(20), AMOUNT N(8,2), TOWN C(20), NOTES M.
// Cilla's AMOUNT is empty. "empty" has no rows.
constexpr char kMakeTable[] = R"(import dbf, sys
t = dbf.Table(sys.argv[1], 'NAME C(20); AMOUNT N(8,2); TOWN C(20); NOTES M', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('Ada', 2.9, 'Brenwick', 'first note'))
t.append(('Bram', -2.9, 'Dunmere', ''))
t.append({'name': 'Cilla', 'town': 'Brenwick'})
t.close()
t = dbf.Table(sys.argv[2], 'NAME C(20)', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.close()
)";

// The runtime's call journal, one line per entry, and the first line that
// starts with prefix (-1: none).
inline std::vector<std::string> JournalLines() {
    uint32_t size = ZsJournalRead(nullptr, 0);
    std::string text(size + 1, '\0');
    ZsJournalRead(text.data(), size + 1);
    text.resize(size);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}
inline int FindLine(const std::vector<std::string> &lines, const std::string &prefix) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, prefix.size(), prefix) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// The message boxes the scripts showed.
inline std::vector<std::string> &Shown() {
    static std::vector<std::string> shown;
    return shown;
}

// What a message box's text becomes before it is kept: a test that looks
// outside the script half-way (at a server, say) answers some texts itself.
using BoxAnswer = std::string (*)(const std::string &text);
inline BoxAnswer &BoxAnswerer() {
    static BoxAnswer answer = nullptr;
    return answer;
}

inline int32_t TestHost(ZsInstance *, uint16_t request, intptr_t, void *record) {
    if (request == ZS_REQ_MESSAGE_BOX) {
        const std::string text = ZsStringText(static_cast<ZsMessageBoxRequest *>(record)->text);
        Shown().push_back(BoxAnswerer() ? BoxAnswerer()(text) : text);
    }
    return 0;
}

class DbClassesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Shown().clear();
        ZsJournalKeep(1);
        ZsJournalClear();
        for (const char *f : {"zvsso31.so", "zvsio31.so", "dbmotr01.zsx.so", "zvedr31.so", "qmtxt1en.res",
                              "zvqr1cen.res", "expresen.res", "dbxbase.so", "dbtdb2.so", "dbwtab.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        for (const std::string &f : extraModules_)
            ASSERT_TRUE(testkit::CopyFromBuild(f.c_str())) << f;
        dir_ = testkit::TempDir() + "/data";
        std::filesystem::create_directories(dir_);
        ASSERT_TRUE(testkit::WriteFile(dir_ + "/make.py", kMakeTable));
        const std::string command = "/usr/bin/python3 " + dir_ + "/make.py " + dir_ + "/customers " + dir_ + "/empty";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_EQ(XInit(&drivers_, &count_, nullptr, nullptr, &host_, &intl_, &locale_, "EN", user_, pass_), 0);
        ASSERT_EQ(zshost::CreateScriptInterpreter(m_, &TestHost, &in_), 0);
        ASSERT_EQ(LoadExtension(), 0);
    }
    void TearDown() override {
        if (m_.instance)
            zshost::ReleaseScriptInterpreter(m_);
        XExit();
        ZsJournalKeep(0);
        BoxAnswerer() = nullptr;
    }

    template <class Fn> Fn Slot(int slot) { return ZsSlot<Fn>(&m_.instance->ops, slot); }

    // Loads and initialises dbmotr01.zsx as the program's start does.
    int16_t LoadExtension() {
        ZsxHandle *h = nullptr;
        int16_t status = Slot<ZsiLoadExtensionFn>(ZSI_LOAD_EXTENSION)(in_, 0, "dbmotr01.zsx", &h);
        if (status == 0)
            status = Slot<ZsiInitExtensionFn>(ZSI_INIT_EXTENSION)(in_, h);
        return status;
    }

    // Compiles and runs a script's Main; its status.
    int16_t RunFile(const std::string &source) {
        const std::string path = testkit::TempDir() + "/main.zss";
        EXPECT_TRUE(testkit::WriteFile(path, source));
        ZsString *name = Slot<ZsiMakeTextFn>(ZSI_MAKE_TEXT)(in_, path.c_str(), -1, 0);
        ZsModule *module = nullptr;
        auto on_error = [](const ZsiCompileError *e) -> int32_t {
            ADD_FAILURE() << e->line << ": " << e->text;
            return 0;
        };
        int16_t status = Slot<ZsiCompileFileFn>(ZSI_COMPILE_FILE)(in_, name, 0, 0, 0, 1, on_error, 4, &module);
        Slot<ZsiReleaseTextFn>(ZSI_RELEASE_TEXT)(in_, name);
        if (status != 0)
            return status;
        uint16_t id = 0;
        status = Slot<ZsiFindProcedureFn>(ZSI_FIND_PROCEDURE)(in_, module, "Main", &id, 0);
        if (status == 0)
            status = Slot<ZsiRunProcedureFn>(ZSI_RUN_PROCEDURE)(in_, module, id, 0, nullptr, 0);
        ZsModuleRelease(module);
        return status;
    }

    // Runs Main with body after the standard opening: c connected to the
    // dBASE source, q on c, rs on q (not executed). The texts of the
    // message boxes it showed.
    std::vector<std::string> Run(const std::string &body) {
        Shown().clear();
        EXPECT_EQ(RunFile("Sub Main\n"
                          "Dim c As New Connection\nDim q As New Query\nDim rs As New ResultSet\n"
                          "c.ConnectTo \"DBF Table\"\nSet q.Connection = c\nSet rs.Query = q\n" +
                          body + "End Sub\n"),
                  0);
        return Shown();
    }
    // The opening of a result set over a table of the data folder.
    std::string OpenTable(const std::string &name = "customers") const {
        return "q.TableName = \"" + dir_ + "/" + name + ".dbf\"\nrs.Execute\n";
    }
    // A field of a record as python3-dbf reads it.
    std::string PythonField(int record, const std::string &field) const {
        const std::string out = testkit::TempDir() + "/field.txt";
        const std::string command = "/usr/bin/python3 -c \"import dbf; t = dbf.Table('" + dir_ +
                                    "/customers'); t.open(); r = t[" + std::to_string(record) + "]; open('" + out +
                                    "', 'w').write(str(r['" + field + "']).rstrip())\"";
        if (std::system(command.c_str()) != 0)
            return "<failed>";
        FILE *f = std::fopen(out.c_str(), "rb");
        std::string text;
        for (int ch; f && (ch = std::fgetc(f)) != EOF;)
            text += char(ch);
        if (f)
            std::fclose(f);
        return text;
    }

    std::vector<std::string> extraModules_; // further plug-ins of the program directory
    zshost::Modules m_;
    ZsInstance *in_ = nullptr;
    std::string dir_;
    HostServices host_{};
    DriverInfo *drivers_ = nullptr;
    int32_t count_ = 0;
    uint8_t *intl_ = nullptr;
    ExprLocale *locale_ = nullptr;
    char user_[64] = {};
    char pass_[64] = {};
};

} // namespace dbmotr_test
