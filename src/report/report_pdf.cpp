/*
 * Lays a parameter report out as one long rich-text document and paints slices of it as A4 pages,
 * into a PDF or a picture. The ReportPages constructor fills the document from top to bottom with
 * a single cursor, then fixes the page size in pixels of a PDF writer that serves only for
 * measuring. paintPage shifts the wanted slice into the body area and draws header and footer
 * straight onto the paper. Both outputs go through paintPage, so their painters must work in units
 * of ReportPages::dpi.
 */
#include "report/report_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <cstdio>

#include "commands/app_texts.h"
#include "forms/form_texts.h"
#include "model/catalogue.h"
#include "report/report_texts.h"

namespace kav::report {

namespace {

// Pixels per millimetre on the paper, about 23.6 at 600 dpi. It is for rectangles and lines drawn
// by the painter, while text formats take `mm` below; swapping the two puts a length off by a
// factor of 6.25.
constexpr double deviceMm = ReportPages::dpi / 25.4;
// Lengths in text formats count in pixels of a 96 dpi screen whatever the paint device.
constexpr double mm = 96 / 25.4;
const QColor accent(0, 82, 155);
const QColor ruleColour(150, 158, 170);
const QColor headFill(226, 234, 244);
// Shared by the unread mark in the note and by the rows it refers to, so the note works as a key
// to the table.
const QColor unreadFill(255, 236, 150);
const QColor remarkColour(170, 30, 30);

// Passes the length along, because a string_view need not end in a zero byte.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), text.size()); }

// The tool's font, which fontconfig knows only under the installed Japanese font's name.
QFont toolFont(double points, bool bold = false) {
    namespace t = forms::texts;
    // Substitutions are global to the application. Repeating them for each font adds nothing,
    // since Qt skips a substitute that is already listed.
    QFont::insertSubstitution(QString::fromUtf8(t::dialogFontFamily),
                              QString::fromUtf8(t::substituteFontFamily));
    QFont::insertSubstitution(QString::fromUtf8(t::dialogFontFamilyLatin),
                              QString::fromUtf8(t::substituteFontFamily));
    QFont font(QString::fromUtf8(t::dialogFontFamily));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The areas of one sheet in device pixels, measured from the paper's top left corner.
struct Geometry {
    QRectF body;
    QRectF header;
    QRectF footer;
};

// On A4 (210 x 297 mm) the body is 174 x 255 mm and runs from 22 to 277 mm down the sheet. The
// header takes 10 to 18 mm and the footer 281 to 289 mm, so neither touches the body.
Geometry geometryOf(const QSizeF& paper) {
    const double m = deviceMm;
    const QRectF body(18 * m, 22 * m, paper.width() - 36 * m, paper.height() - 42 * m);
    return {body, QRectF(body.left(), 10 * m, body.width(), 8 * m),
            QRectF(body.left(), paper.height() - 16 * m, body.width(), 8 * m)};
}

QTextCharFormat chars(double points, bool bold = false, QColor colour = Qt::black) {
    QTextCharFormat format;
    format.setFont(toolFont(points, bold));
    format.setForeground(colour);
    return format;
}

// The title goes into the block the cursor already stands in, so no empty line precedes it; only
// the version line starts a new block.
void insertTitle(QTextCursor& cursor) {
    QTextBlockFormat block;
    block.setBottomMargin(1 * mm);
    cursor.setBlockFormat(block);
    cursor.insertText(qs(texts::title), chars(16, true, accent));
    block.setBottomMargin(4 * mm);
    cursor.insertBlock(block);
    cursor.insertText(
        qs(commands::texts::appTitle) + QStringLiteral("  Ver") + qs(model::toolVersion),
        chars(8.5, false, QColor(90, 90, 90)));
}

// Unruled tables serve for plain alignment, as with the header lines. With collapsed borders,
// neighbouring cells of a ruled table share one line instead of drawing two.
QTextTableFormat tableFormat(bool ruled) {
    QTextTableFormat format;
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(1.2 * mm);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setBorder(ruled ? 0.3 * mm : 0);
    format.setBorderBrush(ruleColour);
    format.setBorderStyle(ruled ? QTextFrameFormat::BorderStyle_Solid
                                : QTextFrameFormat::BorderStyle_None);
    format.setTopMargin(ruled ? 2 * mm : 0);
    format.setBottomMargin(4 * mm);
    return format;
}

// An invalid `fill`, which is what QColor() gives, leaves the cell without a background.
void fillCell(QTextTable* table, int row, int column, const QString& text,
              const QTextCharFormat& format, Qt::Alignment align = Qt::AlignLeft,
              const QColor& fill = QColor()) {
    QTextTableCell cell = table->cellAt(row, column);
    if (fill.isValid()) {
        // Starts from the cell's present format so that only the background changes.
        QTextCharFormat cellFormat = cell.format();
        cellFormat.setBackground(fill);
        cell.setFormat(cellFormat);
    }
    QTextCursor cursor = cell.firstCursorPosition();
    // Alignment belongs to the paragraph, not to the characters, so it is set on the cell's first
    // block before the text goes in.
    QTextBlockFormat block = cursor.blockFormat();
    block.setAlignment(align);
    cursor.setBlockFormat(block);
    cursor.insertText(text, format);
}

void insertHeaderLines(QTextCursor& cursor, const ParameterReport& report) {
    const std::vector<HeadLine> lines = headLines(report);
    QTextTableFormat format = tableFormat(false);
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 18),
                                      QTextLength(QTextLength::PercentageLength, 82)});
    const int count = static_cast<int>(lines.size());
    QTextTable* table = cursor.insertTable(count, 2, format);
    for (int row = 0; row < count; ++row) {
        fillCell(table, row, 0, QString::fromStdString(lines[row].label),
                 chars(9.5, true, QColor(70, 70, 70)));
        fillCell(table, row, 1, QString::fromStdString(lines[row].text), chars(9.5));
    }
    // insertTable leaves the cursor in the first cell. Without this move the next insertion would
    // land inside the table.
    cursor.movePosition(QTextCursor::End);
}

// Three empty boxes for the seals, beside the title at the top right.
void insertStampBoxes(QTextCursor& cursor) {
    QTextTableFormat format = tableFormat(true);
    // Floating takes the table out of the text flow, so the title and version line run beside it
    // on its left.
    format.setPosition(QTextFrameFormat::FloatRight);
    format.setWidth(QTextLength(QTextLength::FixedLength, 3 * 20 * mm));
    format.setTopMargin(0);
    format.setBottomMargin(0);
    format.setLeftMargin(4 * mm);
    format.setBorderBrush(QColor(60, 60, 60));
    QList<QTextLength> columns;
    for (int c = 0; c < 3; ++c) columns << QTextLength(QTextLength::FixedLength, 20 * mm);
    format.setColumnWidthConstraints(columns);
    QTextTable* table = cursor.insertTable(2, 3, format);
    for (int c = 0; c < 3; ++c) {
        fillCell(table, 0, c, qs(texts::stampLabels[c]), chars(8.5), Qt::AlignHCenter);
        QTextTableCell box = table->cellAt(1, c);
        QTextCursor inBox = box.firstCursorPosition();
        QTextBlockFormat tall;
        // A row is as high as its contents, so an empty line of fixed height is what keeps the box
        // 16 mm tall.
        tall.setLineHeight(16 * mm, QTextBlockFormat::FixedHeight);
        inBox.setBlockFormat(tall);
    }
    cursor.movePosition(QTextCursor::End);
}

void insertUnreadNote(QTextCursor& cursor, int unread) {
    QTextBlockFormat block;
    block.setBottomMargin(3 * mm);
    cursor.insertBlock(block);
    QTextCharFormat marked = chars(9.5, true, remarkColour);
    marked.setBackground(unreadFill);
    // The spaces carry the background too and give the mark a coloured margin on both sides.
    cursor.insertText(QStringLiteral(" ") + qs(texts::unreadMark) + QStringLiteral(" "), marked);
    cursor.insertText(QString::fromStdString(unreadNoteText(unread)), chars(9.5));
}

void insertRows(QTextCursor& cursor, const ParameterReport& report) {
    const std::string_view heads[] = {texts::numberHead, texts::captionHead, texts::valueHead,
                                      texts::unitHead,   texts::meaningHead, texts::registerHead,
                                      texts::remarkHead};
    // Percentages of the table width in the order of `heads`; they add up to 100. A new column
    // needs an entry in both arrays, a higher `columns` and a fillCell call in the loop.
    constexpr double widths[] = {6, 30, 9, 10, 20, 8, 17};
    constexpr int columns = 7;
    QTextTableFormat format = tableFormat(true);
    QList<QTextLength> constraints;
    for (const double w : widths) constraints << QTextLength(QTextLength::PercentageLength, w);
    format.setColumnWidthConstraints(constraints);
    format.setHeaderRowCount(1);
    const int rows = static_cast<int>(report.rows.size());
    QTextTable* table = cursor.insertTable(rows + 1, columns, format);
    for (int c = 0; c < columns; ++c) {
        fillCell(table, 0, c, qs(heads[c]), chars(9.5, true), Qt::AlignHCenter, headFill);
    }
    const QTextCharFormat plain = chars(9.5);
    for (int i = 0; i < rows; ++i) {
        // The parameter `report` does not hide the namespace here, because a name before :: is
        // looked up only among namespaces and types.
        const report::SetTableRow& row = report.rows[i];
        // Row 0 holds the headings, so the first parameter stands in table row 1, and the same
        // number is printed in its first column.
        const int r = i + 1;
        const QColor fill = row.unread ? unreadFill : QColor();
        fillCell(table, r, 0, QString::number(r), plain, Qt::AlignRight, fill);
        fillCell(table, r, 1, QString::fromStdString(row.caption), plain, Qt::AlignLeft, fill);
        fillCell(table, r, 2, QString::fromStdString(valueText(row)), plain, Qt::AlignRight, fill);
        fillCell(table, r, 3, qs(row.unit), plain, Qt::AlignLeft, fill);
        fillCell(table, r, 4, QString::fromStdString(meaningText(row)), plain, Qt::AlignLeft,
                 fill);
        // The entry behind `row.row` is read without a check, so each row of the report must point
        // to one.
        fillCell(table, r, 5, qs(row.row->registerText), plain, Qt::AlignHCenter, fill);
        fillCell(table, r, 6, QString::fromStdString(remarkText(row)),
                 chars(9.5, true, remarkColour), Qt::AlignLeft, fill);
    }
    cursor.movePosition(QTextCursor::End);
}

}  // namespace

// The order matters: the buffer is open before the writer takes it, and the writer has its page
// size and resolution before pagePixels() asks for them. The members are destroyed in reverse, so
// the document goes before the device its layout measures with, and the device before its buffer.
ReportPages::ReportPages(const ParameterReport& report)
    : report_(report), sink_(std::make_unique<QBuffer>()) {
    sink_->open(QIODevice::WriteOnly);
    device_ = std::make_unique<QPdfWriter>(sink_.get());
    device_->setPageSize(QPageSize(QPageSize::A4));
    device_->setPageMargins(QMarginsF(0, 0, 0, 0));
    device_->setResolution(dpi);
    const Geometry page = geometryOf(pagePixels());

    document_ = std::make_unique<QTextDocument>();
    document_->setDefaultFont(toolFont(9.5));
    // The body rectangle already holds the margins, so the document adds none of its own.
    document_->setDocumentMargin(0);
    QTextCursor cursor(document_.get());
    // Groups all insertions into one edit, so the layout hears of a single change at
    // endEditBlock().
    cursor.beginEditBlock();
    // Comes before the title because a floating table is placed at the height where it was
    // inserted.
    if (report_.heading.stampBoxes) {
        insertStampBoxes(cursor);
    }
    insertTitle(cursor);
    cursor.insertBlock();
    insertHeaderLines(cursor, report_);
    if (const int unread = unreadCount(report_); unread > 0) insertUnreadNote(cursor, unread);
    insertRows(cursor, report_);
    cursor.endEditBlock();
    // Laid out once, with the whole text in place.
    document_->documentLayout()->setPaintDevice(device_.get());
    // The page size is that of the body, not of the paper, so page breaks fall where paintPage
    // cuts its slices.
    document_->setPageSize(page.body.size());
}

// Defined here because the header only declares the Qt classes, and unique_ptr needs the complete
// types to delete them.
ReportPages::~ReportPages() = default;

int ReportPages::pageCount() const { return document_->pageCount(); }

QSizeF ReportPages::pagePixels() const { return device_->pageLayout().fullRectPixels(dpi).size(); }

void ReportPages::paintPage(QPainter& painter, int index) const {
    const Geometry page = geometryOf(pagePixels());
    const double height = document_->pageSize().height();
    painter.save();
    // Pages lie one below the other in the document. For index 2 the contents move up by two body
    // heights, which brings the third slice to the top of the body, and the rectangle given to
    // drawContents clips away its neighbours.
    painter.translate(page.body.left(), page.body.top() - index * height);
    document_->drawContents(&painter, QRectF(0, index * height, page.body.width(), height));
    painter.restore();

    painter.save();
    // The painter turns points into pixels by its device's resolution, so the device must report
    // ReportPages::dpi for this text to match the body.
    painter.setFont(toolFont(8));
    painter.setPen(QColor(110, 110, 110));
    painter.drawText(page.header, Qt::AlignLeft | Qt::AlignBottom,
                     qs(commands::texts::appTitle) + QStringLiteral("  ") + qs(texts::title));
    painter.drawText(page.header, Qt::AlignRight | Qt::AlignBottom,
                     qs(model::modelName(report_.model)) + QStringLiteral("  ") +
                         QString::fromStdString(report_.documentName));
    // The rule lies 19.5 mm below the paper's top edge, between the header text and the body.
    painter.drawLine(page.header.bottomLeft() + QPointF(0, 1.5 * deviceMm),
                     page.header.bottomRight() + QPointF(0, 1.5 * deviceMm));
    painter.setFont(toolFont(9));
    painter.setPen(QColor(80, 80, 80));
    painter.drawText(page.footer, Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("- %1 / %2 -").arg(index + 1).arg(pageCount()));
    painter.restore();
}

// The writer has the same paper, margins and resolution as the layout's own device, so paintPage
// needs no scaling here.
std::optional<std::string> reportPdf(const ParameterReport& report) {
    const ReportPages pages(report);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter writer(&bytes);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(ReportPages::dpi);
    writer.setTitle(qs(texts::title) + QStringLiteral(" - ") +
                    QString::fromStdString(report.documentName));
    writer.setCreator(qs(commands::texts::appTitle));
    QPainter painter(&writer);
    if (!painter.isActive()) return std::nullopt;
    for (int i = 0; i < pages.pageCount(); ++i) {
        // A writer starts with its first page open; calling newPage() for it too would put a blank
        // sheet in front.
        if (i > 0) writer.newPage();
        pages.paintPage(painter, i);
    }
    // Ending the painter completes the PDF in the buffer, so the bytes are read only after it.
    painter.end();
    return bytes.data().toStdString();
}

QImage reportPageImage(const ParameterReport& report, int index, int widthPixels) {
    const ReportPages pages(report);
    const QSizeF paper = pages.pagePixels();
    // A4 is about 4960 pixels wide at 600 dpi, so a picture 1240 wide gets a scale of 0.25 and a
    // height of about 1754.
    const double scale = widthPixels / paper.width();
    QImage image(widthPixels, qRound(paper.height() * scale), QImage::Format_RGB32);
    // The layout's fonts were sized for a page of ReportPages::dpi.
    const int dotsPerMeter = qRound(ReportPages::dpi / 0.0254);
    // Set before the painter is created, so that point sizes come out as in the layout; scale()
    // then shrinks text and lengths alike.
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    pages.paintPage(painter, index);
    painter.end();
    // Back to 96 dpi, about 3780 dots per metre, once the drawing is done. Left at 600 dpi, the
    // picture would claim a physical size 6.25 times smaller to whoever goes by its resolution.
    const int screenDotsPerMeter = qRound(96 / 0.0254);
    image.setDotsPerMeterX(screenDotsPerMeter);
    image.setDotsPerMeterY(screenDotsPerMeter);
    return image;
}

std::optional<std::string> reportPdfOffscreen(const ParameterReport& report) {
    // Only one application object may exist in a process, so a running one is used as it is.
    if (QGuiApplication::instance()) return reportPdf(report);
    // Never a window: no display is needed, and one that is set is not touched.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // kavctl's error output holds its own complaints, not Qt's notes about the session.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg) {
                std::fprintf(stderr, "kavctl: %s\n", qPrintable(text));
            }
        });
    // QGuiApplication keeps references to argc and argv, so they are declared outside the block
    // and outlive it.
    int argc = 1;
    char name[] = "kavctl";
    char* argv[] = {name, nullptr};
    std::optional<std::string> pdf;
    {
        // The inner block destroys the application before the previous handler returns, so
        // messages from its shutdown are filtered as well.
        const QGuiApplication app(argc, argv);
        pdf = reportPdf(report);
    }
    qInstallMessageHandler(previous);
    return pdf;
}

}  // namespace kav::report
