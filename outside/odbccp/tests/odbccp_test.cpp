// "ODBCCP.DLL": the profile calls on a file named by a path of the file
// layer, as the book tidies the text driver's definition file after an
// export, and the flush the book asks for.
#include <gtest/gtest.h>

#include "outside/odbc/tests/odbc_kit.h"
#include "platform/kernel/path.h"

namespace {

using Installer = odbckit::Session;

TEST_F(Installer, TidiesTheTextDriversDefinitionFile) {
    AddAndConnect("Tidy", ODBCTEXT_DRIVER_TEXT, {"TableType=Comma"});
    for (const char *table : {"Keep", "Contacts"})
        ASSERT_EQ(Run(std::string("create table `") + table + "` ( `Name` VARCHAR(20) )"), SQL_SUCCESS) << State();
    TearDown();

    // The definition file named as the book names it: the file layer's path,
    // with backslashes, and the table's name upper-cased.
    std::string file;
    ASSERT_TRUE(KstUtf8ToAnsi((data / ODBCTEXT_DEFINITION_FILE).string(), &file));
    for (char &c : file)
        if (c == '/')
            c = '\\';
    char name[260] = "", section[260] = "";
    EXPECT_EQ(o.GetPrivateProfileString("CONTACTS", "FILE", "", name, sizeof name, file.c_str()), 12);
    EXPECT_STREQ(name, "Contacts.txt");
    o.GetPrivateProfileString(ODBCTEXT_DEFINED_TABLES, name, "", section, sizeof section, file.c_str());
    EXPECT_STREQ(section, "Contacts");
    EXPECT_TRUE(o.WritePrivateProfileString(ODBCTEXT_DEFINED_TABLES, name, nullptr, file.c_str()));
    EXPECT_TRUE(o.WritePrivateProfileString(section, nullptr, nullptr, file.c_str()));
    EXPECT_TRUE(o.WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str())); // the flush

    const std::string left = odbckit::ReadFile(data / ODBCTEXT_DEFINITION_FILE);
    EXPECT_EQ(left.find("Contacts"), std::string::npos) << left;
    EXPECT_NE(left.find("Keep.txt"), std::string::npos) << left;
    EXPECT_NE(left.find("[Keep]"), std::string::npos) << left;
    EXPECT_TRUE(std::filesystem::exists(data / "Contacts.txt")); // the data file is the book's to move
}

} // namespace
