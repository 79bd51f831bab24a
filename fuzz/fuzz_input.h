#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// What every fuzz target shares: taking the fuzzer's bytes apart, and failing loudly when a
// property does not hold (libFuzzer keeps the input that made it fail).
namespace kav::fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t word() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
    // Up to `count` bytes, fewer when the input ends.
    std::string bytes(std::size_t count) {
        const std::size_t n = count < size_ - at_ ? count : size_ - at_;
        std::string out(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

[[noreturn]] inline void propertyFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "property failed at %s:%d: %s\n", file, line, what);
    std::abort();
}

// A folder of our own under /tmp for the files a target reads, made once per process and
// removed when it ends normally.
inline std::string scratchFolder() {
    // A plain array: it must outlive every destructor, since the folder goes at exit.
    static char folder[] = "/tmp/kavfuzz.XXXXXX";
    static const bool made = [] {
        if (!::mkdtemp(folder)) propertyFailed("mkdtemp", __FILE__, __LINE__);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)made;
    return folder;
}

// Rewrites a file in place; cut to length afterwards, since truncating first makes ext4
// flush the file at every close and slows the run down a hundredfold.
inline void rewriteFile(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const bool ok =
        fd >= 0 &&
        ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
        ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok) propertyFailed("rewriting the scratch file", __FILE__, __LINE__);
}

}  // namespace kav::fuzz

#define KAV_FUZZ_CHECK(condition) \
    ((condition) ? void(0) : ::kav::fuzz::propertyFailed(#condition, __FILE__, __LINE__))
