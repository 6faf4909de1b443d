/*
 * Builds the About box on a skinned dialog. The constructor places the labels, the two keyed
 * pictures and a read-only memo filled from the licence resource, then connects the background
 * frame and the logo to their handlers. The "X" label sends no click signal, so the dialog filters
 * its mouse events and calls Label3Click only for a complete left click inside it. Both that click
 * and a click on the background reject the dialog. The logo passes homePage to the replaceable
 * otworzStrone, and the global OprogramieDialog points at the live instance.
 */
#include "about/TOprogramieDialog.h"

#include "platform/AccessibleRole.h"
#include "platform/AppFonts.h"
#include "platform/KeyedPicture.h"
#include "platform/PictureBox.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

// Set by the constructor. The destructor clears it only while it still points at that dialog, so
// destroying an older dialog leaves a newer dialog's pointer in place.
TOprogramieDialog* OprogramieDialog = nullptr;

// Image2Click always calls through this object, so whatever is assigned here at the moment of the
// click receives the URL.
std::function<void(const QUrl&)> TOprogramieDialog::otworzStrone = [](const QUrl& url) {
    // The desktop's answer is of no interest: when it cannot open the page, nothing happens.
    QDesktopServices::openUrl(url);
};

namespace {

// The picture is a child of parent and is owned by it. The object name lets findChild locate it.
PictureBox* obrazek(QWidget* parent, const char* name, const QString& resource, const QRect& place)
{
    auto* picture = new PictureBox(parent);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setPicture(KeyedPicture::load(resource));
    picture->setGeometry(place);
    return picture;
}

// If the resource cannot be opened, the result is empty and the memo stays blank. The bytes are
// decoded as UTF-8.
QString tekstLicencji()
{
    QFile file(QStringLiteral(":/about/licencja.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // The file ends its last line; the memo would show that as one more, empty line.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

} // namespace

// SkinnedDialog receives the window title, the fixed 306×293 size and the caption. TloRamka,
// connected at the end, is inherited from it.
TOprogramieDialog::TOprogramieDialog(QWidget* parent)
    : SkinnedDialog(parent, QStringLiteral("O programie"), QSize(306, 293), QStringLiteral("O PROGRAMIE"))
{
    OprogramieDialog = this;

    Label1 = makeLabel(this, "Label1", QStringLiteral("Autor: Orlenta Vandra, © 2026"), QPoint(18, 208));
    Label2 = makeLabel(this, "Label2", QStringLiteral("Licencja:"), QPoint(16, 40));

    Image2 = obrazek(this, "Image2", QStringLiteral(":/about/pictures/Image2.png"), QRect(56, 240, 192, 28));
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->setToolTip(QStringLiteral("Odwiedź nas!"));
    // Screen readers announce the logo as a link, named by its tooltip.
    setAccessibleRole(Image2, QAccessible::Link, Image2->toolTip());

    Image3 = obrazek(this, "Image3", QStringLiteral(":/about/pictures/Image3.png"), QRect(240, 240, 60, 46));

    // The "X" sits in the top-right corner, inside the 306-pixel width.
    Label3 = makeLabel(this, "Label3", QStringLiteral("X"), QPoint(290, 3));
    QFont bold = font();
    bold.setBold(true);
    Label3->setFont(bold);
    // Resizing after the bold font is set makes the label's rect cover the wider glyphs. The click
    // test in eventFilter uses that rect.
    Label3->adjustSize();
    // The label gets its clicks through this filter because QLabel has no clicked signal.
    Label3->installEventFilter(this);
    setAccessibleRole(Label3, QAccessible::Button, QStringLiteral("Zamknij"));

    LicencjaMemo = new QPlainTextEdit(this);
    LicencjaMemo->setObjectName(QStringLiteral("LicencjaMemo"));
    LicencjaMemo->setAccessibleName(QStringLiteral("Licencja"));
    LicencjaMemo->setGeometry(16, 56, 273, 145);
    LicencjaMemo->setFont(AppFonts::memoFont());
    QPalette memo = LicencjaMemo->palette();
    memo.setColor(QPalette::Base, QColor(91, 194, 234));
    LicencjaMemo->setPalette(memo);
    LicencjaMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LicencjaMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LicencjaMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    LicencjaMemo->setPlainText(tekstLicencji());
    LicencjaMemo->setReadOnly(true);
    // Read-only, yet the keyboard moves through the text as in any memo.
    LicencjaMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Tab moves focus out of the memo instead of inserting a tab character. StrongFocus lets both
    // Tab and a mouse click give the memo focus.
    LicencjaMemo->setTabChangesFocus(true);
    LicencjaMemo->setFocusPolicy(Qt::StrongFocus);

    connect(TloRamka, &PictureBox::clicked, this, &TOprogramieDialog::TloRamkaClick);
    connect(Image2, &PictureBox::clicked, this, &TOprogramieDialog::Image2Click);
}

TOprogramieDialog::~TOprogramieDialog()
{
    if (OprogramieDialog == this)
        OprogramieDialog = nullptr;
}

QUrl TOprogramieDialog::homePage()
{
    // The address comes from a compile-time macro.
    return QUrl(QStringLiteral(SLOWNIK_HOME_PAGE));
}

void TOprogramieDialog::showEvent(QShowEvent* event)
{
    SkinnedDialog::showEvent(event);
    // Every showing puts the focus on the memo, so the arrow and page keys scroll the licence at
    // once.
    LicencjaMemo->setFocus();
}

bool TOprogramieDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label3) {
        // A click: the left button pressed and released over the "X".
        if (event->type() == QEvent::MouseButtonPress) {
            // Every press on the "X" is consumed. Only a left press arms the click.
            label3Wcisniety_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The click counts only if the left press came first and the release is still over the
            // label. Example: press at (3,6), drag off to (-5,6) and release there: the rect does
            // not contain the point, so the dialog stays open.
            const bool klik = label3Wcisniety_ && mouse->button() == Qt::LeftButton &&
                              Label3->rect().contains(mouse->position().toPoint());
            // The flag is cleared on every release, so a release alone never closes the dialog.
            label3Wcisniety_ = false;
            if (klik)
                Label3Click();
            return true;
        }
    }
    // Other objects, and the X's other events, go to the base class.
    return SkinnedDialog::eventFilter(watched, event);
}

void TOprogramieDialog::TloRamkaClick()
{
    // reject hides the dialog and ends it with the Rejected result.
    reject();
}

void TOprogramieDialog::Label3Click()
{
    reject();
}

void TOprogramieDialog::Image2Click()
{
    // Each click opens the page once. The dialog stays open.
    otworzStrone(homePage());
}
