/*
 * Shows modal message boxes with a chosen set of Yes, No, OK and Cancel buttons and returns the
 * one that ended them. A responder installed through setResponder answers in place of any box,
 * receiving the kind, title, text and button set. Otherwise a Box is built over the active window,
 * its buttons are added in a fixed order, and it is run with exec. Closing it through the title
 * bar counts as Cancel.
 */
#include "platform/MessageBoxes.h"

#include "platform/WindowFunctions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A function-local static, so it exists on first use whatever the order of static initialisation.
MessageBoxes::Responder& responder()
{
    static MessageBoxes::Responder r;
    return r;
}

// A message box that tells a close by its window control from a button press.
class Box final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool closedByControl = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Lets showTitled answer Cancel for a close through the window control, whatever
        // clickedButton reports.
        closedByControl = true;
        event->accept();
        QDialog::reject();
    }
    void changeEvent(QEvent* event) override
    {
        undoMinimise(this, event);
        QMessageBox::changeEvent(event);
    }
};

QMessageBox::Icon iconOf(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Warning:
        return QMessageBox::Warning;
    case BoxKind::Error:
        return QMessageBox::Critical;
    case BoxKind::Information:
        return QMessageBox::Information;
    case BoxKind::Confirm:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString MessageBoxes::titleOf(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Warning:
        return QStringLiteral("Warning");
    case BoxKind::Error:
        return QStringLiteral("Error");
    case BoxKind::Information:
        return QStringLiteral("Information");
    case BoxKind::Confirm:
        return QStringLiteral("Confirm");
    }
    return {};
}

void MessageBoxes::setResponder(Responder r)
{
    responder() = std::move(r);
}

BoxButton MessageBoxes::show(BoxKind kind, const QString& text, int buttons)
{
    return showTitled(kind, titleOf(kind), text, buttons);
}

BoxButton MessageBoxes::showTitled(BoxKind kind, const QString& title, const QString& text, int buttons)
{
    if (responder())
        return responder()(BoxRecord{kind, title, text, buttons});

    // Windows-style line ends become single newlines before display.
    Box box(iconOf(kind), title, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
            QMessageBox::NoButton, QApplication::activeWindow());
    // A title and a close button, no minimise or maximise: a minimised modal
    // box would leave the program blocked with nothing on screen.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                       Qt::WindowStaysOnTopHint);
    struct Choice {
        const char* caption;
        BoxButton button;
        QMessageBox::ButtonRole role;
    };
    const Choice choices[] = {
        {"&Yes", BoxYes, QMessageBox::YesRole},
        {"&No", BoxNo, QMessageBox::NoRole},
        {"OK", BoxOk, QMessageBox::AcceptRole},
        {"Cancel", BoxCancel, QMessageBox::RejectRole},
    };
    std::vector<std::pair<QAbstractButton*, BoxButton>> made;
    // Buttons go in Yes, No, OK, Cancel order whatever the caller's order; buttons is a bit set of
    // BoxButton values, so BoxYes | BoxNo adds two.
    for (const auto& choice : choices) {
        if (buttons & choice.button)
            made.emplace_back(box.addButton(QString::fromLatin1(choice.caption), choice.role), choice.button);
    }
    // The first button added is the default: Yes when Yes and No are both asked for.
    if (!made.empty())
        box.setDefaultButton(static_cast<QPushButton*>(made.front().first));
    box.exec();
    if (box.closedByControl)
        return BoxCancel;
    for (const auto& [widget, button] : made) {
        if (box.clickedButton() == widget)
            return button;
    }
    // When no known button was clicked, as when none were asked for, the result is also Cancel.
    return BoxCancel;
}
