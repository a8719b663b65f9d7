// Instance data: saving through the kept stream or the component, the
// whole-instance record, contexts, clones and host dependencies.
#include <gtest/gtest.h>

#include <string>

#include "kestrane/ole/afid/afid_error.h"
#include "kestrane/ole/afid/afid_instance_data.h"
#include "kestrane/ole/afid/tests/afid_fixture.h"

namespace afidtest {
namespace {

std::vector<uint8_t> Bytes(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }
std::string Text(const std::vector<uint8_t> &b) { return std::string(b.begin(), b.end()); }

class AfidInstanceData : public ComponentTest {
  protected:
    void SetUp() override {
        ComponentTest::SetUp();
        record = AddClass("Test");
    }
    // An instance on the host's data "hello" with the context "ctx!".
    AfidInstance *Embedded() {
        data_token = host.NewStream(Bytes("hello"));
        AfidStreamLocation location = {data_token, 0, 5};
        return AFIDCreateEmbeddedFromComponents(session, &location, "Test Data", "ctx!", 5, "Test Context", nullptr, 0);
    }
    // Saves the instance's data into a new host stream; its bytes.
    std::string SaveData(AfidInstance *instance, int32_t *copied = nullptr, int32_t *error = nullptr) {
        const intptr_t token = host.NewStream();
        AfidStreamLocation location = {token, 0, 0};
        int32_t e = 0;
        EXPECT_EQ(AFIDSaveDataToStream(&e, instance, &location, 0, copied), 1);
        if (error)
            *error = e;
        EXPECT_EQ(size_t(location.length), host.stream(token).bytes.size());
        return Text(host.stream(token).bytes);
    }
    AfidComponentClass *record = nullptr;
    intptr_t data_token = 0;
};

TEST_F(AfidInstanceData, SecondSaveWithoutChangeCopiesTheKeptStream) {
    AfidInstance *instance = Embedded();
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(AFIDActivate(instance), 1);
    EXPECT_EQ(comp->last_activate_kind, 1); // from data
    EXPECT_EQ(comp->read_bytes, 5);
    int32_t copied = 0;
    EXPECT_EQ(SaveData(instance, &copied), "hello");
    EXPECT_EQ(SaveData(instance, &copied), "hello");
    EXPECT_EQ(copied, 1); // the kept stream is the host's
    EXPECT_EQ(comp->duplicates, 0);

    // Another format asks the component even while the kept data is current.
    AfidHeapStream other(session);
    other.format().Assign("Other Data");
    EXPECT_TRUE(AfidGuarded([&] { instance->SaveData(&other, nullptr); }));
    EXPECT_EQ(comp->duplicates, 1);
    AfidHeapStream same(session);
    same.format().Assign("test data");
    EXPECT_TRUE(AfidGuarded([&] { instance->SaveData(&same, nullptr); }));
    EXPECT_EQ(comp->duplicates, 1);

    SetText(instance, "world");
    EXPECT_EQ(SaveData(instance, &copied), "world");
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(comp->duplicates, 2);
}

TEST_F(AfidInstanceData, EmptyWholeRecordHasItsSizeAndLoadsBack) {
    AfidInstance *instance = AFIDCreateNew(session, record);
    ASSERT_EQ(AFIDActivate(instance), 1);
    SetText(instance, "");
    const intptr_t token = host.NewStream();
    ASSERT_EQ(AFIDSaveToStream(instance, token), 1);
    const std::string format = "Test Data", class_name = "Test";
    EXPECT_EQ(host.stream(token).bytes.size(), 2 + (2 + format.size()) + (2 + class_name.size()) + 12);
    EXPECT_EQ(host.releases, 1);

    AfidInstance *loaded = AFIDCreateFromStream(session, token);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->pending());
    auto *window = static_cast<AfidSubStream *>(loaded->data_holder->stream());
    EXPECT_EQ(window->length(), 0);
    EXPECT_STREQ(window->format().c_str(), "Test Data");
    EXPECT_EQ(AFIDInstanceGetProbableClass(loaded), record);
}

TEST_F(AfidInstanceData, WholeRecordRoundTripAndBadRecords) {
    AfidInstance *instance = Embedded();
    ASSERT_EQ(AFIDActivate(instance), 1);
    SetText(instance, "stored text");
    const intptr_t token = host.NewStream();
    ASSERT_EQ(AFIDSaveToStream(instance, token), 1);

    AfidInstance *loaded = AFIDCreateFromStream(session, token);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(AFIDActivate(loaded), 1);
    char text[64] = {};
    AFIDGetInstancePointerProperty(loaded, TESTCOMP_PROP_TEXT, text);
    EXPECT_STREQ(text, "stored text");

    std::vector<uint8_t> bad = host.stream(token).bytes;
    bad[0] = 0x01;
    EXPECT_EQ(AFIDCreateFromStream(session, host.NewStream(bad)), nullptr);
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_BAD_DATA);
    std::vector<uint8_t> cut = host.stream(token).bytes;
    cut.resize(cut.size() - 3); // the data is shorter than its length says
    EXPECT_EQ(AFIDCreateFromStream(session, host.NewStream(cut)), nullptr);
    EXPECT_EQ(AfidCurrentError(), AFID_ERR_BAD_DATA);
}

TEST_F(AfidInstanceData, ContextOfAFreshInstanceWithoutActivating) {
    AfidInstance *instance = Embedded();
    void *block = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(AFIDGetContext(instance, &block, &length), 1);
    ASSERT_EQ(length, 5u);
    EXPECT_STREQ(static_cast<const char *>(block), "ctx!");
    AFIDFreeMemory(session, block);
    EXPECT_EQ(comp->creates, 0);
    EXPECT_TRUE(instance->pending());
}

TEST_F(AfidInstanceData, CloneReadsItsOwnCopy) {
    AfidInstance *instance = Embedded();
    ASSERT_EQ(AFIDActivate(instance), 1);
    SetText(instance, "cloned");
    AFIDSetInstanceLongProperty(instance, AFID_PROP_WINDOW, 42);
    int32_t error = -1;
    AfidInstance *copy = AFIDClone(&error, instance);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(AFIDGetInstanceLongProperty(copy, AFID_PROP_WINDOW), 42);
    // The copy's data is a file of its own, not the host's stream.
    EXPECT_FALSE(copy->data_holder->IsPlain());
    AFIDDestroyInstance(instance);
    ASSERT_EQ(AFIDActivate(copy), 1);
    char text[64] = {};
    AFIDGetInstancePointerProperty(copy, TESTCOMP_PROP_TEXT, text);
    EXPECT_STREQ(text, "cloned");
}

TEST_F(AfidInstanceData, RemovingTheHostDependency) {
    AfidInstance *instance = Embedded();
    ASSERT_EQ(AFIDActivate(instance), 1);
    ASSERT_TRUE(instance->data_holder->IsPlain());
    EXPECT_EQ(AFIDRemoveDependencyOnHost(instance), 1);
    ASSERT_NE(instance->data_holder, nullptr);
    EXPECT_FALSE(instance->data_holder->IsPlain());
    host.stream(data_token).bytes.clear(); // the host's data may go now
    EXPECT_EQ(SaveData(instance), "hello");
    EXPECT_EQ(comp->duplicates, 0);

    // A linked file is no host stream: nothing changes.
    const std::string path = testkit::TempDir() + "/linked.dat";
    ASSERT_TRUE(testkit::WriteFile(path, "linked"));
    AfidInstance *linked =
        AFIDCreateLinkedFromComponents(session, path.c_str(), "Test Data", 0, 0, nullptr, 0, nullptr, nullptr, 0);
    ASSERT_NE(linked, nullptr);
    AfidStream *before = linked->data_holder->stream();
    EXPECT_EQ(AFIDRemoveDepOnHostDataStream(linked), 1);
    EXPECT_EQ(linked->data_holder->stream(), before);
    ASSERT_EQ(AFIDActivate(linked), 1);
    EXPECT_EQ(comp->read_bytes, 6);
}

TEST_F(AfidInstanceData, ExtentRecordAndDataStreamFromALocation) {
    AfidInstance *instance = AFIDCreateNew(session, record);
    comp->size_rect = {0, 40, 60, 0};
    int32_t extent[4] = {};
    intptr_t result = -1;
    EXPECT_EQ(AFIDInstanceGenPurpose(instance, AFID_GP_EXTENT_RECORD, 0, reinterpret_cast<intptr_t>(extent), 0, 0, 0, 0,
                                     &result),
              1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(extent[2], 60);
    EXPECT_EQ(extent[3], 40);
    SetText(instance, "moved");
    const intptr_t token = host.NewStream(Bytes("moved"));
    AfidStreamLocation location = {token, 0, 5};
    const intptr_t version = AFIDGetDataChangedState(instance);
    EXPECT_EQ(AFIDInstanceGenPurpose(instance, AFID_GP_SET_DATA_STREAM, 0, reinterpret_cast<intptr_t>(&location),
                                     version, 0, 0, 0, &result),
              1);
    EXPECT_EQ(SaveData(instance), "moved");
    EXPECT_EQ(comp->duplicates, 0);
}

} // namespace
} // namespace afidtest
