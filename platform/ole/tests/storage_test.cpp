// Storages and streams through the published interfaces: round trips on
// files and memory, opening modes, element operations, commits that fail.
#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/memory.h"
#include "platform/ole/tests/ole_test_util.h"
#include "platform/testkit/testkit.h"

using namespace oletest;

namespace {

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kRW = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

// Every size class: empty, mini streams around the 64-byte mini sector, at
// and around the 4096-byte cutoff, large, and several megabytes.
const size_t kSizes[] = {0, 1, 63, 64, 65, 4095, 4096, 4097, 70000, 3 * 1024 * 1024 + 17};

std::string FilePath(const std::string &name) { return testkit::TempDir() + "/" + name; }

// Fills a root with streams of every size class and nested storages.
void BuildSample(IStorage *root) {
    for (size_t i = 0; i < std::size(kSizes); ++i)
        ASSERT_EQ(S_OK, WriteStream(root, "s" + std::to_string(i), Pattern(kSizes[i], static_cast<uint32_t>(i))));
    IStorage *sub = nullptr;
    ASSERT_EQ(S_OK, root->CreateStorage(W("Sub"), kCreate, 0, 0, &sub));
    ASSERT_EQ(S_OK, WriteStream(sub, "a", Pattern(10, 100)));
    ASSERT_EQ(S_OK, WriteStream(sub, "b", Pattern(5000, 101)));
    const CLSID cls = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    ASSERT_EQ(S_OK, sub->SetClass(cls));
    ASSERT_EQ(S_OK, sub->SetStateBits(0x0F0, 0xFFFF));
    IStorage *deeper = nullptr;
    ASSERT_EQ(S_OK, sub->CreateStorage(W("Deeper"), kCreate, 0, 0, &deeper));
    ASSERT_EQ(S_OK, WriteStream(deeper, "x", Pattern(4095, 102)));
    IStorage *empty = nullptr;
    ASSERT_EQ(S_OK, deeper->CreateStorage(W("Empty"), kCreate, 0, 0, &empty));
    empty->Release();
    deeper->Release();
    sub->Release();
}

std::string SampleTree() {
    std::string t;
    // Enumeration follows the format's order: shorter names first.
    t += "s0 0\ns1 1\ns2 63\ns3 64\ns4 65\ns5 4095\ns6 4096\ns7 4097\ns8 70000\ns9 3145745\n";
    t += "Sub/\nSub/a 10\nSub/b 5000\nSub/Deeper/\nSub/Deeper/x 4095\nSub/Deeper/Empty/\n";
    return t;
}

void VerifySample(IStorage *root) {
    std::string tree = DescribeTree(root);
    // "Sub" sorts among the names of length 3 after the two-letter ones.
    EXPECT_EQ(SampleTree(), tree);
    for (size_t i = 0; i < std::size(kSizes); ++i) {
        std::vector<uint8_t> data;
        ASSERT_EQ(S_OK, ReadStream(root, "s" + std::to_string(i), &data)) << i;
        EXPECT_TRUE(data == Pattern(kSizes[i], static_cast<uint32_t>(i))) << "stream s" << i;
    }
    IStorage *sub = nullptr;
    ASSERT_EQ(S_OK, root->OpenStorage(W("sub"), nullptr, kRead, nullptr, 0, &sub)); // any case
    std::vector<uint8_t> data;
    ASSERT_EQ(S_OK, ReadStream(sub, "B", &data));
    EXPECT_TRUE(data == Pattern(5000, 101));
    STATSTG st;
    ASSERT_EQ(S_OK, sub->Stat(&st, STATFLAG_DEFAULT));
    EXPECT_EQ("Sub", Narrow(st.pwcsName));
    EXPECT_EQ(STGTY_STORAGE, st.type);
    EXPECT_EQ(0x12345678u, st.clsid.Data1);
    EXPECT_EQ(8, st.clsid.Data4[7]);
    EXPECT_EQ(0x0F0u, st.grfStateBits);
    EXPECT_NE(0u, st.ctime.dwHighDateTime);
    CoTaskMemFree(st.pwcsName);
    IStorage *deeper = nullptr;
    ASSERT_EQ(S_OK, sub->OpenStorage(W("Deeper"), nullptr, kRead, nullptr, 0, &deeper));
    ASSERT_EQ(S_OK, ReadStream(deeper, "x", &data));
    EXPECT_TRUE(data == Pattern(4095, 102));
    deeper->Release();
    sub->Release();
}

TEST(CfbRoundTrip, FileDirectModeWrittenOnRelease) {
    std::string path = FilePath("sample.kst");
    IStorage *root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(W(path), kCreate, 0, &root));
    BuildSample(root);
    root->Release();
    EXPECT_EQ(S_OK, StgIsStorageFile(W(path)));
    ASSERT_EQ(S_OK, StgOpenStorage(W(path), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root));
    VerifySample(root);
    STATSTG st;
    ASSERT_EQ(S_OK, root->Stat(&st, STATFLAG_DEFAULT));
    EXPECT_EQ(path, Narrow(st.pwcsName));
    CoTaskMemFree(st.pwcsName);
    root->Release();
}

TEST(CfbRoundTrip, ChangesToAnExistingFileKeepTheRest) {
    std::string path = FilePath("edit.kst");
    IStorage *root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(W(path), kCreate, 0, &root));
    BuildSample(root);
    root->Release();

    ASSERT_EQ(S_OK, StgOpenStorage(W(path), nullptr, kRW, nullptr, 0, &root));
    ASSERT_EQ(S_OK, root->DestroyElement(W("s3")));
    ASSERT_EQ(S_OK, root->RenameElement(W("s8"), W("Renamed")));
    IStream *s = nullptr;
    ASSERT_EQ(S_OK, root->OpenStream(W("s9"), nullptr, kRW, 0, &s));
    LARGE_INTEGER at;
    at.QuadPart = 1000;
    ASSERT_EQ(S_OK, s->Seek(at, STREAM_SEEK_SET, nullptr));
    ASSERT_EQ(S_OK, s->Write("patch", 5, nullptr));
    s->Release();
    ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    root->Release();

    ASSERT_EQ(S_OK, StgOpenStorage(W(path), nullptr, kRead, nullptr, 0, &root));
    std::vector<uint8_t> data;
    EXPECT_EQ(STG_E_FILENOTFOUND, ReadStream(root, "s3", &data));
    EXPECT_EQ(STG_E_FILENOTFOUND, ReadStream(root, "s8", &data));
    ASSERT_EQ(S_OK, ReadStream(root, "renamed", &data));
    EXPECT_TRUE(data == Pattern(70000, 8));
    ASSERT_EQ(S_OK, ReadStream(root, "s9", &data));
    auto expect = Pattern(kSizes[9], 9);
    std::memcpy(expect.data() + 1000, "patch", 5);
    EXPECT_TRUE(data == expect);
    ASSERT_EQ(S_OK, ReadStream(root, "s5", &data));
    EXPECT_TRUE(data == Pattern(4095, 5));
    root->Release();
}

TEST(CfbRoundTrip, GlobalMemoryBlockHandedBack) {
    ILockBytes *lb = nullptr;
    ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(nullptr, FALSE, &lb));
    EXPECT_EQ(S_FALSE, StgIsStorageILockBytes(lb));
    IStorage *root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(lb, kCreate, 0, &root));
    BuildSample(root);
    ASSERT_EQ(S_OK, root->Commit(STGC_DANGEROUSLYCOMMITMERELYTODISK));
    HGLOBAL block = nullptr;
    ASSERT_EQ(S_OK, GetHGlobalFromILockBytes(lb, &block));
    root->Release();
    lb->Release();
    ASSERT_NE(0u, GlobalSize(block)); // the block stays with us

    ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(block, TRUE, &lb));
    EXPECT_EQ(S_OK, StgIsStorageILockBytes(lb));
    ASSERT_EQ(S_OK, StgOpenStorageOnILockBytes(lb, nullptr, kRead, nullptr, 0, &root));
    VerifySample(root);
    root->Release();
    lb->Release();
}

TEST(CfbRoundTrip, PlainByteArray) {
    auto *lb = new VectorLockBytes();
    IStorage *root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(lb, kCreate, 0, &root));
    BuildSample(root);
    root->Release(); // direct mode: written out on release
    ASSERT_EQ(S_OK, StgOpenStorageOnILockBytes(lb, nullptr, kRead, nullptr, 0, &root));
    VerifySample(root);
    root->Release();
    lb->Release();
}

TEST(CfbModes, OpeningAndCreatingElements) {
    IStorage *root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, kCreate | STGM_DELETEONRELEASE, 0, &root));
    ASSERT_EQ(S_OK, WriteStream(root, "Book", Pattern(10, 1)));
    IStream *s = nullptr;
    IStorage *stg = nullptr;
    struct Case {
        const char *what;
        HRESULT got;
        HRESULT want;
    };
    IStream *first = nullptr;
    ASSERT_EQ(S_OK, root->OpenStream(W("Book"), nullptr, kRead, 0, &first));
    Case cases[] = {
        {"missing stream", root->OpenStream(W("Nope"), nullptr, kRead, 0, &s), STG_E_FILENOTFOUND},
        {"missing storage", root->OpenStorage(W("Nope"), nullptr, kRead, nullptr, 0, &stg), STG_E_FILENOTFOUND},
        {"stream opened as storage", root->OpenStorage(W("Book"), nullptr, kRead, nullptr, 0, &stg),
         STG_E_FILENOTFOUND},
        {"stream already open", root->OpenStream(W("Book"), nullptr, kRead, 0, &s), STG_E_ACCESSDENIED},
        {"fail if there", root->CreateStream(W("Book"), kRW, 0, 0, &s), STG_E_FILEALREADYEXISTS},
        {"replace an open stream", root->CreateStream(W("Book"), kCreate, 0, 0, &s), STG_E_ACCESSDENIED},
        {"share mode not exclusive", root->OpenStream(W("Book"), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, 0, &s),
         STG_E_INVALIDFLAG},
        {"name too long", root->CreateStream(W(std::string(32, 'x')), kCreate, 0, 0, &s), STG_E_INVALIDNAME},
        {"name with a separator", root->CreateStream(W("a\\b"), kCreate, 0, 0, &s), STG_E_INVALIDNAME},
        {"empty name", root->CreateStream(W(""), kCreate, 0, 0, &s), STG_E_INVALIDNAME},
        {"destroy missing", root->DestroyElement(W("Nope")), STG_E_FILENOTFOUND},
        {"rename missing", root->RenameElement(W("Nope"), W("X")), STG_E_FILENOTFOUND},
        {"null name", root->OpenStream(nullptr, nullptr, kRead, 0, &s), STG_E_INVALIDPOINTER},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.want, c.got) << c.what;
    first->Release();
    // Once released, the stream can be opened again, and replaced.
    ASSERT_EQ(S_OK, root->CreateStream(W("Book"), kCreate, 0, 0, &s));
    STATSTG st;
    ASSERT_EQ(S_OK, s->Stat(&st, STATFLAG_NONAME));
    EXPECT_EQ(0u, st.cbSize.QuadPart);
    EXPECT_EQ(nullptr, st.pwcsName);
    s->Release();
    root->Release();
}

TEST(CfbModes, ReadOnlyRootRefusesChanges) {
    std::string path = FilePath("ro.kst");
    IStorage *root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(W(path), kCreate, 0, &root));
    ASSERT_EQ(S_OK, WriteStream(root, "Data", Pattern(100, 1)));
    root->Release();
    ASSERT_EQ(S_OK, StgOpenStorage(W(path), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root));
    IStream *s = nullptr;
    EXPECT_EQ(STG_E_ACCESSDENIED, root->CreateStream(W("New"), kCreate, 0, 0, &s));
    EXPECT_EQ(STG_E_ACCESSDENIED, root->OpenStream(W("Data"), nullptr, kRW, 0, &s));
    EXPECT_EQ(STG_E_ACCESSDENIED, root->DestroyElement(W("Data")));
    ASSERT_EQ(S_OK, root->OpenStream(W("Data"), nullptr, kRead, 0, &s));
    EXPECT_EQ(STG_E_ACCESSDENIED, s->Write("x", 1, nullptr));
    s->Release();
    root->Release();
}

TEST(CfbModes, MissingAndForeignFiles) {
    IStorage *root = nullptr;
    std::string missing = FilePath("missing.kst");
    EXPECT_EQ(STG_E_FILENOTFOUND, StgOpenStorage(W(missing), nullptr, kRead, nullptr, 0, &root));
    EXPECT_EQ(STG_E_FILENOTFOUND, StgIsStorageFile(W(missing)));
    std::string text = FilePath("text.txt");
    ASSERT_TRUE(WriteFileBytes(text, std::vector<uint8_t>(1000, 'a')));
    EXPECT_EQ(S_FALSE, StgIsStorageFile(W(text)));
    EXPECT_EQ(STG_E_FILEALREADYEXISTS, StgOpenStorage(W(text), nullptr, kRead, nullptr, 0, &root));
    // Creating over an existing file needs STGM_CREATE.
    EXPECT_EQ(STG_E_FILEALREADYEXISTS, StgCreateDocfile(W(text), kRW, 0, &root));
    EXPECT_EQ(nullptr, root);
    // A backslash separates directories as "/" does.
    ASSERT_EQ(0, mkdir(FilePath("dir").c_str(), 0777));
    std::string back = testkit::TempDir() + "\\dir\\x.kst";
    ASSERT_EQ(S_OK, StgCreateDocfile(W(back), kCreate, 0, &root));
    root->Release();
    EXPECT_EQ(S_OK, StgIsStorageFile(W(FilePath("dir/x.kst"))));
    // Names are found without regard to case, as the file layer finds them.
    ASSERT_EQ(S_OK, StgOpenStorage(W(FilePath("DIR\\X.KST")), nullptr, kRead, nullptr, 0, &root));
    root->Release();
}

TEST(CfbModes, ShareModesBetweenOpeners) {
    std::string path = FilePath("shared.kst");
    IStorage *writer = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(W(path), kCreate, 0, &writer));
    ASSERT_EQ(S_OK, WriteStream(writer, "Data", Pattern(100, 1)));
    ASSERT_EQ(S_OK, writer->Commit(STGC_DEFAULT));
    IStorage *other = nullptr;
    // Held share-exclusive: nobody else gets in.
    EXPECT_EQ(STG_E_SHAREVIOLATION,
              StgOpenStorage(W(path), nullptr, STGM_READ | STGM_SHARE_DENY_NONE, nullptr, 0, &other));
    writer->Release();
    // Readers that deny writing share with each other, but keep writers out.
    IStorage *r1 = nullptr, *r2 = nullptr;
    ASSERT_EQ(S_OK, StgOpenStorage(W(path), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &r1));
    ASSERT_EQ(S_OK, StgOpenStorage(W(path), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &r2));
    EXPECT_EQ(STG_E_SHAREVIOLATION, StgOpenStorage(W(path), nullptr, kRW, nullptr, 0, &other));
    r1->Release();
    r2->Release();
    ASSERT_EQ(S_OK, StgOpenStorage(W(path), nullptr, kRW, nullptr, 0, &other));
    // The file layer sees the storage's share mode, and the storage the file's.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    other->Release();
    h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(STG_E_SHAREVIOLATION, StgOpenStorage(W(path), nullptr, kRW, nullptr, 0, &other));
    ASSERT_EQ(S_OK, StgOpenStorage(W(path), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &other));
    other->Release();
    CloseHandle(h);
}

TEST(CfbStorage, EnumerateRenameDestroyAndStat) {
    IStorage *root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, kCreate | STGM_DELETEONRELEASE, 0, &root));
    for (const char *n : {"DOCUMENT", "DATA", "SAVE", "VERSION", "TABLE_1", "TABLE_10"})
        ASSERT_EQ(S_OK, WriteStream(root, n, Pattern(7, 0)));
    IStorage *users = nullptr;
    ASSERT_EQ(S_OK, root->CreateStorage(W("USERS"), kCreate, 0, 0, &users));
    users->Release();
    EXPECT_EQ("DATA 7\nSAVE 7\nUSERS/\nTABLE_1 7\nVERSION 7\nDOCUMENT 7\nTABLE_10 7\n", DescribeTree(root));

    // Next with several at once, Skip, Reset and Clone.
    IEnumSTATSTG *e = nullptr;
    ASSERT_EQ(S_OK, root->EnumElements(0, nullptr, 0, &e));
    STATSTG st[10];
    ULONG got = 0;
    ASSERT_EQ(S_OK, e->Next(3, st, &got));
    ASSERT_EQ(3u, got);
    EXPECT_EQ("USERS", Narrow(st[2].pwcsName));
    EXPECT_EQ(static_cast<DWORD>(STGTY_STORAGE), st[2].type);
    for (ULONG i = 0; i < got; ++i)
        CoTaskMemFree(st[i].pwcsName);
    IEnumSTATSTG *copy = nullptr;
    ASSERT_EQ(S_OK, e->Clone(&copy));
    EXPECT_EQ(S_FALSE, e->Skip(10));
    ASSERT_EQ(S_FALSE, e->Next(10, st, &got));
    EXPECT_EQ(0u, got);
    ASSERT_EQ(S_FALSE, copy->Next(10, st, &got));
    EXPECT_EQ(4u, got);
    EXPECT_EQ("TABLE_1", Narrow(st[0].pwcsName));
    for (ULONG i = 0; i < got; ++i)
        CoTaskMemFree(st[i].pwcsName);
    ASSERT_EQ(S_OK, e->Reset());
    ASSERT_EQ(S_OK, e->Next(1, st, nullptr));
    EXPECT_EQ("DATA", Narrow(st[0].pwcsName));
    CoTaskMemFree(st[0].pwcsName);
    copy->Release();
    e->Release();

    EXPECT_EQ(STG_E_ACCESSDENIED, root->RenameElement(W("DATA"), W("save")));
    ASSERT_EQ(S_OK, root->RenameElement(W("DATA"), W("ROUTEINFO")));
    ASSERT_EQ(S_OK, root->DestroyElement(W("users")));
    ASSERT_EQ(S_OK, root->DestroyElement(W("TABLE_10")));
    EXPECT_EQ("SAVE 7\nTABLE_1 7\nVERSION 7\nDOCUMENT 7\nROUTEINFO 7\n", DescribeTree(root));
    root->Release();
}

TEST(CfbStorage, DestroyedOrReleasedElementsAreReverted) {
    IStorage *root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, kCreate | STGM_DELETEONRELEASE, 0, &root));
    IStream *s = nullptr;
    ASSERT_EQ(S_OK, root->CreateStream(W("Gone"), kCreate, 0, 0, &s));
    ASSERT_EQ(S_OK, root->DestroyElement(W("Gone")));
    EXPECT_EQ(STG_E_REVERTED, s->Write("x", 1, nullptr));
    s->Release();
    IStorage *sub = nullptr;
    ASSERT_EQ(S_OK, root->CreateStorage(W("Sub"), kCreate, 0, 0, &sub));
    root->Release();
    EXPECT_EQ(STG_E_REVERTED, sub->CreateStream(W("x"), kCreate, 0, 0, &s));
    sub->Release();
}

TEST(CfbStorage, NamelessTemporaryStorageGoesOnRelease) {
    IStorage *root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, kCreate | STGM_DELETEONRELEASE, 0, &root));
    STATSTG st;
    ASSERT_EQ(S_OK, root->Stat(&st, STATFLAG_DEFAULT));
    std::string path = Narrow(st.pwcsName);
    CoTaskMemFree(st.pwcsName);
    EXPECT_EQ(0u, path.rfind(testkit::TempDir(), 0)) << path;
    ASSERT_EQ(S_OK, WriteStream(root, "x", Pattern(100000, 3)));
    ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    EXPECT_EQ(0, access(path.c_str(), F_OK));
    root->Release();
    EXPECT_NE(0, access(path.c_str(), F_OK));
}

TEST(CfbStorage, CopyToMergesIntoAnotherStorage) {
    IStorage *src = nullptr, *dst = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, kCreate | STGM_DELETEONRELEASE, 0, &src));
    BuildSample(src);
    auto *lb = new VectorLockBytes();
    ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(lb, kCreate, 0, &dst));
    ASSERT_EQ(S_OK, WriteStream(dst, "s1", Pattern(9999, 77))); // replaced by the copy
    ASSERT_EQ(S_OK, WriteStream(dst, "Kept", Pattern(5, 78)));
    ASSERT_EQ(S_OK, src->CopyTo(0, nullptr, nullptr, dst));
    std::vector<uint8_t> data;
    EXPECT_EQ(S_OK, ReadStream(dst, "Kept", &data));
    ASSERT_EQ(S_OK, dst->DestroyElement(W("Kept")));
    VerifySample(dst);

    // Excluding names and element kinds.
    IStorage *dst2 = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, kCreate | STGM_DELETEONRELEASE, 0, &dst2));
    W s9("s9");
    OLECHAR *names[] = {const_cast<OLECHAR *>(static_cast<const OLECHAR *>(s9)), nullptr};
    ASSERT_EQ(S_OK, src->CopyTo(0, nullptr, names, dst2));
    EXPECT_EQ(STG_E_FILENOTFOUND, ReadStream(dst2, "s9", &data));
    IID no_storages = IID_IStorage;
    IStorage *dst3 = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, kCreate | STGM_DELETEONRELEASE, 0, &dst3));
    ASSERT_EQ(S_OK, src->CopyTo(1, &no_storages, nullptr, dst3));
    IStorage *sub = nullptr;
    EXPECT_EQ(STG_E_FILENOTFOUND, dst3->OpenStorage(W("Sub"), nullptr, kRead, nullptr, 0, &sub));

    // Into one of its own storages: refused.
    ASSERT_EQ(S_OK, src->OpenStorage(W("Sub"), nullptr, kRW, nullptr, 0, &sub));
    EXPECT_EQ(STG_E_ACCESSDENIED, src->CopyTo(0, nullptr, nullptr, sub));
    sub->Release();
    dst3->Release();
    dst2->Release();
    dst->Release();
    src->Release();
    lb->Release();
}

TEST(CfbStream, SeekSetSizeCopyToAndClone) {
    IStorage *root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, kCreate | STGM_DELETEONRELEASE, 0, &root));
    IStream *s = nullptr;
    ASSERT_EQ(S_OK, root->CreateStream(W("S"), kCreate, 0, 0, &s));
    ASSERT_EQ(S_OK, s->Write("0123456789", 10, nullptr));
    LARGE_INTEGER move;
    ULARGE_INTEGER pos;
    move.QuadPart = -3;
    ASSERT_EQ(S_OK, s->Seek(move, STREAM_SEEK_END, &pos));
    EXPECT_EQ(7u, pos.QuadPart);
    move.QuadPart = -8;
    EXPECT_EQ(STG_E_INVALIDFUNCTION, s->Seek(move, STREAM_SEEK_CUR, &pos));
    EXPECT_EQ(STG_E_INVALIDFUNCTION, s->Seek(move, 7, &pos));
    // A clone shares the bytes and starts at the same place.
    IStream *c = nullptr;
    ASSERT_EQ(S_OK, s->Clone(&c));
    char buf[16] = {};
    ULONG got = 0;
    ASSERT_EQ(S_OK, c->Read(buf, sizeof buf, &got));
    EXPECT_EQ(3u, got);
    EXPECT_EQ(std::string("789"), std::string(buf, got));
    // Writing past the end fills the gap with zeros.
    move.QuadPart = 12;
    ASSERT_EQ(S_OK, s->Seek(move, STREAM_SEEK_SET, nullptr));
    ASSERT_EQ(S_OK, s->Write("AB", 2, nullptr));
    STATSTG st;
    ASSERT_EQ(S_OK, c->Stat(&st, STATFLAG_NONAME));
    EXPECT_EQ(14u, st.cbSize.QuadPart);
    ULARGE_INTEGER size;
    size.QuadPart = 5000; // across the mini-stream cutoff
    ASSERT_EQ(S_OK, s->SetSize(size));
    // CopyTo from the current place, as many bytes as asked or as there are.
    IStream *d = nullptr;
    ASSERT_EQ(S_OK, root->CreateStream(W("D"), kCreate, 0, 0, &d));
    move.QuadPart = 8;
    ASSERT_EQ(S_OK, s->Seek(move, STREAM_SEEK_SET, nullptr));
    ULARGE_INTEGER want, read, written;
    want.QuadPart = UINT64_MAX;
    ASSERT_EQ(S_OK, s->CopyTo(d, want, &read, &written));
    EXPECT_EQ(4992u, read.QuadPart);
    EXPECT_EQ(4992u, written.QuadPart);
    c->Release();
    s->Release();
    d->Release();
    std::vector<uint8_t> data;
    ASSERT_EQ(S_OK, ReadStream(root, "D", &data));
    ASSERT_EQ(4992u, data.size());
    EXPECT_EQ(std::string("89\0\0AB", 6), std::string(data.begin(), data.begin() + 6));
    EXPECT_EQ(0, data.back());
    size.QuadPart = 3;
    ASSERT_EQ(S_OK, root->OpenStream(W("S"), nullptr, kRW, 0, &s));
    ASSERT_EQ(S_OK, s->SetSize(size));
    s->Release();
    ASSERT_EQ(S_OK, ReadStream(root, "S", &data));
    EXPECT_EQ(std::string("012"), std::string(data.begin(), data.end()));
    root->Release();
}

TEST(CfbCommit, MediumFullIsReportedAndRetried) {
    auto *lb = new VectorLockBytes();
    IStorage *root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(lb, kCreate, 0, &root));
    ASSERT_EQ(S_OK, WriteStream(root, "Small", Pattern(100, 1)));
    ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    std::vector<uint8_t> before = lb->bytes_;
    lb->capacity_ = before.size();
    ASSERT_EQ(S_OK, WriteStream(root, "Big", Pattern(200000, 2)));
    EXPECT_EQ(STG_E_MEDIUMFULL, root->Commit(STGC_DANGEROUSLYCOMMITMERELYTODISK));
    EXPECT_TRUE(lb->bytes_ == before); // the old content is whole
    lb->capacity_ = UINT64_MAX;
    ASSERT_EQ(S_OK, root->Commit(STGC_DANGEROUSLYCOMMITMERELYTODISK | STGC_OVERWRITE));
    root->Release();
    ASSERT_EQ(S_OK, StgOpenStorageOnILockBytes(lb, nullptr, kRead, nullptr, 0, &root));
    std::vector<uint8_t> data;
    ASSERT_EQ(S_OK, ReadStream(root, "Big", &data));
    EXPECT_TRUE(data == Pattern(200000, 2));
    root->Release();
    lb->Release();
}

// A file that cannot grow: the save fails, the old file stays as it was and
// no half-written file is left beside it.
TEST(CfbCommit, FailedFileSaveLeavesTheOldFile) {
    std::string dir = FilePath("save");
    ASSERT_EQ(0, mkdir(dir.c_str(), 0777));
    std::string path = dir + "/doc.kst";
    IStorage *root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(W(path), kCreate, 0, &root));
    ASSERT_EQ(S_OK, WriteStream(root, "DOCUMENT", Pattern(3000, 1)));
    ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    std::vector<uint8_t> before = ReadFileBytes(path);
    ASSERT_EQ(S_OK, WriteStream(root, "DATA", Pattern(2 * 1024 * 1024, 2)));

    rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit small = old_limit;
    small.rlim_cur = 64 * 1024;
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    HRESULT hr = root->Commit(STGC_DEFAULT);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(STG_E_MEDIUMFULL, hr);
    EXPECT_TRUE(ReadFileBytes(path) == before);
    int files = 0;
    DIR *d = opendir(dir.c_str());
    while (dirent *ent = readdir(d))
        files += ent->d_name[0] != '.' || std::string(ent->d_name).size() > 2;
    closedir(d);
    EXPECT_EQ(1, files);

    ASSERT_EQ(S_OK, root->Commit(STGC_OVERWRITE));
    root->Release();
    ASSERT_EQ(S_OK, StgOpenStorage(W(path), nullptr, kRead, nullptr, 0, &root));
    std::vector<uint8_t> data;
    ASSERT_EQ(S_OK, ReadStream(root, "DATA", &data));
    EXPECT_TRUE(data == Pattern(2 * 1024 * 1024, 2));
    root->Release();
}

TEST(CfbCommit, TransactedRootRevertsAndDropsUncommittedChanges) {
    std::string path = FilePath("tx.kst");
    IStorage *root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(W(path), kCreate | STGM_TRANSACTED, 0, &root));
    ASSERT_EQ(S_OK, WriteStream(root, "Kept", Pattern(10, 1)));
    ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    ASSERT_EQ(S_OK, WriteStream(root, "Dropped", Pattern(10, 2)));
    ASSERT_EQ(S_OK, root->Revert());
    std::vector<uint8_t> data;
    EXPECT_EQ(STG_E_FILENOTFOUND, ReadStream(root, "Dropped", &data));
    EXPECT_EQ(S_OK, ReadStream(root, "Kept", &data));
    ASSERT_EQ(S_OK, WriteStream(root, "AlsoDropped", Pattern(10, 3)));
    root->Release();
    ASSERT_EQ(S_OK, StgOpenStorage(W(path), nullptr, kRead, nullptr, 0, &root));
    EXPECT_EQ("Kept 10\n", DescribeTree(root));
    root->Release();
}

TEST(CfbOnMemory, ConvertKeepsTheOldBytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 5);
    ASSERT_TRUE(block);
    std::memcpy(GlobalLock(block), "hello", 5);
    GlobalUnlock(block);
    ILockBytes *lb = nullptr;
    ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(block, TRUE, &lb));
    IStorage *root = nullptr;
    ASSERT_EQ(STG_E_FILEALREADYEXISTS, StgCreateDocfileOnILockBytes(lb, kRW, 0, &root));
    ASSERT_EQ(STG_S_CONVERTED, StgCreateDocfileOnILockBytes(lb, kRW | STGM_CONVERT, 0, &root));
    std::vector<uint8_t> data;
    ASSERT_EQ(S_OK, ReadStream(root, "CONTENTS", &data));
    EXPECT_EQ("hello", std::string(data.begin(), data.end()));
    root->Release();
    lb->Release();
    ILockBytes *other = new VectorLockBytes();
    HGLOBAL none = nullptr;
    EXPECT_EQ(E_INVALIDARG, GetHGlobalFromILockBytes(other, &none));
    other->Release();
}

} // namespace

namespace {

TEST(CfbOnMemory, StreamOnGlobalMemory) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(block), "abcd", 4);
    GlobalUnlock(block);
    IStream *s = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(block, FALSE, &s));
    STATSTG st;
    ASSERT_EQ(S_OK, s->Stat(&st, STATFLAG_NONAME));
    EXPECT_EQ(4u, st.cbSize.QuadPart); // the whole block
    LARGE_INTEGER move;
    move.QuadPart = 6;
    ASSERT_EQ(S_OK, s->Seek(move, STREAM_SEEK_SET, nullptr));
    ASSERT_EQ(S_OK, s->Write("xy", 2, nullptr));
    IStream *c = nullptr;
    ASSERT_EQ(S_OK, s->Clone(&c));
    s->Release();
    HGLOBAL same = nullptr;
    ASSERT_EQ(S_OK, GetHGlobalFromStream(c, &same));
    EXPECT_EQ(block, same);
    move.QuadPart = 0;
    ASSERT_EQ(S_OK, c->Seek(move, STREAM_SEEK_SET, nullptr));
    char buf[16];
    ULONG got = 0;
    ASSERT_EQ(S_OK, c->Read(buf, sizeof buf, &got));
    EXPECT_EQ(std::string("abcd\0\0xy", 8), std::string(buf, got));
    c->Release();
    EXPECT_EQ(8u, GlobalSize(block)); // still ours
    GlobalFree(block);
}

} // namespace

namespace {

TEST(CfbStorage, MoveElementToAnotherStorage) {
    constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    IStorage *a = nullptr, *b = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, kCreate | STGM_DELETEONRELEASE, 0, &a));
    ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, kCreate | STGM_DELETEONRELEASE, 0, &b));
    IStorage *link = nullptr;
    ASSERT_EQ(S_OK, a->CreateStorage(W("Link7"), kCreate, 0, 0, &link));
    ASSERT_EQ(S_OK, WriteStream(link, "Data", Pattern(6000, 1)));
    link->Release();
    ASSERT_EQ(S_OK, WriteStream(a, "Note", Pattern(5, 2)));
    ASSERT_EQ(S_OK, a->MoveElementTo(W("Link7"), b, W("Link3"), STGMOVE_MOVE));
    ASSERT_EQ(S_OK, a->MoveElementTo(W("Note"), b, W("Note"), STGMOVE_COPY));
    EXPECT_EQ("Note 5\n", DescribeTree(a));
    EXPECT_EQ("Note 5\nLink3/\nLink3/Data 6000\n", DescribeTree(b));
    EXPECT_EQ(STG_E_FILENOTFOUND, a->MoveElementTo(W("Link7"), b, W("X"), STGMOVE_MOVE));
    b->Release();
    a->Release();
}

} // namespace
