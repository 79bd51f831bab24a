#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace kav::monitor {

// A recording's file while it runs: datalog.csv in the shared folder, or a file the user names
// (kavctl monitor --record). Created afresh and held open with an exclusive lock, so that no
// other instance writes into it meanwhile. It only ever ends with a whole line: a line that
// cannot be written in full (a full disk) is cut off again, since a cut number could read as
// another value.
class RecordFile {
public:
    enum class Durability {
        cached,    // the system writes the lines out when it likes
        eachLine,  // every line is on the disk before the next: a power cut loses one line
    };

    explicit RecordFile(Durability durability = Durability::cached) : durability_(durability) {}
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile() { close(); }

    // False (and closed) when the file cannot be created, also when another process holds it.
    bool create(const std::string& sharedFolder);
    bool createUserFile(const std::string& path);

    // A user's record that outlives the run, so that a monitor started again (a service after a
    // failure) adds to it: a new or empty file gets `firstLine`; one that begins with `header`
    // (after a UTF-8 byte order mark or not) goes on after its last whole line, dropping a
    // line cut short. Anything else is left as it is, and so is the file when it cannot be
    // opened (also when another process holds it); both leave this closed.
    enum class Start { begun, continued, foreign, failed };
    Start startUserFile(const std::string& path, std::string_view header,
                        std::string_view firstLine);
    // The whole line, or false with the file cut back to the lines before it.
    bool writeLine(std::string_view line);
    // The system's error number of the last line that could not be written; 0 before one.
    int writeError() const { return writeError_; }
    void close();
    bool isOpen() const { return fd_ >= 0; }

private:
    bool take(int fd);
    Start continueAfterHeader(std::string_view header);

    Durability durability_;
    int fd_ = -1;
    off_t whole_ = 0;  // the bytes of the lines written in full
    int writeError_ = 0;
};

}  // namespace kav::monitor
