/*
 * Keeps the highlight of each top-level window's palette on the user's accent. One instance,
 * created by the first install and parented to the application, filters every object's events: a
 * window takes the accent when first shown, and a change of the application palette queues a
 * reapplication. It follows one settings store at a time, and a theme key changing there reapplies
 * the accent to windows already accented and repaints every widget. The instance and the store
 * live in function-local statics, the store weakly, so the settings fall back to the documented
 * defaults once it is gone.
 */
#include "widgets/QuorlAccent.h"

#include "chrome/ThemeSettings.h"
#include "platform/Defaults.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace quorl
{

namespace
{

// The single instance: install creates it once and later calls reuse it.
QuorlAccent *&installed()
{
    static QuorlAccent *s = nullptr;
    return s;
}

// Held weakly: an application made on a store of its own may end before the run does; the accent then
// follows the standard store.
QPointer<Defaults> &installedDefaults()
{
    static QPointer<Defaults> s;
    return s;
}

// Dynamic property marking windows that have been given the accent; applyAll reaches only those,
// and the Show filter skips them.
const char *const kAccentedProperty = "quorlAccented";

// Only real windows take the accent; menus, tool tips and splash screens keep the system palette.
bool takesAccent(const QWidget *widget)
{
    if (!widget->isWindow() || qobject_cast<const QMenu *>(widget))
        return false;
    const Qt::WindowType type = widget->windowType();
    return type != Qt::ToolTip && type != Qt::SplashScreen;
}

} // namespace

QuorlAccent::QuorlAccent()
    : QObject(qApp)
{
    qApp->installEventFilter(this);
}

void QuorlAccent::follow(Defaults &defaults)
{
    // Drops the connections to the store followed before, so a second install does not react to
    // both stores.
    if (m_defaults)
        disconnect(m_defaults.data(), nullptr, this, nullptr);
    m_defaults = &defaults;
    connect(m_defaults.data(), &Defaults::changed, this, [this](const QString &key) {
        if (ThemeSettings::isThemeKey(key))
            applyAll();
    });
}

void QuorlAccent::install(Defaults &defaults)
{
    installedDefaults() = &defaults;
    if (!installed())
        installed() = new QuorlAccent;
    installed()->follow(defaults);
    installed()->applyAll();
}

ThemeSettings QuorlAccent::settings()
{
    const Defaults *store = installedDefaults().data();
    return store ? ThemeSettings::read(*store) : ThemeSettings::documented();
}

QColor QuorlAccent::systemAccent()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

void QuorlAccent::apply(QWidget *window, const ThemeSettings &settings)
{
    QPalette palette = window->palette();
    const QPalette system = QApplication::palette();
    // Only Active and Inactive are set; Disabled keeps the window's own highlight. With
    // useSystemAccent each group takes the system highlight of that same group, else the stored
    // accent computed from the system accent.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor accent =
            settings.useSystemAccent ? system.color(group, QPalette::Highlight) : settings.accent(systemAccent());
        palette.setColor(group, QPalette::Highlight, accent);
    }
    // Marked before the early return, so a window whose palette already matches still counts as
    // accented.
    window->setProperty(kAccentedProperty, true);
    // Comparing both colours and resolve mask skips setPalette when nothing would change, which
    // spares a palette change and repaint.
    if (palette == window->palette() && palette.resolveMask() == window->palette().resolveMask())
        return;
    window->setPalette(palette);
}

void QuorlAccent::applyAll()
{
    const ThemeSettings settings = QuorlAccent::settings();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (takesAccent(window) && window->property(kAccentedProperty).toBool())
            apply(window, settings);
    }
    // The tint is paint, not palette: every view draws again with the new settings.
    const QWidgetList all = QApplication::allWidgets();
    for (QWidget *widget : all)
        widget->update();
}

bool QuorlAccent::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (takesAccent(widget) && !widget->property(kAccentedProperty).toBool())
            apply(widget, settings());
    } else if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp) {
        // A switch of the appearance: the system's highlight may be another one now.
        QMetaObject::invokeMethod(this, &QuorlAccent::applyAll, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorl
