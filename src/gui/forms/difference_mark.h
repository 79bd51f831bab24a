#pragma once

#include <QWidget>

namespace kav::gui::forms {

// A dashed frame in a warm colour around the controls of a field that differs from the regulator
// or file the form was compared with. It lies outside the unread frame, so a field can show
// both, and it lets every click through. Dashed, so it differs from the unread frame also on a
// black-and-white screen shot.
class DifferenceMark : public QWidget {
    Q_OBJECT
public:
    // `around` in the parent's coordinates.
    DifferenceMark(const QRect& around, QWidget* parent);

    static constexpr int margin = 6;
    static constexpr int lineWidth = 2;
    static QColor colour() { return QColor(0xD0, 0x4A, 0x02); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kav::gui::forms
