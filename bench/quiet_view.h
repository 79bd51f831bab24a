#pragma once

#include <cstdio>
#include <string>

#include "transfer/transfer_view.h"

// A transfer's view that shows no progress and prints its message boxes, so a benchmark never
// waits on one.
class QuietView : public kav::transfer::TransferView {
public:
    void setMessageText(const std::string&) override {}
    void setProgress(int) override {}
    void showMessageBox(const std::string& text) override {
        std::printf("  message: %s\n", text.c_str());
    }
};
