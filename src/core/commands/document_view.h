#pragma once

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
};

}  // namespace kav::commands
