/*
 * Reads and writes fixture files, gives each test its own folder for them, and measures or limits
 * what the process uses. Reading, writing and the existence check first translate their path with
 * platform::systemPath. Read and write errors are reported as test failures, and the caller
 * carries on.
 */
#include "support/files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>

#include "nuvorel/host/storage.h"
#include "nuvorel/platform/storage.h"

namespace nuvorel::test {
namespace {

namespace fs = std::filesystem;

size_t entryCount(const char* folder) {
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

}  // namespace

std::string scratchPath(const std::string& name) {
    fs::path folder = host::storageRoot() + "/scratch";
    // Null while no test is running, as in a suite's set-up; the file then lies directly in the
    // scratch folder.
    if (const auto* running = ::testing::UnitTest::GetInstance()->current_test_info()) {
        folder = folder / running->test_suite_name() / running->name();
    }
    fs::create_directories(folder);
    return folder / name;
}

Bytes readFile(const std::string& path) {
    std::ifstream in(platform::systemPath(path.c_str()).c_str(), std::ios::binary | std::ios::ate);
    Bytes bytes(in ? static_cast<size_t>(in.tellg()) : 0);
    // After a failed open this reads nothing and the stream stays failed, so the check below
    // reports it. An empty file passes.
    in.seekg(0).read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return bytes;
}

void writeFile(const std::string& path, std::span<const uint8_t> bytes) {
    std::ofstream out(platform::systemPath(path.c_str()).c_str(), std::ios::binary);
    // Without the flush, an error on the buffered bytes would show only after the check.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())).flush();
    EXPECT_TRUE(out.good()) << "cannot write " << path;
}

bool fileExists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(platform::systemPath(path.c_str()).c_str(), ignored);
}

std::string scratchFile(const std::string& name, std::span<const uint8_t> bytes) {
    std::string path = scratchPath(name);
    writeFile(path, bytes);
    return path;
}

Bytes randomBytes(size_t count, uint32_t seed) {
    std::mt19937 generator(seed);
    Bytes bytes(count);
    // The standard fixes this generator's sequence, but not that of its distributions, so the low
    // byte is taken directly.
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(generator());
    return bytes;
}

size_t openDescriptorCount() {
    // Includes the descriptor that the listing itself holds open, so compare two counts rather
    // than rely on one.
    return entryCount("/proc/self/fd");
}

size_t threadCount() {
    return entryCount("/proc/self/task");
}

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
    // By default this signal ends the process; when it is ignored, the write fails with an error
    // instead.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    // Only the soft limit changes: an unprivileged process could not raise a lowered hard limit
    // again.
    const rlimit limit{bytes, previous_.rlim_max};
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
}

}  // namespace nuvorel::test
