#pragma once

#include <QImage>
#include <QSizeF>
#include <memory>
#include <optional>
#include <string>

#include "report/parameter_report.h"

class QPainter;
class QPdfWriter;
class QBuffer;
class QTextDocument;

namespace kav::report {

// A report laid out on A4 pages in the tool's font: the title and the header lines, then one
// table row per parameter under a heading that each page repeats, and "- n / N -" at the foot
// of each page. Needs a QGuiApplication.
class ReportPages {
public:
    explicit ReportPages(const ParameterReport& report);
    ~ReportPages();

    int pageCount() const;
    // Paints page `index` (from 0) with the painter's unit being a pixel at `dpi` below.
    void paintPage(QPainter& painter, int index) const;
    QSizeF pagePixels() const;
    static constexpr int dpi = 600;

private:
    ParameterReport report_;
    std::unique_ptr<QBuffer> sink_;  // the layout's paint device writes nowhere
    std::unique_ptr<QPdfWriter> device_;
    std::unique_ptr<QTextDocument> document_;
};

// The report as the bytes of a PDF file; nullopt when it cannot be drawn.
std::optional<std::string> reportPdf(const ParameterReport& report);

// One page as a picture `widthPixels` wide.
QImage reportPageImage(const ParameterReport& report, int index, int widthPixels);

// reportPdf for a program without a window system (kavctl): runs an offscreen QGuiApplication
// for the drawing when none is running.
std::optional<std::string> reportPdfOffscreen(const ParameterReport& report);

}  // namespace kav::report
