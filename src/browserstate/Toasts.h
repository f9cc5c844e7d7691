#pragma once

// The browser's toast: the short text over the photos after a flag, a rating, an undo or a refusal. One
// toast is on screen at a time; a newer one replaces it and gets its full time.

#include <QObject>
#include <QString>
#include <QStringList>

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

    explicit Toasts(QObject *parent = nullptr);

    // The text on screen; empty: none.
    const QString &flagToast() const { return m_flagToast; }

    void setFlagToast(const QString &value);

    // Shows text for seconds, replacing any toast on screen.
    void show(const QString &text, double seconds);

    // The report of a write that failed for some of photos: text, and ": the name isn’t valid text" when one of
    // them has a name that is no text (FileOps::isUndecodedName()), which no write takes. Looks at the disk
    // only for names holding U+FFFD.
    static QString failureText(const QString &text, const QStringList &photos);

    // Raised by every show(): undo() and redo() leave an action's own report on screen.
    quint64 serial() const { return m_serial; }

Q_SIGNALS:
    void flagToastChanged();

private:
    QString m_flagToast;
    QTimer *m_work = nullptr; // the pending clear
    quint64 m_serial = 0;
};

} // namespace quorl
