#pragma once

#include <QWidget>

namespace kav::gui::forms {

// A frame in the palette's highlight colour drawn around the controls of a field that the last
// read could not fill. It lies above them and lets every click through.
class UnreadMark : public QWidget {
    Q_OBJECT
public:
    // `around` in the parent's coordinates.
    UnreadMark(const QRect& around, QWidget* parent);

    static constexpr int margin = 3;
    static constexpr int lineWidth = 2;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kav::gui::forms
