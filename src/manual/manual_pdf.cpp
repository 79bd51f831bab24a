/*
 * Turns a folder of Markdown chapters and a set of pictures into an A4 PDF with title page,
 * contents and numbered body. The body is one text document: text first, then pictures, styles and
 * page breaks, and only then are the headings' pages read, since each step can shift what follows.
 * Those headings feed both the contents and the running header. Page rectangles and layout
 * positions are in 600 dpi device pixels, lengths in text formats in 96 dpi pixels. Problems come
 * back as text in error, with false.
 */
#include "manual/manual_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "model/catalogue.h"

namespace kav::manual {

namespace {

constexpr int dpi = 600;
// Device pixels in a millimetre, about 23.6; for what is placed on the paper directly, such as
// header and footer.
constexpr double deviceMm = dpi / 25.4;
// Lengths in text formats (margins, padding, picture sizes, tab stops) count in pixels of a
// 96 dpi screen whatever the paint device; the layout scales them to it.
constexpr double formatDpi = 96;
// Format pixels in a millimetre, about 3.78; for margins and padding in text formats.
constexpr double mm = formatDpi / 25.4;
// Turns a device length into a format length: 96 / 600 = 0.16, so 1000 device pixels are 160
// format pixels.
constexpr double toFormat = formatDpi / dpi;
const QString bodyFamily = QStringLiteral("IPAPGothic");
const QString fixedFamily = QStringLiteral("IPAGothic");
const QString manualTitle = QStringLiteral("KAV Setter ユーザーズマニュアル");
const QColor accent(0, 82, 155);


struct Page {
    QRectF body;    // where the text goes, in device pixels
    QRectF header;  // above it
    QRectF footer;  // below it
};

// Measures from the corner of the paper, so the writer's own margins must be zero. On A4, 210 by
// 297 mm, the body is 166 by 251 mm; the header ends 4 mm above it and the footer starts 6 mm
// below it.
Page pageGeometry(const QPdfWriter& writer) {
    const QRectF paper = writer.pageLayout().fullRectPixels(dpi);
    const double m = deviceMm;
    const QRectF body = paper.adjusted(22 * m, 24 * m, -22 * m, -22 * m);
    return {body, QRectF(body.left(), 12 * m, body.width(), 8 * m),
            QRectF(body.left(), paper.bottom() - 16 * m, body.width(), 8 * m)};
}

// Joins the chapters in the order of their file names. On failure the text is empty and the reason
// is in error, which the caller has to test.
QString readChapters(const QString& folder, QString& error) {
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) error = QStringLiteral("no chapters in ") + folder;
    QString text;
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read ") + file.fileName();
            return {};
        }
        // The blank line keeps a chapter's last paragraph from running into the next file's first
        // line, even where a file ends without a newline.
        text += QString::fromUtf8(file.readAll()) + QStringLiteral("\n\n");
    }
    return text;
}

// Pictures named by the text and pictures made must be the same set.
bool checkPictures(const QString& text, const QMap<QString, QImage>& shots, QString& error) {
    // Matches the tail of a Markdown image, such as ](shots/main.png), and captures main. A name
    // with other characters, say a hyphen, is not matched, and its picture is then reported as
    // unused.
    static const QRegularExpression reference(QStringLiteral(R"(\]\(shots/([A-Za-z0-9_]+)\.png\))"));
    QStringList named;
    for (auto it = reference.globalMatch(text); it.hasNext();) named << it.next().captured(1);
    for (const QString& name : named) {
        if (!shots.contains(name)) error += QStringLiteral("no picture for shots/%1.png\n").arg(name);
    }
    for (const QString& name : shots.keys()) {
        if (!named.contains(name)) error += QStringLiteral("picture %1 is not used\n").arg(name);
    }
    // The result is read from error, so error has to come in empty.
    return error.isEmpty();
}

QFont font(const QString& family, double points, bool bold = false) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Formats the block, then the characters of the whole heading; the cursor must stand in it. Level
// 1 starts a new page except for the first chapter, which opens the body on a fresh page anyway.
// Level 3 and deeper share the default style.
void styleHeading(QTextCursor& cursor, int level, bool firstChapter) {
    QTextBlockFormat block = cursor.blockFormat();
    QTextCharFormat chars;
    switch (level) {
        case 1:
            chars.setFont(font(bodyFamily, 18, true));
            chars.setForeground(accent);
            block.setTopMargin(0);
            block.setBottomMargin(6 * mm);
            if (!firstChapter) block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            break;
        case 2:
            chars.setFont(font(bodyFamily, 13.5, true));
            chars.setForeground(accent);
            block.setTopMargin(7 * mm);
            block.setBottomMargin(2.5 * mm);
            break;
        default:
            chars.setFont(font(bodyFamily, 11, true));
            block.setTopMargin(4.5 * mm);
            block.setBottomMargin(1.5 * mm);
            break;
    }
    block.setPageBreakPolicy(block.pageBreakPolicy() | QTextFormat::PageBreak_Auto);
    cursor.setBlockFormat(block);
    cursor.select(QTextCursor::BlockUnderCursor);
    cursor.mergeCharFormat(chars);
}

// A line of a fenced block: a message quoted in full.
bool isCode(const QTextBlock& b) {
    // Any one of these marks is enough. The first two are properties of the block format, so
    // restyling must carry them over for keepCodeBlocksWhole() to rely on them.
    const QTextBlockFormat format = b.blockFormat();
    return format.hasProperty(QTextFormat::BlockCodeFence) ||
           format.hasProperty(QTextFormat::BlockCodeLanguage) || b.charFormat().fontFixedPitch();
}

// Works in two passes: text first, then pictures, so that the second overrides the line spacing
// the first gave to a picture's paragraph.
void styleBlocks(QTextDocument& doc, const Page& page) {
    bool firstChapter = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextCursor cursor(b);
        const QTextBlockFormat format = b.blockFormat();
        if (format.headingLevel() > 0) {
            styleHeading(cursor, format.headingLevel(), firstChapter);
            if (format.headingLevel() == 1) firstChapter = false;
            continue;
        }
        // Starts from a copy because setBlockFormat() replaces the whole format, and properties
        // such as the code fence have to survive.
        QTextBlockFormat block = format;
        if (isCode(b)) {
            block.setBackground(QColor(242, 244, 247));
            block.setLeftMargin(3 * mm);
            block.setLineHeight(115, QTextBlockFormat::ProportionalHeight);
            cursor.setBlockFormat(block);
            cursor.select(QTextCursor::BlockUnderCursor);
            QTextCharFormat chars;
            chars.setFont(font(fixedFamily, 8.5));
            cursor.mergeCharFormat(chars);
            continue;
        }
        block.setLineHeight(135, QTextBlockFormat::ProportionalHeight);
        if (!cursor.currentTable()) block.setBottomMargin(2 * mm);
        cursor.setBlockFormat(block);
    }
    // Pictures no wider than the text, sized as a screen would show them.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QImage picture =
                doc.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
            // The size in screen units: a picture 1200 pixels wide with a device pixel ratio of 2
            // counts as 600.
            const QSizeF logical = picture.deviceIndependentSize();
            // A screen pixel is 0.2 mm on paper, unless the picture is then wider than the text.
            const double scale =
                std::min(0.75, page.body.width() * toFormat / logical.width());
            // The text is about 627 format pixels wide. A picture of 600 gets the scale 0.75 and
            // becomes 450; one of 1000 gets about 0.627 and fills the width. Both sides take the
            // same scale, which keeps the proportions.
            image.setWidth(logical.width() * scale);
            image.setHeight(logical.height() * scale);
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
            QTextBlockFormat centred = b.blockFormat();
            centred.setAlignment(Qt::AlignHCenter);
            // The text's line spacing would leave a third of the picture's height blank.
            centred.setLineHeight(0, QTextBlockFormat::SingleHeight);
            centred.setTopMargin(2 * mm);
            centred.setBottomMargin(4 * mm);
            cursor.setBlockFormat(centred);
        }
    }
}

// Frames nest, so the function calls itself for each child, and a table inside another table is
// styled too.
void styleTables(QTextFrame* frame) {
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            QTextTableFormat format = table->format();
            format.setBorder(0.3 * mm);
            format.setBorderBrush(QColor(150, 158, 170));
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderCollapse(true);
            format.setCellSpacing(0);
            format.setCellPadding(1.4 * mm);
            format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            format.setTopMargin(1.5 * mm);
            format.setBottomMargin(4 * mm);
            // Qt repeats header rows on each page the table runs on to.
            format.setHeaderRowCount(1);
            table->setFormat(format);
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(0, column);
                QTextCharFormat head = cell.format();
                head.setBackground(QColor(226, 234, 244));
                head.setFontWeight(QFont::Bold);
                cell.setFormat(head);
            }
        }
        styleTables(child);
    }
}

struct Heading {
    int level;
    QString text;
    int page;  // 0-based page of the body
};

// Collects the headings of levels 1 and 2 in document order. The pages hold only once nothing
// moves the text any more, so keepHeadingsWithText() and keepCodeBlocksWhole() have to come first.
std::vector<Heading> headingsOf(QTextDocument& doc) {
    std::vector<Heading> headings;
    const double pageHeight = doc.pageSize().height();
    auto* layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int level = b.blockFormat().headingLevel();
        if (level < 1 || level > 2) continue;
        // Positions run on through all pages: with pages 6000 high, a top of 13000 gives 2.17, so
        // page 2, the third.
        const int page = static_cast<int>(layout->blockBoundingRect(b).top() / pageHeight);
        headings.push_back({level, b.text(), page});
    }
    return headings;
}

// A heading never ends a page: one that leaves less than a few lines below it moves to the
// next page.
void keepHeadingsWithText(QTextDocument& doc) {
    const double pageHeight = doc.pageSize().height();
    auto* layout = doc.documentLayout();
    // Moving one heading shifts the text after it and may bring another to the foot of a page, so
    // passes repeat until one moves nothing, with 10 as the limit.
    for (int pass = 0; pass < 10; ++pass) {
        bool moved = false;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            if (b.blockFormat().headingLevel() == 0 || !b.next().isValid()) continue;
            const QRectF heading = layout->blockBoundingRect(b);
            const double spaceBelow = pageHeight - std::fmod(heading.bottom(), pageHeight);
            // 0.12 of the 251 mm page is about 30 mm. A heading whose bottom is at 0.9 of its page
            // has 0.1 left and moves; at 0.8 it stays.
            if (spaceBelow > pageHeight * 0.12) continue;
            QTextCursor cursor(b);
            QTextBlockFormat format = b.blockFormat();
            if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) continue;
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            cursor.setBlockFormat(format);
            moved = true;
        }
        if (!moved) return;
    }
}

// A quoted message is read in one piece: one that a page break would cut starts on the next
// page (unless it is longer than a page).
void keepCodeBlocksWhole(QTextDocument& doc) {
    const double pageHeight = doc.pageSize().height();
    auto* layout = doc.documentLayout();
    for (int pass = 0; pass < 10; ++pass) {
        bool moved = false;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            // Only the first block of a run of code blocks is examined; last is then walked to the
            // end of the run.
            if (!isCode(b) || (b.previous().isValid() && isCode(b.previous()))) continue;
            QTextBlock last = b;
            while (last.next().isValid() && isCode(last.next())) last = last.next();
            const double top = layout->blockBoundingRect(b).top();
            const double bottom = layout->blockBoundingRect(last).bottom();
            // With pages 6000 high, a run from 5700 to 6200 lies on pages 0 and 1 and is cut. The
            // 1 taken off keeps a run that ends exactly at 6000 on page 0.
            const bool cut = std::floor(top / pageHeight) != std::floor((bottom - 1) / pageHeight);
            if (!cut || bottom - top >= pageHeight) continue;
            QTextBlockFormat format = b.blockFormat();
            if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) continue;
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            // The break goes on the first line only; the rest of the run follows it.
            QTextCursor(b).setBlockFormat(format);
            moved = true;
        }
        if (!moved) return;
    }
}

std::unique_ptr<QTextDocument> makeDocument(QPdfWriter& writer, const Page& page) {
    auto doc = std::make_unique<QTextDocument>();
    // With the writer as paint device the layout measures in its 600 dpi pixels, the unit of the
    // page size set below.
    doc->documentLayout()->setPaintDevice(&writer);
    doc->setDefaultFont(font(bodyFamily, 10.5));
    doc->setPageSize(page.body.size());
    // The body rectangle already leaves the paper's margins; Qt's default document margin would
    // come on top.
    doc->setDocumentMargin(0);
    return doc;
}

// Each line is a block placed by its top margin, and centred is reused with that margin changed.
// The first line fills the block an empty document starts with, so it needs no insertBlock().
std::unique_ptr<QTextDocument> titleDocument(QPdfWriter& writer, const Page& page) {
    auto doc = makeDocument(writer, page);
    QTextCursor cursor(doc.get());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setTopMargin(70 * mm);
    QTextCharFormat big;
    big.setFont(font(bodyFamily, 26, true));
    big.setForeground(accent);
    cursor.setBlockFormat(centred);
    cursor.insertText(QStringLiteral("KAV Setter"), big);
    centred.setTopMargin(6 * mm);
    cursor.insertBlock(centred);
    big.setFont(font(bodyFamily, 20, true));
    cursor.insertText(QStringLiteral("ユーザーズマニュアル"), big);
    centred.setTopMargin(14 * mm);
    cursor.insertBlock(centred);
    QTextCharFormat plain;
    plain.setFont(font(bodyFamily, 12));
    cursor.insertText(QStringLiteral("サイリスタ電力調整器 KAV40 / KAV30 / KAV30E 設定ツール"), plain);
    centred.setTopMargin(4 * mm);
    cursor.insertBlock(centred);
    cursor.insertText(QStringLiteral("Linux 版  Ver") + QString::fromUtf8(model::toolVersion.data(),
                                                                      model::toolVersion.size()),
                      plain);
    return doc;
}

// Lists each heading with firstBodyPage plus its 0-based body page: with the body starting on page
// 4, a heading on body page 3 gets 7.
std::unique_ptr<QTextDocument> contentsDocument(QPdfWriter& writer, const Page& page,
                                                const std::vector<Heading>& headings,
                                                int firstBodyPage) {
    auto doc = makeDocument(writer, page);
    QTextCursor cursor(doc.get());
    QTextCharFormat title;
    title.setFont(font(bodyFamily, 18, true));
    title.setForeground(accent);
    QTextBlockFormat titleBlock;
    titleBlock.setBottomMargin(6 * mm);
    cursor.setBlockFormat(titleBlock);
    cursor.insertText(QStringLiteral("目次"), title);
    for (const Heading& h : headings) {
        QTextBlockFormat line;
        line.setLeftMargin(h.level == 1 ? 0 : 8 * mm);
        line.setTopMargin(h.level == 1 ? 2.5 * mm : 0.6 * mm);
        // The tab stop counts from the indented left edge.
        line.setTabPositions({QTextOption::Tab(page.body.width() * toFormat - line.leftMargin(),
                                               QTextOption::RightTab)});
        cursor.insertBlock(line);
        QTextCharFormat chars;
        chars.setFont(font(bodyFamily, h.level == 1 ? 11 : 10, h.level == 1));
        cursor.insertText(h.text + QLatin1Char('\t') + QString::number(firstBodyPage + h.page),
                          chars);
    }
    return doc;
}

// Paints page `index` of `doc`, the painter's origin at the page's body. Qt's text layout also
// paints the last line above its clip rect and a line that starts right at its lower edge:
// hidden by the clip, each would still be found in the PDF's text, on two pages. So the clip
// the layout gets stops short of the lower edge, the layout paints the page below a paragraph
// that the break splits, and that paragraph's own lines on the page are drawn one by one.
void drawBodyPage(QPainter& painter, QTextDocument& doc, int index) {
    const double height = doc.pageSize().height();
    const double width = doc.pageSize().width();
    const double top = index * height;
    const double bottom = top + height;
    auto* layout = doc.documentLayout();
    double from = top;
    std::vector<QTextBlock> split;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b);
        // A paragraph that began on an earlier page and reaches into this one. With pages 6000
        // high and index 1, one from 5800 to 6300 is set aside and from becomes 6300. One that
        // covers the whole page puts from at bottom, and the layout then paints nothing.
        if (r.top() < top && r.bottom() > top) {
            split.push_back(b);
            from = std::max(from, std::min(r.bottom(), bottom));
        }
    }
    painter.save();
    // Makes painter coordinates equal document coordinates, so that the clip and the lines can use
    // the layout's own positions.
    painter.translate(0, -top);
    painter.setClipRect(QRectF(0, top, width, height));
    QAbstractTextDocumentLayout::PaintContext context;
    constexpr double shortOfTheEdge = 0.5;
    context.clip = QRectF(0, from, width, bottom - from - shortOfTheEdge);
    context.palette.setColor(QPalette::Text, Qt::black);
    if (from < bottom - shortOfTheEdge) layout->draw(&painter, context);
    for (const QTextBlock& b : split) {
        QTextLayout* lines = b.layout();
        const QPointF frame = layout->blockBoundingRect(b).topLeft() - lines->position();
        for (int n = 0; n < lines->lineCount(); ++n) {
            const QTextLine line = lines->lineAt(n);
            const double lineTop = frame.y() + lines->position().y() + line.y();
            // Takes only lines that lie wholly on this page; those above its top belong to an
            // earlier one.
            if (lineTop >= top && lineTop + line.height() <= bottom) line.draw(&painter, frame);
        }
    }
    painter.restore();
}

// Paints the pages of one document; returns the number of the page after the last.
int paintPages(QPainter& painter, QPdfWriter& writer, const Page& page, QTextDocument& doc,
               int firstPageNumber, bool numbered, const std::vector<Heading>* chapters) {
    QString chapter;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const int number = firstPageNumber + i;
        // The writer already stands on its first page; a new one here would leave a blank sheet in
        // front.
        if (number > 1) writer.newPage();
        painter.save();
        painter.translate(page.body.left(), page.body.top());
        drawBodyPage(painter, doc, i);
        painter.restore();
        if (chapters) {
            for (const Heading& h : *chapters) {
                // The headings are in document order, so the last one at or before this page wins.
                // A page without a chapter heading keeps the chapter of the page before.
                if (h.level == 1 && h.page <= i) chapter = h.text;
            }
            painter.setFont(font(bodyFamily, 8));
            painter.setPen(QColor(110, 110, 110));
            painter.drawText(page.header, Qt::AlignLeft | Qt::AlignBottom, manualTitle);
            painter.drawText(page.header, Qt::AlignRight | Qt::AlignBottom, chapter);
            painter.drawLine(page.header.bottomLeft() + QPointF(0, 1.5 * deviceMm),
                             page.header.bottomRight() + QPointF(0, 1.5 * deviceMm));
        }
        if (numbered) {
            painter.setFont(font(bodyFamily, 9));
            painter.setPen(QColor(80, 80, 80));
            painter.drawText(page.footer, Qt::AlignHCenter | Qt::AlignVCenter,
                             QStringLiteral("- %1 -").arg(number));
        }
    }
    return firstPageNumber + doc.pageCount();
}

}  // namespace

bool writeManualPdf(const QString& sourceFolder, const QMap<QString, QImage>& shots,
                    const QString& pdfPath, QString& error) {
    const QString text = readChapters(sourceFolder, error);
    // Checked before the writer exists, so a missing or unused picture leaves pdfPath untouched.
    // Pictures are not checked when the chapters could not be read.
    if (!error.isEmpty() || !checkPictures(text, shots, error)) return false;

    QPdfWriter writer(pdfPath);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Puts the painter's origin at the paper's corner, from which pageGeometry() measures.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(dpi);
    writer.setTitle(manualTitle);
    writer.setCreator(QStringLiteral("KAV Setter"));
    const Page page = pageGeometry(writer);

    auto body = makeDocument(writer, page);
    body->setMarkdown(text, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                            QTextDocument::MarkdownNoHTML));
    // After the text: setting it clears the resources, and the document would then load
    // whatever shots/NAME.png lies in the working folder.
    for (auto it = shots.begin(); it != shots.end(); ++it) {
        // The key must equal the image address written in the Markdown; styleBlocks() looks the
        // picture up by it to find its size.
        body->addResource(QTextDocument::ImageResource,
                          QUrl(QStringLiteral("shots/%1.png").arg(it.key())), it.value());
    }
    styleBlocks(*body, page);
    styleTables(body->rootFrame());
    keepHeadingsWithText(*body);
    keepCodeBlocksWhole(*body);
    const std::vector<Heading> headings = headingsOf(*body);

    auto title = titleDocument(writer, page);
    // The contents' length does not depend on its page numbers: lay it out once to count.
    const int contentsPages = contentsDocument(writer, page, headings, 0)->pageCount();
    // The title counts as page 1 and the contents start on 2, so two pages of contents put the
    // body on page 4.
    auto contents = contentsDocument(writer, page, headings, 2 + contentsPages);

    QPainter painter(&writer);
    if (!painter.isActive()) {
        error = QStringLiteral("cannot write ") + pdfPath;
        return false;
    }
    // Each call returns the number the next one starts from, which keeps the numbering running
    // through all three documents.
    int next = paintPages(painter, writer, page, *title, 1, false, nullptr);
    next = paintPages(painter, writer, page, *contents, next, true, nullptr);
    paintPages(painter, writer, page, *body, next, true, &headings);
    painter.end();
    return true;
}

}  // namespace kav::manual
