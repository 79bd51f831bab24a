#pragma once

#include <string>
#include <vector>

#include "forms/field_places.h"
#include "model/device_model.h"

namespace kav::commands {

// The parts of the main window that the document commands drive.
class DocumentView {
public:
    virtual ~DocumentView() = default;
    virtual void showValues() = 0;
    virtual void collectValues() = 0;
    virtual void applyLayoutTable(model::DeviceModel model) = 0;
    virtual void updateModelMenu() = 0;
    virtual void updateTitle() = 0;
    // Marks exactly these fields as not read from the device (none: every mark goes).
    virtual void showUnreadMarks(const std::vector<forms::Field>& fields) = 0;
    // Marks exactly these fields as differing from what the form was compared with, described
    // to a screen reader as `description` (none: every such mark goes).
    virtual void showDifferenceMarks(const std::vector<forms::Field>& fields,
                                     const std::string& description) = 0;
};

}  // namespace kav::commands
