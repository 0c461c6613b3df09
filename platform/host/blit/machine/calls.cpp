#include "calls.h"

#include <map>
#include <mutex>
#include <string>

#include "nuvorel/host/blit.h"

namespace nuvorel {
namespace {

struct Calls {
    size_t count = 0;
    size_t failing = 0;  ///< The number of the call that fails, counted from 1.
};

std::mutex callsMutex;

Calls& callsOf(std::string_view name) {
    // Never destroyed: an application may release its back end from a static destructor.
    static auto& calls = *new std::map<std::string, Calls, std::less<>>;
    const auto found = calls.find(name);
    return found != calls.end() ? found->second : calls[std::string(name)];
}

}  // namespace

bool blit::admitCall(std::string_view name) {
    const std::lock_guard lock(callsMutex);
    Calls& calls = callsOf(name);
    return ++calls.count != calls.failing;
}

void host::failVendorCall(std::string_view name, size_t passing) {
    const std::lock_guard lock(callsMutex);
    Calls& calls = callsOf(name);
    calls.failing = calls.count + passing + 1;
}

size_t host::vendorCallCount(std::string_view name) {
    const std::lock_guard lock(callsMutex);
    return callsOf(name).count;
}

}  // namespace nuvorel
