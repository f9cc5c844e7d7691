#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace quorl
{

class Defaults;
struct ThemeSettings;

// Gives every window the user's accent colour: the highlight of each window's palette (which buttons,
// selections, meters and badges draw in) is the colour of "accentHex", or the system's highlight with
// "useSystemAccent" on. A change of those settings, or of the tint settings, reaches every open window at
// once; windows opened later take the accent when they are first shown. Menus keep the system's look.
class QuorlAccent : public QObject
{
    Q_OBJECT
public:
    // Installs the accent for the run, following the given store (a second call follows another one).
    // Main thread only.
    static void install(Defaults &defaults);
    // The settings the accent and the tint follow: the installed store's while it exists, else the
    // documented defaults.
    static ThemeSettings settings();
    // The system's accent: the highlight of the application palette.
    static QColor systemAccent();

    // Gives one window the accent of the settings.
    static void apply(QWidget *window, const ThemeSettings &settings);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QuorlAccent();
    void follow(Defaults &defaults);
    void applyAll();

    QPointer<Defaults> m_defaults;
};

} // namespace quorl
