// The manual as the build laid it out: its text names every menu command and holds every
// message the tool can show, and the pictures of the windows are there and show something.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "commands/app_texts.h"
#include "commands/tool_documents.h"
#include "commands/transfer_report.h"
#include "gui/app/menu_table.h"
#include "link/comm_log.h"
#include "link/port_texts.h"
#include "model/model_texts.h"
#include "report/report_texts.h"
#include "support/pdf_text.h"
#include "transfer/transfer_texts.h"

namespace kav {
namespace {

using model::DeviceModel;

using testing::commandOutput;
using testing::pdfText;
using testing::withoutBlanks;

// The PDF is read once per run: the static keeps the text, and the tests that search it share that
// one string.
const std::string& manualText() {
    static const std::string text =
        pdfText(KAV_MANUAL_PDF);
    return text;
}

// The wanted text loses its blanks first, so spacing in a message cannot decide the match. An
// empty text is found at position 0 and passes. EXPECT rather than ASSERT lets a caller's loop go
// on and report each missing text in one run.
void expectInManual(const std::string& text) {
    EXPECT_NE(manualText().find(withoutBlanks(text)), std::string::npos) << text;
}

// Gives one part more than there are separators, empty ones included: "a\nb\n" split at "\n" gives
// "a", "b" and "". The separator must not be empty, as `from` would then never advance.
std::vector<std::string> splitAt(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos;) {
        parts.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    parts.push_back(text.substr(from));
    return parts;
}

// The directory's order is unspecified and the files are joined with nothing between them, so the
// result is fit for searching by pattern but not for reading in chapter order.
std::string chaptersText() {
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(KAV_MANUAL_CHAPTERS)) {
        std::ifstream in(entry.path());
        text += std::string(std::istreambuf_iterator<char>(in), {});
    }
    return text;
}

TEST(Manual, IsAPdfWithText) {
    ASSERT_TRUE(std::filesystem::exists(KAV_MANUAL_PDF));
    // size() counts bytes, and a kana or kanji takes three in UTF-8: 20000 bytes are fewer than
    // 7000 such characters.
    EXPECT_GT(manualText().size(), 20000u);
}

// As the menu shows them: "ファイル(F)" without the mnemonic's "&", items without the key hint.
TEST(Manual, NamesEveryMenuCommand) {
    for (const gui::app::MenuDef& menu : gui::app::mainMenu) {
        std::string title(menu.title);
        // Relies on each title having an "&": without one, find() gives npos and erase() throws
        // std::out_of_range.
        title.erase(title.find('&'), 1);
        expectInManual(title);
        for (const gui::app::MenuItemDef& item : menu.items) {
            if (item.command == 0) continue;
            const std::string text(item.text);
            // Without a tab, find() gives npos and substr() takes the whole item text.
            expectInManual(text.substr(0, text.find('\t')));
            // The menu table spells the key "Cntl+", the manual "Ctrl+": an item ending in
            // "Cntl+S" is looked for as "Ctrl+S". Just one character after the plus is taken.
            if (const std::size_t key = text.find("Cntl+"); key != std::string::npos) {
                expectInManual("Ctrl+" + text.substr(key + 5, 1));
            }
        }
    }
}

// The list is kept by hand: a message added to the tool is checked only once it is entered here.
std::vector<std::string> everyMessage() {
    namespace t = commands::texts;
    // Functions that take a number are called with a sample, and the manual must hold the text for
    // that very sample. The literals starting with "個の" are the fixed part after a count, so they
    // match whatever number the manual prints before them.
    std::vector<std::string> texts{
        std::string(model::pathUnavailableText),
        std::string(model::settingsCreateFailedText),
        std::string(model::settingsSaveFailedText),
        std::string(model::cannotOpenFileText),
        std::string(model::invalidFileDataText),
        std::string(t::untitled) + std::string(t::askSaveSuffix),
        std::string(t::cancelled),
        std::string(t::fileWritten),
        std::string(t::saveAsFailed),
        std::string(t::saveFailed),
        std::string(t::fileLoadedKav40),
        std::string(t::fileLoadedKav30),
        std::string(t::fileLoadedKav30E),
        std::string(link::portUnusableText),
        std::string(link::portStateFailedText),
        std::string(link::portSetupFailedText),
        std::string(link::commLogFailedText),
        std::string(kav::transfer::portNotOpenText),
        std::string(kav::transfer::readingText),
        std::string(kav::transfer::writingText),
        std::string(kav::transfer::modelDiffersText),
        kav::transfer::kav40OptionsDifferText(9),
        kav::transfer::kav30OptionsDifferText(1),
        kav::transfer::controlInputDiffersText(4),
        kav::transfer::controlInputDiffersText(0),
        commands::aboutText(),
        std::string(commands::cannotOpenDocumentText),
        commands::unreadValuesQuestion(2),
        "回線が切断されました",
        "個のﾊﾟﾗﾒｰﾀを読み出せませんでした:",
        "個のﾊﾟﾗﾒｰﾀを書き込めませんでした:",
        std::string(report::texts::reportWritten),
        std::string(report::texts::reportFailed),
        std::string(t::setsEqual),
        std::string(t::verifiedEqual),
        std::string(t::verifyUnread),
        std::string(t::preferencesNotSaved),
        "個のﾊﾟﾗﾒｰﾀが書込み後の照合で一致しません:",
    };
    // Adds 18 texts: for each of three models the two progress texts, and the two result texts for
    // the counts 0 and 5.
    for (const DeviceModel model : {DeviceModel::KAV40, DeviceModel::KAV30, DeviceModel::KAV30E}) {
        texts.push_back(kav::transfer::modelReadingText(model));
        texts.push_back(kav::transfer::modelWritingText(model));
        for (const int count : {0, 5}) {
            texts.push_back(kav::transfer::readResultText(model, count));
            texts.push_back(kav::transfer::writeResultText(model, count));
        }
    }
    return texts;
}

TEST(Manual, HoldsEveryMessageTheToolCanShow) {
    for (const std::string& text : everyMessage()) expectInManual(text);
}

// The help under "ポートが利用できません": its first line and the link's path are this
// machine's, the rest is the tool's text.
TEST(Manual, HoldsThePortHelp) {
    const std::string link = "/srv/shared/ports/com3";
    // One location names a device directly, the other goes through the link to /dev/ttyUSB0. With
    // the four results this makes eight help texts.
    const link::PortLocation direct{"COM3", "/dev/ttyS2", "", link, ""};
    const link::PortLocation linked{"COM3", link, "/dev/ttyUSB0", link, ""};
    for (const link::PortOpenResult result :
         {link::PortOpenResult::missing, link::PortOpenResult::notSerialDevice,
          link::PortOpenResult::permissionRefused, link::PortOpenResult::inUse}) {
        for (const link::PortLocation& location : {direct, linked}) {
            const std::vector<std::string> lines =
                splitAt(link::portHelpText(result, location), "\n");
            // The loop below starts at the second line, so a help text of one line would pass with
            // nothing checked.
            ASSERT_GE(lines.size(), 2u);
            for (std::size_t i = 1; i < lines.size(); ++i) {
                // Cutting the line at the path leaves the words before and after it, which are
                // looked for separately; the manual may print another path there.
                for (const std::string& part : splitAt(lines[i], link)) {
                    if (!withoutBlanks(part).empty()) expectInManual(part);
                }
            }
        }
    }
}

// Every picture the chapters name was made, shows more than one colour, and is in the PDF.
TEST(Manual, PicturesOfTheWindowsAreThere) {
    const std::string chapters = chaptersText();
    // Captures the bare name: "![図](shots/pic.png)" gives "pic". A name with a hyphen or another
    // character outside the class does not match and would go unchecked.
    const std::regex reference(R"(\]\(shots/([A-Za-z0-9_]+)\.png\))");
    std::set<std::string> named;
    for (auto it = std::sregex_iterator(chapters.begin(), chapters.end(), reference);
         it != std::sregex_iterator(); ++it) {
        named.insert((*it)[1]);
    }
    // Guards the loop below, which would pass without checking a picture if the pattern matched
    // nothing.
    ASSERT_GE(named.size(), 8u);
    for (const std::string& name : named) {
        SCOPED_TRACE(name);
        const QImage image(QString::fromStdString(KAV_MANUAL_SHOTS "/" + name + ".png"));
        ASSERT_FALSE(image.isNull());
        std::set<QRgb> colours;
        // Samples every second pixel of every second row, about a quarter of the image.
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
        }
        EXPECT_GT(colours.size(), 16u);
    }
    // pdfimages lists one line per image after its two header lines.
    std::istringstream list(commandOutput("pdfimages -list '" KAV_MANUAL_PDF "'"));
    std::size_t lines = 0;
    for (std::string line; std::getline(list, line);) ++lines;
    // The set holds a name once however often the chapters use it, so this is a lower bound: 8
    // names need at least 10 lines. If pdfimages prints nothing, the count is 0 and the test
    // fails.
    EXPECT_GE(lines, named.size() + 2);
}

// Asks pdftotext for a single page by giving it as both first and last. Kept lines retain their
// own spacing, so comparing them between pages is exact.
std::vector<std::string> pageLines(const std::string& pdf, int page) {
    std::istringstream text(commandOutput("pdftotext -f " + std::to_string(page) + " -l " +
                                          std::to_string(page) + " '" + pdf + "' -"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        // pdftotext ends a page with a form feed, which getline would deliver as one more line.
        if (!withoutBlanks(line).empty() && line.find('\f') == std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// A paragraph that a page break splits is found once in the text: the page's last line does
// not come again on the next page (searching or copying would find it twice).
TEST(Manual, NoLineIsRepeatedAcrossAPageBreak) {
    const std::string pages = commandOutput("pdfinfo '" KAV_MANUAL_PDF "'");
    const std::size_t at = pages.find("Pages:");
    ASSERT_NE(at, std::string::npos);
    // Skips the six characters of "Pages:"; stoi passes over the padding and stops after the
    // digits.
    const int count = std::stoi(pages.substr(at + 6));
    ASSERT_GT(count, 20);
    std::vector<std::string> previous = pageLines(KAV_MANUAL_PDF, 1);
    for (int page = 2; page <= count; ++page) {
        const std::vector<std::string> lines = pageLines(KAV_MANUAL_PDF, page);
        // The last line of the body, above the page number.
        for (auto it = previous.rbegin(); it != previous.rend(); ++it) {
            // A page number such as "- 12 -" is passed over to reach the body line above it.
            if (std::regex_match(*it, std::regex(R"(\s*-\s*\d+\s*-\s*)"))) continue;
            // Twelve bytes are four kana: shorter lines may recur by chance and are not compared.
            // Either way the break ends the search, so one body line per page is considered.
            if (it->size() >= 12) {
                EXPECT_EQ(std::find(lines.begin(), lines.end(), *it), lines.end())
                    << "page " << page << ": " << *it;
            }
            break;
        }
        previous = lines;
    }
}

}  // namespace
}  // namespace kav
