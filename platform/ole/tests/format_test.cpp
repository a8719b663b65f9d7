// Reading files written by other programs, and refusing damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>

#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "platform/ole/tests/ole_test_util.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"

using namespace oletest;

namespace {

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

IStorage *OpenFile(const std::string &path, DWORD mode = STGM_READ | STGM_SHARE_DENY_WRITE) {
    IStorage *root = nullptr;
    HRESULT hr = StgOpenStorage(W(path), nullptr, mode, nullptr, 0, &root);
    EXPECT_EQ(S_OK, hr) << path;
    return root;
}

std::vector<uint8_t> Bytes(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The content make_v4.py gives stream number i.
std::vector<uint8_t> V4Content(int i, size_t size) {
    std::vector<uint8_t> out(size);
    for (size_t j = 0; j < size; ++j)
        out[j] = static_cast<uint8_t>((j * 7 + static_cast<size_t>(i)) % 251);
    return out;
}

TEST(CfbOtherWriters, GsfVersion3File) {
    IStorage *root = OpenFile(DataPath("gsf_nested.cfb"));
    ASSERT_TRUE(root);
    EXPECT_EQ("Dir/\nDir/Inner 5\nLarge 6000\nSmall 4\n", DescribeTree(root));
    std::vector<uint8_t> data;
    ASSERT_EQ(S_OK, ReadStream(root, "Small", &data));
    EXPECT_TRUE(data == Bytes("tiny"));
    ASSERT_EQ(S_OK, ReadStream(root, "Large", &data));
    EXPECT_TRUE(data == std::vector<uint8_t>(6000, 'k'));
    IStorage *dir = nullptr;
    ASSERT_EQ(S_OK, root->OpenStorage(W("Dir"), nullptr, kRead, nullptr, 0, &dir));
    ASSERT_EQ(S_OK, ReadStream(dir, "Inner", &data));
    EXPECT_TRUE(data == Bytes("inner"));
    dir->Release();
    root->Release();
}

void CheckV4Content(IStorage *root) {
    std::string want = "Beta 100\nAlpha 0\nDelta 20000\nGamma 5000\nFolder/\nFolder/Sub/\nFolder/Sub/Deep 4096\n"
                       "Folder/Inner 300\n";
    for (int k = 0; k < 40; ++k)
        want += "Many" + std::string(k < 10 ? "0" : "") + std::to_string(k) + " 10\n";
    EXPECT_EQ(want, DescribeTree(root));
    const struct {
        const char *name;
        int i;
        size_t size;
    } streams[] = {{"Alpha", 0, 0}, {"Beta", 1, 100}, {"Gamma", 2, 5000}, {"Delta", 3, 20000}, {"Many39", 49, 10}};
    std::vector<uint8_t> data;
    for (const auto &s : streams) {
        ASSERT_EQ(S_OK, ReadStream(root, s.name, &data)) << s.name;
        EXPECT_TRUE(data == V4Content(s.i, s.size)) << s.name;
    }
    IStorage *folder = nullptr, *sub = nullptr;
    ASSERT_EQ(S_OK, root->OpenStorage(W("Folder"), nullptr, kRead, nullptr, 0, &folder));
    ASSERT_EQ(S_OK, ReadStream(folder, "Inner", &data));
    EXPECT_TRUE(data == V4Content(4, 300));
    ASSERT_EQ(S_OK, folder->OpenStorage(W("Sub"), nullptr, kRead, nullptr, 0, &sub));
    ASSERT_EQ(S_OK, ReadStream(sub, "Deep", &data));
    EXPECT_TRUE(data == V4Content(5, 4096));
    sub->Release();
    folder->Release();
}

TEST(CfbOtherWriters, Version4File) {
    IStorage *root = OpenFile(DataPath("v4.cfb"));
    ASSERT_TRUE(root);
    CheckV4Content(root);
    root->Release();
}

TEST(CfbOtherWriters, Version4FileChangedIsWrittenAsVersion3) {
    std::string path = testkit::TempDir() + "/v4copy.cfb";
    ASSERT_TRUE(WriteFileBytes(path, ReadFileBytes(DataPath("v4.cfb"))));
    IStorage *root = OpenFile(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
    ASSERT_TRUE(root);
    ASSERT_EQ(S_OK, WriteStream(root, "Added", Pattern(10, 1)));
    ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    root->Release();
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    ASSERT_GE(bytes.size(), 512u);
    EXPECT_EQ(3, kst::LoadLE16(bytes.data() + 26));
    root = OpenFile(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
    ASSERT_EQ(S_OK, root->DestroyElement(W("Added")));
    CheckV4Content(root);
    root->Release();
}

// A workbook saved by a spreadsheet program, read from a global memory block
// as the workbook driver does: its "Workbook" stream begins with a BIFF8
// beginning-of-file record.
TEST(CfbOtherWriters, SpreadsheetWorkbookFromMemory) {
    std::vector<uint8_t> file = ReadFileBytes(DataPath("book.xls"));
    ASSERT_FALSE(file.empty());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, file.size());
    std::memcpy(GlobalLock(block), file.data(), file.size());
    GlobalUnlock(block);
    ILockBytes *lb = nullptr;
    ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(block, TRUE, &lb));
    IStorage *root = nullptr;
    ASSERT_EQ(S_OK, StgOpenStorageOnILockBytes(lb, nullptr, kRead, nullptr, 0, &root));
    IStream *book = nullptr;
    ASSERT_EQ(S_OK, root->OpenStream(W("Workbook"), nullptr, kRead, 0, &book));
    IStream *to = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &to));
    ULARGE_INTEGER all, read, written;
    all.QuadPart = UINT64_MAX;
    ASSERT_EQ(S_OK, book->CopyTo(to, all, &read, &written));
    EXPECT_EQ(2272u, read.QuadPart);
    EXPECT_EQ(2272u, written.QuadPart);
    HGLOBAL copy = nullptr;
    EXPECT_EQ(E_INVALIDARG, GetHGlobalFromStream(book, &copy));
    ASSERT_EQ(S_OK, GetHGlobalFromStream(to, &copy));
    ASSERT_EQ(2272u, GlobalSize(copy));
    auto *p = static_cast<const uint8_t *>(GlobalLock(copy));
    EXPECT_EQ(0x0809, kst::LoadLE16(p));     // beginning of file
    EXPECT_EQ(0x0600, kst::LoadLE16(p + 4)); // BIFF8
    GlobalUnlock(copy);
    to->Release();
    book->Release();
    root->Release();
    lb->Release();
}

// A small file of ours to damage: root streams "Big" (large), "Mini" (in
// the mini stream) and a storage "Sub" holding "Inner".
std::vector<uint8_t> SmallFile() {
    auto *lb = new VectorLockBytes();
    IStorage *root = nullptr;
    EXPECT_EQ(S_OK, StgCreateDocfileOnILockBytes(lb, kCreate, 0, &root));
    EXPECT_EQ(S_OK, WriteStream(root, "Big", Pattern(10000, 1)));
    EXPECT_EQ(S_OK, WriteStream(root, "Mini", Pattern(100, 2)));
    IStorage *sub = nullptr;
    EXPECT_EQ(S_OK, root->CreateStorage(W("Sub"), kCreate, 0, 0, &sub));
    EXPECT_EQ(S_OK, WriteStream(sub, "Inner", Pattern(200, 3)));
    sub->Release();
    root->Release();
    std::vector<uint8_t> out = lb->bytes_;
    lb->Release();
    return out;
}

// Walks everything; the first failure, or S_OK.
HRESULT ReadAll(IStorage *stg, int depth = 0) {
    IEnumSTATSTG *e = nullptr;
    HRESULT hr = stg->EnumElements(0, nullptr, 0, &e);
    if (FAILED(hr))
        return hr;
    STATSTG st;
    while (SUCCEEDED(hr) && e->Next(1, &st, nullptr) == S_OK) {
        std::string name = Narrow(st.pwcsName);
        if (st.type == STGTY_STORAGE) {
            IStorage *sub = nullptr;
            hr = stg->OpenStorage(st.pwcsName, nullptr, kRead, nullptr, 0, &sub);
            if (SUCCEEDED(hr)) {
                hr = depth < 10 ? ReadAll(sub, depth + 1) : S_OK;
                sub->Release();
            }
        } else {
            std::vector<uint8_t> data;
            hr = ReadStream(stg, name, &data);
        }
        CoTaskMemFree(st.pwcsName);
    }
    e->Release();
    return hr;
}

struct Damaged {
    std::vector<uint8_t> bytes;
    uint32_t U32(size_t at) { return kst::LoadLE32(bytes.data() + at); }
    void Put32(size_t at, uint32_t v) { kst::StoreLE32(bytes.data() + at, v); }
    size_t SectorSize() { return size_t{1} << kst::LoadLE16(bytes.data() + 30); }
    size_t Sector(uint32_t s) { return (static_cast<size_t>(s) + 1) * SectorSize(); }
    size_t FatEntry(uint32_t s) { return Sector(U32(76)) + 4 * s; }
    size_t MiniFatEntry(uint32_t s) { return Sector(U32(60)) + 4 * s; }
    // A directory entry of the first directory sector, by name.
    size_t Entry(const std::string &name) {
        size_t dir = Sector(U32(48));
        for (size_t i = 0; i < SectorSize() / 128; ++i) {
            size_t e = dir + 128 * i;
            std::string n;
            for (size_t k = 0; k < 31 && bytes[e + 2 * k]; ++k)
                n.push_back(static_cast<char>(bytes[e + 2 * k]));
            if (n == name)
                return e;
        }
        ADD_FAILURE() << "no entry " << name;
        return dir;
    }
};

void ExpectRefused(const std::vector<uint8_t> &bytes, const std::string &what) {
    auto *lb = new VectorLockBytes(bytes);
    IStorage *root = nullptr;
    HRESULT hr = StgOpenStorageOnILockBytes(lb, nullptr, kRead, nullptr, 0, &root);
    if (SUCCEEDED(hr)) {
        hr = ReadAll(root);
        root->Release();
    }
    EXPECT_TRUE(FAILED(hr)) << what;
    EXPECT_EQ(FACILITY_STORAGE, HRESULT_FACILITY(hr)) << what << ": " << std::hex << hr;
    lb->Release();
}

// Opens bytes from memory; null (and a test failure) when refused.
IStorage *OpenBytes(const std::vector<uint8_t> &bytes, VectorLockBytes **lb) {
    *lb = new VectorLockBytes(bytes);
    IStorage *root = nullptr;
    EXPECT_EQ(S_OK, StgOpenStorageOnILockBytes(*lb, nullptr, kRead, nullptr, 0, &root));
    return root;
}

// Names of a storage's elements, in enumeration order; every element has one.
std::vector<std::string> ElementNames(IStorage *stg) {
    std::vector<std::string> names;
    IEnumSTATSTG *e = nullptr;
    EXPECT_EQ(S_OK, stg->EnumElements(0, nullptr, 0, &e));
    STATSTG st;
    while (e && e->Next(1, &st, nullptr) == S_OK) {
        EXPECT_TRUE(st.pwcsName);
        names.push_back(Narrow(st.pwcsName));
        CoTaskMemFree(st.pwcsName);
    }
    if (e)
        e->Release();
    return names;
}

// Other writers store the mini stream's real size, which need not fill its
// last mini sector: a 10-byte stream in a 10-byte mini stream reads. A
// stream that runs past the real size is still refused.
TEST(CfbOtherWriters, MiniStreamEndingInsideItsLastMiniSector) {
    auto *lb = new VectorLockBytes();
    IStorage *root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(lb, kCreate, 0, &root));
    ASSERT_EQ(S_OK, WriteStream(root, "Ten", Pattern(10, 4)));
    root->Release();
    Damaged d{lb->bytes_};
    lb->Release();
    const size_t rootSize = d.Entry("Root Entry") + 120;
    d.Put32(rootSize, 10);
    VectorLockBytes *in = nullptr;
    IStorage *opened = OpenBytes(d.bytes, &in);
    ASSERT_TRUE(opened);
    std::vector<uint8_t> data;
    EXPECT_EQ(S_OK, ReadStream(opened, "Ten", &data));
    EXPECT_EQ(data, Pattern(10, 4));
    opened->Release();
    in->Release();
    d.Put32(rootSize, 9);
    ExpectRefused(d.bytes, "stream past the mini stream's end");
}

// An element whose name is the terminator alone is read; it has the empty
// name, and a second one under the same parent is dropped like any second
// element of a name.
TEST(CfbOtherWriters, ElementWithAnEmptyName) {
    const std::vector<uint8_t> good = SmallFile();
    for (const char *empty : {"Sub", "Mini"}) {
        Damaged d{good};
        d.bytes[d.Entry(empty) + 64] = 2;
        VectorLockBytes *lb = nullptr;
        IStorage *root = OpenBytes(d.bytes, &lb);
        ASSERT_TRUE(root) << empty;
        std::vector<std::string> want = {"", "Big", "Mini", "Sub"};
        want.erase(std::find(want.begin(), want.end(), empty));
        std::vector<std::string> got = ElementNames(root);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << empty;
        std::vector<uint8_t> data;
        EXPECT_EQ(S_OK, ReadStream(root, "Big", &data));
        EXPECT_EQ(data, Pattern(10000, 1));
        root->Release();
        lb->Release();
    }
    Damaged d{good};
    d.bytes[d.Entry("Sub") + 64] = 2;
    d.bytes[d.Entry("Mini") + 64] = 2;
    VectorLockBytes *lb = nullptr;
    IStorage *root = OpenBytes(d.bytes, &lb);
    ASSERT_TRUE(root);
    EXPECT_EQ(ElementNames(root).size(), 2u);
    root->Release();
    lb->Release();
}

// A storage named "" (the name's terminator alone) as the GNOME
// structured-file library writes one (data/make_empty_name.py): it opens
// and its streams read; a file we add to keeps it whole, for us and for
// olefile; new elements cannot take the name.
TEST(CfbOtherWriters, StorageWithAnEmptyName) {
    const std::string path = testkit::TempDir() + "/empty_name.cfb";
    ASSERT_TRUE(WriteFileBytes(path, ReadFileBytes(DataPath("empty_name.cfb"))));
    IStorage *root = OpenFile(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
    ASSERT_TRUE(root);
    EXPECT_EQ("/\n/Big 5000\n/Inner 11\nTop 3\n", DescribeTree(root));
    IStorage *unnamed = nullptr;
    ASSERT_EQ(S_OK, root->OpenStorage(W(""), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &unnamed));
    std::vector<uint8_t> data;
    ASSERT_EQ(S_OK, ReadStream(unnamed, "Inner", &data));
    EXPECT_TRUE(data == V4Content(1, 11));
    ASSERT_EQ(S_OK, ReadStream(unnamed, "Big", &data));
    EXPECT_TRUE(data == V4Content(2, 5000));
    // Added to, beside it and inside it.
    ASSERT_EQ(S_OK, WriteStream(unnamed, "More", Pattern(70, 2)));
    ASSERT_EQ(S_OK, WriteStream(root, "Added", Pattern(10, 1)));
    IStream *s = nullptr;
    IStorage *sub = nullptr;
    EXPECT_EQ(STG_E_INVALIDNAME, root->CreateStream(W(""), kCreate, 0, 0, &s));
    EXPECT_EQ(STG_E_INVALIDNAME, unnamed->CreateStorage(W(""), kCreate, 0, 0, &sub));
    EXPECT_EQ(STG_E_INVALIDNAME, root->RenameElement(W("Top"), W("")));
    unnamed->Release();
    ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    root->Release();

    const std::string added = "/\n/Big 5000\n/More 70\n/Inner 11\nTop 3\nAdded 10\n";
    root = OpenFile(path);
    ASSERT_TRUE(root);
    EXPECT_EQ(added, DescribeTree(root));
    ASSERT_EQ(S_OK, root->OpenStorage(W(""), nullptr, kRead, nullptr, 0, &unnamed));
    const struct {
        IStorage *in;
        const char *name;
        std::vector<uint8_t> data;
    } streams[] = {{unnamed, "Inner", V4Content(1, 11)},
                   {unnamed, "Big", V4Content(2, 5000)},
                   {unnamed, "More", Pattern(70, 2)},
                   {root, "Top", V4Content(3, 3)},
                   {root, "Added", Pattern(10, 1)}};
    for (const auto &st : streams) {
        ASSERT_EQ(S_OK, ReadStream(st.in, st.name, &data)) << st.name;
        EXPECT_TRUE(data == st.data) << st.name;
    }
    unnamed->Release();
    root->Release();

    ASSERT_TRUE(testkit::RequirePythonModule("olefile", "python3-olefile"));
    const std::string out = testkit::TempDir() + "/empty_name_olefile";
    ASSERT_EQ(0, mkdir(out.c_str(), 0777));
    int status = 0;
    const std::string listing = RunCommand(
        "/usr/bin/python3 " + DataPath("../olefile_dump.py") + " '" + path + "' '" + out + "' 2>&1", &status);
    ASSERT_EQ(0, status) << listing;
    EXPECT_EQ("D \nF /Big 5000\nF /Inner 11\nF /More 70\nF Added 10\nF Top 3\n", listing);
    EXPECT_TRUE(ReadFileBytes(out + "/~More") == Pattern(70, 2));

    // It goes by its name too.
    root = OpenFile(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
    ASSERT_EQ(S_OK, root->DestroyElement(W("")));
    EXPECT_EQ("Top 3\nAdded 10\n", DescribeTree(root));
    root->Release();
}

// Version 4 keeps 64-bit stream sizes: sizes no chain could hold.
TEST(CfbDamaged, Version4SizesBeyondTheFile) {
    const std::vector<uint8_t> good = ReadFileBytes(DataPath("v4.cfb"));
    ASSERT_FALSE(good.empty());
    for (uint64_t size : {0xFFFFFFFFFFFFFFF0ull, 1ull << 40, 0x80000000ull}) {
        Damaged d{good};
        kst::StoreLE64(d.bytes.data() + d.Entry("Delta") + 120, size);
        ExpectRefused(d.bytes, "size " + std::to_string(size));
    }
}

TEST(CfbDamaged, AreRefusedWithAStorageError) {
    const struct {
        const char *what;
        std::function<void(Damaged &)> damage;
    } cases[] = {
        {"signature", [](Damaged &d) { d.bytes[0] = 0; }},
        {"sector size", [](Damaged &d) { d.bytes[30] = 10; }},
        {"mini stream cutoff", [](Damaged &d) { d.Put32(56, 100); }},
        {"cut to the header", [](Damaged &d) { d.bytes.resize(512); }},
        {"cut short", [](Damaged &d) { d.bytes.resize(d.bytes.size() / 2); }},
        {"allocation table count", [](Damaged &d) { d.Put32(44, 0x7FFFFFFF); }},
        {"allocation table outside", [](Damaged &d) { d.Put32(76, 0x00FFFFFF); }},
        {"chain loops",
         [](Damaged &d) { d.Put32(d.FatEntry(d.U32(d.Entry("Big") + 116) + 3), d.U32(d.Entry("Big") + 116)); }},
        {"chain ends early", [](Damaged &d) { d.Put32(d.FatEntry(d.U32(d.Entry("Big") + 116) + 3), 0xFFFFFFFE); }},
        {"chain runs out of the file", [](Damaged &d) { d.Put32(d.Entry("Big") + 116, 0x00FFFFFF); }},
        {"size larger than the chain", [](Damaged &d) { d.Put32(d.Entry("Big") + 120, 100000); }},
        {"directory chain loops", [](Damaged &d) { d.Put32(d.FatEntry(d.U32(48)), d.U32(48)); }},
        {"mini chain loops",
         [](Damaged &d) { d.Put32(d.MiniFatEntry(d.U32(d.Entry("Mini") + 116)), d.U32(d.Entry("Mini") + 116)); }},
        {"mini stream start outside", [](Damaged &d) { d.Put32(d.Entry("Mini") + 116, 5000); }},
        {"root child outside", [](Damaged &d) { d.Put32(d.Entry("Root Entry") + 76, 1000); }},
        {"sibling outside", [](Damaged &d) { d.Put32(d.Entry("Mini") + 68, 77); }},
        {"tree cycle", [](Damaged &d) { d.Put32(d.Entry("Mini") + 72, d.U32(d.Entry("Root Entry") + 76)); }},
        {"storage is its own child",
         [](Damaged &d) {
             size_t sub = d.Entry("Sub");
             d.Put32(sub + 76, static_cast<uint32_t>((sub - d.Sector(d.U32(48))) / 128));
         }},
        {"entry type", [](Damaged &d) { d.bytes[d.Entry("Big") + 66] = 7; }},
        {"name length", [](Damaged &d) { d.bytes[d.Entry("Big") + 64] = 100; }},
        {"first entry not the root", [](Damaged &d) { d.bytes[d.Entry("Root Entry") + 66] = 1; }},
    };
    const std::vector<uint8_t> good = SmallFile();
    for (const auto &c : cases) {
        Damaged d{good};
        c.damage(d);
        ExpectRefused(d.bytes, c.what);
    }
    // The undamaged file reads.
    auto *lb = new VectorLockBytes(good);
    IStorage *root = nullptr;
    ASSERT_EQ(S_OK, StgOpenStorageOnILockBytes(lb, nullptr, kRead, nullptr, 0, &root));
    EXPECT_EQ(S_OK, ReadAll(root));
    root->Release();
    lb->Release();
}

} // namespace
