#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace kav::testing {

// Holds an exclusive lock on a file, as another program holding it without sharing would.
class ExclusiveHolder {
public:
    explicit ExclusiveHolder(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {
        EXPECT_GE(fd_, 0) << path;
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~ExclusiveHolder() { ::close(fd_); }
    ExclusiveHolder(const ExclusiveHolder&) = delete;
    ExclusiveHolder& operator=(const ExclusiveHolder&) = delete;

private:
    int fd_;
};

}  // namespace kav::testing
