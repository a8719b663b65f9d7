// The OLE link store: elements named Link<number> in a compound file on
// global memory, saved bytes loaded as the root or as a second storage
// whose elements move into the root; objects asked for their text and
// saved into their elements, released once with the store; task memory
// that knows its size; the OLE context; environment variables.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "chart/data/ole_store.h"
#include "chart/tests/engine_fixture.h"
#include "platform/kernel/memory.h"

namespace ole_store_test {

std::map<int, int> g_released;
void Released(void *object) { ++g_released[*static_cast<int *>(object)]; }
const ChtOleObjectOps kReleasing = {Released, nullptr, nullptr};

// Objects that answer their display text and save a stream into their
// element; what each was asked.
std::vector<std::string> g_asked;
void DisplayText(void *object, char *buffer, uint32_t size) {
    g_asked.push_back("text " + std::to_string(*static_cast<int *>(object)) + " " + std::to_string(size));
    std::snprintf(buffer, size, "object %d", *static_cast<int *>(object));
}
int32_t SaveInto(void *object, IStorage *element) {
    g_asked.push_back("save " + std::to_string(*static_cast<int *>(object)));
    const std::vector<OLECHAR> name = {'D', 'a', 't', 'a', 0};
    IStream *stream = nullptr;
    if (FAILED(element->CreateStream(name.data(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, 0, &stream)))
        return 0;
    ULONG written = 0;
    stream->Write(object, sizeof(int), &written);
    stream->Release();
    return SUCCEEDED(element->Commit(STGC_ONLYIFCURRENT)) ? 1 : 0;
}
const ChtOleObjectOps kSaving = {Released, DisplayText, SaveInto};

std::vector<OLECHAR> Name(const char *text) {
    std::vector<OLECHAR> name(text, text + std::strlen(text) + 1);
    return name;
}

// Whether the storage holds an element of that name (open or not).
bool Holds(IStorage *storage, const char *name) {
    IEnumSTATSTG *elements = nullptr;
    if (FAILED(storage->EnumElements(0, nullptr, 0, &elements)))
        return false;
    const std::vector<OLECHAR> want = Name(name);
    bool found = false;
    STATSTG stat{};
    ULONG fetched = 0;
    while (elements->Next(1, &stat, &fetched) == S_OK && fetched == 1) {
        size_t n = 0;
        while (stat.pwcsName && stat.pwcsName[n])
            ++n;
        found = found || std::vector<OLECHAR>(stat.pwcsName, stat.pwcsName + n + 1) == want;
        CoTaskMemFree(stat.pwcsName);
    }
    elements->Release();
    return found;
}

class OleStore : public charttest::EngineParts {
  protected:
    void SetUp() override {
        EngineParts::SetUp();
        g_released.clear();
        g_asked.clear();
    }
};

TEST_F(OleStore, ElementsAreNamedByTheirNumbersAndTravelInSavedBytes) {
    int three = 3, twelve = 12;
    ChtOleLinkStore *store = chOleLinkStoreCreate(&kReleasing);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(chOleLinkStoreWord(store), 1u);
    EXPECT_EQ(chOleLinkStoreSave(store), HGLOBAL()); // no root yet
    IStorage *element = nullptr;
    ASSERT_EQ(chOleLinkStoreAdd(store, &three, 3, &element), 1);
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(chOleLinkStoreAdd(store, &twelve, 12, &element), 1);
    EXPECT_TRUE(Holds(store->root, "Link3"));
    EXPECT_TRUE(Holds(store->root, "Link12"));
    EXPECT_EQ(chOleLinkStoreObjectOf(store, 12), &twelve);
    EXPECT_EQ(chOleLinkStoreFind(store, &three)->number, 3u);
    EXPECT_EQ(chOleLinkStoreRemove(store, &three), 1);
    EXPECT_FALSE(Holds(store->root, "Link3"));
    EXPECT_EQ(chOleLinkStoreFind(store, &three), nullptr);
    EXPECT_EQ(chOleLinkStoreRemove(store, &three), 0);

    // Saved, then loaded into a new store as its root.
    HGLOBAL saved = chOleLinkStoreSave(store);
    ASSERT_TRUE(bool(saved));
    const SIZE_T length = GlobalSize(saved);
    std::vector<uint8_t> bytes(length);
    std::memcpy(bytes.data(), GlobalLock(saved), length);
    GlobalUnlock(saved);
    ChtOleLinkStore *loaded = chOleLinkStoreCreate(&kReleasing);
    EXPECT_EQ(chOleLinkStoreLoad(loaded, bytes.data(), 0), 1); // nothing
    EXPECT_EQ(loaded->root, nullptr);
    // Without a root, a saved element has nowhere to go.
    int early = 30;
    uint32_t early_number = 30;
    EXPECT_EQ(chOleLinkStoreAddSaved(loaded, &early, 12, &early_number, &element), 0);
    EXPECT_EQ(loaded->first, nullptr);
    ASSERT_EQ(chOleLinkStoreLoad(loaded, bytes.data(), uint32_t(bytes.size())), 1);
    EXPECT_TRUE(Holds(loaded->root, "Link12"));
    // Loaded again, the bytes are the second storage; a saved element moves
    // into the root under its new number.
    ASSERT_EQ(chOleLinkStoreLoad(loaded, bytes.data(), uint32_t(bytes.size())), 1);
    ASSERT_NE(loaded->second, nullptr);
    int twenty = 20;
    uint32_t number = 20;
    ASSERT_EQ(chOleLinkStoreAddSaved(loaded, &twenty, 12, &number, &element), 1);
    EXPECT_EQ(number, 20u);
    EXPECT_TRUE(Holds(loaded->root, "Link20"));
    EXPECT_FALSE(Holds(loaded->second, "Link12"));
    EXPECT_EQ(chOleLinkStoreObjectOf(loaded, 20), &twenty);
    uint32_t missing = 21;
    EXPECT_EQ(chOleLinkStoreAddSaved(loaded, &twenty, 99, &missing, &element), 0);
    const std::vector<uint8_t> damaged(64, 0xAB);
    EXPECT_EQ(chOleLinkStoreLoad(loaded, damaged.data(), uint32_t(damaged.size())), 0);

    // Each object released once with its store.
    chOleLinkStoreFree(store);
    chOleLinkStoreFree(loaded);
    EXPECT_EQ(g_released, (std::map<int, int>{{12, 1}, {20, 1}}));
}

// Saving asks each object for its display text (80 bytes) and has it
// save itself into its own element; the saved bytes carry what it wrote.
TEST_F(OleStore, SavingAsksEachObjectAndKeepsWhatItWrote) {
    int four = 4, nine = 9;
    ChtOleLinkStore *store = chOleLinkStoreCreate(&kSaving);
    ASSERT_NE(store, nullptr);
    IStorage *element = nullptr;
    ASSERT_EQ(chOleLinkStoreAdd(store, &four, 4, &element), 1);
    ASSERT_EQ(chOleLinkStoreAdd(store, &nine, 9, &element), 1);
    HGLOBAL saved = chOleLinkStoreSave(store);
    ASSERT_TRUE(bool(saved));
    EXPECT_EQ(g_asked, (std::vector<std::string>{"text 9 80", "save 9", "text 4 80", "save 4"}));

    const SIZE_T length = GlobalSize(saved);
    std::vector<uint8_t> bytes(length);
    std::memcpy(bytes.data(), GlobalLock(saved), length);
    GlobalUnlock(saved);
    ChtOleLinkStore *loaded = chOleLinkStoreCreate(&kReleasing);
    ASSERT_EQ(chOleLinkStoreLoad(loaded, bytes.data(), uint32_t(bytes.size())), 1);
    IStorage *nine_element = nullptr;
    ASSERT_EQ(loaded->root->OpenStorage(Name("Link9").data(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr,
                                        0, &nine_element),
              S_OK);
    IStream *stream = nullptr;
    ASSERT_EQ(nine_element->OpenStream(Name("Data").data(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream),
              S_OK);
    int value = 0;
    ULONG read = 0;
    EXPECT_EQ(stream->Read(&value, sizeof value, &read), S_OK);
    EXPECT_EQ(read, sizeof value);
    EXPECT_EQ(value, 9);
    stream->Release();
    nine_element->Release();
    chOleLinkStoreFree(loaded);
    chOleLinkStoreFree(store);
    EXPECT_EQ(g_released, (std::map<int, int>{{4, 1}, {9, 1}}));
}

TEST_F(OleStore, TaskBlocksKnowTheirSizeAndTheContextItsOwner) {
    auto *block = static_cast<uint8_t *>(chTaskAlloc(10, true));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(chTaskSize(block), 10u);
    EXPECT_EQ(block[9], 0);
    std::memset(block, 0x5A, 10);
    block = static_cast<uint8_t *>(chTaskRealloc(block, 20, true));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(chTaskSize(block), 20u);
    EXPECT_EQ(block[9], 0x5A);
    EXPECT_EQ(block[10], 0);
    block = static_cast<uint8_t *>(chTaskRealloc(block, 4, false));
    EXPECT_EQ(chTaskSize(block), 4u);
    EXPECT_EQ(block[3], 0x5A);
    chTaskFree(block);
    EXPECT_EQ(chTaskSize(nullptr), 0u);
    chTaskFree(nullptr);

    int data = 0;
    ChtOleContext *context = chOleContextCreate(&data, 77);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->initialised, 1u);
    EXPECT_EQ(context->owner, 77u);
    chOleContextDestroy(context);
    chOleContextDestroy(nullptr);

    // Names of up to 63 characters are asked about.
    const std::string most(63, 'K'), longer(64, 'K');
    const struct {
        std::string name;
        const char *value; // none: not set
        int32_t set;
    } cases[] = {
        {"KST_CHART_ENV_SET", "x", 1},
        {"KST_CHART_ENV_EMPTY", "", 0},
        {"KST_CHART_ENV_MISSING", nullptr, 0},
        {most, "x", 1},
        {longer, "x", 0},
    };
    for (const auto &c : cases) {
        if (c.value)
            setenv(c.name.c_str(), c.value, 1);
        EXPECT_EQ(chEnvironmentSet(c.name.c_str()), c.set) << c.name;
        unsetenv(c.name.c_str());
    }
    EXPECT_EQ(chEnvironmentSet(nullptr), 0);

    ChtOleLinkStore *store = chOleLinkStoreCreate(nullptr);
    chOleLinkStoreSetWord(store, 5);
    EXPECT_EQ(chOleLinkStoreWord(store), 5u);
    EXPECT_EQ(chOleLinkStoreCount(store), 1u);
    EXPECT_EQ(chOleLinkStoreCount(store), 2u);
    chOleLinkStoreFree(store);
}

} // namespace ole_store_test
