/*
 * Checks a remote version document and reports whether a newer version exists. check() sends one
 * GET, or queues a failure when the address is refused. finished() then reads the version,
 * compares it with isNewer and updates the status, the offered version and the stored time of the
 * last success. checkIfDue gates the automatic check, while dismiss, download and openWhatsNew act
 * on the offer. m_checking, m_available and m_status change only through setters that emit their
 * signal when the value really changes.
 */
#include "chrome/UpdateChecker.h"

#include "chrome/Prefs.h"
#include "platform/Defaults.h"
#include "shell/AppInfo.h"
#include "shell/Desktop.h"
#include "shell/OpenLink.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace quorl
{

namespace
{

const QString &failureText()
{
    static const QString text = QStringLiteral("Couldn’t check — no connection?");
    return text;
}

bool isLoopback(const QUrl &url)
{
    if (url.host() == QLatin1String("localhost"))
        return true;
    const QHostAddress address(url.host());
    // A host that is not an address gives a null QHostAddress, which is rejected here.
    return !address.isNull() && address.isLoopback();
}

} // namespace

UpdateChecker::Config UpdateChecker::buildConfig()
{
    QUrl changes(QStringLiteral(QUORL_UPDATE_CHANGES_URL));
    // The fragment makes the browser open the page at its changes section.
    changes.setFragment(QStringLiteral("changes"));
    return {QUrl(QStringLiteral(QUORL_UPDATE_VERSION_URL)),
        QUrl(QStringLiteral(QUORL_UPDATE_DOWNLOAD_URL)),
        changes,
        AppInfo::version(),
        false};
}

UpdateChecker::UpdateChecker(Defaults &defaults, Config config, Desktop &desktop, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_config(std::move(config))
    , m_desktop(desktop)
    , m_network(new QNetworkAccessManager(this))
{
    // A redirect may go on to another HTTPS address, never down to plain HTTP.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

UpdateChecker::~UpdateChecker() = default;

QDateTime UpdateChecker::now() const
{
    return m_desktop.clock().now();
}

void UpdateChecker::configure(Config config)
{
    m_config = std::move(config);
}

bool UpdateChecker::addressAllowed(const QUrl &url) const
{
    // Relative addresses and addresses without a host are refused whatever their scheme.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return m_config.allowLoopbackHttp && url.scheme() == QLatin1String("http") && isLoopback(url);
}

void UpdateChecker::check(bool manual)
{
    // A call made while a reply is pending is dropped, not queued, and its manual flag is lost.
    if (m_checking)
        return;
    setChecking(true);
    setStatus(QStringLiteral("Checking…"));

    QNetworkRequest request(m_config.versionUrl);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Quorl/") + m_config.currentVersion);
    // When no data moves for 15 seconds, the reply ends with an error, which finished() reports as
    // a failure.
    request.setTransferTimeout(kTimeoutMs);
    // The cache is neither read nor written, so every check fetches the current document.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (!addressAllowed(m_config.versionUrl)) {
        // A build pointed at a plain-HTTP address: the document could be anybody's, so it is not asked for.
        QMetaObject::invokeMethod(
            this,
            [this, manual] {
                finished(nullptr, manual);
            },
            Qt::QueuedConnection);
        return;
    }
    QNetworkReply *reply = m_network->get(request);
    Q_EMIT requestSent();
    // The reply is read in finished() before deleteLater releases it.
    connect(reply, &QNetworkReply::finished, this, [this, reply, manual] {
        finished(reply, manual);
        reply->deleteLater();
    });
}

std::optional<QString> UpdateChecker::versionFromDocument(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue value = document.object().value(QLatin1String("version"));
    // A version given as a JSON number, such as 2.1, is rejected; only a string like "2.10"
    // passes.
    if (!value.isString() || !isVersion(value.toString()))
        return std::nullopt;
    return value.toString();
}

void UpdateChecker::finished(QNetworkReply *reply, bool manual)
{
    std::optional<QString> version;
    // A null reply (a refused address) or a network error leaves the version empty.
    if (reply && reply->error() == QNetworkReply::NoError)
        version = versionFromDocument(reply->readAll());
    // Checking is cleared before the alert is emitted, so a slot that reacts to the alert can
    // start a new check.
    setChecking(false);

    if (!version) {
        setStatus(failureText());
        if (manual)
            Q_EMIT alertRequested(QStringLiteral("Couldn’t check for updates"),
                QStringLiteral("Please check your internet connection and try again."));
        return;
    }

    // The time is stored only on success, so after a failure the automatic check is still due at
    // the next launch.
    Prefs::kUpdateLastCheck.write(m_defaults, now());
    if (isNewer(*version, m_config.currentVersion)) {
        setStatus(QStringLiteral("Quorl %1 is available").arg(*version));
        // An automatic check keeps a dismissed version hidden, while a manual check offers it
        // again.
        if (!manual && Prefs::kUpdateDismissedVersion.stored(m_defaults) == *version)
            return;
        setAvailable(*version);
        return;
    }
    // Clears any banner left over from an earlier find.
    setAvailable({});
    setStatus(QStringLiteral("Up to date"));
    if (manual)
        Q_EMIT alertRequested(QStringLiteral("Quorl is up to date"),
            QStringLiteral("You have the newest version, %1.").arg(shortVersion(m_config.currentVersion)));
}

void UpdateChecker::checkIfDue()
{
    if (!Prefs::kUpdateCheckAutomatically.read(m_defaults))
        return;
    const std::optional<QDateTime> last = Prefs::kUpdateLastCheck.stored(m_defaults);
    // Example: a check 10 hours ago gives 36000 ≤ 72000, so nothing runs. A stored time later than
    // now also counts as recent. With no stored time, the check runs.
    if (last && last->secsTo(now()) <= kDueAfterSeconds)
        return;
    check(false);
}

void UpdateChecker::dismiss()
{
    // With nothing on offer, nothing is recorded.
    if (!m_available.isEmpty())
        Prefs::kUpdateDismissedVersion.write(m_defaults, m_available);
    setAvailable({});
}

void UpdateChecker::open(const QUrl &url, std::function<void()> opened)
{
    m_desktop.openUrl(url, this, [this, url, opened = std::move(opened)](bool done) {
        if (done) {
            if (opened)
                opened();
            return;
        }
        Q_EMIT alertRequested(OpenLink::failure(), OpenLink::failureDetail(url));
    });
}

void UpdateChecker::download()
{
    open(m_config.downloadUrl, [this] {
        // Runs only once the browser reports that it opened the address.
        setAvailable({});
    });
}

void UpdateChecker::openWhatsNew()
{
    open(m_config.whatsNewUrl, {});
}

bool UpdateChecker::isVersion(const QString &text)
{
    // The length test comes before the split and bounds its work.
    if (text.size() > kMaxVersionLength)
        return false;
    const QStringList pieces = text.split(QLatin1Char('.'));
    // "1.2.3.4.5" is refused here. An empty text splits into one empty piece, which is refused
    // below.
    if (pieces.size() < 1 || pieces.size() > 4)
        return false;
    for (const QString &piece : pieces) {
        if (piece.isEmpty())
            return false;
        for (const QChar c : piece) {
            // Only ASCII digits count, so other Unicode digits are refused.
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
    }
    return true;
}

bool UpdateChecker::isNewer(const QString &a, const QString &than)
{
    const auto numbers = [](const QString &text) {
        QList<qulonglong> result;
        // Empty pieces are skipped, so "2..1" reads as 2.1; a piece that fails to parse counts as
        // 0.
        for (const QString &piece : text.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qulonglong n = piece.toULongLong(&ok, 10);
            result.append(ok ? n : 0);
        }
        return result;
    };
    const QList<qulonglong> x = numbers(a);
    const QList<qulonglong> y = numbers(than);
    // Example: for 2.10 against 2.9, the first groups are equal and 10 > 9 gives true. For 1.2
    // against 1.2.0, the missing group is 0, so they are equal and the result is false.
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const qulonglong p = i < x.size() ? x.at(i) : 0;
        const qulonglong q = i < y.size() ? y.at(i) : 0;
        if (p != q)
            return p > q;
    }
    return false;
}

QString UpdateChecker::shortVersion(const QString &version)
{
    QStringList pieces = version.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    // Stops at two groups: 2.0.0 gives 2.0, while 2.0.1 keeps all its groups.
    while (pieces.size() > 2 && pieces.last() == QLatin1String("0"))
        pieces.removeLast();
    return pieces.join(QLatin1Char('.'));
}

void UpdateChecker::setAvailable(const QString &version)
{
    if (version == m_available)
        return;
    m_available = version;
    Q_EMIT availableChanged();
}

void UpdateChecker::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void UpdateChecker::setChecking(bool checking)
{
    if (checking == m_checking)
        return;
    m_checking = checking;
    Q_EMIT isCheckingChanged();
}

} // namespace quorl
