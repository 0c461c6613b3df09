#include "nuvorel/platform/media/DataSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "nuvorel/platform/storage.h"

namespace android {
namespace {

class FileSource final : public DataSource {
public:
    // Opening a named pipe must not wait for its writer.
    explicit FileSource(const char* systemPath) : descriptor_(open(systemPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~FileSource() override {
        if (descriptor_ >= 0) close(descriptor_);
    }

    int64_t readAt(int64_t offset, void* data, size_t size) override {
        return TEMP_FAILURE_RETRY(pread(descriptor_, data, size, offset));
    }

    /// @return -1 unless a plain file is open.
    int64_t size() override {
        struct stat status {};
        return fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : -1;
    }

private:
    int descriptor_;
};

}  // namespace

sp<DataSource> DataSource::CreateFromURI(const char* path) {
    const sp<DataSource> source = new FileSource(nuvorel::platform::systemPath(path).c_str());
    return source->size() >= 0 ? source : nullptr;
}

// The host's demultiplexers need no registration.
void DataSource::RegisterDefaultSniffers() {}

}  // namespace android
