#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

namespace kav::gui::forms {

// Up-down buttons attached to the right end of a buddy edit field. A step reads the buddy's
// number, adds the step, clamps it to the range and writes it back as plain digits. The arrow
// keys in the buddy step too.
class UpDown : public QWidget {
    Q_OBJECT
public:
    // Lets a rule adjust a requested step (+1 up, -1 down) before it is applied; it may also
    // move the position with setPosition().
    using StepFilter = std::function<int(int delta)>;

    explicit UpDown(QWidget* parent = nullptr);

    // Takes its place at the buddy's right end; the buddy gives up that width.
    void attachTo(QLineEdit* buddy);
    QLineEdit* buddy() const { return buddy_; }

    void setRange(int minimum, int maximum);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int position() const { return position_; }
    void setPosition(int position) { position_ = position; }
    void setStepFilter(StepFilter filter) { filter_ = std::move(filter); }

    void step(int delta);

    static constexpr int buttonWidth = 14;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* buddy_ = nullptr;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    StepFilter filter_;
};

}  // namespace kav::gui::forms
