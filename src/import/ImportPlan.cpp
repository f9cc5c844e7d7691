#include "import/ImportPattern.h"
#include "import/ImportPlanner.h"
#include "import/ImportSettings.h"
#include "import/ImportState.h"
#include "platform/Dispatch.h"
#include "platform/FileMatch.h"
#include "platform/FileOps.h"
#include "platform/FreeName.h"

#include <QDir>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <memory>

namespace quorl
{

namespace
{

constexpr qsizetype kCheckWorkers = 8;
constexpr qsizetype kReadAhead = 64; // pairs

QString joined(const QString &root, const QString &relative)
{
    return root + QLatin1Char('/') + relative;
}

} // namespace

void ImportPlanner::replan()
{
    const QString card = m_state.source() ? m_state.source()->name : QString();
    const QString photoRoot = QDir::cleanPath(m_settings.photoFolder());
    const QString videoRoot = QDir::cleanPath(m_settings.videoURL());
    const bool skip = m_settings.skipImported();
    // Lower-cased root + "/" + relative path of every destination taken in this pass: two files of one plan
    // never share a destination, whatever the file system's case rules.
    QSet<QString> taken;
    const auto key = [](const QString &root, const QString &relative) {
        return joined(root, relative).toLower();
    };
    // Pairs of one name and size: their bytes (a sample where the times agree, all of them where not) are
    // compared on a worker, and until then the card file counts as new (a copy too many, never a photo lost).
    QList<ByteCheck> unchecked;

    QList<ImportItem> plan;
    plan.reserve(m_state.files().size());
    for (const MediaFile &file : m_state.files()) {
        ImportItem item{file, file.kind == MediaKind::video ? videoRoot : photoRoot, {}, false};
        const QString pattern =
            ImportPattern::relativePath(file, m_settings.folderPattern(), m_settings.namePattern(), card);
        const std::optional<FileMatch::Stamp> source = skip ? FileMatch::stamp(file.url) : std::nullopt;
        // The pattern path, then "name 2.ext", "name 3.ext"… up to the first free one: an earlier import
        // that had to number the file left it under one of those names.
        for (int number = 1;; ++number) {
            const QString candidate =
                number == 1 ? pattern : FreeName::withSuffix(pattern, QLatin1Char(' ') + QString::number(number));
            if (taken.contains(key(item.root, candidate)))
                continue;
            const QString path = joined(item.root, candidate);
            if (!FileOps::entryExists(path)) {
                item.relative = candidate;
                break;
            }
            if (!source)
                continue;
            const std::optional<FileMatch::Stamp> there = FileMatch::stamp(path);
            if (!there)
                continue;
            if (FileMatch::compare(*source, *there) == FileMatch::Likeness::different)
                continue;
            const ByteCheck check{file.url, path, *source, *there};
            const auto known = m_byteChecks.constFind(check.key());
            if (known == m_byteChecks.cend()) {
                unchecked.append(check);
                continue;
            }
            if (*known) {
                item.relative = candidate;
                item.alreadyImported = true;
                break;
            }
        }
        taken.insert(key(item.root, item.relative));
        plan.append(item);
    }
    m_state.setPlan(std::move(plan));
    checkBytes(unchecked);
}

QString ImportPlanner::ByteCheck::key() const
{
    return source + QLatin1Char('\n') + destination + QLatin1Char('\n') + QString::number(sourceStamp.size)
        + QLatin1Char(' ') + QString::number(sourceStamp.modifiedNs) + QLatin1Char(' ')
        + QString::number(destinationStamp.modifiedNs);
}

void ImportPlanner::checkBytes(const QList<ByteCheck> &checks)
{
    m_checkToken = QUuid::createUuid();
    if (checks.isEmpty()) {
        m_state.setChecking(false);
        return;
    }
    m_state.setChecking(true);
    const QPointer<ImportPlanner> self(this);
    // A few workers, each with the samples of its next pairs on their way while it compares one: a
    // re-import of a whole card reads them all, and one read after the other would wait for each.
    const qsizetype part = (checks.size() + kCheckWorkers - 1) / kCheckWorkers;
    auto pending = std::make_shared<qsizetype>((checks.size() + part - 1) / part);
    for (qsizetype from = 0; from < checks.size(); from += part) {
        Dispatch::userInitiated().async([self, pending, token = m_checkToken, mine = checks.mid(from, part)] {
            QHash<QString, bool> answers;
            const auto likeness = [](const ByteCheck &check) {
                return FileMatch::compare(check.sourceStamp, check.destinationStamp);
            };
            for (qsizetype i = 0; i < std::min(kReadAhead, mine.size()); ++i)
                FileMatch::readAhead(mine[i].source, mine[i].destination, likeness(mine[i]));
            for (qsizetype i = 0; i < mine.size(); ++i) {
                if (const qsizetype next = i + kReadAhead; next < mine.size())
                    FileMatch::readAhead(mine[next].source, mine[next].destination, likeness(mine[next]));
                const ByteCheck &check = mine[i];
                // A file that changed since it was planned is planned again from its new attributes.
                if (FileMatch::stamp(check.source) != check.sourceStamp
                    || FileMatch::stamp(check.destination) != check.destinationStamp)
                    continue;
                answers.insert(check.key(), FileMatch::sameContent(check.source, check.destination, likeness(check)));
            }
            Dispatch::toMain([self, pending, token, answers] {
                if (!self || self->m_checkToken != token)
                    return;
                self->m_byteChecks.insert(answers);
                if (--*pending == 0)
                    self->replan();
            });
        });
    }
}

} // namespace quorl
