// The life of the Zelmar4 back end and of its surfaces.
#include "postproc/wy_qmix/back_end.h"

#include <memory>

#include "nuvorel/platform/ion.h"
#include "nuvorel/platform/vendor_library.h"
#include "nuvorel/platform/video_device.h"
#include "postproc/back_ends.h"
#include "postproc/log.h"
#include "postproc/shared_region.h"
#include "postproc/symbols.h"

namespace nuvorel::postproc {
namespace {

constexpr char kDevicePath[] = "/dev/video2";
constexpr uint32_t kIonFlags = 0x40000010;
// The state with nothing to release: releaseRegion skips the memory when its size is 0 and the
// client when it is negative.
constexpr ZetIonMemory kNoMemory{-1, -1, 0, nullptr, 0};

// Filled from the library at run time, with the types taken from the header's declarations. The
// pointers are good only while libQmixion stays open.
struct IonEntryPoints {
    decltype(&createIONMem) createMemory;
    decltype(&destroyIONMem) destroyMemory;
    decltype(&ion_client_create) createClient;
    decltype(&ion_client_destroy) destroyClient;
};

constinit void* libQmixion = nullptr;
constinit IonEntryPoints ion{};
constinit ZetIonMemory zet_ion_mem = kNoMemory;
constinit QmixDevice q7r_qmix;
constinit SlotTable isQmixBufferAvailable;

/// For the lines that print a physical address as a pointer.
void* asPointer(uint32_t physicalAddress) {
    return reinterpret_cast<void*>(uintptr_t{physicalAddress});
}

// The search stops at the first missing name, which leaves the later pointers as they were. The
// caller then calls releaseAll, which uses none of them because the region is still kNoMemory.
bool loadZelmar4IonSymbols(void* library) {
    const bool found = lookUp(library, "createIONMem", ion.createMemory) &&
                       lookUp(library, "destroyIONMem", ion.destroyMemory) &&
                       lookUp(library, "ion_client_create", ion.createClient) &&
                       lookUp(library, "ion_client_destroy", ion.destroyClient);
    if (!found) LOG_QMIX("[HWPP] %s ::dlsym ERROR", "mmBool loadZelmar4IonSymbols(void*)");
    return found;
}

bool allocateRegion() {
    zet_ion_mem.client = ion.createClient();
    printf_wy("wy_ion_client = %d", zet_ion_mem.client);
    q7r_qmix.totallength = regionBytes();
    ion.createMemory(&zet_ion_mem, q7r_qmix.totallength, kIonFlags);
    // Success is judged by the mapped address, not by what createMemory returns. After a failure
    // the client stays in zet_ion_mem, where releaseRegion finds it.
    if (zet_ion_mem.virtualAddress == nullptr) return false;

    const auto size = static_cast<int32_t>(zet_ion_mem.size);
    printf_wy("zet_ion_mem.virt_addr = %p size=%d", zet_ion_mem.virtualAddress, size);
    printf_wy("zet_ion_mem.phys_addr = %p size=%d", asPointer(zet_ion_mem.physicalAddress), size);
    printf_wy("createPP= WY_ION_CLIENT  createIONMem SUCCESS\n");
    printf_wy("[%s] region.buf=%p\n", "int createPP_Zelmar4()", zet_ion_mem.virtualAddress);
    return true;
}

// The memory goes before the client through which it was made. Setting the record back to
// kNoMemory lets this run again, or run after a creation that stopped early, without releasing
// anything twice.
void releaseRegion() {
    const int32_t result = zet_ion_mem.size != 0 ? ion.destroyMemory(&zet_ion_mem, zet_ion_mem.size) : 0;
    printf_wy("destroyPP= WY_ION_CLIENT destroyIONMem  SUCCESS with ret=%d\n", result);
    // Zero counts as a real client here; only a negative number means that there is none.
    if (zet_ion_mem.client >= 0) {
        ion.destroyClient(zet_ion_mem.client);
        printf_wy("destroyPP= WY_ION_CLIENT ion_client_destroy  SUCCESS with ret=%d\n", result);
    }
    zet_ion_mem = kNoMemory;
    printf_wy("[%s] corresponding dst_virt_address=%p\n", "int destroyPP_Zelmar4()", zet_ion_mem.virtualAddress);
}

bool openDevice() {
    printf_wy("createPP= Entered opening with rest value of QMIX2 dev ID %d\n", q7r_qmix.dev_fd);
    const int descriptor = platform::openDevice(kDevicePath);
    printf_wy("q7r_qmix.dev_fd = %d", descriptor);
    if (descriptor < 0) {
        printf_wy("::QMIX2_DEV_NAME open error\n");
        return false;
    }
    // Stored only once the opening has succeeded, so that after a failure isOpen() still says
    // closed and releaseAll does not try to close a negative descriptor.
    q7r_qmix.dev_fd = descriptor;
    printf_wy("createPP= open(QMIX2_DEV_NAME, O_RDWR) SUCCESS\n");
    return true;
}

// The device must stream, take video output and answer a query for its output format. A driver
// that lacks one of these makes the creation fail.
bool isScaler(int fd) {
    v4l2_capability capability{};
    if (platform::controlDevice(fd, VIDIOC_QUERYCAP, &capability) < 0) {
        printf_wy("VIDIOC_QUERYCAP failed\n");
        return false;
    }
    printf_wy("createPP= (VIDIOC_QUERYCAP, O_RDWR) SUCCESS\n");
    if ((capability.capabilities & V4L2_CAP_STREAMING) == 0) {
        printf_wy("%d has no streaming support\n", fd);
        return false;
    }
    printf_wy("createPP= (V4L2_CAP_STREAMING, O_RDWR) SUCCESS\n");
    if ((capability.capabilities & V4L2_CAP_VIDEO_OUTPUT) == 0) {
        printf_wy("%d is no video output\n", fd);
        return false;
    }
    printf_wy("createPP= (V4L2_CAP_VIDEO_OUTPUT, O_RDWR) SUCCESS\n");

    // The format that comes back is not used; it only matters that the driver answers the request.
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
    if (platform::controlDevice(fd, VIDIOC_G_FMT, &format) < 0) {
        printf_wy(" Error in video VIDIOC_G_FMT\n");
        return false;
    }
    return true;
}

/// The device works without either control. @return what the driver leaves in the record, which counts as its version.
uint32_t setOverlayMode(int fd) {
    v4l2_control control{V4L2_CID_QMIX_VERSION, 0};
    if (const int result = platform::controlDevice(fd, VIDIOC_G_CTRL, &control); result < 0) {
        printf_wy("Error in video VIDIOC_G_CTRL - V4L2_CID_QMIX_VERSION (%d), QMIX version is set with default\n",
                  result);
    }
    control = {V4L2_CID_QMIX_OVERLAY_MODE, QMIX_OVLY_NONE_MULTI_BUF};
    if (const int result = platform::controlDevice(fd, VIDIOC_S_CTRL, &control); result < 0) {
        printf_wy(
            "Error in video VIDIOC_S_CTRL - QMIX_OVLY_NONE_MULTI_BUF (%d), QMIX version is set with multibuffer\n",
            result);
    }
    const int32_t version = control.value;
    printf_wy(" q7r_qmix.hw_ver  LF7 = %d\n", version);
    return version;
}

// Undoes a creation from whatever stage it reached, since each part is skipped if it was not set
// up. The library has to be closed last: releaseRegion still calls functions inside it.
void releaseAll() {
    releaseRegion();
    if (q7r_qmix.isOpen()) {
        platform::closeDevice(q7r_qmix.dev_fd);
        printf_wy("destroyPP= close device  SUCCESS\n");
    }
    // Puts dev_fd back to 0, which is what makes isOpen() false and lets a later createPP_Zelmar4
    // start afresh.
    q7r_qmix = {};
    if (libQmixion != nullptr) dlclose(std::exchange(libQmixion, nullptr));
}

}  // namespace

const QmixDevice& qmixDevice() {
    return q7r_qmix;
}

// Creations are not counted: a second call changes nothing and answers 1, and a single
// destroyPP_Zelmar4 ends the back end for every user.
mmBool createPP_Zelmar4() {
    if (q7r_qmix.isOpen()) return 1;  // surfaces may point into the region that there is
    libQmixion = platform::openVendorLibrary("libzetion.so");
    if (libQmixion == nullptr) {
        LOG_QMIX("[HWPP]createPP ERROR: could not dlopen libzetion.so: %s", dlerror());
        return 0;
    }
    // The order matters, as each step needs the one before: the symbols make the region, and
    // isScaler asks the descriptor that openDevice has just stored. The first failure stops the
    // chain, and releaseAll clears what was done until then.
    if (!loadZelmar4IonSymbols(libQmixion) || !allocateRegion() || !openDevice() || !isScaler(q7r_qmix.dev_fd)) {
        releaseAll();
        return 0;
    }
    q7r_qmix.hw_ver = setOverlayMode(q7r_qmix.dev_fd);
    printf_wy("createPP= FINISHED SUCCESS\n");
    printf_wy("WY_ION_CLIENT dst_virt_address = %p totallength=%d", zet_ion_mem.virtualAddress,
              static_cast<int32_t>(q7r_qmix.totallength));
    return 1;
}

// Surfaces are left alone. Their addresses point into the released region, so they must not be
// used for conversions any more, but they still have to be destroyed to give back their slots. The
// answer is 0 whatever happened.
mmBool destroyPP_Zelmar4() {
    releaseAll();
    printf_wy("destroyPP= FINISHED SUCCESS\n");
    return 0;
}

// The record is made before a slot is taken, so running out of memory cannot cost a slot. If no
// slot is free, the unique_ptr deletes the record on the way out. A closed device yields null at
// once, because there is no region to point into.
HwPPHandle wyHWCreateSurface_Zelmar4() {
    std::unique_ptr<QmixSurface> surface(q7r_qmix.isOpen() ? new QmixSurface : nullptr);
    if (!surface) return nullptr;
    LOG_QMIX("[HWPP]wyHWCreateSurface_Zelmar4() ENTER mBlit_handle %p", surface.get());
    const std::optional<uint32_t> slot = isQmixBufferAvailable.take();
    if (!slot) {
        LOG_QMIX(" [HWPP]wyHWCreateSurface_Zelmar4() unable to createsurface returning NULL ");
        return nullptr;
    }
    const auto index = static_cast<int32_t>(*slot);
    LOG_QMIX("[HWPP]wyHWCreateSurface_Zelmar4() ENTER mBlit_handle->index %d i is %d", index, index);

    surface->slot = *slot;
    // The slot plays no part in these addresses: all surfaces share one destination at the start
    // of the region and one source kDestinationBytes behind it. Conversions must therefore run one
    // at a time, even on different surfaces.
    surface->destination = {zet_ion_mem.virtualAddress, zet_ion_mem.physicalAddress};
    surface->source = {zet_ion_mem.virtualAddress + kDestinationBytes, zet_ion_mem.physicalAddress + kDestinationBytes};
    printf_wy("src address %p, dst address %p", surface->source.bytes, surface->destination.bytes);
    printf_wy("phy src address %p, dst address %p", asPointer(surface->source.physicalAddress),
              asPointer(surface->destination.physicalAddress));
    // From here the caller owns the record, until it hands it to wyHWDestorySurface_Zelmar4.
    return surface.release();
}

// Gives the slot back and then deletes the record as the function returns. A null handle releases
// nothing and answers 0. A handle must not come here twice, since the slot is read from the record
// itself.
mmBool wyHWDestorySurface_Zelmar4(HwPPHandle surface) {
    LOG_QMIX("[HWPP]vs_DestorySurface_Zelmar4 ENTER Handle: %p", surface);
    const std::unique_ptr<QmixSurface> record(static_cast<QmixSurface*>(surface));
    if (record) isQmixBufferAvailable.release(record->slot);
    return record != nullptr;
}

}  // namespace nuvorel::postproc
