/*
 * Creates and deletes writers, and keeps a table of the directories they occupy. A slot is claimed
 * as the last step of a creation and stays taken until delete_instance_writer_RE gives it back, so
 * get and delete have to be paired. The count of live writers and the slots in use change
 * together.
 */
#include <cstdio>
#include <memory>

#include "container/application.h"
#include "container/failure.h"
#include "container/writer_3gp_RE/writer.h"
#include "services/text.h"

using namespace nuvorel;
using namespace nuvorel::container;

namespace {

constexpr uint32_t MAX_RW_INSTANCE = 5;
// One fewer than the slots, so a creation that passes the limit finds a free slot.
constexpr uint32_t kMostLiveWriters = MAX_RW_INSTANCE - 1;
constexpr size_t kLongestDirectory = 760;

/// Two writers made in the same second would give their table files the same names, so each has its own directory.
struct Slot {
    char directory[kRwPathBytes];
    bool inUse;
};

Slot slots[MAX_RW_INSTANCE];
uint32_t g_rw_wr_instance_cnt = 0;

// Compares the text of the paths, not the directories behind them.
bool isInUse(std::string_view directory) {
    return std::any_of(slots, std::end(slots),
                       [&](const Slot& slot) { return slot.inUse && slot.directory == directory; });
}

uint32_t claimSlot(std::string_view directory) {
    // The result is used without a test for the end, which relies on createWriter having checked
    // the limit first.
    Slot* slot = std::find_if(slots, std::end(slots), [](const Slot& candidate) { return !candidate.inUse; });
    copyText(slot->directory, directory);
    slot->inUse = true;
    ++g_rw_wr_instance_cnt;
    return slot - slots;
}

// The checks that can fail come before claimSlot, so a refusal occupies no slot, and the
// unique_ptr frees the writer. `created` is set only on success.
RwInstanceCode createWriter(const rw_app_info& info, Writer*& created) {
    const std::string_view directory = directoryOf(info);
    if (g_rw_wr_instance_cnt >= kMostLiveWriters) return RW_INSTANCE_TOO_MANY;
    if (isInUse(directory)) return RW_INSTANCE_DIRECTORY_IN_USE;
    if (directory.size() > kLongestDirectory) return RW_INSTANCE_PATH_TOO_LONG;
    std::unique_ptr<Writer> writer(new Writer);
    if (!writer) return RW_INSTANCE_NO_MEMORY;
    if (!isApplicationId(info.applicationId)) return RW_INSTANCE_BAD_APPLICATION;
    if (isMemAvailable(info.temporaryDirectory) != 1) return RW_INSTANCE_NO_ROOM;

    std::snprintf(writer->temporaryPrefix.data(), writer->temporaryPrefix.size(), "%s%s%u", info.temporaryDirectory,
                  separatorFor(directory), rw_wrap_gettickcount());
    writer->applicationId = info.applicationId;
    writer->slot = claimSlot(directory);
    created = writer.release();
    return RW_INSTANCE_CREATED;
}

}  // namespace

// The code goes to `error` on success too. The caller owns the writer and gives it up through
// delete_instance_writer_RE.
writer_info* get_instance_writer_RE(rw_app_info info, uint32_t* error) {
    Writer* writer = nullptr;
    const RwInstanceCode code = createWriter(info, writer);
    if (error != nullptr) *error = code;
    return writer;
}

uint32_t delete_instance_writer_RE(writer_info* handle) {
    if (handle == nullptr) return fail("delete_instance_writer_RE : FAIL  %s\n", "no instance");
    dinit_writer_RE(handle);
    // Takes ownership back; the writer is freed on return, after its slot number has been used.
    const std::unique_ptr<Writer> writer(&Writer::of(handle));
    // Reads the directory from the slot, so it has to run before the slot is cleared. Its answer
    // is not used.
    isMemAvailable(slots[writer->slot].directory);
    slots[writer->slot] = {};
    --g_rw_wr_instance_cnt;
    return 1;
}
