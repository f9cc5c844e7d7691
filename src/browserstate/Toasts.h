#pragma once

// The browser's toast: the short text over the photos after a flag, a rating, an undo or a refusal. One
// toast is on screen at a time; a newer one replaces it and gets its full time. A failure that work done off
// the window's thread reports when it comes back (with a beep) can land at any moment, right before another
// toast: it is not replaced before its own time is up, and a newer toast comes after it in the same text, the
// parts joined by " · ". So two keys that fail at the end of a move are both told.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

class QTimer;

namespace quorl
{

class Toasts : public QObject
{
    Q_OBJECT
public:
    // How long a toast stays: a flag or rating, an undo, a report of something that failed.
    static constexpr double kSeconds = 0.9;
    static constexpr double kUndoSeconds = 1.2;
    static constexpr double kReportSeconds = 2.6;

    // A result, a report or a refusal on the spot goes when a newer toast comes; a failure reported by work
    // that came back stays its time beside newer ones. Work under way said until it ends (what the quit waits
    // for, while no timer runs) goes as a result does, and is on screen at once, without a fade.
    enum class Kind { result, failure, steady };

    explicit Toasts(QObject *parent = nullptr);

    // The text on screen; empty: none.
    const QString &flagToast() const { return m_flagToast; }

    // Puts the text on screen as it is, in place of every toast, until the next show() (tests clear it so).
    void setFlagToast(const QString &value);

    // Shows text for seconds. It replaces the toast on screen, except the failures still within their time,
    // which it follows; a failure with the text of one on screen takes its place and its time anew.
    void show(const QString &text, double seconds, Kind kind = Kind::result);

    // The report of a write that failed for some of photos: text, and ": the name isn’t valid text" when one of
    // them has a name that is no text (FileOps::isUndecodedName()), which no write takes. Looks at the disk
    // only for names holding U+FFFD.
    static QString failureText(const QString &text, const QStringList &photos);

    // The toast on screen ends with work under way (Kind::steady).
    bool isSteady() const { return !m_parts.isEmpty() && m_parts.constLast().kind == Kind::steady; }

    // Raised by every show(): undo() and redo() leave an action's own report on screen.
    quint64 serial() const { return m_serial; }

    // How long the newest text on screen stays from its show(), as that show asked; zero when none is on screen
    // or it was put there as it is (setFlagToast()).
    std::chrono::milliseconds lasts() const
    {
        return m_parts.isEmpty() ? std::chrono::milliseconds(0) : m_parts.constLast().lasts;
    }

Q_SIGNALS:
    void flagToastChanged();

private:
    struct Part {
        QString text;
        qint64 until = 0; // ms of m_clock
        std::chrono::milliseconds lasts{0}; // from its show()
        Kind kind = Kind::result;
    };

    // Drops the parts whose time is up, shows the rest and waits for the next to go.
    void refresh();

    QString m_flagToast;
    QList<Part> m_parts; // oldest first; at most the last one is a result
    QElapsedTimer m_clock;
    QTimer *m_work; // the next part's end
    quint64 m_serial = 0;
};

} // namespace quorl
