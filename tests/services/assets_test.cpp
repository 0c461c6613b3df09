/*
 * Reads assets through handles, descriptors and streams, and checks what happens when an asset or
 * the asset manager is absent. The fixture stores the same 1000 random bytes compressed and plain,
 * then installs the package's manager as process-wide state that KrAssetOpen relies on. A test
 * opens a handle, derives a descriptor, a stream or a buffer from it, and closes the handle
 * itself.
 */
#include <gmock/gmock.h>
#include <unistd.h>

#include "nuvorel/KrAssetBridge.h"
#include "nuvorel/host/asset_package.h"
#include "services/file.h"
#include "support/files.h"
#include "support/log_capture.h"

namespace nuvorel::test {
namespace {

class Assets : public ::testing::Test {
protected:
    Assets() {
        EXPECT_TRUE(package_.add("packed", contents_, host::AssetPackage::Storage::kCompressed));
        EXPECT_TRUE(package_.add("plain", contents_));
        KrLoadAssetManager(package_.manager());
    }
    // The destructor body runs before the members are destroyed, so the manager is withdrawn while
    // package_ still exists.
    ~Assets() override { KrLoadAssetManager(nullptr); }

    const Bytes contents_ = randomBytes(1000);
    host::AssetPackage package_;
};

// Both are taken before the handle is closed and read after it, so neither may depend on the
// handle.
TEST_F(Assets, StreamAndDescriptorFindTheAssetAndOutliveIt) {
    void* asset = KrAssetOpen("plain");
    int32_t start = 0;
    int32_t length = 0;
    const Descriptor descriptor(KrAssetGetFileDscptr(asset, &start, &length));
    const Stream stream(KrAssetGetFilePtr(asset));
    KrAssetClose(asset);
    // The descriptor refers to the whole package, so the asset begins at an offset that pread has
    // to be given.
    EXPECT_GT(start, 0);
    ASSERT_EQ(length, 1000);

    Bytes viaDescriptor(length);
    Bytes viaStream(length);
    EXPECT_EQ(pread(descriptor.get(), viaDescriptor.data(), length, start), length);
    EXPECT_EQ(std::fread(viaStream.data(), length, 1, stream.get()), 1U);
    EXPECT_EQ(viaDescriptor, contents_);
    EXPECT_EQ(viaStream, contents_);
}

// The buffer has the asset's full length, but filling starts at the current position: after 100
// bytes are consumed, 900 arrive and the last 100 stay zero.
TEST_F(Assets, AReadFromTheMiddleIsPaddedWithZeros) {
    void* asset = KrAssetOpen("packed");
    uint8_t skipped[100];
    ASSERT_EQ(AAsset_read(static_cast<AAsset*>(asset), skipped, sizeof skipped), 100);
    const LogCapture log;
    char* buffer = KrAssetRead(asset);
    Bytes expected(contents_.begin() + 100, contents_.end());
    expected.resize(1000);
    EXPECT_EQ(Bytes(buffer, buffer + KrAssetGetLenght(asset)), expected);
    EXPECT_TRUE(log.contains("numBytesRead: 900, bufferSize: 1000"));
    KrAssetFreeBuffer(buffer);
    KrAssetClose(asset);
}

TEST_F(Assets, MissingAndCompressedAssetsHaveNoFile) {
    EXPECT_EQ(KrAssetOpen("missing"), nullptr);
    EXPECT_EQ(KrAssetGetLenght(nullptr), 0);
    EXPECT_EQ(KrAssetRead(nullptr), nullptr);
    // Compressed bytes have no usable range in the package file. The missing asset sends a null
    // handle through the same calls, KrAssetClose included.
    for (void* asset : {KrAssetOpen("packed"), KrAssetOpen("missing")}) {
        int32_t start = 0;
        int32_t length = 0;
        // Failure is reported as 0 here, not as -1.
        EXPECT_EQ(KrAssetGetFileDscptr(asset, &start, &length), 0);
        EXPECT_EQ(KrAssetGetFilePtr(asset), nullptr);
        KrAssetClose(asset);
    }
    // Without a manager even an existing name cannot be opened; the fixture's destructor then
    // clears it once more, harmlessly for an unset manager.
    KrLoadAssetManager(nullptr);
    EXPECT_EQ(KrAssetOpen("plain"), nullptr);

    EXPECT_EQ(KrCheckIsAssetFile("soundscene_share/icon.png"), 1);
    EXPECT_EQ(KrCheckIsAssetFile("/soundscene_share/icon.png"), 0);
}

}  // namespace
}  // namespace nuvorel::test
