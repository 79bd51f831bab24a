/*
 * A pair of arrow buttons and the arrow keys of the attached field both end in step(), which works
 * out the new number and writes it to the field. The field's text comes first; position_ counts
 * only while the text does not start with a number. A filter, if set, sees the step before either
 * is read.
 */
#include "gui/forms/up_down.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "forms/edit_number.h"

namespace kav::gui::forms {

namespace {

QToolButton* makeButton(Qt::ArrowType arrow, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return button;
}

// True when the text starts with a number; otherwise the stored position stands for it.
bool holdsNumber(const QString& text) {
    const QString t = text.trimmed();
    int i = (t.startsWith(u'-') || t.startsWith(u'+')) ? 1 : 0;
    // The bound rejects an empty text and a lone sign; the 128 limit rejects digits outside ASCII,
    // which isDigit() accepts as well.
    return i < t.size() && t[i].isDigit() && t[i].unicode() < 128;
}

}  // namespace

UpDown::UpDown(QWidget* parent)
    : QWidget(parent), up_(makeButton(Qt::UpArrow, this)), down_(makeButton(Qt::DownArrow, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(up_);
    column->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

// The geometry is worked out once, so the buddy must already have its final place and share this
// widget's parent. Each call narrows the field it is given by buttonWidth.
void UpDown::attachTo(QLineEdit* buddy) {
    if (buddy_) buddy_->removeEventFilter(this);
    buddy_ = buddy;
    const QRect r = buddy->geometry();
    buddy->setGeometry(r.x(), r.y(), r.width() - buttonWidth, r.height());
    // QRect::right() is x + width - 1, hence the + 1: a field at x 100, 60 wide, shrinks to 46 and
    // the buttons start at 159 - 14 + 1 = 146.
    setGeometry(r.right() - buttonWidth + 1, r.y(), buttonWidth, r.height());
    buddy->installEventFilter(this);
}

void UpDown::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

void UpDown::step(int delta) {
    if (!buddy_) return;
    // Called before the base is chosen, so a setPosition() inside the filter counts for this step
    // if the field holds no number.
    const int d = filter_ ? filter_(delta) : delta;
    const QString text = buddy_->text();
    const long long base =
        holdsNumber(text) ? kav::forms::editNumberWide(text.toStdString()) : position_;
    // The sum is 64 bits wide and clamped before it is narrowed to int: at 99 with range 0 to 100,
    // a step of 5 gives 100.
    position_ = static_cast<int>(std::clamp<long long>(base + d, minimum_, maximum_));
    buddy_->setText(QString::number(position_));
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? 1 : -1);
            // The key is swallowed here; while this widget is disabled it goes on to the field.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kav::gui::forms
