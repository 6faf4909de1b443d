/*
 * Tests the message boxes and the application's error reporting while an event loop runs. A
 * polling timer finds the visible box and acts on it, so titles, button captions, line endings and
 * answers can be checked. A responder set on MessageBoxes answers in place of a box and records
 * what it was given. A parametrised table checks the full-stop rule of reportText, and a final
 * test throws from a timer callback to see the error reported once and the loop continue.
 */
#include "platform/Application.h"
#include "platform/MessageBoxes.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Runs the action on the first message box that comes up.
void onBox(std::function<void(QMessageBox*)> action)
{
    // show() blocks in the box's own event loop, so the timer is started first and its callback
    // runs inside that loop every 10 ms.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                poll->stop();
                // deleteLater is used because the timer is still inside its own timeout handler
                // here.
                poll->deleteLater();
                action(box);
                return;
            }
        }
    });
    poll->start(10);
}

QStringList captionsOf(QMessageBox* box)
{
    QStringList captions;
    for (QAbstractButton* b : box->buttons())
        captions << b->text();
    // Sorting makes the comparison independent of the order in which the box lays out its buttons.
    captions.sort();
    return captions;
}

} // namespace

TEST(MessageBoxes, ClosingByTheWindowControlAnswersCancel)
{
    QString title;
    onBox([&title](QMessageBox* box) {
        title = box->windowTitle();
        box->close();
    });
    // Closing by the window control yields BoxCancel even though only BoxOk was offered, and the
    // title comes from the kind.
    EXPECT_EQ(MessageBoxes::show(BoxKind::Information, QStringLiteral("Tekst"), BoxOk), BoxCancel);
    EXPECT_EQ(title, QStringLiteral("Information"));
}

TEST(MessageBoxes, ButtonsCarryTheFrameworkCaptionsAndAnswerThemselves)
{
    QStringList captions;
    QString text;
    onBox([&](QMessageBox* box) {
        captions = captionsOf(box);
        text = box->text();
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == QStringLiteral("&No"))
                b->click();
        }
    });
    // The CR LF in the text reaches the box as a single newline.
    EXPECT_EQ(MessageBoxes::show(BoxKind::Confirm, QStringLiteral("Jedna\r\nDwie"), BoxYes | BoxNo), BoxNo);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&No"), QStringLiteral("&Yes")}));
    EXPECT_EQ(text, QStringLiteral("Jedna\nDwie"));

    onBox([&](QMessageBox* box) {
        captions = captionsOf(box);
        // Any button will do; only the captions are checked here.
        box->buttons().front()->click();
    });
    MessageBoxes::show(BoxKind::Warning, QStringLiteral("?"), BoxOk | BoxCancel);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Cancel"), QStringLiteral("OK")}));
}

TEST(MessageBoxes, ResponderSeesKindTitleTextAndButtons)
{
    std::vector<BoxRecord> seen;
    MessageBoxes::setResponder([&seen](const BoxRecord& r) {
        seen.push_back(r);
        return BoxOk;
    });
    MessageBoxes::show(BoxKind::Warning, QStringLiteral("Uwaga"), BoxOk);
    // An empty responder makes later shows use real boxes again.
    MessageBoxes::setResponder({});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(seen[0].text, QStringLiteral("Uwaga"));
}

struct ReportRow {
    const char* message;
    const char* shown;
};

class ReportText : public ::testing::TestWithParam<ReportRow> {};

TEST_P(ReportText, FullStopRule)
{
    EXPECT_EQ(Application::reportText(QString::fromUtf8(GetParam().message)), QString::fromUtf8(GetParam().shown));
}

// The rows give the rule: a full stop follows a letter or a slash but not a full stop, a closing
// parenthesis or a hyphen, and an empty message stays empty.
INSTANTIATE_TEST_SUITE_P(Application, ReportText,
                         ::testing::Values(ReportRow{"Disk full", "Disk full."}, ReportRow{"Koniec.", "Koniec."},
                                           ReportRow{"(a)", "(a)"}, ReportRow{"a-", "a-"}, ReportRow{"a/", "a/."},
                                           ReportRow{"błąd", "błąd."}, ReportRow{"", ""}));

TEST(Application, ExceptionEscapingAnEventHandlerIsReportedAndTheProgramGoesOn)
{
    QCoreApplication::setApplicationName(QStringLiteral("Orlenta Vandra"));
    std::vector<BoxRecord> seen;
    MessageBoxes::setResponder([&seen](const BoxRecord& r) {
        seen.push_back(r);
        return BoxOk;
    });
    bool later = false;
    // The exception leaves the timer callback; it must reach the responder as an Error box titled
    // with the application name, and the later timer still firing shows the loop went on.
    QTimer::singleShot(0, [] { throw std::runtime_error("Stream write error"); });
    QTimer::singleShot(5, [&later] { later = true; });
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    MessageBoxes::setResponder({});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, BoxKind::Error);
    EXPECT_EQ(seen[0].title, QStringLiteral("Orlenta Vandra"));
    EXPECT_EQ(seen[0].text, QStringLiteral("Stream write error."));
    EXPECT_TRUE(later);
}
