// The shared services: nested starts, blocks and heaps, frames and their
// assets, registry strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "outside/zvsso31/zvsso31.h"
#include "platform/kernel/registry.h"

namespace {

TEST(Zvsso31Test, ServicesNestByCode) {
    EXPECT_NE(VKEServiceInit(VKE_SERVICE_SAM), nullptr);
    EXPECT_NE(VKEServiceInit(VKE_SERVICE_SAM), nullptr);
    EXPECT_EQ(VKEServiceTerm(VKE_SERVICE_SAM), VKE_OK);
    EXPECT_EQ(VKEServiceTerm(VKE_SERVICE_SAM), VKE_OK);
    EXPECT_EQ(VKEServiceTerm(VKE_SERVICE_SAM), VKE_ERR_NOT_STARTED);
    EXPECT_EQ(VKEServiceInit(VkeServiceCode("XYZ ")), nullptr);
    EXPECT_EQ(VKE_SERVICE_MEM, 0x204D454Du); // "MEM " little-endian
}

TEST(Zvsso31Test, BlocksAreZeroFilledResizedAndFreedWithTheirHeap) {
    VKEHeap heap = VKESAMHeapCreate(0, "Style Heap", 16);
    ASSERT_NE(heap, 0u);
    auto *b = static_cast<uint8_t *>(VKESAMBlkAlloc(heap, 8, VKE_BLK_ZERO));
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(b[i], 0);
    std::memcpy(b, "abcdefgh", 8);
    auto *g = static_cast<uint8_t *>(VKESAMBlkResize(b, 16, 0));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(std::memcmp(g, "abcdefgh", 8), 0);
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(g[i], 0);
    EXPECT_EQ(VKESAMBlkSize(g), 16u);
    EXPECT_EQ(VKESAMBlkAlloc(heap, VKE_BLK_MAX_SIZE + 1, 0), nullptr);
    EXPECT_EQ(VKESAMBlkAlloc(heap + 1000, 4, 0), nullptr); // no such heap
    EXPECT_EQ(VKESAMHeapDestroy(heap), VKE_OK);            // frees g with it
    EXPECT_EQ(VKESAMBlkSize(g), 0u);
    EXPECT_EQ(VKESAMBlkFree(g), VKE_ERR_BAD_ARGUMENT);
    void *d = VKESAMBlkAlloc(0, 0, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(VKESAMBlkFree(d), VKE_OK);
}

std::vector<std::string> destroyed;
void Destroy(void *object) { destroyed.push_back(static_cast<const char *>(object)); }

TEST(Zvsso31Test, ANormalEndReleasesTemporariesAnUnwindReleasesAll) {
    char kept[] = "kept", temp[] = "temp", owned[] = "owned", inner[] = "inner";
    destroyed.clear();
    VKEFrame frame;
    ASSERT_EQ(VKESAMSaveBegin(0, &frame), VKE_OK);
    VKESAMAssetSave(kept, Destroy, VKE_LEVEL_CALLER);
    VKESAMAssetSave(temp, Destroy, VKE_LEVEL_TEMPORARY);
    VKESAMAssetSave(owned, Destroy, VKE_LEVEL_OWNED);
    EXPECT_EQ(VKESAMSaveEnd(0, &frame), 0);
    EXPECT_EQ(destroyed, std::vector<std::string>{"temp"});

    destroyed.clear();
    VKEFrame outer, handler;
    ASSERT_EQ(VKESAMHandlerBegin(0, &outer), VKE_OK);
    VKESAMAssetSave(kept, Destroy, VKE_LEVEL_CALLER);
    VKESAMAssetSave(temp, Destroy, VKE_LEVEL_TEMPORARY);
    ASSERT_EQ(VKESAMHandlerBegin(0, &handler), VKE_OK);
    VKESAMAssetSave(inner, Destroy, VKE_LEVEL_CALLER);
    EXPECT_EQ(VKESAMSaveEnd(0, &outer), VKE_ERR_NO_FRAME); // not the innermost
    EXPECT_EQ(VKESAMException(42), 42);
    EXPECT_EQ(handler.code, 42);
    EXPECT_EQ(VKESAMHandlerEnd(0), 42);
    EXPECT_EQ(destroyed, std::vector<std::string>{"inner"});
    EXPECT_EQ(VKESAMHandlerEnd(0), 0);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"inner", "temp", "kept"})); // newest first
    EXPECT_EQ(VKESAMHandlerEnd(0), VKE_ERR_NO_FRAME);
    EXPECT_EQ(VKESAMAssetSave(kept, Destroy, VKE_LEVEL_CALLER), VKE_OK); // no frame: nothing kept
}

TEST(Zvsso31Test, RegistryStringsComeFromTheUserThenTheMachine) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Test\\Filters", &key), ERROR_SUCCESS);
    const char value[] = "C:\\FILTERS";
    ASSERT_EQ(RegSetValueExA(key, "Dir", 0, REG_SZ, reinterpret_cast<const BYTE *>(value), sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(key);
    char buf[32];
    EXPECT_EQ(VKEServiceGetRegistryString("Software\\Test\\Filters", "Dir", buf, sizeof buf), 10);
    EXPECT_STREQ(buf, "C:\\FILTERS");
    EXPECT_EQ(VKEServiceGetRegistryString("Software\\Test\\Filters", "Dir", buf, 4), 3);
    EXPECT_STREQ(buf, "C:\\");
    EXPECT_EQ(VKEServiceGetRegistryString("Software\\Test\\Filters", "None", buf, sizeof buf), VKE_ERR_NOT_FOUND);
    EXPECT_EQ(VKEServiceGetRegistryString(nullptr, "Dir", buf, sizeof buf), VKE_ERR_BAD_ARGUMENT);
}

} // namespace
