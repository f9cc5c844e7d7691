#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure messages for Qt values in GoogleTest assertions.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace quorl::test
{

// Writes a small real file for fixtures: a JPEG or PNG of the given size (by extension), or bytes.
bool writeImage(const QString &path, int width = 16, int height = 16, QColor color = Qt::gray);
bool writeBytes(const QString &path, const QByteArray &bytes);
QByteArray readBytes(const QString &path);

// Runs what the event loop has queued (queued calls, zero-delay timers, deferred deletes) until nothing
// more is pending: the turn that close watchers and queued notifications take, without a fixed sleep.
void processPendingEvents();

// A folder on the build tree's disk (never tmpfs), removed when the test ends.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const QString &path() const { return m_path; }

    QString file(const QString &name) const { return m_path + QLatin1Char('/') + name; }

private:
    QString m_path;
};

} // namespace quorl::test
