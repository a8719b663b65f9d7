// ZSXStorage: the editor's byte stream.
#include <gtest/gtest.h>

#include <cstring>

#include "ide/dialog/som_calls.h"
#include "ide/dialog/storage.h"

using namespace zsdo;

namespace {

struct StreamGuard {
    StorageObject *s;
    explicit StreamGuard(StorageObject *stream) : s(stream) {}
    ~StreamGuard() { somFree(s); }
};

StorageObject *TenBytes() {
    StorageObject *s = newStorage();
    const char bytes[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    uint32_t n = 0;
    EXPECT_EQ(s->write(bytes, 10, &n), kStorageOk);
    EXPECT_EQ(n, 10u);
    return s;
}

TEST(Storage, TenBytesMakeOnePageAndSeeksFromTheEndStayInside) {
    StreamGuard g(TenBytes());
    StorageObject *s = g.s;
    EXPECT_EQ(s->size(), 10u);
    EXPECT_EQ(s->position(), 10u);
    EXPECT_EQ(s->pages(), 1u);
    int32_t at = -1;
    EXPECT_EQ(s->seek(-4, kSeekFromEnd, &at), kStorageOk);
    EXPECT_EQ(at, 6);
    EXPECT_EQ(s->seek(-11, kSeekFromEnd, &at), kStorageSeekRefused);
    EXPECT_EQ(s->position(), 6u);
    EXPECT_EQ(s->lastError(), kStorageSeekRefused);
    EXPECT_EQ(s->seek(0, 7, nullptr), kStorageBadOrigin);
    EXPECT_EQ(s->lastError(), kStorageBadOrigin);
}

TEST(Storage, ASeekPastTheEndGrowsAnOwningStream) {
    StreamGuard g(TenBytes());
    EXPECT_EQ(g.s->seek(5000, kSeekFromStart, nullptr), kStorageOk);
    EXPECT_EQ(g.s->size(), 5000u);
    EXPECT_EQ(g.s->pages(), 2u);
    EXPECT_EQ(std::memcmp(g.s->buffer(), "0123456789", 10), 0);
}

TEST(Storage, ShortReadsAndCopiesKeepTheirRules) {
    StreamGuard g(TenBytes());
    StreamGuard target(newStorage());
    g.s->setPosition(6);
    char out[8] = {};
    uint32_t n = 0;
    EXPECT_EQ(g.s->read(out, 8, &n), kStorageOk);
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(std::memcmp(out, "6789", 4), 0);

    g.s->setPosition(6);
    uint32_t read = 0, written = 0;
    EXPECT_EQ(g.s->copyTo(target.s, somGetGlobalEnvironment(), 8, &read, &written), kStorageOk);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(g.s->position(), 6u);
    EXPECT_EQ(g.s->lastError(), kStorageShortCopy);
    EXPECT_EQ(target.s->size(), 4u);
    EXPECT_EQ(std::memcmp(target.s->buffer(), "6789", 4), 0);
}

TEST(Storage, AViewNeverGrowsNorWritesPastItsMemory) {
    char memory[16] = "abcdefghij";
    StreamGuard g(newStorageFrom(memory, 10, false, true));
    StorageObject *v = g.s;
    EXPECT_TRUE(v->readOnly());
    EXPECT_EQ(v->buffer(), reinterpret_cast<uint8_t *>(memory));
    v->setPosition(8);
    uint32_t n = 99;
    EXPECT_EQ(v->write("XYZ", 3, &n), kStorageNoMemory);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(memory[10], '\0');
    EXPECT_EQ(std::memcmp(memory, "abcdefghij", 10), 0);
    EXPECT_EQ(v->setSize(20), kStorageResizeFailed);
    EXPECT_EQ(v->seek(12, kSeekFromStart, nullptr), kStorageSeekRefused);
    // Inside its memory a view writes.
    v->setPosition(0);
    EXPECT_EQ(v->write("AB", 2, &n), kStorageOk);
    EXPECT_EQ(memory[0], 'A');
}

TEST(Storage, ShrinkingPullsThePositionBackAndACopyOwnsItsBytes) {
    StreamGuard g(TenBytes());
    EXPECT_TRUE(g.s->bufferExtend(4));
    EXPECT_EQ(g.s->size(), 4u);
    EXPECT_EQ(g.s->position(), 4u);
    EXPECT_FALSE(g.s->bufferExtend(-1));
    EXPECT_EQ(g.s->lastError(), kStorageNoMemory);

    char memory[4] = {'w', 'x', 'y', 'z'};
    StreamGuard c(newStorageFrom(memory, 4, true, false));
    memory[0] = '!';
    EXPECT_EQ(c.s->buffer()[0], 'w');
    EXPECT_EQ(c.s->position(), 0u);
    EXPECT_EQ(c.s->write("12345", 5, nullptr), kStorageOk);
    EXPECT_EQ(c.s->size(), 5u);
}

TEST(Storage, TheStreamMethodsAnswerThroughDispatch) {
    StreamGuard g(newStorage());
    Environment *ev = somGetGlobalEnvironment();
    const char *from = "hello";
    uint32_t count = 5, written = 0;
    uint32_t *out = &written;
    int32_t status = 0;
    ASSERT_TRUE(SomCall(g.s, ev, "Write", &status, {{tk_pointer, &from}, {tk_ulong, &count}, {tk_pointer, &out}}));
    EXPECT_EQ(status, kStorageOk);
    EXPECT_EQ(written, 5u);
    int32_t size = 0;
    ASSERT_TRUE(SomCall(g.s, ev, "Size", &size));
    EXPECT_EQ(size, 5);
    int32_t offset = 7, origin = 9;
    int32_t *none = nullptr;
    ASSERT_TRUE(SomCall(g.s, ev, "Seek", &status, {{tk_long, &offset}, {tk_long, &origin}, {tk_pointer, &none}}));
    EXPECT_EQ(status, kStorageBadOrigin);
    EXPECT_EQ(ZSXStorageClass()->name(), "ZSXStorage");
}

} // namespace
