/*
 * Wires two auto-repeating arrow buttons and the buddy edit's Up and Down keys to step the number
 * the edit shows, kept within its SpinnerRange. A press starts the repeat at the base interval.
 * Each repeat the button emits while still down shortens the next interval through
 * RepeatAcceleration, and repeating_ tells a repeat's pressed signal apart from a fresh press.
 */
#include "settings_dialog/Spinner.h"

#include "settings_dialog/RepeatAcceleration.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {

QToolButton* arrow(QWidget* parent, Qt::ArrowType type)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(type);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    // The first repeat waits 300 ms; the intervals after it come from RepeatAcceleration.
    button->setAutoRepeatDelay(RepeatAcceleration::FirstDelay);
    return button;
}

} // namespace

Spinner::Spinner(QLineEdit* buddy, SpinnerRange range, QWidget* parent)
    : QWidget(parent), upButton(arrow(this, Qt::UpArrow)), downButton(arrow(this, Qt::DownArrow)), buddy_(buddy),
      range_(range)
{
    upButton->setObjectName(QStringLiteral("up"));
    downButton->setObjectName(QStringLiteral("down"));
    upButton->setAccessibleName(QStringLiteral("Zwiększ"));
    downButton->setAccessibleName(QStringLiteral("Zmniejsz"));
    for (QToolButton* button : {upButton, downButton}) {
        const int direction = button == upButton ? +1 : -1;
        connect(button, &QToolButton::pressed, this, [this, button] {
            // A repeat emits pressed again while the arrow is still down.
            if (!repeating_)
                button->setAutoRepeatInterval(acceleration_.restart());
        });
        connect(button, &QToolButton::clicked, this, [this, button, direction] {
            // Still down means this click is a repeat, so the next interval is shortened. The
            // click on release clears repeating_ and steps once, just as a plain click does.
            repeating_ = button->isDown();
            if (repeating_)
                button->setAutoRepeatInterval(acceleration_.next());
            step(direction);
        });
        connect(button, &QToolButton::released, this, [this, button] { repeating_ = button->isDown(); });
    }
    buddy_->installEventFilter(this);
}

std::int32_t Spinner::value() const
{
    // A text that fails to parse falls back to the range's minimum.
    return SpinnerRange::number(buddy_->text().toStdString()).value_or(range_.minimum());
}

void Spinner::setValue(std::int32_t value)
{
    buddy_->setText(QString::fromStdString(SpinnerRange::text(value)));
}

void Spinner::step(int direction)
{
    // stepped clamps first, so a value shown outside the range moves back inside it.
    setValue(range_.stepped(value(), direction));
}

bool Spinner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? +1 : -1);
            // Consumed, so the edit does not also act on the key; every other event goes on
            // unchanged.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Spinner::resizeEvent(QResizeEvent*)
{
    // An odd height gives the extra pixel to the lower arrow: 23 px splits into 11 and 12.
    const int upper = height() / 2;
    upButton->setGeometry(0, 0, width(), upper);
    downButton->setGeometry(0, upper, width(), height() - upper);
}
