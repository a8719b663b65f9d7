// "ODBCCP.DLL": the profile calls on a file named by a path of the file
// layer, as the book tidies the text driver's definition file after an
// export, and the flush the book asks for.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "outside/odbc/tests/odbc_kit.h"
#include "platform/kernel/path.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Installer, TidiesTheTextDriversDefinitionFile) {
    odbckit::UseTestInstaller();
    odbckit::Odbc o{};
    odbckit::Load(&o);
    const fs::path data = fs::path(testkit::TempDir()) / "Export";
    fs::create_directories(data);
    ASSERT_NO_FATAL_FAILURE(
        odbckit::AddDataSource(o, "Tidy", ODBCTEXT_DRIVER_TEXT, {"Database=" + data.string(), "TableType=Comma"}));
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT stmt = nullptr;
    ASSERT_EQ(o.AllocEnv(&env), SQL_SUCCESS);
    ASSERT_EQ(o.AllocConnect(env, &dbc), SQL_SUCCESS);
    ASSERT_EQ(o.Connect(dbc, reinterpret_cast<SQLCHAR *>(const_cast<char *>("Tidy")), SQL_NTS, nullptr, 0, nullptr, 0),
              SQL_SUCCESS);
    ASSERT_EQ(o.AllocStmt(dbc, &stmt), SQL_SUCCESS);
    for (const char *table : {"Keep", "Contacts"}) {
        std::string create = std::string("create table `") + table + "` ( `Name` VARCHAR(20) )";
        ASSERT_EQ(o.Prepare(stmt, reinterpret_cast<SQLCHAR *>(create.data()), SQL_NTS), SQL_SUCCESS);
        ASSERT_EQ(o.Execute(stmt), SQL_SUCCESS) << odbckit::State(o, env, dbc, stmt);
    }
    o.FreeStmt(stmt, SQL_DROP);
    o.Disconnect(dbc);
    o.FreeConnect(dbc);
    o.FreeEnv(env);

    // The definition file named as the book names it: the file layer's path,
    // with backslashes and the table's name upper-cased.
    std::string ansi;
    ASSERT_TRUE(KstUtf8ToAnsi((data / ODBCTEXT_DEFINITION_FILE).string(), &ansi));
    for (char &c : ansi)
        if (c == '/')
            c = '\\';
    char file[260] = "", section[260] = "";
    EXPECT_EQ(o.GetPrivateProfileString("CONTACTS", "FILE", "", file, sizeof file, ansi.c_str()), 12);
    EXPECT_STREQ(file, "Contacts.txt");
    o.GetPrivateProfileString(ODBCTEXT_DEFINED_TABLES, file, "", section, sizeof section, ansi.c_str());
    EXPECT_STREQ(section, "Contacts");
    EXPECT_TRUE(o.WritePrivateProfileString(ODBCTEXT_DEFINED_TABLES, file, nullptr, ansi.c_str()));
    EXPECT_TRUE(o.WritePrivateProfileString(section, nullptr, nullptr, ansi.c_str()));
    EXPECT_TRUE(o.WritePrivateProfileString(nullptr, nullptr, nullptr, ansi.c_str())); // the flush

    const std::string left = ReadFile(data / ODBCTEXT_DEFINITION_FILE);
    EXPECT_EQ(left.find("Contacts"), std::string::npos) << left;
    EXPECT_NE(left.find("Keep.txt"), std::string::npos) << left;
    EXPECT_NE(left.find("[Keep]"), std::string::npos) << left;
    EXPECT_TRUE(fs::exists(data / "Contacts.txt")); // the data file is the book's to move
}

} // namespace
