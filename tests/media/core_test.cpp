/*
 * Checks reference counting, typed metadata, buffer ranges, the opening of files and the
 * connection to the codec service. The tests build their own objects, but the last one reads the
 * service's connection count as an absolute number, so no other client may be connected while it
 * runs.
 */
#include <sys/stat.h>

#include <thread>

#include "media/framework.h"
#include "nuvorel/host/media.h"

namespace nuvorel::test {
namespace {

TEST(RefBase, DeletesOnceAfterReferencesComeAndGoOnManyThreads) {
    struct Counted : RefBase {
        explicit Counted(int& count) : deletions(count) {}
        ~Counted() override { ++deletions; }
        int& deletions;
    };
    int deletions = 0;
    {
        // Declared before the object, so destroyed after it: the block's own reference goes first,
        // perhaps while threads still run, and then the joins wait for the rest. Any thread may
        // thus drop the last reference.
        std::vector<std::jthread> threads;
        const sp<Counted> object = new Counted(deletions);
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([object] {
                for (int n = 0; n < 10000; ++n) sp<RefBase>(object).clear();
            });
        }
        EXPECT_EQ(deletions, 0);
    }
    EXPECT_EQ(deletions, 1);
}

TEST(MetaData, KeepsCopiesByTypeAndLeavesTheOutputOfAFailedFind) {
    const sp<MetaData> meta = new MetaData;
    Bytes config{1, 2, 3};
    meta->setData(kKeyAVCC, kKeyAVCC, config.data(), config.size());
    // Changed after the call, so the bytes found below can match only if a copy was kept.
    config[0] = 9;
    meta->setInt32(kKeyWidth, 1);
    meta->setInt32(kKeyWidth, 176);
    meta->setInt64(kKeyTime, int64_t{1} << 40);

    uint32_t type = 0;
    const void* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(meta->findData(kKeyAVCC, &type, &data, &size));
    EXPECT_EQ(type, kKeyAVCC);
    EXPECT_EQ(Bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size), (Bytes{1, 2, 3}));
    EXPECT_EQ(meta->int32Or(kKeyWidth, -1), 176);
    EXPECT_EQ(meta->int64Or(kKeyTime, -1), int64_t{1} << 40);
    // The time is stored as 64 bits, so asking for 32 gives the fallback, as a missing key does.
    EXPECT_EQ(meta->int32Or(kKeyTime, -1), -1);
    EXPECT_EQ(meta->int32Or(kKeyHeight, -1), -1);
    EXPECT_STREQ(meta->cStringOr(kKeyWidth, "none"), "none");
}

TEST(MediaBuffer, RangeStaysInsideTheBuffer) {
    const MediaBufferPtr buffer = makeMediaBuffer(10);
    EXPECT_EQ(buffer->range_length(), 10U);
    buffer->set_range(4, 100);
    EXPECT_EQ(buffer->range().data(), static_cast<uint8_t*>(buffer->data()) + 4);
    EXPECT_EQ(buffer->range_length(), 6U);
}

TEST(DataSource, OpensPlainFilesOnly) {
    EXPECT_TRUE(DataSource::CreateFromURI(scratchFile("a:b.mp4", Bytes(3)).c_str()));
    const std::string pipe = scratchPath("pipe");
    // Nobody writes to this pipe, so a plain blocking open for reading would hang the test instead
    // of failing.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {pipe, scratchPath(""), scratchPath("missing"), std::string("/dev/zero")}) {
        EXPECT_FALSE(DataSource::CreateFromURI(path.c_str())) << path;
    }
    EXPECT_FALSE(DataSource::CreateFromURI(nullptr));
}

TEST(OMXClient, HasAnInterfaceOnlyWhileConnected) {
    OMXClient client;
    {
        // In force until the block ends; the same client must then connect after its earlier
        // failure.
        const host::ScopedMediaSubstitutes down({.codecServiceDown = true});
        EXPECT_NE(client.connect(), OK);
        EXPECT_FALSE(client.interface());
    }
    EXPECT_EQ(client.connect(), OK);
    EXPECT_TRUE(client.interface());
    EXPECT_EQ(host::codecServiceConnections(), 1);
    client.disconnect();
    EXPECT_EQ(host::codecServiceConnections(), 0);
}

}  // namespace
}  // namespace nuvorel::test
