#pragma once

#include <string>
#include <vector>

#include "commands/app_texts.h"
#include "forms/field_places.h"
#include "model/device_model.h"
#include "report/parameter_report.h"

namespace kav::commands {

// What the main window knows about the parameter set on screen and where it came from.
struct DocumentState {
    bool modified = false;
    std::string documentName{texts::untitled};
    std::string documentPath;
    std::string appTitle{texts::appTitle};
    // Fields the last read could not fill: they hold defaults, not the device's values.
    std::vector<forms::Field> unreadFields;
    // Fields that differed from the regulator or file the form was last compared with, and how
    // a screen reader describes them ("機器と異なる").
    std::vector<forms::Field> differingFields;
    std::string differenceDescription;
    // Where the values in the form came from: the last read or the file opened.
    report::ValuesSource source;

    // A new, never saved document: start, New and a model change.
    void startUntitled() { *this = DocumentState{}; }
};

// "KAV Setter - KAV40 - Untitled", with "*" while the form differs from the store.
std::string titleFor(const DocumentState& document, model::DeviceModel currentModel);

// The name shown for a chosen file: its file name less the last four characters (".kav").
// Counts characters, not bytes, so a multi-byte name is never cut inside a character.
std::string documentNameFor(const std::string& path);

}  // namespace kav::commands
