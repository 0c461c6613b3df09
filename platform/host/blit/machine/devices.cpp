/*
 * Plays the kernel's part for device nodes. Opening a path loads a library, has it create a driver
 * and files that under a real descriptor, by which control and close find it again. One mutex
 * guards the table and is held while a driver works, so a driver cannot be destroyed during a
 * call, and must not open, control or close a device from within one. Apart from that, a record's
 * address passes through a 32-bit control value with the help of a pointer kept per thread.
 */
#include "devices.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "calls.h"
#include "nuvorel/platform/storage.h"
#include "nuvorel/platform/vendor_library.h"
#include "nuvorel/platform/video_device.h"

namespace nuvorel {
namespace {

std::mutex driversMutex;
// One record per thread: lending another replaces it, and the earlier value then usually finds
// nothing.
thread_local const void* lentRecord = nullptr;

/// By descriptor. Never destroyed: an application may release its back end from a static destructor.
std::map<int, std::unique_ptr<blit::Driver>>& drivers() {
    static auto& all = *new std::map<int, std::unique_ptr<blit::Driver>>;
    return all;
}

int fail(int error) {
    errno = error;
    return -1;
}

int32_t lowBitsOf(const void* address) {
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(address));
}

}  // namespace

int platform::openDevice(const char* devicePath) {
    if (!blit::admitCall("open")) return fail(EBUSY);
    void* library = openVendorLibrary(std::filesystem::path(devicePath).filename().concat(".so").c_str());
    if (library == nullptr) return fail(ENOENT);
    const auto create = reinterpret_cast<decltype(&createDriver)>(dlsym(library, "createDriver"));
    if (create == nullptr) return fail(ENODEV);

    // An empty file stands for the node, so that the descriptor is a real one.
    const int descriptor = open(systemPath(devicePath).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // open() has already set errno.
    if (descriptor < 0) return descriptor;
    const std::lock_guard lock(driversMutex);
    drivers()[descriptor].reset(create());
    return descriptor;
}

int platform::controlDevice(int descriptor, uint32_t request, void* argument) {
    const std::lock_guard lock(driversMutex);
    const auto found = drivers().find(descriptor);
    if (found == drivers().end()) return fail(EBADF);
    // A null argument never reaches the driver.
    const int error = argument != nullptr ? found->second->control(request, argument) : EFAULT;
    return error == 0 ? 0 : fail(error);
}

int platform::closeDevice(int descriptor) {
    const std::lock_guard lock(driversMutex);
    // The entry goes before the descriptor is closed, while its number cannot yet be given out
    // again.
    return drivers().erase(descriptor) != 0 ? close(descriptor) : fail(EBADF);
}

int32_t platform::controlValueOf(const void* record) {
    lentRecord = record;
    return lowBitsOf(record);
}

const void* blit::recordAt(int32_t value) {
    // The value cannot hold a 64-bit pointer, so it only confirms which record is meant; the full
    // address comes from lentRecord.
    return lowBitsOf(lentRecord) == value ? lentRecord : nullptr;
}

}  // namespace nuvorel
