// The printed report as a reader of the PDF finds it: pdftotext reads its text back.
#include "report/report_pdf.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/parameter_file.h"
#include "support/pdf_text.h"
#include "support/saved_set.h"
#include "support/temp_folder.h"

namespace kav::report {
namespace {

using model::DeviceModel;
using testing::pdfText;
using testing::withoutBlanks;

// Moves on by one byte after a match, so overlapping matches count too: "aa" is found twice in
// "aaa".
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// Gives the page count as text, for example "2" from a line "Pages:   2". The 6 is the length of
// the label "Pages:". Without that label the result is empty, and std::stoi in the caller then
// throws.
std::string pagesOf(const std::string& pdf) {
    const std::string info = testing::commandOutput("pdfinfo '" + pdf + "'");
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos
               ? ""
               : withoutBlanks(info.substr(at + 6, info.find('\n', at) - at - 6));
}

// A missing PDF is reported but does not stop the test, since ASSERT macros cannot be used in a
// function that returns a value. An empty file is written instead, and the later text checks fail
// on it. The stream is a temporary, so the file is closed and complete before a reader opens it.
std::string writePdf(const ParameterReport& report, const std::string& path) {
    const std::optional<std::string> pdf = reportPdf(report);
    EXPECT_TRUE(pdf.has_value());
    std::ofstream(path, std::ios::binary) << pdf.value_or("");
    return path;
}

// Each row reads in one piece, in the table's order: number, caption, value, unit, meaning,
// register, remark.
std::string rowText(int number, const report::SetTableRow& row) {
    // Blanks are dropped because the gaps between columns in the extracted text are layout, not
    // content.
    return withoutBlanks(std::to_string(number) + row.caption + valueText(row) +
                         std::string(row.unit) + meaningText(row) +
                         std::string(row.row->registerText) + remarkText(row));
}

TEST(ReportPdf, EachModelsReportHoldsItsHeaderAndEveryRowAndIsNumbered) {
    // The unread registers decide how often the mark must appear: two of them give three finds,
    // one for each row and one in the note, while none gives zero, so the note must be absent as
    // well.
    const struct {
        DeviceModel model;
        std::uint16_t options;
        report::RegisterSet unread;
        std::size_t rows;
    } cases[] = {
        {DeviceModel::KAV40, 15, {"0129", "0137"}, 27},
        {DeviceModel::KAV30, 1, {}, 13},
        {DeviceModel::KAV30E, 0, {"012C"}, 9},
    };
    testing::TempFolder folder;
    for (const auto& c : cases) {
        const std::string name(model::modelName(c.model));
        SCOPED_TRACE(name);
        model::ParameterSet set;
        set.model = c.model;
        // Defaults go in first, as they would otherwise overwrite the options and values set
        // below.
        model::resetToDefaults(set.values, c.model);
        (c.model == DeviceModel::KAV40 ? set.values.optionFlags : set.values.currentDetectOption) =
            c.options;
        // The -1 and the 345 are looked for again after the loop, to see that a sign is kept and
        // that a scaled value prints as 345×0.1sec.
        set.values.keyLock = 1;
        set.values.gradientLowerLimit = -1;
        set.values.slowUpTime = 345;
        set.values.scaleHigh = 1001;
        const ParameterReport report =
            makeParameterReport(set, "ライン3 " + name, "2026/12/15 09:05", c.unread);
        ASSERT_EQ(report.rows.size(), c.rows);
        const std::string text = pdfText(writePdf(report, folder.file(name + ".pdf")));

        // A braced list in a range-for needs one element type, so the plain literals are wrapped
        // in std::string.
        for (const std::string& part :
             {std::string("ﾊﾟﾗﾒｰﾀ設定一覧"), std::string("作成日時2026/12/1509:05"),
              "ﾌｧｲﾙ名ライン3" + name, "機種" + name, "オプション情報" + optionsText(report),
              std::string("No.項目設定値単位内容ﾚｼﾞｽﾀ備考"), std::string("-1/1-")}) {
            EXPECT_NE(text.find(withoutBlanks(part)), std::string::npos) << part;
        }
        // Each search starts behind the last row found, which checks the order as well as the
        // presence. A missing row leaves the start where it was, so it does not make the rows
        // after it fail.
        std::size_t from = 0;
        for (std::size_t i = 0; i < report.rows.size(); ++i) {
            const std::string row = rowText(static_cast<int>(i) + 1, report.rows[i]);
            const std::size_t at = text.find(row, from);
            EXPECT_NE(at, std::string::npos) << row;
            if (at != std::string::npos) from = at + row.size();
        }
        // Each unread row is marked, and the note above the table counts them.
        EXPECT_EQ(count(text, "未読出し"), c.unread.empty() ? 0 : int(c.unread.size()) + 1);
        if (!c.unread.empty()) {
            EXPECT_NE(text.find("(" + std::to_string(c.unread.size()) + "個)"), std::string::npos);
        }
    }
    // rowText builds its expectation with valueText and meaningText, so these spelled-out rows are
    // the check that does not lean on them.
    EXPECT_NE(pdfText(folder.file("KAV30.pdf")).find("9変化率制限345×0.1sec012C"),
              std::string::npos);
    EXPECT_NE(pdfText(folder.file("KAV40.pdf")).find("勾配下限-1VR1012A"), std::string::npos);
}

// A table longer than a page goes on over the next ones, each with the heading row and
// "- n / N -".
TEST(ReportPdf, ALongTableRepeatsItsHeadingOnEveryPage) {
    model::ParameterSet set;
    model::resetToDefaults(set.values, DeviceModel::KAV40);
    set.values.optionFlags = 15;
    ParameterReport report = makeParameterReport(set, "long", "2026/12/15 09:05");
    // A copy, because inserting a vector's own elements into itself through its iterators is
    // undefined behaviour. Three more rounds make four times the rows: 27, as expected above for
    // this model and these options, become 108.
    const std::vector<report::SetTableRow> rows = report.rows;
    for (int i = 0; i < 3; ++i) report.rows.insert(report.rows.end(), rows.begin(), rows.end());
    testing::TempFolder folder;
    const std::string pdf = writePdf(report, folder.file("long.pdf"));
    const int pages = std::stoi(pagesOf(pdf));
    // With a single page the loop below would say nothing about a repeated heading.
    ASSERT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const std::string text = pdfText(pdf, page);
        EXPECT_NE(text.find("No.項目設定値単位内容ﾚｼﾞｽﾀ備考"), std::string::npos);
        EXPECT_NE(text.find("-" + std::to_string(page) + "/" + std::to_string(pages) + "-"),
                  std::string::npos);
    }
    // The last row carries the total as its number, so numbering runs on across the pages and the
    // repeated rows.
    EXPECT_NE(pdfText(pdf, pages).find(std::to_string(report.rows.size()) + "電源瞬停対応機能"),
              std::string::npos);
}

// kavctl draws the same document offscreen, as the tool names the file it prints.
TEST(KavctlReport, WritesTheFilesSetAsAPdfAndRefusesAPlaceItCannotWrite) {
    testing::TempFolder folder;
    // Options 9 is 1 + 8, so the analog rows apply and DO-1 does not, even though do1Function is
    // given a value here.
    const std::string set = testing::saveSet(folder.file("line7.kav"), DeviceModel::KAV40, 9,
                                             [](model::ParameterValues& v) { v.do1Function = 2; });
    const std::string pdf = folder.file("line7.pdf");
    // Both variables are removed so that the tool has to manage without a display or a platform
    // chosen for it. Errors go to their own file, which must stay empty, and the echo puts the
    // exit code into the captured output.
    const std::string run = std::string("env -u DISPLAY -u QT_QPA_PLATFORM '") + KAVCTL_PATH +
                            "' report '" + set + "' -o '" + pdf + "' 2>'" + folder.file("err") +
                            "'; echo \"exit $?\"";
    EXPECT_EQ(testing::commandOutput(run), "ﾚﾎﾟｰﾄ出力完了\nexit 0\n");
    EXPECT_EQ(folder.read("err"), "");
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("ﾌｧｲﾙ名line7"), std::string::npos) << text;
    EXPECT_NE(text.find("機種KAV40"), std::string::npos);
    // DO-1 applies with option 4 only, the analog rows with options 1 and 8.
    EXPECT_EQ(text.find("DO-1"), std::string::npos);
    EXPECT_NE(text.find("ｱﾅﾛｸﾞ入力0NON0135"), std::string::npos);
    // Where the values came from, and no heading that was not asked for.
    EXPECT_NE(text.find(withoutBlanks("値の出所ﾌｧｲﾙから読込み: " + set)), std::string::npos);
    EXPECT_EQ(text.find("担当者"), std::string::npos);

    // Writes to the same path again, so the text read next shows the second run with its headings.
    const std::string headed = std::string("env -u DISPLAY -u QT_QPA_PLATFORM '") + KAVCTL_PATH +
                               "' report '" + set + "' -o '" + pdf +
                               "' --site '第2工場' --tag TR-7 --engineer 山田 "
                               "--comment '更新後' --stamps; echo \"exit $?\"";
    EXPECT_EQ(testing::commandOutput(headed), "ﾚﾎﾟｰﾄ出力完了\nexit 0\n");
    const std::string withHeading = pdfText(pdf);
    for (const char* part : {"設置場所第2工場", "機器番号TR-7", "担当者山田", "コメント更新後",
                             "担当確認承認"}) {
        EXPECT_NE(withHeading.find(part), std::string::npos) << part << "\n" << withHeading;
    }

    // The parent folders do not exist and must not be created. Here 2>&1 brings the error message
    // into the compared output, whose ending is the system's own English wording.
    const std::string nowhere = folder.file("no/such/folder/line7.pdf");
    const std::string refused = std::string("'") + KAVCTL_PATH + "' report '" + set + "' -o '" +
                                nowhere + "' 2>&1; echo \"exit $?\"";
    EXPECT_EQ(testing::commandOutput(refused), "kavctl: cannot write " + nowhere + ": No such file or directory\nexit 2\n");
}

// The manual's picture of a report page is drawn by the same layout.
TEST(ReportPdf, APageImageShowsThePageAtTheWidthAsked) {
    model::ParameterSet set;
    model::resetToDefaults(set.values, DeviceModel::KAV40);
    const QImage page = reportPageImage(makeParameterReport(set, "x", "2026/12/15 09:05"), 0, 420);
    EXPECT_EQ(page.width(), 420);
    // 420 × 297 / 210 = 594.
    EXPECT_EQ(page.height(), 594);  // A4's sides stand as 1 : 1.414
    // Tells a drawn page from a blank one. Every second pixel both ways gives 210 × 297 = 62370
    // samples, so 500 dark ones are under one in a hundred.
    int dark = 0;
    for (int y = 0; y < page.height(); y += 2) {
        for (int x = 0; x < page.width(); x += 2) dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    }
    EXPECT_GT(dark, 500);
}

}  // namespace
}  // namespace kav::report
