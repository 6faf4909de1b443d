#pragma once

#include <QPointer>
#include <QWidget>

// A ring round whichever control of its dialog has the keyboard focus, in a
// colour that stands out from the dialog's face: the toolkit's own focus
// marks are faint, or in its blue, nearly the same as the strip colour.
class FocusRing final : public QWidget {
    Q_OBJECT
public:
    explicit FocusRing(QWidget* dialog);

    static constexpr int Width = 2;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QWidget* focused);

    QPointer<QWidget> target_;
};
