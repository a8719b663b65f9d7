// Document information: what a save writes ("INFO" and the tag-18 record),
// reading it back in the current and the legacy layout, line breaks inside
// values, and reading the INFO text of a closed document.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/tests/library_fixture.h"
#include "kestrane/services/document_info.h"
#include "kestrane/services/routing_record.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/ole/storage.h"
#include "platform/testkit/testkit.h"

namespace {

std::u16string Wide(const std::string &s) {
    std::u16string out;
    for (char c : s)
        out.push_back(char16_t(static_cast<unsigned char>(c)));
    return out;
}
const OLECHAR *Ole(const std::u16string &s) { return reinterpret_cast<const OLECHAR *>(s.c_str()); }

// A whole stream of the compound file at path ("" when missing).
std::string StreamOf(const std::string &path, const char *name) {
    IStorage *root = nullptr;
    const std::u16string file = Wide(path);
    if (FAILED(StgOpenStorage(Ole(file), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root)))
        return {};
    std::string out;
    IStream *s = nullptr;
    const std::u16string stream = Wide(name);
    if (SUCCEEDED(root->OpenStream(Ole(stream), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) {
        char buffer[4096];
        ULONG n = 0;
        while (SUCCEEDED(s->Read(buffer, sizeof buffer, &n)) && n)
            out.append(buffer, n);
        s->Release();
    }
    root->Release();
    return out;
}

// The body of the tag-18 record of a document file's main stream (-1: none).
int64_t Tag18Value(const std::string &path) {
    const std::string main = StreamOf(path, "DOCUMENT");
    DocStream *ds = DocStreamOpenMemory(main.data(), main.size());
    int64_t value = -1;
    uint32_t length = 0;
    uint16_t tag = 0;
    while (ds && StreamReadRecordHeader(ds, &length, &tag) == kDocOk && tag != 0) {
        uint32_t v = 0;
        if (tag == kTagDocumentInfo && length == 4 && StreamReadDword(ds, &v) == kDocOk)
            value = v;
    }
    DocStreamFree(ds);
    return value;
}

// Writes a compound file holding the given streams.
void WriteCompoundFile(const std::string &path, const std::vector<std::pair<const char *, std::string>> &streams) {
    IStorage *root = nullptr;
    const std::u16string file = Wide(path);
    ASSERT_TRUE(SUCCEEDED(StgCreateDocfile(Ole(file), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root)));
    for (const auto &[name, bytes] : streams) {
        IStream *s = nullptr;
        const std::u16string n = Wide(name);
        ASSERT_TRUE(
            SUCCEEDED(root->CreateStream(Ole(n), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s)));
        ULONG written = 0;
        s->Write(bytes.data(), ULONG(bytes.size()), &written);
        s->Release();
    }
    root->Commit(0);
    root->Release();
}

class DocumentInfoTest : public dbcore_test::LibraryTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        ASSERT_NO_FATAL_FAILURE(StartLibrary({}));
        // Only the document information takes part in these saves, whatever
        // an earlier test of the running program left installed.
        const DocumentFileHooks none{};
        SetDocumentFileHooks(&none);
        InstallDocumentInfo();
    }
    void TearDown() override { StopLibrary(); }
};

TEST_F(DocumentInfoTest, SavesCountAndTheRecordFollowsTheText) {
    ADocumentFile *doc = NewDocumentFile();
    ASSERT_NE(doc, nullptr);
    DocumentInfo *info = JoinDocumentInfo(doc->join);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->EditCount, 0);
    info->Author = "";
    info->Subject = "Two\nlines";
    const std::string path = testkit::TempDir() + "/info.ksr";
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        ASSERT_EQ(SaveDocumentFile(doc, path.c_str()), 0);
        const std::string text = StreamOf(path, "INFO");
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(Tag18Value(path), int64_t(text.size()) + 1);
        // Nine values, each followed by the separator; the count last.
        const std::string count = "\n\n" + std::to_string(save) + "\n\n";
        EXPECT_EQ(text.compare(text.size() - count.size(), count.size(), count), 0) << text;
        EXPECT_EQ(text.compare(0, 2, "\n\n"), 0); // the empty Author
        EXPECT_EQ(text.find("Two\nlines"), std::string::npos);

        ADocumentFile *back = nullptr;
        ASSERT_EQ(LoadDocumentFile(path.c_str(), &back), 0);
        const DocumentInfo *read = JoinDocumentInfo(back->join);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->EditCount, save);
        EXPECT_EQ(read->Author, "");
        EXPECT_EQ(read->Subject, "Two\nlines");
        EXPECT_EQ(read->Created, info->Created);
        EXPECT_EQ(read->LastRevision, info->LastRevision);
        FreeDocumentFile(back);
    }
    FreeDocumentFile(doc);
}

// The join's hooks set afresh elsewhere (another part's start, or its
// tests) are set again by the next install: a new document has its
// information, and one read from a file gets it made and freed through the
// join, not left behind when the document closes.
TEST_F(DocumentInfoTest, InstallingAgainPutsBackClearedJoinHooks) {
    JoinHooks() = JoinHostHooks{};
    InstallDocumentInfo();
    ADocumentFile *doc = NewDocumentFile();
    ASSERT_NE(doc, nullptr);
    DocumentInfo *info = JoinDocumentInfo(doc->join);
    ASSERT_NE(info, nullptr);
    info->Subject = "kept";
    const std::string path = testkit::TempDir() + "/again.ksr";
    ASSERT_EQ(SaveDocumentFile(doc, path.c_str()), 0);
    FreeDocumentFile(doc);
    EXPECT_FALSE(StreamOf(path, "INFO").empty());
    ADocumentFile *back = nullptr;
    ASSERT_EQ(LoadDocumentFile(path.c_str(), &back), 0);
    const DocumentInfo *read = JoinDocumentInfo(back->join);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Subject, "kept");
    FreeDocumentFile(back);
}

// A routing record with a further recipient is stored and reads back; one
// at its last recipient without return to the originator gets no
// "ROUTEINFO".
TEST_F(DocumentInfoTest, TheRoutingRecordTravelsWhileItHasARecipient) {
    ADocumentFile *doc = NewDocumentFile();
    ASSERT_NE(doc, nullptr);
    const std::string path = testkit::TempDir() + "/routed.ksr";
    ASSERT_EQ(SaveDocumentFile(doc, path.c_str()), 0);
    EXPECT_TRUE(StreamOf(path, "ROUTEINFO").empty());
    DocumentInfo *info = JoinDocumentInfo(doc->join);
    RoutingRecord &r = info->Routing;
    r.oneAfterAnother = 1;
    r.recipients.present = 1;
    r.recipients.count = 2;
    for (const char *address : {"a@example.org", "b@example.org"}) {
        RoutingEntry e;
        e.present = 1;
        e.address = address;
        r.recipients.entries.push_back(e);
    }
    r.tail[kRoutingTailSize - 1] = 0x5A;
    ASSERT_EQ(SaveDocumentFile(doc, path.c_str()), 0);
    EXPECT_EQ(StreamOf(path, "ROUTEINFO").size(), RoutingRecordStoredSize(&r));
    // At the last recipient the stream goes.
    r.recipients.current = 1;
    const std::string last = testkit::TempDir() + "/last.ksr";
    ASSERT_EQ(SaveDocumentFile(doc, last.c_str()), 0);
    EXPECT_TRUE(StreamOf(last, "ROUTEINFO").empty());
    FreeDocumentFile(doc);
    ADocumentFile *back = nullptr;
    ASSERT_EQ(LoadDocumentFile(path.c_str(), &back), 0);
    const DocumentInfo *read = JoinDocumentInfo(back->join);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Routing.recipients.entries.size(), 2u);
    EXPECT_EQ(read->Routing.recipients.entries[1].address, "b@example.org");
    EXPECT_EQ(read->Routing.tail[kRoutingTailSize - 1], 0x5A);
    FreeDocumentFile(back);
}

TEST_F(DocumentInfoTest, ReadsTheCurrentAndTheLegacyLayout) {
    struct Case {
        const char *name;
        std::string text;
        uint32_t version;
        int32_t status;
        const char *author, *second, *subject, *categories;
        int32_t editCount;
    } cases[] = {
        {"current", "Ann\n\nSec\n\nSub\n\nCat\n\n\n\n\n\n\n\n\n\n7\n\n", 0x8000012E, 0, "Ann", "Sec", "Sub", "Cat", 7},
        {"empty author", "\n\nS\n\nT\n\nC\n\n\n\n\n\n\n\n\n\n3\n\n", 0x8000012E, 0, "", "S", "T", "C", 3},
        {"no line feed", "abc", 0x8000012E, -1, nullptr, nullptr, nullptr, nullptr, 0},
        {"values missing", "A\n\n2\n\n", 0x8000012E, -1, nullptr, nullptr, nullptr, nullptr, 0},
        // Old documents: an escape stays what it was unless it marks a break.
        {"backslash and escape", "C:\\new\n\nS\x1Bx\n\n\n\n\n\n\n\n\n\n\n\n\n\n1\n\n", 0x8000012E, 0, "C:\\new",
         "S\x1Bx", "", "", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentInfo info;
        EXPECT_EQ(ParseDocumentInfoText(c.text.data(), c.text.size(), c.version, &info), c.status);
        if (c.status != 0)
            continue;
        EXPECT_EQ(info.Author, c.author);
        EXPECT_EQ(info.SecondText, c.second);
        EXPECT_EQ(info.Subject, c.subject);
        EXPECT_EQ(info.Categories, c.categories);
        EXPECT_EQ(info.EditCount, c.editCount);
    }
}

TEST_F(DocumentInfoTest, OlderDocumentsTakeTheirSecondTextFromTheModule) {
    DocumentInfo before, at;
    // 0x80000118: no SecondText, and the routing values of the legacy
    // layout end the text (recipient count 0, then L6 .. L1 in front).
    const std::string legacy = "Ann\n\nSub\n\nCat\n\n\n\n\n\n\n\n\n\n4\n\nlist\n\nstored\n\n5\n\n1\n\norig\n\n2\n\n0";
    ASSERT_EQ(ParseDocumentInfoText(legacy.data(), legacy.size(), 0x80000118, &before), 0);
    EXPECT_EQ(before.SecondText, LoadTextString(9));
    EXPECT_FALSE(before.SecondText.empty());
    EXPECT_EQ(before.Author, "Ann");
    EXPECT_EQ(before.Subject, "Sub");
    EXPECT_EQ(before.EditCount, 4);
    const std::string current = "Ann\n\nSec\n\nSub\n\nCat\n\n\n\n\n\n\n\n\n\n4\n\n";
    ASSERT_EQ(ParseDocumentInfoText(current.data(), current.size(), 0x80000124, &at), 0);
    EXPECT_EQ(at.SecondText, "Sec");
}

TEST_F(DocumentInfoTest, LegacyRoutingValues) {
    // After EditCount: L1 list text, L2 stored text, L3 mail options, L4
    // return to originator, L5 originator, L6 current index, the recipients
    // (the last one is entry 0) and their count, which has no separator.
    const std::string head = "A\n\nC\n\nD\n\n\n\n\n\n\n\n\n\n9\n\n";
    const std::string full = head + "list\n\nstored\n\n6\n\n1\n\norig\n\n1\n\nsecond\n\nfirst\n\n2";
    DocumentInfo info;
    ASSERT_EQ(ParseDocumentInfoText(full.data(), full.size(), 0x80000100, &info), 0);
    const RoutingRecord &r = info.Routing;
    ASSERT_EQ(r.recipients.entries.size(), 2u);
    EXPECT_EQ(r.recipients.entries[0].address, "first");
    EXPECT_EQ(r.recipients.entries[1].address, "second");
    ASSERT_EQ(r.originators.entries.size(), 1u);
    EXPECT_EQ(r.originators.entries[0].address, "orig");
    EXPECT_EQ(r.storedText, "stored");
    ASSERT_EQ(r.textList.items.size(), 1u);
    EXPECT_EQ(r.textList.items[0], "list");
    EXPECT_EQ(info.SavedMailOptions, 6u);
    EXPECT_EQ(info.EditCount, 9);
    EXPECT_EQ(info.Author, "A");
    EXPECT_EQ(r.recipients.present, 2u);
    EXPECT_EQ(r.recipients.count, 2u);
    EXPECT_EQ(r.recipients.current, 1u);
    EXPECT_EQ(r.returnToOriginator, 1u);
    EXPECT_EQ(r.oneAfterAnother, 2u);
    EXPECT_EQ(r.textListPresent, 1u);

    struct Case {
        const char *name;
        std::string text;
        uint32_t version;
        int32_t status;
    } cases[] = {
        // Recipient count 0 goes straight on with L6.
        {"no recipients", head + "list\n\nstored\n\n0\n\n0\n\n\n\n3\n\n0", 0x80000100, 0},
        {"empty list text", head + "\n\nstored\n\n0\n\n0\n\n\n\n3\n\n0", 0x80000100, 1},
        // Before L1 and L2 existed, the text begins with L3.
        {"before the list texts", head + "0\n\n0\n\n\n\n3\n\n0", 0x80000041, 0},
        // Up to 0x80000037 only the recipients follow EditCount.
        {"oldest", head + "r\n\n1", 0x80000037, 0},
        {"recipient count beyond the text", head + "r\n\n1000", 0x80000037, -1},
        {"negative count", head + "-1", 0x80000037, -1},
        {"L6 missing", "2\n\n1\n\nr\n\n1", 0x80000038, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentInfo other;
        EXPECT_EQ(ParseDocumentInfoText(c.text.data(), c.text.size(), c.version, &other), c.status);
        if (c.status == 0) {
            EXPECT_EQ(other.Author, "A");
            EXPECT_EQ(other.EditCount, 9);
        }
    }
}

TEST_F(DocumentInfoTest, ValuesRoundTripThroughTheText) {
    DocumentInfo info;
    info.Author = "Line one\nline two";
    info.SecondText = "Esc \x1B and \x1Bn";
    info.Subject = "\n";
    info.Categories = "\xE9t\xE9";
    info.Created = MakeTimeStamp(toDate(2001, 3, 4), toTime(13, 5, 40, 0));
    const std::string text = BuildDocumentInfoText(&info);
    EXPECT_EQ(info.EditCount, 1);
    DocumentInfo back;
    ASSERT_EQ(ParseDocumentInfoText(text.data(), text.size(), kDocFormatCurrent, &back), 0);
    EXPECT_EQ(back.Author, info.Author);
    EXPECT_EQ(back.SecondText, info.SecondText);
    EXPECT_EQ(back.Subject, info.Subject);
    EXPECT_EQ(back.Categories, info.Categories);
    EXPECT_EQ(back.Created, info.Created);
    EXPECT_EQ(back.LastRevision, info.LastRevision);
    EXPECT_EQ(back.EditCount, 1);
}

TEST_F(DocumentInfoTest, StampsAndTheirParts) {
    const uint32_t stamp = MakeTimeStamp(toDate(2001, 3, 4), toTime(13, 5, 40, 0));
    int32_t parts[9] = {};
    StampToBrokenDown(stamp, parts);
    EXPECT_EQ(parts[0], 0); // seconds are not kept
    EXPECT_EQ(parts[1], 5);
    EXPECT_EQ(parts[2], 13);
    EXPECT_EQ(parts[3], 4);
    EXPECT_EQ(parts[4], 3);
    EXPECT_EQ(parts[5], 101);
    int32_t next[9] = {};
    StampToBrokenDown(stamp + 1440, next);
    EXPECT_EQ((next[6] - parts[6] + 7) % 7, 1);
    EXPECT_GE(parts[6], 1);
    EXPECT_LE(parts[6], 7);
    StampToBrokenDown(stamp, nullptr);
    EXPECT_EQ(parts[7], 0);
}

TEST_F(DocumentInfoTest, ClosedDocumentText) {
    const std::string dir = testkit::TempDir();
    std::string text;
    ASSERT_NO_FATAL_FAILURE(WriteCompoundFile(dir + "/two.ksr", {{"INFO", "a\n\nb\n\n"}}));
    ASSERT_TRUE(ReadDocumentInfoStream((dir + "/two.ksr").c_str(), &text));
    EXPECT_EQ(text, "a\r\nb\r\n");
    // Cut at 4,096 bytes.
    ASSERT_NO_FATAL_FAILURE(WriteCompoundFile(dir + "/long.ksr", {{"INFO", std::string(5000, 'x')}}));
    ASSERT_TRUE(ReadDocumentInfoStream((dir + "/long.ksr").c_str(), &text));
    EXPECT_EQ(text.size(), kInfoStreamReadMax);
    ASSERT_NO_FATAL_FAILURE(WriteCompoundFile(dir + "/none.ksr", {{"OTHER", "x"}}));
    EXPECT_FALSE(ReadDocumentInfoStream((dir + "/none.ksr").c_str(), &text));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(ReadDocumentInfoStream((dir + "/missing.ksr").c_str(), &text));
}

// "INFO" and "ROUTEINFO" of a storage: the stored length bounds the text,
// a routing record is kept whole, and a missing INFO is a damaged document.
TEST_F(DocumentInfoTest, StreamsOfAStorage) {
    const std::string info = "Ann\n\nSec\n\nSub\n\nCat\n\n\n\n\n\n\n\n\n\n4\n\n";
    RoutingRecord stored;
    stored.tail[0] = 0x5A;
    const std::string routing = EncodeRoutingRecord(&stored);
    struct Case {
        const char *name;
        std::vector<std::pair<const char *, std::string>> streams;
        uint32_t length;
        int32_t status;
        bool routingKept;
    } cases[] = {
        {"info only", {{"INFO", info}}, uint32_t(info.size() + 1), 0, false},
        {"with routing", {{"INFO", info}, {"ROUTEINFO", routing}}, uint32_t(info.size() + 1), 0, true},
        {"routing cut short", {{"INFO", info}, {"ROUTEINFO", "xy"}}, uint32_t(info.size() + 1), -1, false},
        // A stored length shorter than the text loses the count's separator.
        {"length too short", {{"INFO", info}}, 3, -1, false},
        {"length beyond the stream", {{"INFO", info}}, 0xFFFFFFFFu, 0, false},
        {"no info", {{"OTHER", info}}, uint32_t(info.size() + 1), -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = testkit::TempDir() + "/streams.ksr";
        ASSERT_NO_FATAL_FAILURE(WriteCompoundFile(path, c.streams));
        IStorage *root = nullptr;
        const std::u16string file = Wide(path);
        ASSERT_TRUE(
            SUCCEEDED(StgOpenStorage(Ole(file), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root)));
        DocumentInfo read;
        EXPECT_EQ(ReadDocumentInfoStreams(root, c.length, kDocFormatCurrent, &read), c.status);
        root->Release();
        if (c.status == 0) {
            EXPECT_EQ(read.EditCount, 4);
        }
        EXPECT_EQ(read.Routing.tail[0], c.routingKept ? 0x5A : 0);
    }
}

} // namespace
