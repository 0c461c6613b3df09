// Stills that the application has had decoded ahead of time.
#include "nuvorel/Trans_ImageCodecAbstraction.h"

#include <algorithm>
#include <span>

#include "nuvorel/yuv_transform.h"
#include "services/text.h"
#include "tracks/stills/readers.h"

using namespace nuvorel;

// Null until the first VT_predecode_thumbnail_init and again after wy_appexitfromJNI. In between
// it holds PP_INFO_SLOTS entries, and a null `buffer` marks an empty one.
pp_info_slot* pp_info = nullptr;
// One more than the index of the slot filled last, so filling slot 0 sets it to 1. It becomes
// PP_INFO_SLOTS when no slot is empty; deleting an entry does not change it.
uint32_t importindex = 0;

namespace {

constexpr PictureSize kCachedSize{1280, 960};

// Needs a table: callers check pp_info, or create it, first.
std::span<pp_info_slot> slots() {
    return {pp_info, PP_INFO_SLOTS};
}

template <class Predicate>
pp_info_slot* firstSlot(Predicate matches) {
    const auto found = std::find_if(slots().begin(), slots().end(), matches);
    return found != slots().end() ? &*found : nullptr;
}

pp_info_slot* slotOf(const char* path) {
    return firstSlot(
        [&](const pp_info_slot& slot) { return slot.buffer != nullptr && wy_strcmp(slot.fileName, path); });
}

void freeSlot(pp_info_slot& slot) {
    wy_free(slot.buffer);
    // Clearing the whole entry also nulls its buffer, which makes the slot available to the next
    // predecode.
    slot = {};
}

/// @return whether there is a path to look for and a table to look in.
bool canLookUp(const char* function, const char* path) {
    if (path != nullptr && pp_info != nullptr) return true;
    printf_wy("%s:%s is NULL\n", function, path == nullptr ? "pcFileName" : "ppinfo");
    return false;
}

// `buffer` must not be null, or ImgDecodeFromFile would allocate pixels whose address is lost
// here. NV12 mode keeps the output within nv12Bytes().
uint32_t decodeFile(const char* path, uint8_t* buffer, PictureSize size) {
    ICImageDef out{};
    out.imgPtr = buffer;
    return ImgDecodeFromFile(path, &out, size.width, size.height, IMG_DECODE_NV12, 1, nullptr);
}

}  // namespace

uint32_t VT_predecode_thumbnail_init(const char* path) {
    if (path == nullptr) {
        printf_wy("VT_predecode_thumbnail_init:pcFileName is NULL\n");
        return 0;
    }
    pp_info_slot filled{nullptr, {}, kCachedSize.width, kCachedSize.height};
    if (!copyText(filled.fileName, path)) return 0;  // Cut short, the key could be another file's.
    if (pp_info == nullptr) pp_info = HeapArray<pp_info_slot>::zeroed(PP_INFO_SLOTS).release();
    if (pp_info == nullptr) return 0;

    // The path is not looked up first. Predecoding one twice fills two slots, and slotOf then
    // finds the one with the lower index.
    pp_info_slot* slot = firstSlot([](const pp_info_slot& candidate) { return candidate.buffer == nullptr; });
    if (slot == nullptr) {
        importindex = PP_INFO_SLOTS;
        printf_wy("VT_predecode_thumbnail_init:importindex is INVALID\n");
        return 0;
    }
    auto pixels = HeapArray<uint8_t>::uninitialized(kCachedSize.nv12Bytes());
    if (!pixels) {
        printf_wy("VT_predecode_thumbnail_init:imagebuffer is NULL\n");
        return 0;
    }
    // Decoding precedes the write to the slot, so a failure leaves the slot empty and `pixels`
    // frees its memory.
    if (!decodeFile(path, pixels.data(), kCachedSize)) return 0;
    filled.buffer = pixels.release();
    *slot = filled;
    importindex = static_cast<uint32_t>(slot - pp_info) + 1;
    return 1;
}

// Fills `buffer` with NV12 of the requested size, from the cache if the path is there and from the
// file otherwise. While no table exists it gives 0 without trying the file.
uint32_t wy_getImage(const char* path, uint8_t* buffer, uint32_t width, uint32_t height) {
    if (!canLookUp("wy_getImage", path) || buffer == nullptr) return 0;
    const PictureSize size{width, height};
    const pp_info_slot* slot = slotOf(path);
    if (slot == nullptr) {
        printf_wy("wy_getImage:' MATCH NOT FOUND 'tilll importlocalindex= %d\n", PP_INFO_SLOTS);
        return decodeFile(path, buffer, size);
    }
    if (size == kCachedSize) {
        // A request for 1280x960 is a plain copy of 1,843,200 bytes. Other sizes are scaled from
        // the cached picture, which spares decoding the file.
        std::copy_n(slot->buffer, size.nv12Bytes(), buffer);
    } else {
        const ICImageDef cached = describePicture(kCachedSize, IC_FORMAT_YCbCr420_LP, slot->buffer);
        ICImageDef out = describePicture(size, IC_FORMAT_YCbCr420_LP, buffer);
        VT_resizeFrame_Video_opt2_lp(&cached, &out, nullptr);
    }
    return 1;
}

uint32_t VT_Decode_Image(const char* path, uint8_t* buffer, const uint32_t* width, const uint32_t* height, uint32_t,
                         uint32_t* orientation) {
    if (buffer == nullptr || width == nullptr || height == nullptr) return 0;
    if (orientation != nullptr) *orientation = readExifOrientation(path);  // The cache does not keep it.
    // The second decodeFile serves the case in which nothing has been predecoded and wy_getImage
    // stops at the missing table.
    if (wy_getImage(path, buffer, *width, *height) || decodeFile(path, buffer, {*width, *height})) return 1;
    printf_wy("1 : VT_Decode_Image ImgDecodeFromFile FAILED...\n");
    return 0;
}

uint32_t wy_deletedfromSb(const char* path) {
    if (!canLookUp("wy_deletedfromSb", path)) return 0;
    pp_info_slot* slot = slotOf(path);
    if (slot == nullptr) {
        printf_wy("wy_deletedfromSb:' MATCH NOT FOUND 'tilll importlocalindex = %d\n", PP_INFO_SLOTS);
        return 0;
    }
    freeSlot(*slot);
    // freeSlot clears the entry but leaves it in the table, so the pointer still gives its index.
    printf_wy("wy_deletedfromSb:found the match at importlocalindex = %d\n", static_cast<int>(slot - pp_info));
    return 1;
}

// Gives 1 when there was no table and 0 after freeing one.
uint32_t wy_appexitfromJNI() {
    printf_wy("wy_appexitfromJNI \n");
    if (pp_info == nullptr) {
        printf_wy("wy_appexitfromJNI done \n");
        return 1;
    }
    for (pp_info_slot& slot : slots()) freeSlot(slot);
    wy_free(pp_info);
    // Lets a later predecode build a new table, and makes lookups stop at canLookUp until then.
    pp_info = nullptr;
    return 0;
}
