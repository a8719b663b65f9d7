// The system tables of a book on a headless book window: what a new book
// gets (directly and through event 5331, each area in its own batch), the
// open and close hooks, the user's settings and folders, and the automatic
// save on the minute timer.
#include "book/tables/tests/tables_fixture.h"

namespace {

TEST_F(BookTables, ANewBookGetsEverySystemTable) {
    NewBook();
    MakeSystemTables();
    ExpectNewBook();
}

TEST_F(BookTables, TheSectionsTableHasItsNineteenFields) {
    NewBook();
    MEMTABLE *s = Book_CreateSectionTable(inst_.hFile);
    ASSERT_TRUE(s);
    const uint32_t types[] = {6, 13, 3, 0x4003, 6, 13, 13, 6, 3, 3, 9, 9, 10, 10, 3, 3, 6, 14, 14};
    for (uint32_t f = 2; f <= 20; ++f)
        EXPECT_EQ(RsGetFieldType(s, f), static_cast<int32_t>(types[f - 2])) << f;
    RsCloseTable(s, 0);
    // A second one cannot be made: nothing is returned.
    EXPECT_EQ(Book_CreateSectionTable(inst_.hFile), nullptr);
}

TEST_F(BookTables, TheFrontCoverRecordGoesToTheCallerWhenAsked) {
    NewBook();
    MEMTABLE *s = Book_CreateSectionTable(inst_.hFile);
    ASSERT_TRUE(s);
    int32_t counter = 7;
    MEMREC *front = nullptr;
    ASSERT_EQ(FrontCover_CreateTable(inst_.hFile, s, &counter, &front), 1);
    ASSERT_TRUE(front);
    EXPECT_EQ(counter, 9);
    EXPECT_TRUE(RsIsRecordStored(front));
    EXPECT_STREQ(static_cast<const char *>(RsGetField(front, BOOK_SECTION_FIELD_NAME)), "__FRONTCOVER__");
    RsReleaseRecord(front, 0);
    RsCloseTable(s, 0);
}

// Event 5331 through the engine: each area's handler makes its table in a
// batch of its own, and the covers take their sequence numbers from the block.
TEST_F(BookTables, DefaultNewEventMakesEveryTable) {
    NewBook();
    ASSERT_EQ(Custom_OnDefaultNew(window_, inst_.hFile), 1);
    ASSERT_EQ(Repeat_OnDefaultNew(window_, inst_.hFile), 1);
    ASSERT_EQ(ShowThru_OnDefaultNew(window_, inst_.hFile), 1);
    // The areas' rows of the deferred initialisation, then the covers' own.
    const PUMPEVENTPROC handlers[] = {Comcat_CatagoryStart, CostCode_CostCodeStart, Reminder_ReminderStart,
                                      Filter_FilterStart, UserSetup_UserSetupStart};
    for (PUMPEVENTPROC h : handlers)
        ASSERT_TRUE(PumpAddEventEvent(window_, BE_DEFAULTNEW, PUMP_POS_END, nullptr, h, nullptr));
    ASSERT_EQ(FrontCoverStart(window_), 1);
    ASSERT_EQ(BackCoverStart(window_), 1);
    DEFAULTNEWINFO info{};
    info.file = inst_.hFile;
    info.sections = Book_CreateSectionTable(inst_.hFile);
    ASSERT_TRUE(info.sections);
    info.sequence = 1;
    EXPECT_EQ(PumpRaiseObjectEvent(window_, BE_DEFAULTNEW, 0, reinterpret_cast<LPARAM>(&info), nullptr, nullptr),
              PUMP_CONTINUE);
    EXPECT_EQ(info.sequence, 5);
    RsCloseTable(info.sections, 0);
    ExpectNewBook();
    PumpRaiseObjectEvent(window_, BE_PURGEDLL, 0, 0, nullptr, nullptr); // frees the covers' descriptors
}

// A category name that cannot be loaded fails the category handler, and its
// batch takes the half-made table away again.
TEST_F(BookTables, AMissingCategoryNameDropsTheTable) {
    NewBook();
    g.hResources = HINSTANCE(); // no language module: no names
    DEFAULTNEWINFO info{};
    info.file = inst_.hFile;
    EVENTPARMBLOCK block{};
    block.hwnd = window_;
    block.lParam = reinterpret_cast<LPARAM>(&info);
    EXPECT_EQ(Comcat_CatagoryStart(&block, nullptr), 0);
    EXPECT_TRUE(PlIsErrorPending());
    PlClearError();
    g.hResources = resources_;
    EXPECT_FALSE(Open("__CATEGORIES"));
    // The batch is closed: a new one can begin and end.
    ASSERT_TRUE(RsBeginFileUpdate(inst_.hFile, 0));
    EXPECT_TRUE(RsEndFileUpdate(inst_.hFile, TRUE));
}

TEST_F(BookTables, OpenHooksHoldTheTablesUntilTheCloseHooks) {
    NewBook();
    MakeSystemTables();
    EVENTPARMBLOCK block{};
    block.hwnd = window_;
    ASSERT_EQ(Custom_OnFileOpen(window_, inst_.hFile), 1);
    ASSERT_EQ(Repeat_OnFileOpen(window_, inst_.hFile), 1);
    ASSERT_EQ(ShowThru_OnFileOpen(window_, inst_.hFile), 1);
    ASSERT_EQ(Comcat_OnFileOpen(&block, nullptr), 1);
    ASSERT_EQ(CostCode_OnFileOpen(&block, nullptr), 1);
    ASSERT_EQ(Filter_OnFileOpen(&block, nullptr), 1);
    ASSERT_EQ(Reminder_OnFileOpen(&block, nullptr), 1);
    const BOOKTABLES &t = inst_.tables;
    EXPECT_TRUE(t.book && t.bookSettings && t.categories && t.costCodes && t.customers && t.filters && t.showThru &&
                t.repeats);
    EXPECT_EQ(Repeats_GetRepeatTable(window_), t.repeats);
    EXPECT_EQ(Value<uint32_t>(t.bookSettings, 2), 0x808080u);

    EXPECT_EQ(Reminder_OnFileClose(&block, nullptr), 1);
    EXPECT_EQ(Filter_OnFileClose(&block, nullptr), 1);
    EXPECT_EQ(CostCode_OnFileClose(&block, nullptr), 1);
    EXPECT_EQ(Comcat_OnFileClose(&block, nullptr), 1);
    EXPECT_EQ(ShowThru_OnFileClose(window_, inst_.hFile), 1);
    EXPECT_EQ(Repeat_OnFileClose(window_, inst_.hFile), 1);
    EXPECT_EQ(Custom_OnFileClose(window_, inst_.hFile), 1);
    EXPECT_EQ(UserSetup_OnFileClose(window_, inst_.hFile), 1);
    const BOOKTABLES none{};
    EXPECT_EQ(memcmp(&t, &none, sizeof none), 0);
    EXPECT_EQ(Repeats_GetRepeatTable(window_), nullptr);
    // Closing again, with nothing open, does nothing.
    EXPECT_EQ(Custom_OnFileClose(window_, inst_.hFile), 1);
    EXPECT_EQ(Reminder_OnFileClose(&block, nullptr), 1);
    EXPECT_FALSE(PlIsErrorPending());
}

// A book whose "__BOOK" is missing, or holds no record, cannot be opened:
// error 86 is reported and the hook answers 0.
TEST_F(BookTables, BookSettingsMustExistWithTheirRecord) {
    // The report names the table (error 86 takes a text).
    auto expectMissingBook = [] {
        EXPECT_EQ(PlGetPendingError(), 86u);
        char detail[256] = "";
        ASSERT_GE(PlGetErrorDetail(detail, sizeof detail), 0);
        EXPECT_NE(std::string(detail).find("__BOOK"), std::string::npos) << detail;
        PlClearError();
    };
    NewBook();
    EXPECT_EQ(Custom_OnFileOpen(window_, inst_.hFile), 0);
    expectMissingBook();
    Custom_OnFileClose(window_, inst_.hFile);
    ASSERT_TRUE(RsCreateTable(inst_.hFile, "__BOOK", BOOK_TABLE_BOOK));
    EXPECT_EQ(Custom_OnFileOpen(window_, inst_.hFile), 0);
    expectMissingBook();
    EXPECT_EQ(Custom_OnFileClose(window_, inst_.hFile), 1);
    EXPECT_FALSE(inst_.tables.book);
}

TEST_F(BookTables, MissingAreaTablesAreReported) {
    NewBook();
    EVENTPARMBLOCK block{};
    block.hwnd = window_;
    struct Case {
        const char *what;
        std::function<int32_t()> open;
    };
    const Case cases[] = {
        {"categories", [&] { return Comcat_OnFileOpen(&block, nullptr); }},
        {"cost codes", [&] { return CostCode_OnFileOpen(&block, nullptr); }},
        {"filters", [&] { return Filter_OnFileOpen(&block, nullptr); }},
        {"reminders", [&] { return Reminder_OnFileOpen(&block, nullptr); }},
        {"show-through", [&] { return ShowThru_OnFileOpen(window_, inst_.hFile); }},
        {"repeats", [&] { return Repeat_OnFileOpen(window_, inst_.hFile); }},
        {"user set-up", [&] { return UserSetup_OnFileOpen(&block, nullptr); }},
    };
    for (const Case &c : cases) {
        PlClearError();
        EXPECT_EQ(c.open(), 0) << c.what;
        EXPECT_EQ(PlGetPendingError(), 1u) << c.what;
    }
    PlClearError();
}

// The folders: a subfolder each of the user's data directory unless set; the
// book-files folder is read afresh, the others as loaded at the open.
TEST_F(BookTables, FoldersDefaultToTheDataDirectory) {
    const char *names[] = {"/Books", "/Samples", "/Layouts", "/Meeting Notices", "/Backups", "/Icons"};
    int32_t (*queries[])(HWND, LPSTR) = {UserSetup_GetAlmFilesPath, UserSetup_GetSamplesPath,
                                         UserSetup_GetLayoutsPath,  UserSetup_GetMeetingNoticesPath,
                                         UserSetup_GetBackupPath,   UserSetup_GetGlyphbarsPath};
    // Nothing loaded: the data directory itself, but the book files.
    char buffer[RS_PATH_SIZE];
    ASSERT_EQ(UserSetup_GetAlmFilesPath(window_, buffer), 1);
    EXPECT_EQ(std::string(buffer), KstDataDir() + "/Books");
    ASSERT_EQ(UserSetup_GetBackupPath(window_, buffer), 1);
    EXPECT_EQ(std::string(buffer), KstDataDir());

    NewBook();
    MakeSystemTables();
    ASSERT_TRUE(PlWriteSetting(g_pathsKey, "LayoutsPath", "/srv/layouts", g.pszIniFile, PL_STORE_USER));
    EVENTPARMBLOCK block{};
    block.hwnd = window_;
    ASSERT_EQ(UserSetup_OnFileOpen(&block, nullptr), 1);
    for (size_t i = 0; i < std::size(queries); ++i) {
        ASSERT_EQ(queries[i](window_, buffer), 1) << i;
        EXPECT_EQ(std::string(buffer), i == 2 ? "/srv/layouts" : KstDataDir() + names[i]) << i;
    }
    // The book-files folder follows the profile at once; the others wait
    // for the next open.
    ASSERT_TRUE(PlWriteSetting(g_pathsKey, "AlmFilesPath", "/srv/books", g.pszIniFile, PL_STORE_USER));
    ASSERT_TRUE(PlWriteSetting(g_pathsKey, "SamplesPath", "/srv/samples", g.pszIniFile, PL_STORE_USER));
    UserSetup_GetAlmFilesPath(window_, buffer);
    EXPECT_STREQ(buffer, "/srv/books");
    UserSetup_GetSamplesPath(window_, buffer);
    EXPECT_EQ(std::string(buffer), KstDataDir() + "/Samples");
    // A book-files folder set empty is no folder.
    ASSERT_TRUE(PlWriteSetting(g_pathsKey, "AlmFilesPath", "", g.pszIniFile, PL_STORE_USER));
    EXPECT_EQ(UserSetup_GetAlmFilesPath(window_, buffer), 0);
    UserSetup_OnFileClose(window_, inst_.hFile);
}

TEST_F(BookTables, ProfileSettingsAndTheirDefaults) {
    NewBook();
    MakeSystemTables();
    EVENTPARMBLOCK block{};
    block.hwnd = window_;
    ASSERT_EQ(UserSetup_OnFileOpen(&block, nullptr), 1);
    const USERSETTINGS &u = inst_.user;
    EXPECT_EQ(u.saveMinutes, 15);
    EXPECT_EQ(u.confirmSave, 0);
    EXPECT_EQ(u.createBackup, 1);
    EXPECT_EQ(u.saveMode, 0); // capability 6 is not offered
    EXPECT_EQ(u.missedAlarms, 1);
    EXPECT_EQ(u.cursorState, 1);
    EXPECT_EQ(u.animatedPageTurn, 1);
    EXPECT_EQ(u.openToType, 0);
    EXPECT_EQ(inst_.fontSizeSetting, 0);
    EXPECT_FALSE(u.saveTimer);
    UserSetup_OnFileClose(window_, inst_.hFile);

    // A stored 0 minutes reads as 15.
    ASSERT_TRUE(PlWriteSettingInt(g_userSetupKey, "SaveMinutes", 0, g.pszIniFile, PL_STORE_USER));
    ASSERT_TRUE(PlWriteSettingInt(g_userSetupKey, "AnimatedPageTurn", 0, g.pszIniFile, PL_STORE_USER));
    ASSERT_EQ(UserSetup_OnFileOpen(&block, nullptr), 1);
    EXPECT_EQ(u.saveMinutes, 15);
    EXPECT_EQ(g.fAnimatedPageTurn, 0);
    UserSetup_OnFileClose(window_, inst_.hFile);
}

// Save mode 0 writes every change at once: the end of each batch commits.
TEST_F(BookTables, SaveModeZeroWritesEachChangeAtOnce) {
    NewBook();
    MakeSystemTables();
    RsFlushFile(inst_.hFile);
    EVENTPARMBLOCK block{};
    block.hwnd = window_;
    ASSERT_EQ(UserSetup_OnFileOpen(&block, nullptr), 1);
    ASSERT_EQ(Comcat_OnFileOpen(&block, nullptr), 1);
    ASSERT_TRUE(RsBeginFileUpdate(inst_.hFile, 0));
    MEMREC *r = RsNewRecord(inst_.tables.categories);
    ASSERT_TRUE(r);
    ASSERT_TRUE(RsSetField(r, 2, "Garden", -1));
    ASSERT_TRUE(RsWriteRecord(r));
    RsReleaseRecord(r, 0);
    ASSERT_TRUE(RsEndFileUpdate(inst_.hFile, TRUE));
    EXPECT_FALSE(RsIsFileChanged(inst_.hFile));
    Comcat_OnFileClose(&block, nullptr);
    UserSetup_OnFileClose(window_, inst_.hFile);
}

// Save mode 1: the minute timer's fifteenth tick saves a changed book, asking
// first when "ConfirmSave" is set; other timers pass by.
TEST_F(BookTables, SaveModeOneSavesAtTheSetMinute) {
    NewBook();
    MakeSystemTables();
    RsFlushFile(inst_.hFile);
    ASSERT_TRUE(PlWriteSettingInt(g_userSetupKey, "SaveRadioButtons", 1, g.pszIniFile, PL_STORE_USER));
    ASSERT_TRUE(PumpAddCommandEvent(window_, BOOK_CMD_FILESAVE, PUMP_POS_END, nullptr, CountSave, nullptr));
    EVENTPARMBLOCK block{};
    block.hwnd = window_;
    ASSERT_EQ(UserSetup_OnFileOpen(&block, nullptr), 1);
    ASSERT_TRUE(inst_.user.saveTimer);
    auto tick = [this](WPARAM id) {
        EVENTPARMBLOCK b{};
        PumpRaiseObjectEvent(window_, WM_TIMER, id, 0, nullptr, &b);
        return b.callDefault;
    };
    auto change = [this] {
        ASSERT_TRUE(RsBeginFileUpdate(inst_.hFile, 0));
        ASSERT_TRUE(RsCreateTable(inst_.hFile, "Changed", 1));
        ASSERT_TRUE(RsEndFileUpdate(inst_.hFile, TRUE));
    };
    g_saves = 0;
    // Unchanged: the fifteenth minute saves nothing.
    for (int i = 0; i < 15; ++i)
        tick(BOOK_TIMER_MINUTE);
    EXPECT_EQ(g_saves, 0);
    change();
    for (int i = 0; i < 14; ++i)
        tick(BOOK_TIMER_MINUTE);
    EXPECT_EQ(g_saves, 0);
    EXPECT_NE(tick(BOOK_TIMER_SECOND), 0); // another timer: passed on, not counted
    EXPECT_EQ(g_saves, 0);
    tick(BOOK_TIMER_MINUTE);
    EXPECT_EQ(g_saves, 1);

    // Asking first: No saves nothing and counting starts again; Yes saves.
    inst_.user.confirmSave = 1;
    for (int i = 0; i < 14; ++i)
        tick(BOOK_TIMER_MINUTE);
    testkit::Respond("no", [] { testkit::PressButton(IDNO); });
    tick(BOOK_TIMER_MINUTE);
    EXPECT_EQ(g_saves, 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    for (int i = 0; i < 14; ++i)
        tick(BOOK_TIMER_MINUTE);
    testkit::Respond("yes", [] { testkit::PressButton(IDYES); });
    tick(BOOK_TIMER_MINUTE);
    EXPECT_EQ(g_saves, 2);

    // Another save mode removes the handler.
    inst_.user.saveMode = 2;
    UserSetup_OnFileClose(window_, inst_.hFile);
    ASSERT_TRUE(PlWriteSettingInt(g_userSetupKey, "SaveRadioButtons", 2, g.pszIniFile, PL_STORE_USER));
    ASSERT_EQ(UserSetup_OnFileOpen(&block, nullptr), 1);
    EXPECT_FALSE(inst_.user.saveTimer);
    UserSetup_OnFileClose(window_, inst_.hFile);
}

// The last-opened position is stored only for start-page choice 1 on a book
// that may take entries.
TEST_F(BookTables, TheSaveStoresTheLastPositionWhenAsked) {
    NewBook();
    MakeSystemTables();
    EVENTPARMBLOCK block{};
    block.hwnd = window_;
    ASSERT_EQ(UserSetup_OnFileOpen(&block, nullptr), 1);
    SECTIONINST right{};
    right.uniqueId[0] = 7;
    inst_.pRightSection = &right;
    inst_.nRightPage = 3;
    auto stored = [this] {
        MEMREC *r = RsFetchRecord(inst_.tables.userSetup, 0, RS_FETCH_FIRST);
        int32_t page = r && r != RS_FAILED_RECORD ? Value<int32_t>(r, 7) : -1;
        if (r && r != RS_FAILED_RECORD)
            RsReleaseRecord(r, 0);
        return page;
    };
    EXPECT_EQ(UserSetup_OnFileSave(window_, inst_.hFile), 1);
    EXPECT_EQ(stored(), 0);
    inst_.user.openToType = 1;
    EXPECT_EQ(UserSetup_OnFileSave(window_, inst_.hFile), 1);
    EXPECT_EQ(stored(), 3);
    inst_.pRightSection = nullptr;
    UserSetup_OnFileClose(window_, inst_.hFile);
}

} // namespace

namespace {

// Ends every turn before it changes the pages: the turns are only asked for.
int32_t CALLBACK VetoTurns(PEVENTPARMBLOCK, PSTATICEVENTDATA) { return PUMP_HANDLED; }

// The start page by the user's choice; one that cannot be shown leaves the
// book at the front cover.
TEST_F(BookTables, TheStartPageFollowsTheChoice) {
    NewBook();
    MakeSystemTables();
    ASSERT_TRUE(PumpAddEventEvent(window_, BE_CANCELMODE, PUMP_POS_FRONT, nullptr, VetoTurns, nullptr));
    SECTIONINST front{}, diary{};
    front.dwSectionType = DBID_FRONTCOVER;
    front.uniqueId[0] = 1;
    diary.uniqueId[0] = 2;
    front.next = &diary;
    diary.previous = &front;
    inst_.pFirstSection = &front;
    struct Case {
        uint8_t choice;
        uint8_t id;           // the last or chosen section's id
        PSECTIONINST shown;   // the section the pages show afterwards
        uint32_t kind;        // the first turn asked for
        PSECTIONINST section; // and its section
        int32_t page;
        uint32_t turns;
    };
    const Case cases[] = {
        {1, 2, &diary, 25096, &diary, 3, 1},   // the page last open
        {1, 9, nullptr, 25094, nullptr, 0, 1}, // that section is gone: the front cover
        {2, 1, &front, 25094, nullptr, 0, 1},  // the chosen front cover
        {2, 9, nullptr, 25094, nullptr, 0, 1}, // a chosen section that is gone
        {7, 0, &diary, 25094, nullptr, 0, 1},  // no such choice
    };
    EVENTPARMBLOCK block{};
    block.hwnd = window_;
    for (const Case &c : cases) {
        // The choice as the customize dialog stores it in the book.
        MEMTABLE *u = Open("__USERSETUP");
        ASSERT_TRUE(u);
        MEMREC *r = RsFetchRecord(u, 0, RS_FETCH_FIRST);
        ASSERT_TRUE(r && r != RS_FAILED_RECORD);
        const uint8_t id[8] = {c.id};
        const int32_t page = 3;
        ASSERT_EQ(RsLockRecord(r), 1);
        ASSERT_TRUE(RsSetField(r, 2, &c.choice, 1) && RsSetField(r, 3, id, 1) && RsSetField(r, 6, id, 1) &&
                    RsSetField(r, 7, &page, 1) && RsWriteRecord(r));
        RsReleaseRecord(r, 0);
        RsCloseTable(u, 0);

        BOOKTURN turns[4]{};
        Book_TakeTurns(turns, 4);
        inst_.pRightSection = c.shown;
        PlClearError();
        EXPECT_EQ(UserSetup_OnFileOpen(&block, nullptr), 1); // the start page never fails the open
        UserSetup_OnFileClose(window_, inst_.hFile);
        ASSERT_EQ(Book_TakeTurns(turns, 4), c.turns) << int(c.choice) << " " << int(c.id);
        EXPECT_EQ(turns[0].kind, c.kind);
        EXPECT_EQ(turns[0].section, c.section);
        EXPECT_EQ(turns[0].page, c.page);
        EXPECT_EQ(turns[0].side, 1);
    }
    EXPECT_EQ(PlGetPendingError(), 1u); // the unknown choice
    PlClearError();
    inst_.pFirstSection = inst_.pRightSection = nullptr;
}

} // namespace

namespace {

// The user set-up dialog's OK writes back what the book instance holds; a
// read-only book keeps its saving settings as they were.
TEST_F(BookTables, TheUserSettingsAreWrittenBackToTheProfile) {
    NewBook();
    MakeSystemTables();
    EVENTPARMBLOCK block{};
    block.hwnd = window_;
    ASSERT_EQ(UserSetup_OnFileOpen(&block, nullptr), 1);
    inst_.user.saveMinutes = 7;
    inst_.user.muteSounds = 1;
    lstrcpynA(inst_.user.openFile, "C:\\Books\\Mine.al4", BOOK_FOLDER_SIZE);
    lstrcpynA(inst_.user.folders[4], "/backups/here", BOOK_FOLDER_SIZE);
    lstrcpynA(inst_.user.folders[1], "/samples/not/written", BOOK_FOLDER_SIZE);
    ASSERT_EQ(UserSetup_WriteProfileSettings(window_), 1);
    ASSERT_EQ(UserSetup_WritePathSettings(window_), 1);
    EXPECT_EQ(PlReadSettingInt(g_userSetupKey, "SaveMinutes", 0, g.pszIniFile, PL_STORE_USER), 7);
    EXPECT_EQ(PlReadSettingInt(g_userSetupKey, "Mute Almerind Sounds", 0, g.pszIniFile, PL_STORE_USER), 1);
    char text[BOOK_FOLDER_SIZE] = "";
    PlReadSetting(g_userSetupKey, "OpenFile", "", text, sizeof text, g.pszIniFile, PL_STORE_USER);
    EXPECT_STREQ(text, "C:\\Books\\Mine.al4");
    PlReadSetting(g_pathsKey, "BackupPath", "", text, sizeof text, g.pszIniFile, PL_STORE_USER);
    EXPECT_STREQ(text, "/backups/here");
    PlReadSetting(g_pathsKey, "SamplesPath", "none", text, sizeof text, g.pszIniFile, PL_STORE_USER);
    EXPECT_STRNE(text, "/samples/not/written");
    UserSetup_OnFileClose(window_, inst_.hFile);
}

// The dial texts live in the book's record: empty with the flag set while
// no table is open, and read back as written.
TEST_F(BookTables, TheDialTextsAreKeptInTheBook) {
    char prefix[BOOK_FOLDER_SIZE] = "x", suffix[BOOK_FOLDER_SIZE] = "y";
    int32_t flag = 0;
    EXPECT_EQ(UserSetup_GetCreditCardDialModifiers(window_, prefix, suffix, &flag), 1);
    EXPECT_STREQ(prefix, "");
    EXPECT_STREQ(suffix, "");
    EXPECT_EQ(flag, 1);
    NewBook();
    MakeSystemTables();
    EVENTPARMBLOCK block{};
    block.hwnd = window_;
    ASSERT_EQ(UserSetup_OnFileOpen(&block, nullptr), 1);
    ASSERT_EQ(UserSetup_SetCreditCardDialModifiers(window_, "0,,1234", "#99", 0), 1);
    ASSERT_EQ(UserSetup_GetCreditCardDialModifiers(window_, prefix, suffix, &flag), 1);
    EXPECT_STREQ(prefix, "0,,1234");
    EXPECT_STREQ(suffix, "#99");
    EXPECT_EQ(flag, 0);
    UserSetup_OnFileClose(window_, inst_.hFile);
}

TEST_F(BookTables, TheGroupwareDataFolderComesWithoutItsTrailingSeparator) {
    char buffer[BOOK_FOLDER_SIZE] = "";
    HKEY key{};
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Zorva\\Velum\\4.0", &key), ERROR_SUCCESS);
    RegDeleteValueA(key, "DataPath");
    EXPECT_EQ(GetVelumDataPathFromRegistry(buffer), 0);
    const char path[] = "D:\\Velum\\Data\\";
    ASSERT_EQ(RegSetValueExA(key, "DataPath", 0, REG_SZ, reinterpret_cast<const BYTE *>(path), sizeof path),
              ERROR_SUCCESS);
    EXPECT_EQ(GetVelumDataPathFromRegistry(buffer), 1);
    EXPECT_STREQ(buffer, "D:\\Velum\\Data");
    RegDeleteValueA(key, "DataPath");
    RegCloseKey(key);
}

} // namespace
