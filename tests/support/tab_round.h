#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <vector>

namespace kav::testing {

// The widgets Tab (Shift+Tab with `backwards`) gives the focus to, from the focused one on, until
// the focus is back where it started; at most `limit` presses, so a trap ends the list too.
inline std::vector<QWidget*> tabRound(bool backwards = false, int limit = 40) {
    QWidget* first = QApplication::focusWidget();
    std::vector<QWidget*> visited;
    for (QWidget* now = first; now && visited.size() < static_cast<std::size_t>(limit);) {
        visited.push_back(now);
        QTest::keyClick(now, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        now = QApplication::focusWidget();
        if (now == first) break;
    }
    return visited;
}

// Makes `window` the active one, which the offscreen platform does not do by itself, so keys
// reach it.
inline bool activate(QWidget& window) {
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

}  // namespace kav::testing
