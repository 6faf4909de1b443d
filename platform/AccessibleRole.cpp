/*
 * Gives plain widgets a screen-reader role. setAccessibleRole() stores the role in a widget
 * property, and a factory installed on first use builds an accessible interface with that role for
 * each widget that carries the property.
 */
#include "platform/AccessibleRole.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

constexpr const char* kRoleProperty = "slownikAccessibleRole";

QAccessibleInterface* withRole(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    const QVariant role = widget->property(kRoleProperty);
    // Returning null declines the object, so Qt builds its usual interface for widgets without a
    // stored role.
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

} // namespace

void setAccessibleRole(QWidget* widget, QAccessible::Role role, const QString& name)
{
    // Installs the factory only once, however many widgets are given a role.
    static const bool installed = [] {
        QAccessible::installFactory(withRole);
        return true;
    }();
    (void)installed;
    widget->setProperty(kRoleProperty, static_cast<int>(role));
    widget->setAccessibleName(name);
}
