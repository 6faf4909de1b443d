#pragma once

#include <QAccessible>

class QWidget;

// Gives a plain widget the role a screen reader should announce (a picture
// that works as a button, a surface that shows text), with its name.
void setAccessibleRole(QWidget* widget, QAccessible::Role role, const QString& name);
