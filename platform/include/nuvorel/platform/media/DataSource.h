#pragma once

#include <cstddef>
#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/platform/media/RefBase.h"

namespace android {

/// The bytes of a file. It keeps no position, so any number of threads may read at once.
class NUVOREL_API DataSource : public RefBase {
public:
    /// Opens the plain file at a device path; nothing is ever taken for a URL.
    /// @return null when the path is null or names no plain file that can be read.
    static sp<DataSource> CreateFromURI(const char* path);

    /// Makes the container formats known. It may be called any number of times.
    static void RegisterDefaultSniffers();

    /// @return the number of bytes read, 0 at the end, negative on an error.
    virtual int64_t readAt(int64_t offset, void* data, size_t size) = 0;

    virtual int64_t size() = 0;

protected:
    ~DataSource() override;
};

}  // namespace android
