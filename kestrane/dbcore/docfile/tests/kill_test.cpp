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
#include <signal.h>
#include <sys/wait.h>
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
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"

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

struct Report {
    char kind; // 'S' a save starts, 'A' acknowledged
    uint32_t k;
};

class DocumentKillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("zvqr1cen.res"));
        ASSERT_TRUE(testkit::CopyFromBuild("expresen.res"));
        ASSERT_EQ(XInit(&drivers_, &count_, nullptr, nullptr, &host_, &intl_, &locale_, "EN", user_, pass_), 0);
        ASSERT_EQ(RegisterDocumentWriter(kWriteOrderNamedTexts, WriteSaveNumber, nullptr), 0);
        ASSERT_EQ(RegisterDocumentReader(kSaveTag, ReadSaveNumber, nullptr), 0);
    }
    void TearDown() override {
        UnregisterDocumentWriter(WriteSaveNumber);
        UnregisterDocumentReader(kSaveTag);
        XExit();
    }

    // The child: saves the document until it is killed, reporting on fd.
    [[noreturn]] static void Writer(const std::string &path, int fd, uint32_t nextK) {
        ADocumentFile *doc = NewDocumentFile();
        if (doc == nullptr)
            _exit(2);
        auto report = [&](char kind, uint32_t k) {
            const std::string line = std::string(1, kind) + " " + std::to_string(k) + "\n";
            if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                _exit(3);
        };
        for (uint32_t k = nextK;; ++k) {
            g_saving = k;
            report('S', k);
            if (SaveDocumentFile(doc, path.c_str()) != 0)
                _exit(4);
            report('A', k);
        }
    }

    DriverInfo *drivers_ = nullptr;
    int32_t count_ = 0;
    HostServices host_{};
    uint8_t *intl_ = nullptr;
    ExprLocale *locale_ = nullptr;
    char user_[64] = "", pass_[64] = "";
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
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            Writer(path, fds[1], nextK);
        }
        close(fds[1]);

        // Reports up to the chosen one, then the kill, at once or a moment
        // later (so that it lands anywhere in a save, also between its
        // rename and its acknowledgement); reports already in the pipe after
        // it still count.
        const uint32_t killAfter = 1 + static_cast<uint32_t>(rng() % 16);
        const useconds_t delay = rng() % 2 == 0 ? 0 : static_cast<useconds_t>(rng() % kMostDelayMicroseconds);
        std::vector<Report> reports;
        std::string pending;
        bool killed = false;
        char chunk[256];
        for (;;) {
            ssize_t n = read(fds[0], chunk, sizeof chunk);
            if (n <= 0)
                break;
            pending.append(chunk, static_cast<size_t>(n));
            size_t eol;
            while ((eol = pending.find('\n')) != std::string::npos) {
                Report r{};
                ASSERT_EQ(std::sscanf(pending.c_str(), "%c %u", &r.kind, &r.k), 2) << pending;
                pending.erase(0, eol + 1);
                reports.push_back(r);
                if (!killed && reports.size() >= killAfter) {
                    if (delay != 0)
                        usleep(delay);
                    kill(child, SIGKILL);
                    killed = true;
                }
            }
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: status " << status;

        uint32_t inFlight = kNoSave;
        for (const Report &r : reports) {
            if (r.kind == 'A')
                acknowledged = r.k, inFlight = kNoSave;
            else
                inFlight = r.k;
            nextK = std::max(nextK, r.k + 1);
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
