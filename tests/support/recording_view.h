#pragma once

#include <string>
#include <vector>

#include "commands/document_view.h"
#include "model/device_model.h"

namespace kav::testing {

// Records what the commands asked of the window, in order. `Base` is the view interface the
// commands under test drive.
template <typename Base = commands::DocumentView>
struct RecordingView : Base {
    std::vector<std::string> calls;
    void showValues() override { calls.push_back("show"); }
    void collectValues() override { calls.push_back("collect"); }
    void applyLayoutTable(model::DeviceModel m) override {
        calls.push_back("layout " + std::string(model::modelName(m)));
    }
    void updateModelMenu() override { calls.push_back("menu"); }
    void updateTitle() override { calls.push_back("title"); }
    // The fields marked not read, as last shown (not a call: most commands leave them alone).
    std::vector<forms::Field> unreadMarks;
    void showUnreadMarks(const std::vector<forms::Field>& fields) override { unreadMarks = fields; }
    // The fields marked as differing and their description, as last shown.
    std::vector<forms::Field> differenceMarks;
    std::string differenceDescription;
    void showDifferenceMarks(const std::vector<forms::Field>& fields,
                             const std::string& description) override {
        differenceMarks = fields;
        differenceDescription = description;
    }
};

}  // namespace kav::testing
