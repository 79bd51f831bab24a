/*
 * Makes message boxes show their texts as rich text, wide enough to keep file paths whole. The
 * plain text serves three ends: it is turned into markup for the labels, measured for their
 * minimum width, and kept for copying with Ctrl+C. One path pattern drives both markup and
 * measuring, so what is marked unbreakable is also what the width allows for.
 */
#include "gui/app/message_box_fit.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>
#include <utility>

namespace kav::gui::app {

namespace {

// The box's icon column and the rounding of a drawn line.
constexpr int iconAndSlack = 48;

// Qt's own limit for a message box on a screen of this width, less the box's margins.
int roomFor(const QMessageBox& box) {
    const QScreen* screen = box.screen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    // A 1366-pixel screen gives 886, a 1920-pixel one stops at 1000, and up to 1024 the whole
    // width counts. Without a screen, 1024 is assumed.
    const int widest = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    const QMargins margins = box.layout() ? box.layout()->contentsMargins() : QMargins();
    return widest - margins.left() - margins.right() - iconAndSlack;
}

const QRegularExpression& pathPattern() {
    // Brackets of either width end a path, so "(/tmp/a.kav)" yields /tmp/a.kav. Either side of the
    // slash may be empty, so a lone "/" matches too.
    static const QRegularExpression path(QStringLiteral("[^\\s()（）]*/[^\\s()（）]*"));
    return path;
}

// The widest line, and at least the widest path, which is never broken.
int neededWidth(const QFontMetrics& metrics, const QString& plain, int room) {
    int line = 0;
    int path = 0;
    for (const QString& text : plain.split('\n')) {
        line = std::max(line, metrics.horizontalAdvance(text));
        for (auto it = pathPattern().globalMatch(text); it.hasNext();) {
            path = std::max(path, metrics.horizontalAdvance(it.next().captured()));
        }
    }
    const int slack = metrics.averageCharWidth();
    // Only the line is capped by the room. With a line of 1500, a path of 1100, a room of 930 and
    // a slack of 7, the result is 1107: the path wins even over the room.
    return std::max(std::min(line + slack, room), path + slack);
}

// Ctrl+C copies the box's texts as they read, not their markup (Qt's own copy takes the
// labels' markup).
class PlainCopy : public QObject {
public:
    // The box is the parent and deletes this filter, so the reference to it needs no separate care
    // and callers keep no pointer.
    PlainCopy(QMessageBox& box, QString text, QString detail)
        : QObject(&box), box_(box), text_(std::move(text)), detail_(std::move(detail)) {
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &box_ || event->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            return false;
        }
        const QString rule = QStringLiteral("---------------------------\n");
        QString copied = rule + box_.windowTitle() + '\n' + rule + text_ + '\n' + rule;
        if (!detail_.isEmpty()) copied += detail_ + '\n' + rule;
        for (const QAbstractButton* button : box_.buttons()) copied += button->text() + "   ";
        QGuiApplication::clipboard()->setText(copied + '\n' + rule);
        // Returning true stops the event here; otherwise the box's own copy would run next and
        // overwrite the clipboard.
        return true;
    }

private:
    QMessageBox& box_;
    QString text_;
    QString detail_;
};

}  // namespace

// Paths are found in the plain line and each piece is escaped afterwards, since escaping first
// would shift the match positions. "a<b /x/y" becomes "a&lt;b <nobr>/x/y</nobr>"; a line without a
// path is escaped whole by the final append.
QString messageMarkup(const QString& plain) {
    QStringList lines;
    for (const QString& line : plain.split('\n')) {
        QString html;
        qsizetype at = 0;
        for (auto it = pathPattern().globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch path = it.next();
            html += line.mid(at, path.capturedStart() - at).toHtmlEscaped();
            html += QStringLiteral("<nobr>") + path.captured().toHtmlEscaped() +
                    QStringLiteral("</nobr>");
            at = path.capturedEnd();
        }
        lines << html + line.mid(at).toHtmlEscaped();
    }
    // Blanks that line up a message's columns are kept.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") +
           lines.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
}

void setFittedTexts(QMessageBox& box, const QString& text, const QString& detail) {
    box.setTextFormat(Qt::RichText);
    box.setText(messageMarkup(text));
    if (!detail.isEmpty()) box.setInformativeText(messageMarkup(detail));
    new PlainCopy(box, text, detail);
    const int room = roomFor(box);
    // The labels are looked up by Qt's internal object names, after the texts are set, because the
    // informative label exists only once it has a text. If a name is not found, that label just
    // keeps its default width.
    for (const auto& [name, plain] :
         {std::pair{"qt_msgbox_label", text}, std::pair{"qt_msgbox_informativelabel", detail}}) {
        auto* label = box.findChild<QLabel*>(QLatin1String(name));
        if (!label || plain.isEmpty()) continue;
        label->setTextFormat(Qt::RichText);
        label->setMinimumWidth(neededWidth(label->fontMetrics(), plain, room));
    }
}

}  // namespace kav::gui::app
