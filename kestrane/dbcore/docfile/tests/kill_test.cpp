// A document save killed at any moment loses nothing it acknowledged: a
// child process saves a document again and again, each save holding its
// number k in a record of its own (with a body whose length changes with
// k), and reports each save before it starts and after it is acknowledged;
// the test kills it after one of those reports (a handshake, so a loaded
// machine changes where the kill lands, not the verdict) and opens the
// document: it reads whole and holds the last acknowledged save, or the
// save in flight when that one had already replaced the file.
// A save found ahead of the acknowledgements is carried forward as the one
// the next writer starts from, so it is never taken for a loss later; and
// the new file of a save killed before its rename is gone once the
// document is opened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/tests/library_fixture.h"
#include "platform/testkit/killed_child.h"
#include "platform/testkit/testkit.h"

namespace {

constexpr uint16_t kSaveTag = 0x7A7A; // the record of the save's number
constexpr uint32_t kNoSave = 0;       // saves are numbered from 1
constexpr uint32_t kMostDelayMicroseconds = 20000;

uint8_t BodyByte(uint32_t k, uint32_t j) { return static_cast<uint8_t>((k * 131 + j) % 251); }
uint32_t BodyLength(uint32_t k) { return k * 337 % 6000 + 1; }

uint32_t g_saving = kNoSave; // the save the writer below writes
uint32_t g_found = kNoSave;  // the save the reader below read

int32_t WriteSaveNumber(DocSaveContext *ctx, void *) {
    const uint32_t n = BodyLength(g_saving);
    if (int32_t rc = StreamBeginRecord(ctx->main, 8 + n, kSaveTag))
        return rc;
    StreamWriteDword(ctx->main, g_saving);
    StreamWriteDword(ctx->main, n);
    std::vector<uint8_t> body(n);
    for (uint32_t j = 0; j < n; ++j)
        body[j] = BodyByte(g_saving, j);
    return StreamWriteBytes(ctx->main, body.data(), n);
}

int32_t ReadSaveNumber(DocLoadContext *ctx, uint16_t, uint32_t length, void *) {
    uint32_t k = 0, n = 0;
    if (int32_t rc = StreamReadDword(ctx->main, &k))
        return rc;
    if (int32_t rc = StreamReadDword(ctx->main, &n))
        return rc;
    std::vector<uint8_t> body(n);
    if (n != BodyLength(k) || length != 8 + n)
        return kDocFormatError;
    if (int32_t rc = StreamReadBytes(ctx->main, body.data(), n))
        return rc;
    for (uint32_t j = 0; j < n; ++j)
        if (body[j] != BodyByte(k, j))
            return kDocFormatError;
    g_found = k;
    return 0;
}

class DocumentKillTest : public dbcore_test::LibraryTest {
  protected:
    void SetUp() override {
        StartLibrary();
        ASSERT_EQ(RegisterDocumentWriter(kWriteOrderNamedTexts, WriteSaveNumber, nullptr), 0);
        ASSERT_EQ(RegisterDocumentReader(kSaveTag, ReadSaveNumber, nullptr), 0);
    }
    void TearDown() override {
        UnregisterDocumentWriter(WriteSaveNumber);
        UnregisterDocumentReader(kSaveTag);
        StopLibrary();
    }

    // The child: saves the document until it is killed, reporting "S k"
    // before save k and "A k" once it is acknowledged.
    [[noreturn]] static void Writer(const std::string &path, int fd, uint32_t nextK) {
        ADocumentFile *doc = NewDocumentFile();
        if (doc == nullptr)
            _exit(2);
        for (uint32_t k = nextK;; ++k) {
            g_saving = k;
            testkit::ReportLine(fd, "S " + std::to_string(k));
            if (SaveDocumentFile(doc, path.c_str()) != 0)
                _exit(4);
            testkit::ReportLine(fd, "A " + std::to_string(k));
        }
    }
};

TEST_F(DocumentKillTest, AKilledSaveLosesNothingItAcknowledged) {
    const bool longRun = std::getenv("KESTRANE_LONG_TESTS") != nullptr;
    const int rounds = longRun ? 50 : 4;
    const uint32_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const std::string folder = testkit::TempDir() + "/killed";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/Saved.ksr";

    uint32_t acknowledged = kNoSave; // the save the file holds at least
    uint32_t nextK = 1;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The kill comes right after the chosen report or a moment later,
        // so that it lands anywhere in a save, also between its rename and
        // its acknowledgement.
        const size_t killAfter = 1 + rng() % 16;
        const unsigned delay = rng() % 2 == 0 ? 0 : static_cast<unsigned>(rng() % kMostDelayMicroseconds);
        const testkit::KilledWriter run =
            testkit::RunAndKill([&](int fd) { Writer(path, fd, nextK); }, killAfter, delay);
        ASSERT_TRUE(run.killed) << "the writer stopped by itself: status " << run.status;

        uint32_t inFlight = kNoSave;
        for (const std::string &line : run.lines) {
            char kind = 0;
            uint32_t k = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%c %u", &kind, &k), 2) << line;
            if (kind == 'A')
                acknowledged = k, inFlight = kNoSave;
            else
                inFlight = k;
            nextK = std::max(nextK, k + 1);
        }
        ADocumentFile *doc = nullptr;
        g_found = kNoSave;
        const int32_t rc = LoadDocumentFile(path.c_str(), &doc);
        if (acknowledged == kNoSave && rc == kDocFileNotFound) {
            ASSERT_NE(inFlight, kNoSave); // killed before the first save replaced anything
        } else {
            ASSERT_EQ(rc, 0) << "the document does not open";
            FreeDocumentFile(doc);
            ASSERT_TRUE(g_found == acknowledged || (inFlight != kNoSave && g_found == inFlight))
                << "the file holds save " << g_found << "; acknowledged " << acknowledged << ", in flight " << inFlight;
            acknowledged = g_found; // what the next writer starts from
        }
        // The killed save's new file is gone: only the document is left.
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        EXPECT_TRUE(names.empty() || names == std::vector<std::string>{"Saved.ksr"})
            << names.size() << " files, the first " << names[0];
    }
}

} // namespace
