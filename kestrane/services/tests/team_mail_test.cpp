// Team mail in the running program with the stand-in mail runtime (its
// mail folder a folder of the test): the polling ticks and the mail events,
// a send with the document attached written as a MIME message into the
// outbox, passing a routed document on, a cancelled login and a failed send.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/services/document_info.h"
#include "kestrane/services/team_mail.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/kernel/profile.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

namespace fs = std::filesystem;

// Controls of the stand-in's dialogs.
constexpr int kStandInTo = 101, kStandInSubject = 102;

std::vector<int32_t> &Events() {
    static std::vector<int32_t> events;
    return events;
}

std::string ReadWholeFile(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string DecodeBase64(const std::string &text) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t bits = 0;
    int n = 0;
    for (char c : text) {
        const size_t v = digits.find(c);
        if (v == std::string::npos)
            continue;
        bits = (bits << 6) | uint32_t(v);
        n += 6;
        if (n >= 8) {
            n -= 8;
            out += char((bits >> n) & 0xFF);
        }
    }
    return out;
}

// The text of the message box in front.
std::string MailBoxText() {
    std::string told;
    for (HWND c = GetWindow(testkit::ActiveDialog(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char text[512] = {};
        GetWindowTextA(c, text, sizeof text);
        told += text;
    }
    return told;
}

class TeamMailTest : public winmgr_test::RunningProgramTest {
  protected:
    void SetUp() override {
        for (const char *f : {"zvtmr11.so", "zvsbo61.so", "zvicno72.so", "zvcprr10.so"})
            ASSERT_TRUE(testkit::CopyFromBuild(f)) << f;
        RunningProgramTest::SetUp();
        Events().clear();
        TeamMailHooks().raiseEvent = [](int32_t event) { Events().push_back(event); };
        dir_ = fs::path(testkit::TempDir()) / "mailtest";
        mail_ = dir_ / "mail";
        fs::create_directories(mail_ / "inbox");
        ASSERT_TRUE(WritePrivateProfileStringA("Mail", "Folder", mail_.string().c_str(), "zvtmr11.ini"));
        ASSERT_TRUE(WritePrivateProfileStringA("Mail", "User", "olga@example.org", "zvtmr11.ini"));
        fs::copy_file(fs::path(KST_DOCUMENT_CORE_DATA) / "Customers.dbf", dir_ / "Customers.dbf",
                      fs::copy_options::overwrite_existing);
        ASSERT_TRUE(OpenDocumentFile((dir_ / "Customers.dbf").string().c_str()));
        testkit::PumpUntilIdle();
        ASSERT_TRUE(Doc());
    }
    void TearDown() override {
        TeamMailHooks().raiseEvent = nullptr;
        RunningProgramTest::TearDown();
    }
    void Inbox(int count) {
        for (int i = 0; i < count; ++i)
            std::ofstream(mail_ / "inbox" / ("m" + std::to_string(n_++) + ".eml")) << "x";
    }
    std::vector<std::string> Outbox() const {
        std::vector<std::string> messages;
        if (fs::exists(mail_ / "outbox"))
            for (const auto &e : fs::directory_iterator(mail_ / "outbox"))
                messages.push_back(ReadWholeFile(e.path()));
        return messages;
    }
    static std::vector<std::string> MailDirectories() {
        std::vector<std::string> found;
        char temp[MAX_PATH] = {};
        if (GetTempPathA(sizeof temp, temp) > 0)
            for (const auto &entry : fs::directory_iterator(temp))
                if (entry.path().filename().string().rfind("MAIL", 0) == 0)
                    found.push_back(entry.path().string());
        return found;
    }
    DocumentInfo *Info() {
        JoinDocumentPart *part = JoinDocument(Doc()->join);
        if (part && !part->documentInfo)
            part->documentInfo = CreateDocumentInfo();
        return JoinDocumentInfo(Doc()->join);
    }
    // Routes the document to A then B, B holding it, back to the
    // originator at the end.
    void RouteAtLastRecipient() {
        DocumentInfo *info = Info();
        ASSERT_NE(info, nullptr);
        RoutingRecord &r = info->Routing;
        r.recipients.present = 1;
        r.recipients.count = 2;
        r.recipients.current = 1;
        for (const char *who : {"a@example.org", "b@example.org"}) {
            RoutingEntry e;
            e.present = 1;
            e.address = who;
            r.recipients.entries.push_back(e);
        }
        RoutingEntry origin;
        origin.present = 1;
        origin.name = "Olga";
        origin.address = "olga@example.org";
        r.originators = RoutingList{1, 1, 0, {origin}};
        r.returnToOriginator = 1;
    }

    fs::path dir_, mail_;
    int n_ = 0;
};

TEST_F(TeamMailTest, EveryTenthTickAsksAndANewArrivalIsToldOnce) {
    Inbox(3);
    for (int tick = 1; tick <= 9; ++tick)
        EXPECT_EQ(CheckMail(IDM_MAIL_CHECK), 0) << tick;
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(CheckMail(IDM_MAIL_CHECK), 3);
    EXPECT_EQ(Events(), std::vector<int32_t>{kEventMailArrived});
    Inbox(2);
    for (int tick = 11; tick <= 19; ++tick)
        EXPECT_EQ(CheckMail(IDM_MAIL_CHECK), 3) << "the last count, not asked again";
    EXPECT_EQ(CheckMail(IDM_MAIL_CHECK), 5);
    EXPECT_EQ(Events(), std::vector<int32_t>{kEventMailArrived}) << "no second arrival while mail waits";
    // Reading lists the five messages and clears the count.
    int listed = 0;
    testkit::Respond("the runtime's list", [&listed] {
        listed = int(SendDlgItemMessageA(testkit::ActiveDialog(), 106, LB_GETCOUNT, 0, 0));
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(CheckMail(IDM_MAIL_READ), 5);
    EXPECT_EQ(listed, 5);
    EXPECT_EQ(WaitingMailCount(), 0u);
    EXPECT_EQ(Events(), (std::vector<int32_t>{kEventMailArrived, kEventMailRead}));
}

TEST_F(TeamMailTest, NothingPollsAfterTheShutDown) {
    Inbox(1);
    UnloadMailLibrary(); // what the main frame's end does
    for (int tick = 1; tick <= 20; ++tick)
        EXPECT_EQ(CheckMail(IDM_MAIL_CHECK), 0);
    EXPECT_EQ(MailTickCount(), 0) << "the busy mark keeps every tick out";
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(FindCommand(IDM_MAIL_SEND)->enabled(IDM_MAIL_SEND));
}

TEST_F(TeamMailTest, SendWritesOneMessageWithTheDocumentAttached) {
    ASSERT_TRUE(FindCommand(IDM_MAIL_SEND)->enabled(IDM_MAIL_SEND));
    testkit::Respond("options: attach", [] {
        testkit::PressButton(kMailAttachBox);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("the runtime's send dialog", [] {
        testkit::TypeInto(kStandInTo, "ann@example.org");
        testkit::TypeInto(kStandInSubject, "Customer list");
        testkit::PressButton(IDOK);
    });
    ASSERT_TRUE(RunCommand(IDM_MAIL_SEND, 0));
    testkit::PumpUntilIdle();
    const std::vector<std::string> out = Outbox();
    ASSERT_EQ(out.size(), 1u);
    const std::string &m = out[0];
    EXPECT_NE(m.find("\r\nTo: ann@example.org\r\n"), std::string::npos) << m.substr(0, 400);
    EXPECT_NE(m.find("\r\nSubject: Customer list\r\n"), std::string::npos);
    EXPECT_NE(m.find("From: olga@example.org\r\n"), std::string::npos);
    const size_t at = m.find("Content-Transfer-Encoding: base64\r\n\r\n");
    ASSERT_NE(at, std::string::npos);
    const std::string body = m.substr(at, m.find("--", at) - at);
    const std::string bytes = DecodeBase64(body.substr(body.find("\r\n\r\n")));
    EXPECT_EQ(bytes.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) << "the document itself";
    // A document made from a table is untitled: its copy gets the untitled
    // name and the document extension.
    EXPECT_NE(m.find("filename=\"Untitled.KSR\""), std::string::npos) << m.substr(m.find("filename"), 60);
    EXPECT_EQ(Events(), std::vector<int32_t>{kEventMailSent});
    EXPECT_TRUE(MailDirectories().empty());
}

TEST_F(TeamMailTest, PassingOnAtTheLastRecipientGoesBackToTheOriginator) {
    RouteAtLastRecipient();
    ASSERT_TRUE(FindCommand(IDM_MAIL_PASS_ON)->enabled(IDM_MAIL_PASS_ON));
    ASSERT_TRUE(RunCommand(IDM_MAIL_PASS_ON, 0)); // no question, no dialog
    testkit::PumpUntilIdle();
    const std::vector<std::string> out = Outbox();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(out[0].find("\r\nTo: olga@example.org\r\n"), std::string::npos) << out[0].substr(0, 400);
    EXPECT_NE(out[0].find("Content-Disposition: attachment"), std::string::npos);
    // The document's own record is as it was.
    EXPECT_EQ(Info()->Routing.recipients.current, 1);
    EXPECT_TRUE(MailDirectories().empty());
    // Without return to the originator the command is not offered.
    Info()->Routing.returnToOriginator = 0;
    EXPECT_FALSE(FindCommand(IDM_MAIL_PASS_ON)->enabled(IDM_MAIL_PASS_ON));
}

TEST_F(TeamMailTest, PassingOnSendsOnlyTheFreshCopy) {
    RouteAtLastRecipient();
    // A stored record that names a file of its own: never sent.
    std::ofstream(dir_ / "private.txt") << "not for mailing";
    RoutingRecord &r = Info()->Routing;
    r.attachPresent = 1;
    r.attachCount = 1;
    r.attachPaths = RoutingTextArray{true, {(dir_ / "private.txt").string()}};
    r.attachTexts = RoutingTextArray{true, {std::string("private.txt")}};
    r.attachNames = RoutingTextArray{true, {std::string("../../private.txt")}};
    ASSERT_TRUE(RunCommand(IDM_MAIL_PASS_ON, 0));
    testkit::PumpUntilIdle();
    const std::vector<std::string> out = Outbox();
    ASSERT_EQ(out.size(), 1u);
    const std::string &m = out[0];
    size_t attachments = 0;
    for (size_t at = m.find("Content-Disposition: attachment"); at != std::string::npos;
         at = m.find("Content-Disposition: attachment", at + 1))
        ++attachments;
    EXPECT_EQ(attachments, 1u);
    EXPECT_EQ(m.find("not for mailing"), std::string::npos);
    EXPECT_EQ(m.find("bm90IGZvciBtYWlsaW5n"), std::string::npos); // the same in base64
    // The kept name is reduced to its last component.
    EXPECT_NE(m.find("filename=\"private.txt\""), std::string::npos) << m.substr(m.find("filename"), 60);
    const size_t at = m.find("Content-Transfer-Encoding: base64\r\n\r\n");
    ASSERT_NE(at, std::string::npos);
    const std::string bytes = DecodeBase64(m.substr(at + 37, m.find("--", at) - at - 37));
    EXPECT_EQ(bytes.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) << "the document's copy";
    EXPECT_TRUE(MailDirectories().empty());
}

TEST_F(TeamMailTest, TheMacroStepSetUpPreparesARecordWithoutSending) {
    uint32_t options = 0;
    RoutingRecord record;
    testkit::Respond("options", [] { testkit::PressButton(IDOK); });
    testkit::Respond("the runtime's send dialog", [] {
        testkit::TypeInto(kStandInTo, "ann@example.org; bob@example.org");
        testkit::TypeInto(kStandInSubject, "Weekly");
        testkit::PressButton(103); // one after another
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(MailCurrentView(&options, &record, 1, 0), 1);
    EXPECT_TRUE(options & kMailSettled);
    EXPECT_TRUE(options & kMailAttach) << "a routed message carries the document";
    ASSERT_EQ(record.recipients.entries.size(), 2u);
    EXPECT_EQ(record.recipients.entries[1].address.value_or(""), "bob@example.org");
    EXPECT_EQ(record.storedText.value_or(""), "Weekly");
    EXPECT_EQ(record.oneAfterAnother, 1u);
    EXPECT_EQ(record.originators.entries.at(0).address.value_or(""), "olga@example.org");
    EXPECT_TRUE(Outbox().empty());
    EXPECT_TRUE(Events().empty());
}

TEST_F(TeamMailTest, RoutingSendsTheDocumentOnAndKeepsItOpen) {
    ADocumentFile *doc = FindOpenDocument(Doc()->join);
    ASSERT_NE(doc, nullptr);
    const std::string path = doc->path;
    testkit::Respond("options", [] { testkit::PressButton(IDOK); });
    testkit::Respond("the runtime's send dialog", [] {
        testkit::TypeInto(kStandInTo, "ann@example.org, bob@example.org");
        testkit::PressButton(103); // one after another
        testkit::PressButton(IDOK);
    });
    ASSERT_TRUE(RunCommand(IDM_MAIL_ROUTE, 0));
    testkit::PumpUntilIdle();
    const std::vector<std::string> out = Outbox();
    ASSERT_EQ(out.size(), 1u);
    // A routed message names one recipient, the one who holds it next.
    const bool one = out[0].find("\r\nTo: ann@example.org\r\n") != std::string::npos ||
                     out[0].find("\r\nTo: bob@example.org\r\n") != std::string::npos;
    EXPECT_TRUE(one) << out[0].substr(0, 400);
    EXPECT_NE(out[0].find("Content-Disposition: attachment"), std::string::npos);
    ASSERT_EQ(FindOpenDocument(Doc()->join), doc);
    EXPECT_EQ(doc->path, path) << "the copy is saved aside";
    EXPECT_TRUE(MailDirectories().empty());
}

TEST_F(TeamMailTest, NoToTheQuestionSendsThroughTheSendDialog) {
    RouteAtLastRecipient();
    std::string asked;
    testkit::Respond("pass it on?", [&asked] {
        asked = MailBoxText();
        testkit::PressButton(IDNO);
    });
    testkit::Respond("options", [] { testkit::PressButton(IDOK); });
    testkit::Respond("the runtime's send dialog", [] {
        testkit::TypeInto(kStandInTo, "carl@example.org");
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(MailCurrentView(nullptr, nullptr, 0, IDM_MAIL_SEND), 0);
    EXPECT_NE(asked.find("Olga"), std::string::npos) << asked;
    const std::vector<std::string> out = Outbox();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(out[0].find("\r\nTo: carl@example.org\r\n"), std::string::npos) << out[0].substr(0, 400);
    EXPECT_EQ(out[0].find("Content-Disposition: attachment"), std::string::npos) << "nothing attached";
}

TEST_F(TeamMailTest, ACancelledLoginShowsNothing) {
    ASSERT_TRUE(WritePrivateProfileStringA("Mail", "Prompt", "1", "zvtmr11.ini"));
    testkit::Respond("options", [] { testkit::PressButton(IDOK); });
    testkit::Respond("the runtime's login", [] { testkit::PressButton(IDCANCEL); });
    EXPECT_EQ(MailCurrentView(nullptr, nullptr, 0, IDM_MAIL_SEND), kMailCancelled);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_TRUE(Outbox().empty());
}

TEST_F(TeamMailTest, AFailedSendLeavesNoCopyBehind) {
    // The mail folder lies under a file: the outbox cannot be made.
    std::ofstream(dir_ / "plain") << "x";
    ASSERT_TRUE(
        WritePrivateProfileStringA("Mail", "Folder", (dir_ / "plain" / "mail").string().c_str(), "zvtmr11.ini"));
    testkit::Respond("options: attach", [] {
        testkit::PressButton(kMailAttachBox);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("the runtime's send dialog", [] {
        testkit::TypeInto(kStandInTo, "ann@example.org");
        testkit::PressButton(IDOK);
    });
    std::string told;
    testkit::Respond("the runtime's error", [&told] {
        told = MailBoxText();
        testkit::PressButton(IDOK);
    });
    EXPECT_NE(MailCurrentView(nullptr, nullptr, 0, IDM_MAIL_SEND), 0);
    EXPECT_NE(told.find("outbox"), std::string::npos) << told;
    EXPECT_TRUE(MailDirectories().empty());
    EXPECT_EQ(Events(), std::vector<int32_t>{kEventMailSent});
}

} // namespace
