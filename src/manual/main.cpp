// Build tool: makes the pictures of the tool's windows offscreen and lays out the manual
// with them (kavdoc manual OUT.pdf CHAPTERS SHOTS), or writes the desktop icons
// (kavdoc icons FOLDER, one hicolor size folder each).
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "gui/app/app_icon.h"
#include "gui/app/application.h"
#include "manual/manual_pdf.h"
#include "manual/window_shots.h"

namespace {

using namespace kav::manual;

void fail(const QString& text) { std::fprintf(stderr, "kavdoc: %s\n", qPrintable(text)); }

bool makeManual(const QString& pdfPath, const QString& chapters, const QString& shotFolder) {
    QTemporaryDir sharedFolder;
    QDir().mkpath(shotFolder);
    QMap<QString, QImage> shots;
    for (const WindowShot& shot : windowShots()) {
        const QImage image = shot.take(sharedFolder.path());
        if (!hasContent(image)) {
            fail(QStringLiteral("the picture %1 is blank").arg(shot.name));
            return false;
        }
        image.save(shotFolder + QLatin1Char('/') + shot.name + QStringLiteral(".png"));
        shots.insert(shot.name, image);
    }
    QString error;
    if (!writeManualPdf(chapters, shots, pdfPath, error)) {
        fail(error);
        return false;
    }
    return true;
}

// The sizes come from the build, which installs exactly these.
bool makeIcons(const QString& folder, const QStringList& sizes) {
    for (const QString& sizeText : sizes) {
        const int size = sizeText.toInt();
        const QString sizeFolder = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        QDir().mkpath(sizeFolder);
        if (!kav::gui::app::appIconPixmap(size).save(sizeFolder + QStringLiteral("/kavtool.png"))) {
            fail(QStringLiteral("cannot write ") + sizeFolder);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A build machine has no display; the pictures are drawn twice as fine as a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    kav::gui::app::Application app(argc, argv);
    // Message boxes are titled with the application's name, which the user knows as kavtool.
    QCoreApplication::setApplicationName(QStringLiteral("kavtool"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 5 && args[1] == QLatin1String("manual")) {
        return makeManual(args[2], args[3], args[4]) ? 0 : 1;
    }
    if (args.size() >= 4 && args[1] == QLatin1String("icons")) {
        return makeIcons(args[2], args.mid(3)) ? 0 : 1;
    }
    fail(QStringLiteral(
        "usage: kavdoc manual OUT.pdf CHAPTERS SHOTS | kavdoc icons FOLDER SIZE..."));
    return 2;
}
