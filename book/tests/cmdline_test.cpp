// The book's command line: the one switch, the tail, "-restart:", the "/L"
// language and the name the start-up command opens.
#include <gtest/gtest.h>

#include <string>

#include "book/shell/cmdline.h"

namespace {

TEST(BookCommandLine, OneSwitchIsReadAndTheRestIsTheTail) {
    struct Case {
        const char *line;
        BookSwitch kind;
        const char *tail;
        int32_t restart;
    } cases[] = {
        {"-nosplash-print DIARY", BookSwitch::NoSplash, "-print DIARY", 0},
        {"-Addin BOOK", BookSwitch::None, "-Addin BOOK", 0},
        {"-ADDIN   BOOK", BookSwitch::AddIn, "BOOK", 0},
        {"-print C:\\B\\A.AL4", BookSwitch::Print, "C:\\B\\A.AL4", 0},
        {"-restart:1234 BOOK", BookSwitch::Restart, "BOOK", 1234},
        {"-restart: BOOK", BookSwitch::Restart, "BOOK", 0},
        {"-alxtoqkf", BookSwitch::Administrator, "", 0},
        {"DIARY -print", BookSwitch::None, "DIARY -print", 0},
        {"", BookSwitch::None, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        BookCommandLine r = BookReadCommandLine(c.line);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_FALSE(r.refused);
        EXPECT_STREQ(c.line + r.tailOffset, c.tail);
        EXPECT_EQ(r.restart, c.restart);
    }
}

TEST(BookCommandLine, ARestartNumberLongerThanItsBufferIsRefused) {
    std::string fits = "-restart:" + std::string(32, '7') + " X";
    EXPECT_FALSE(BookReadCommandLine(fits.c_str()).refused);
    std::string longer = "-restart:" + std::string(33, '7') + " X";
    EXPECT_TRUE(BookReadCommandLine(longer.c_str()).refused);
}

TEST(BookCommandLine, LanguageAndStartupName) {
    char language[3];
    EXPECT_TRUE(BookCommandLineLanguage("C:\\BOOK.AL4 /lde", language));
    EXPECT_STREQ(language, "DE");
    EXPECT_TRUE(BookCommandLineLanguage("X /L", language));
    EXPECT_STREQ(language, "");
    EXPECT_FALSE(BookCommandLineLanguage("X", language));

    char name[16];
    EXPECT_TRUE(BookStartupName("C:\\A.AL4 /LDE", name, sizeof name));
    EXPECT_STREQ(name, "C:\\A.AL4");
    BookStartupName("/LDE C:\\A.AL4", name, sizeof name);
    EXPECT_STREQ(name, "");
    BookStartupName("C:\\A VERY LONG NAME.AL4", name, sizeof name);
    EXPECT_STREQ(name, "C:\\A VERY LONG ");
}

} // namespace
