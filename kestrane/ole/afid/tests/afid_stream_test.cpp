// Component streams: buffered files, memory growth, sub-streams, copies,
// temporary files and host streams.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <vector>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_stream.h"
#include "kestrane/ole/afid/tests/afid_test_host.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"

namespace {

bool Exists(const char *path) {
    struct stat st;
    return ::stat(path, &st) == 0;
}

// A memory stream that records the sizes its block was given and can
// refuse large ones.
struct RecordingStream : AfidMemoryStream {
    RecordingStream(int32_t capacity, int32_t threshold, int32_t increment, int32_t minimum)
        : AfidMemoryStream(nullptr, threshold, increment, minimum), block(size_t(capacity)) {}
    uint8_t Kind() const override { return AFID_KIND_PLAIN; }
    uint8_t *Block() override { return block.data(); }
    int32_t Capacity() const override { return int32_t(block.size()); }
    void Resize(int32_t size) override {
        if (refuse_above && size > refuse_above)
            AfidRaise(AFID_ERR_NO_MEMORY);
        sizes.push_back(size);
        block.resize(size_t(size));
    }
    std::vector<uint8_t> block;
    std::vector<int32_t> sizes;
    int32_t refuse_above = 0;
};

// A stream that records the sizes written to it.
struct ChunkRecorder : AfidHeapStream {
    using AfidHeapStream::AfidHeapStream;
    void Write(const void *buffer, int32_t count) override {
        chunks.push_back(count);
        AfidHeapStream::Write(buffer, count);
    }
    std::vector<int32_t> chunks;
};

TEST(AfidFileStream, BufferedReadsAndTell) {
    const std::string path = testkit::TempDir() + "/ten_thousand.bin";
    ASSERT_TRUE(testkit::WriteFile(path, std::string(10000, 'x')));
    AfidFileStream stream(nullptr, path.c_str());
    stream.Open(AFID_OPEN_READ);
    char buffer[3000];
    std::vector<int32_t> got;
    for (int i = 0; i < 5; ++i)
        got.push_back(stream.Read(buffer, 3000));
    EXPECT_EQ(got, (std::vector<int32_t>{3000, 3000, 3000, 1000, 0}));
    stream.Seek(0, AFID_SEEK_SET);
    stream.Read(buffer, 100);
    EXPECT_EQ(stream.Tell(), 100);
    stream.Seek(50, AFID_SEEK_CURRENT);
    EXPECT_EQ(stream.Tell(), 150);
    EXPECT_EQ(AfidStreamSize(&stream), 10000);
    stream.Close();

    AfidFileStream missing(nullptr, (testkit::TempDir() + "/none").c_str());
    EXPECT_FALSE(AfidGuarded([&] { missing.Open(AFID_OPEN_READ); }));
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_OPEN);
}

TEST(AfidMemoryStream, GrowsByDoublingThenBySteps) {
    constexpr int32_t kMb = 1 << 20;
    RecordingStream stream(4096, kMb, kMb, 4096);
    stream.Open(AFID_OPEN_WRITE);
    std::vector<uint8_t> chunk(4096, 7);
    while (stream.Capacity() < 3 * kMb)
        stream.Write(chunk.data(), int32_t(chunk.size()));
    ASSERT_EQ(stream.sizes.size(), 10u);
    EXPECT_EQ(stream.sizes[0], 8192);
    EXPECT_EQ(stream.sizes[1], 16384);
    EXPECT_EQ(stream.sizes[7], kMb);     // the last doubling reaches the threshold
    EXPECT_EQ(stream.sizes[8], 2 * kMb); // then 1 MB at a time
    EXPECT_EQ(stream.sizes[9], 3 * kMb);

    // A step that cannot be had falls back to the minimum increment.
    RecordingStream tight(4096, 1 << 20, 1 << 20, 100);
    tight.refuse_above = 5000;
    tight.Open(AFID_OPEN_WRITE);
    std::vector<uint8_t> big(4097, 1);
    tight.Write(big.data(), int32_t(big.size()));
    EXPECT_EQ(tight.sizes, std::vector<int32_t>{4196});
}

TEST(AfidMemoryStream, SeeksClampAndMisuseRaises) {
    AfidHeapStream stream(nullptr, 0);
    stream.Open(AFID_OPEN_WRITE);
    stream.Write("abcdef", 6);
    stream.Seek(-5, AFID_SEEK_SET);
    EXPECT_EQ(stream.Tell(), 0);
    stream.Seek(100, AFID_SEEK_SET);
    EXPECT_EQ(stream.Tell(), 6);
    char c;
    EXPECT_FALSE(AfidGuarded([&] { stream.Read(&c, 1); }));          // open for writing
    EXPECT_FALSE(AfidGuarded([&] { stream.Open(AFID_OPEN_READ); })); // already open
    stream.Close();
    EXPECT_FALSE(AfidGuarded([&] { stream.Close(); }));
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_GENERAL);
}

TEST(AfidSubStream, WindowReadsAndLeavesParentAtItsEnd) {
    AfidHeapStream parent(nullptr, 300);
    {
        AfidSubStream window(&parent, 50, 100, true, false);
        window.Open(AFID_OPEN_READ);
        std::vector<uint8_t> buffer(500);
        EXPECT_EQ(window.Read(buffer.data(), 500), 100);
        EXPECT_EQ(window.Read(buffer.data(), 500), 0);
        window.Close();
    }
    parent.Open(AFID_OPEN_READ);
    {
        AfidSubStream window(&parent, 50, 100, false, false);
        window.Open(AFID_OPEN_READ);
        char buffer[10];
        window.Read(buffer, 10);
        window.Close();
        EXPECT_EQ(parent.Tell(), 150);
    }
    parent.Close();
}

TEST(AfidCopy, CopiesInChunksOfTheTransferBuffer) {
    AfidHeapStream source(nullptr, 70000);
    source.format().Assign("Test Data");
    ChunkRecorder destination(nullptr);
    AfidCopyStream(&destination, &source);
    EXPECT_EQ(destination.chunks, (std::vector<int32_t>{30000, 30000, 10000}));
    EXPECT_STREQ(destination.format().c_str(), "Test Data");
    EXPECT_EQ(destination.size(), 70000);
}

TEST(AfidFileStream, TemporaryClonesShareOneFileGoneWithTheLast) {
    std::string name;
    AfidStream *second = nullptr;
    {
        AfidFileStream first(nullptr);
        ASSERT_TRUE(first.temporary());
        name = first.FileName();
        EXPECT_EQ(name.rfind(testkit::TempDir(), 0), 0u);
        first.Open(AFID_OPEN_WRITE);
        first.Write("data", 4);
        first.Close();
        second = first.Clone();
        EXPECT_STREQ(second->FileName(), name.c_str());
    }
    EXPECT_TRUE(Exists(name.c_str()));
    char buffer[8] = {};
    second->Open(AFID_OPEN_READ);
    EXPECT_EQ(second->Read(buffer, 8), 4);
    second->Close();
    delete second;
    EXPECT_FALSE(Exists(name.c_str()));
}

TEST(AfidHostStream, FailuresRaiseAndAFailedReleaseIsReportedAfterDeletion) {
    afidtest::TestHost host;
    AfidSession *session = host.CreateSession();
    ASSERT_NE(session, nullptr);
    const intptr_t token = host.NewStream({1, 2, 3});
    AfidHostStream *stream = new AfidHostStream(session, token);
    stream->Open(AFID_OPEN_READ);
    EXPECT_EQ(AfidReadU16(stream), 0x0201);
    EXPECT_FALSE(AfidGuarded([&] { AfidReadU16(stream); })); // one byte left
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_BAD_DATA);
    host.fail_close = true;
    EXPECT_FALSE(AfidGuarded([&] { stream->Close(); }));
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_HOST_CLOSE);
    host.fail_close = false;
    host.fail_release = true;
    EXPECT_FALSE(AfidGuarded([&] { AfidDeleteStream(stream); }));
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_GENERAL);
    EXPECT_EQ(host.releases, 1);
    AFIDDestroySession(session);
}

TEST(AfidHostStream, WindowCloneReadsTheSameBytesFromItsOwnToken) {
    afidtest::TestHost host;
    AfidSession *session = host.CreateSession();
    ASSERT_NE(session, nullptr);
    const intptr_t token = host.NewStream({'a', 'b', 'c', 'd', 'e'});
    AfidSubStream *window = new AfidSubStream(new AfidHostStream(session, token), 1, 3, true, true);
    window->format().Assign("Fmt");
    AfidStream *copy = window->Clone();
    delete window;
    EXPECT_STREQ(copy->format().c_str(), "Fmt");
    char buffer[8] = {};
    copy->Open(AFID_OPEN_READ);
    EXPECT_EQ(copy->Read(buffer, 8), 3);
    copy->Close();
    EXPECT_STREQ(buffer, "bcd");
    delete copy;
    EXPECT_EQ(host.releases, 2);
    AFIDDestroySession(session);
}

TEST(AfidFileStream, AFailedTemporaryCopyLeavesNoFile) {
    AfidFileStream missing(nullptr, (testkit::TempDir() + "/none").c_str());
    EXPECT_FALSE(AfidGuarded([&] { delete AfidCopyToTemporary(&missing); }));
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_OPEN);
    int status = -1;
    EXPECT_EQ(testkit::RunCommand("ls " + testkit::TempDir(), &status), "");
}

TEST(AfidStreamServices, WrongStreamNumbersAnswerFailure) {
    typedef int32_t (*ReadFn)(uintptr_t, intptr_t, void *, int32_t);
    typedef int32_t (*SeekFn)(uintptr_t, intptr_t, int32_t, int32_t);
    typedef intptr_t (*OpenFn)(uintptr_t);
    char buffer[4];
    AfidInstance *none = nullptr;
    const auto host = reinterpret_cast<uintptr_t>(none);
    EXPECT_EQ(reinterpret_cast<ReadFn>(AfidStreamService(3))(host, 2, buffer, 4), -1);
    EXPECT_EQ(reinterpret_cast<SeekFn>(AfidStreamService(5))(host, 1, 0, 3), -1);
    EXPECT_EQ(reinterpret_cast<OpenFn>(AfidStreamService(1))(host), -1); // no current stream
}

} // namespace
