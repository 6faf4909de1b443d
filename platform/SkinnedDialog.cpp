/*
 * Builds the frame shared by the program's dialogs and shows them modally. The constructor makes a
 * fixed-size, frameless, always-on-top window. Children are added bottom to top: a full-size
 * background picture painted on first draw, a stretched title bar that starts a window move when
 * pressed, and a bold label centred on the bar. Pokaz places the dialog and runs it. hideEvent
 * stores the position that Pokaz reuses next time. The show and change events apply the
 * window-manager hints and undo minimising.
 */
#include "platform/SkinnedDialog.h"

#include "platform/AccessibleRole.h"
#include "platform/AppFonts.h"
#include "platform/Colours.h"
#include "platform/FocusRing.h"
#include "platform/PictureBox.h"
#include "platform/WindowFunctions.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

SkinnedDialog::SkinnedDialog(QWidget* parent, const QString& caption, QSize clientSize, const QString& title)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(caption);
    // The size is fixed because the frame picture below is made for clientSize, which the lambda
    // captures.
    setFixedSize(clientSize);
    setFont(AppFonts::windowFont());
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, Colours::Strip);
    // Focus frames and selections in a colour that stands out from the face.
    face.setColor(QPalette::Highlight, Colours::Focus);
    face.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(face);

    // It is created first so that siblings created later are stacked above it.
    TloRamka = new PictureBox(this);
    TloRamka->setObjectName(QStringLiteral("TloRamka"));
    TloRamka->setGeometry(QRect(QPoint(0, 0), clientSize));
    // The frame picture: black all over, the strip colour inside a one-pixel
    // border. Made when the dialog is first drawn: the dialogs are created at
    // start-up and most are never opened.
    TloRamka->setPictureMadeWhenPainted([clientSize] {
        // For a 300×200 dialog, the inclusive rectangle from (1,1) to (298,198) takes the strip
        // colour, leaving black only in columns 0 and 299 and rows 0 and 199.
        QImage frame(clientSize, QImage::Format_RGB32);
        frame.fill(Qt::black);
        {
            QPainter painter(&frame);
            painter.fillRect(QRect(QPoint(1, 1), QPoint(clientSize.width() - 2, clientSize.height() - 2)),
                             Colours::Strip);
        }
        return frame;
    });

    Image1 = new PictureBox(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The bar sits inside the one-pixel border.
    Image1->setGeometry(1, 1, clientSize.width() - 2, 33);
    Image1->setStretched(true);
    Image1->setSkin(QStringLiteral(":/skin/pasek.png"));
    // A press of any button on the bar starts the move; the signal's arguments are ignored.
    connect(Image1, &PictureBox::pressed, this, [this] { startMove(Image1); });
    setAccessibleRole(Image1, QAccessible::Graphic, QStringLiteral("Przesuń okno"));

    NazwaOkna = new QLabel(title, this);
    NazwaOkna->setObjectName(QStringLiteral("NazwaOkna"));
    QFont bold = font();
    bold.setBold(true);
    NazwaOkna->setFont(bold);
    NazwaOkna->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    NazwaOkna->adjustSize();
    // Centred on the bar, whatever the font's width.
    NazwaOkna->move(Image1->x() + (Image1->width() - NazwaOkna->width()) / 2, 2);

    new FocusRing(this);
}

PictureBox* SkinnedDialog::addBottomBar(const QRect& place)
{
    auto* bar = new PictureBox(this);
    bar->setObjectName(QStringLiteral("Image2"));
    bar->setGeometry(place);
    bar->setStretched(true);
    // The title bar's picture upside down, at both densities.
    const QImage& picture = Image1->picture();
    const QImage& densePicture = Image1->pictureFor(2);
    QImage dense;
    // When there is no dense twin, pictureFor returns the plain picture, which the matching cache
    // key reveals; dense then stays null and the bar gets no twin.
    if (densePicture.cacheKey() != picture.cacheKey()) {
        dense = densePicture.mirrored(false, true);
        dense.setDevicePixelRatio(2);
    }
    bar->setPicture(picture.mirrored(false, true), dense);
    // This keeps the title label visible if the bar's place overlaps it.
    bar->stackUnder(NazwaOkna);
    return bar;
}

QLabel* SkinnedDialog::makeLabel(QWidget* parent, const char* name, const QString& text, QPoint place)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->adjustSize();
    label->move(place);
    return label;
}

void SkinnedDialog::startMove(PictureBox* handle)
{
    handle->beginWindowMove();
}

void SkinnedDialog::Pokaz()
{
    if (lastPlace_) {
        move(*lastPlace_);
    } else {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a primary screen, a 1024×768 area is assumed. On a 1920×1080 screen, a 300×200
        // dialog lands at (810,440).
        const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
        move(area.topLeft() + QPoint((area.width() - width()) / 2, (area.height() - height()) / 2));
    }
    // This blocks until the dialog closes, which triggers hideEvent and so updates lastPlace_.
    exec();
}

void SkinnedDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Accepting the key here keeps QDialog's own handling away: it would reject on Escape and
        // press the default button on Enter.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void SkinnedDialog::showEvent(QShowEvent* event)
{
    allowOnlyMoveAndClose(this);
    QDialog::showEvent(event);
}

void SkinnedDialog::changeEvent(QEvent* event)
{
    undoMinimise(this, event);
    QDialog::changeEvent(event);
}

void SkinnedDialog::hideEvent(QHideEvent* event)
{
    // This runs on every hide, closing included, so the next Pokaz reopens the dialog where it was
    // left.
    lastPlace_ = pos();
    QDialog::hideEvent(event);
}
