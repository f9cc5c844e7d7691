#pragma once

// Looks for a newer Quorl: one HTTPS GET of a small JSON document ({"version": "2.10"}) on the maker's
// site, which sends nothing but "User-Agent: Quorl/<version>". A newer version is offered in the main
// window's banner and on the General settings page; its archive and its changes page are only ever
// opened in the user's browser. Nothing is downloaded or run by Quorl itself. Main thread only.

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace quorl
{

class Defaults;
class Desktop;

class UpdateChecker : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 15000;
    // An automatic check is due once the last successful one is more than 20 hours old.
    static constexpr qint64 kDueAfterSeconds = 20 * 3600;
    static constexpr qsizetype kMaxVersionLength = 16;

    struct Config {
        QUrl versionUrl; // https://…/version.json
        QUrl downloadUrl; // the archive, opened in the browser
        QUrl whatsNewUrl; // the changes page (#changes), opened in the browser
        QString currentVersion; // the running version
        // Plain HTTP to a loopback address only (the tests' local server); never for the application.
        bool allowLoopbackHttp = false;
    };

    // The addresses set when Quorl was built (CMake cache variables QUORL_UPDATE_VERSION_URL,
    // QUORL_UPDATE_DOWNLOAD_URL, QUORL_UPDATE_CHANGES_URL) and the running version.
    static Config buildConfig();

    // The clock that says whether a check is due is the desktop's, and so is the browser the pages open in.
    UpdateChecker(Defaults &defaults, Config config, Desktop &desktop, QObject *parent = nullptr);
    ~UpdateChecker() override;

    // Points the checker at other addresses (tests use a local server); not while a check runs.
    void configure(Config config);

    const Config &config() const { return m_config; }

    // The newer version on offer; empty while none (the banner shows while it is set).
    const QString &available() const { return m_available; }

    // The last result line: "Checking…", "Couldn’t check — no connection?", "Quorl 2.10 is available",
    // "Up to date"; empty before the first check.
    const QString &status() const { return m_status; }

    bool isChecking() const { return m_checking; }

    // Starts a check unless one runs; manual: the user asked (alerts, and a hidden version shows again).
    void check(bool manual);
    // The launch check: runs when automatic checking is on and the last success is over 20 hours old.
    void checkIfDue();
    // Hides the banner until a version other than the one on offer is found.
    void dismiss();
    // Opens the archive address in the browser and hides the banner (the version is not recorded). When no
    // application could open it, an alert says so and the banner stays.
    void download();
    // Opens the changes page in the browser; an alert when no application could.
    void openWhatsNew();

    // The version grammar: 1 to 4 groups of ASCII digits joined by single dots, at most 16 characters.
    static bool isVersion(const QString &text);
    // Group by group as numbers, a missing group counting as 0: 2.10 is newer than 2.9, 1.2 equals 1.2.0.
    static bool isNewer(const QString &a, const QString &than);
    // Trailing ".0" groups dropped down to two groups: 2.1.0 → 2.1, 2.0.0 → 2.0, 3 → 3.
    static QString shortVersion(const QString &version);
    // The version the document names, or none when it has no valid one.
    static std::optional<QString> versionFromDocument(const QByteArray &body);

Q_SIGNALS:
    void availableChanged();
    void statusChanged();
    void isCheckingChanged();
    // A manual check's report, or a page no application could open; the widgets layer shows it as a modal
    // alert.
    void alertRequested(const QString &message, const QString &informative);
    // A request went out (tests count them).
    void requestSent();

private:
    void finished(QNetworkReply *reply, bool manual);
    void setAvailable(const QString &version);
    void setStatus(const QString &status);
    void setChecking(bool checking);
    bool addressAllowed(const QUrl &url) const;
    QDateTime now() const;
    void open(const QUrl &url, std::function<void()> opened);

    Defaults &m_defaults;
    Config m_config;
    Desktop &m_desktop;
    QNetworkAccessManager *m_network;
    QString m_available;
    QString m_status;
    bool m_checking = false;
};

} // namespace quorl
