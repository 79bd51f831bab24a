/*
 * Builds the message for a file that cannot be written; a planted link is looked for first and,
 * when found, is named in place of the system's reason.
 */
#include "cli/cannot_write.h"

#include "model/user_file.h"

namespace kav::cli {

std::string cannotWriteText(const std::string& path) {
    std::string text = "cannot write " + path;
    const std::string link = model::plantedLinkOn(path);
    if (!link.empty()) {
        text += ": " + link +
                " is a link that another user made in a folder everyone may write; it is not "
                "followed";
    } else if (const std::string reason = model::unwritableReason(path); !reason.empty()) {
        text += ": " + reason;
    }
    return text;
}

}  // namespace kav::cli
