#include "import/ImportPattern.h"
#include "import/ImportPlanner.h"
#include "import/ImportSettings.h"
#include "import/ImportState.h"
#include "platform/Dispatch.h"
#include "platform/FileMatch.h"
#include "platform/FileOps.h"
#include "platform/FreeName.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <memory>
#include <utility>

namespace quorl
{

namespace
{

constexpr qsizetype kReadAhead = 64; // pairs
// Files listed before their samples are compared by another worker while the listing goes on.
constexpr qsizetype kEarlyBatch = 32;

QString joined(const QString &root, const QString &relative)
{
    return root + QLatin1Char('/') + relative;
}

} // namespace

QString ImportPlanner::Destinations::root(const MediaFile &file) const
{
    return file.kind == MediaKind::video ? videoRoot : photoRoot;
}

QString ImportPlanner::Destinations::pattern(const MediaFile &file) const
{
    return ImportPattern::relativePath(file, folderPattern, namePattern, card);
}

ImportPlanner::Destinations ImportPlanner::destinations() const
{
    return {QDir::cleanPath(m_settings.photoFolder()),
        QDir::cleanPath(m_settings.videoURL()),
        m_settings.folderPattern(),
        m_settings.namePattern(),
        m_state.source() ? m_state.source()->name : QString(),
        m_settings.skipImported()};
}

void ImportPlanner::replan()
{
    const Destinations where = destinations();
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
        ImportItem item{file, where.root(file), {}, false};
        const QString pattern = where.pattern(file);
        const std::optional<FileMatch::Stamp> source = where.skipImported ? FileMatch::stamp(file.url) : std::nullopt;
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
    if (checks.isEmpty()) {
        m_checks.supersede();
        m_state.setChecking(false);
        return;
    }
    m_state.setChecking(true);
    // Each worker has the samples of its next pairs on their way while it compares one.
    const FanOut<ImportPlanner, QHash<QString, bool>> fan = m_lanes.fanOut<QHash<QString, bool>>(
        Lane::importChecks,
        this,
        m_checks,
        [](ImportPlanner &planner, const QHash<QString, bool> &answers) {
            planner.m_byteChecks.insert(answers);
        },
        [](ImportPlanner &planner) {
            planner.replan();
        });
    for (const QList<ByteCheck> &mine : fan.split(checks))
        fan.add([mine] {
            return compareBytes(mine, true);
        });
    fan.close();
}

QHash<QString, bool> ImportPlanner::compareBytes(const QList<ByteCheck> &checks, bool planned)
{
    QHash<QString, bool> answers;
    const auto likeness = [](const ByteCheck &check) {
        return FileMatch::compare(check.sourceStamp, check.destinationStamp);
    };
    for (qsizetype i = 0; i < std::min(kReadAhead, checks.size()); ++i)
        FileMatch::readAhead(checks[i].source, checks[i].destination, likeness(checks[i]));
    for (qsizetype i = 0; i < checks.size(); ++i) {
        if (const qsizetype next = i + kReadAhead; next < checks.size())
            FileMatch::readAhead(checks[next].source, checks[next].destination, likeness(checks[next]));
        const ByteCheck &check = checks[i];
        // A file that changed since it was planned is planned again from its new attributes.
        if (planned
            && (FileMatch::stamp(check.source) != check.sourceStamp
                || FileMatch::stamp(check.destination) != check.destinationStamp))
            continue;
        answers.insert(check.key(), FileMatch::sameContent(check.source, check.destination, likeness(check)));
    }
    return answers;
}

QList<ImportPlanner::ByteCheck> ImportPlanner::likelyDuplicates(
    const QList<MediaFile> &files, const Destinations &where)
{
    // Only the pattern's own path and only pairs whose times agree: the numbered paths and the pairs whose
    // bytes must be read whole are left to the plan's own checks.
    QList<ByteCheck> checks;
    for (const MediaFile &file : files) {
        const QString destination = joined(where.root(file), where.pattern(file));
        const std::optional<FileMatch::Stamp> there = FileMatch::stamp(destination);
        if (!there)
            continue;
        const std::optional<FileMatch::Stamp> source = FileMatch::stamp(file.url);
        if (source && FileMatch::compare(*source, *there) == FileMatch::Likeness::same)
            checks.append({file.url, destination, *source, *there});
    }
    return checks;
}

void ImportPlanner::scanSource(const QString &url,
    bool isCard,
    const Destinations &where,
    const std::function<void(int)> &progress,
    const FanOut<ImportPlanner, Scan> &parts)
{
    // A card put in again is compared while it is listed: the samples of its listed files are read while the
    // next files' dates are, and the plan has its answers as soon as the list is whole.
    QList<MediaFile> batch;
    const auto send = [&] {
        if (batch.isEmpty())
            return;
        parts.add([where, batch = std::exchange(batch, {})] {
            Scan part;
            part.answers = compareBytes(likelyDuplicates(batch, where), false);
            return part;
        });
    };
    Scan listed;
    listed.files = ImportScan::collect(
        url,
        isCard,
        progress,
        [&](const MediaFile &file) {
            if (!where.skipImported)
                return;
            batch.append(file);
            if (batch.size() == kEarlyBatch)
                send();
        },
        &listed.notImportable);
    send();
    parts.add([listed = std::move(listed)] {
        return listed;
    });
    parts.close();
}

} // namespace quorl
