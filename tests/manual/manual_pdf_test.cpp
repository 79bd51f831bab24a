// The layout of the manual itself, on a chapter of its own.
#include "manual/manual_pdf.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_folder.h"

namespace kav::manual {
namespace {

QImage pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    painter.fillRect(QRect(0, 0, width / 2, height / 2), Qt::darkBlue);
    return image;
}

// The width and height pdfimages lists for each picture of the file.
std::vector<std::pair<int, int>> picturesIn(const std::string& pdf) {
    std::string text;
    if (FILE* pipe = ::popen(("pdfimages -list '" + pdf + "'").c_str(), "r")) {
        std::array<char, 4096> buffer;
        while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
            text.append(buffer.data(), n);
        }
        ::pclose(pipe);
    }
    std::istringstream lines(text);
    std::vector<std::pair<int, int>> sizes;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        int page = 0, number = 0, width = 0, height = 0;
        std::string type;
        if (fields >> page >> number >> type >> width >> height) sizes.emplace_back(width, height);
    }
    return sizes;
}

// A shots/NAME.png left in the working folder, say by an earlier build, must not stand in
// for the picture the build has just made.
TEST(ManualPdf, EmbedsThePicturesItIsGivenNotFilesOfTheWorkingFolder) {
    testing::TempFolder chapters;
    testing::TempFolder work;
    std::ofstream(chapters.file("01-only.md")) << "# 章\n\n本文。\n\n![図](shots/pic.png)\n";
    std::filesystem::create_directory(work.file("shots"));
    ASSERT_TRUE(pattern(10, 10).save(QString::fromStdString(work.file("shots/pic.png"))));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(work.path());

    QString error;
    const bool written = writeManualPdf(QString::fromStdString(chapters.path()),
                                        {{QStringLiteral("pic"), pattern(120, 80)}},
                                        QString::fromStdString(work.file("out.pdf")), error);
    std::filesystem::current_path(before);
    ASSERT_TRUE(written) << error.toStdString();
    EXPECT_EQ(picturesIn(work.file("out.pdf")), (std::vector<std::pair<int, int>>{{120, 80}}));
}

}  // namespace
}  // namespace kav::manual
