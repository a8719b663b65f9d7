// Files we write, read by two independent readers: olefile (Python) and the
// gsf tool of the GNOME structured-file library.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <sys/stat.h>

#include "platform/base/byteio.h"
#include "platform/ole/tests/ole_test_util.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"

using namespace oletest;

namespace {

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Path ("Sub/Deeper/x") to content, for every stream written.
using Expected = std::map<std::string, std::vector<uint8_t>>;

// A file that needs everything the writer does: streams of every size class,
// one of 8 MB (more than 109 allocation-table sectors, so extra DIFAT
// sectors), nested storages, and a storage of 150 streams (a directory of
// many sectors).
void WriteBigFile(const std::string &path, Expected *expected, std::vector<std::string> *storages) {
    IStorage *root = nullptr;
    ASSERT_EQ(S_OK, StgCreateDocfile(W(path), kCreate, 0, &root));
    const size_t sizes[] = {0, 1, 64, 4095, 4096, 4097, 100000, 8 * 1024 * 1024 + 3};
    for (size_t i = 0; i < std::size(sizes); ++i) {
        std::string name = "Stream" + std::to_string(i);
        (*expected)[name] = Pattern(sizes[i], static_cast<uint32_t>(i));
        ASSERT_EQ(S_OK, WriteStream(root, name, (*expected)[name]));
    }
    IStorage *outer = nullptr, *inner = nullptr, *many = nullptr;
    ASSERT_EQ(S_OK, root->CreateStorage(W("Outer"), kCreate, 0, 0, &outer));
    ASSERT_EQ(S_OK, outer->CreateStorage(W("Inner"), kCreate, 0, 0, &inner));
    (*expected)["Outer/Inner/Leaf"] = Pattern(5000, 50);
    ASSERT_EQ(S_OK, WriteStream(inner, "Leaf", (*expected)["Outer/Inner/Leaf"]));
    (*expected)["Outer/Small"] = Pattern(10, 51);
    ASSERT_EQ(S_OK, WriteStream(outer, "Small", (*expected)["Outer/Small"]));
    ASSERT_EQ(S_OK, root->CreateStorage(W("Many"), kCreate, 0, 0, &many));
    for (int k = 0; k < 150; ++k) {
        std::string name = "Item" + std::to_string(k);
        (*expected)["Many/" + name] = Pattern(static_cast<size_t>(k * 3), static_cast<uint32_t>(100 + k));
        ASSERT_EQ(S_OK, WriteStream(many, name, (*expected)["Many/" + name]));
    }
    *storages = {"Many", "Outer", "Outer/Inner"};
    many->Release();
    inner->Release();
    outer->Release();
    ASSERT_EQ(S_OK, root->Commit(STGC_DEFAULT));
    root->Release();
    // The file really has extra allocation-table sectors.
    std::vector<uint8_t> head = ReadFileBytes(path);
    ASSERT_GE(head.size(), 512u);
    EXPECT_GT(kst::LoadLE32(head.data() + 72), 0u);
}

// Our own reader, over the same file: a directory of many sectors and
// allocation-table sectors listed in extra DIFAT sectors.
TEST(CfbInterop, WeReadItBack) {
    std::string path = testkit::TempDir() + "/big.cfb";
    Expected expected;
    std::vector<std::string> storages;
    WriteBigFile(path, &expected, &storages);
    IStorage *root = nullptr;
    ASSERT_EQ(S_OK, StgOpenStorage(W(path), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root));
    for (auto &[name, data] : expected) {
        IStorage *at = root;
        at->AddRef();
        std::string rest = name;
        for (size_t slash; (slash = rest.find('/')) != std::string::npos; rest = rest.substr(slash + 1)) {
            IStorage *sub = nullptr;
            ASSERT_EQ(S_OK, at->OpenStorage(W(rest.substr(0, slash)), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                            nullptr, 0, &sub));
            at->Release();
            at = sub;
        }
        std::vector<uint8_t> got;
        EXPECT_EQ(S_OK, ReadStream(at, rest, &got)) << name;
        EXPECT_TRUE(got == data) << name;
        at->Release();
    }
    root->Release();
}

TEST(CfbInterop, OlefileReadsWhatWeWrite) {
    ASSERT_TRUE(testkit::RequirePythonModule("olefile", "python3-olefile"));
    std::string path = testkit::TempDir() + "/big.cfb";
    Expected expected;
    std::vector<std::string> storages;
    WriteBigFile(path, &expected, &storages);
    std::string out = testkit::TempDir() + "/olefile";
    ASSERT_EQ(0, mkdir(out.c_str(), 0777));
    int status = 0;
    std::string listing = RunCommand("/usr/bin/python3 " + std::string(KST_OLE_TEST_DATA) + "/../olefile_dump.py '" +
                                         path + "' '" + out + "' 2>&1",
                                     &status);
    ASSERT_EQ(0, status) << listing;
    std::string want;
    std::map<std::string, std::string> lines; // sorted as the script sorts
    for (auto &[name, data] : expected)
        lines[name] = "F " + name + " " + std::to_string(data.size());
    for (auto &s : storages)
        lines[s] = "D " + s;
    for (auto &[name, line] : lines)
        want += line + "\n";
    EXPECT_EQ(want, listing);
    for (auto &[name, data] : expected) {
        std::string file = name;
        for (char &ch : file)
            ch = ch == '/' ? '~' : ch;
        EXPECT_TRUE(ReadFileBytes(out + "/" + file) == data) << name;
    }
}

TEST(CfbInterop, GsfListsAndExtractsWhatWeWrite) {
    ASSERT_TRUE(testkit::RequireProgram("gsf", "libgsf-bin"));
    std::string path = testkit::TempDir() + "/big.cfb";
    Expected expected;
    std::vector<std::string> storages;
    WriteBigFile(path, &expected, &storages);
    int status = 0;
    std::string listing = RunCommand("gsf list '" + path + "' 2>/dev/null", &status);
    ASSERT_EQ(0, status) << listing;
    // Lines: "f  <date>  <size> <path>" for streams, "d ... <path>" for storages.
    std::map<std::string, std::string> seen;
    std::istringstream in(listing);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 3 || (line[0] != 'f' && line[0] != 'd'))
            continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;)
            w.push_back(x);
        seen[w.back()] = line[0] == 'd' ? "d" : w[w.size() - 2];
    }
    for (auto &[name, data] : expected)
        EXPECT_EQ(std::to_string(data.size()), seen[name]) << name;
    for (auto &s : storages)
        EXPECT_EQ("d", seen[s]) << s;
    for (const char *name : {"Stream7", "Stream3", "Outer/Inner/Leaf", "Many/Item149"}) {
        std::string bytes = RunCommand("gsf cat '" + path + "' " + name + " 2>/dev/null", &status);
        ASSERT_EQ(0, status) << name;
        EXPECT_TRUE(std::vector<uint8_t>(bytes.begin(), bytes.end()) == expected[name]) << name;
    }
}

} // namespace
