#pragma once

#include <string>

namespace kav::transfer {

// What the sequences tell the operator while they run: the progress dialog shows it, kavctl
// prints it. Called on the thread that runs the sequence; each call returns once it is shown.
class TransferView {
public:
    virtual ~TransferView() = default;
    virtual void setMessageText(const std::string& text) = 0;
    // Raw position; it grows past 100 on the larger catalogues and shows as full there.
    virtual void setProgress(int position) = 0;
    // Returns when the operator has confirmed the message.
    virtual void showMessageBox(const std::string& text) = 0;
};

}  // namespace kav::transfer
