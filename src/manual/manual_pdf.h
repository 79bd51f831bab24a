#pragma once

#include <QImage>
#include <QMap>
#include <QString>

namespace kav::manual {

// Lays the manual out from its Markdown chapters (the *.md files of `sourceFolder`, in name
// order) with the pictures they name as shots/NAME.png, and writes it as an A4 PDF: a title
// page, the contents with page numbers, then the chapters. Every picture must be named by the
// text and every name must have a picture; otherwise nothing is written and `error` says why.
bool writeManualPdf(const QString& sourceFolder, const QMap<QString, QImage>& shots,
                    const QString& pdfPath, QString& error);

}  // namespace kav::manual
