#pragma once

#include <string>
#include <string_view>

namespace kav::monitor {

// datalog.csv while a recording runs: created afresh in the shared folder and held open with an
// exclusive lock, so that no other instance of the tool writes into it meanwhile.
class RecordFile {
public:
    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile() { close(); }

    // False (and closed) when the file cannot be created, also when another process holds it.
    bool create(const std::string& sharedFolder);
    // The whole of `bytes` or false.
    bool write(std::string_view bytes);
    void close();
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace kav::monitor
