/*
 * Maps a photo's flag to and from its files' "Pick" and "Reject" tags through FileTags. Writing
 * drops both tags and appends at most one, keeping the rest. Reading gives each file's flag and
 * merges them, reject first, then pick.
 */
#include "browsing/FlagTags.h"

#include "platform/FileTags.h"

namespace quorl::FlagTags
{

namespace
{

const QString kPickTag = QStringLiteral("Pick");
const QString kRejectTag = QStringLiteral("Reject");

} // namespace

bool write(Flag value, const QString &file)
{
    // Tags that cannot be read are not rewritten: writing would lose the user's other tags.
    const std::optional<QStringList> tags = FileTags::read(file);
    if (!tags)
        return false;
    // Both flag tags go first, so a file never holds both; Flag::none leaves neither.
    QStringList kept;
    for (const QString &tag : *tags) {
        if (tag != kPickTag && tag != kRejectTag)
            kept.append(tag);
    }
    if (value == Flag::pick)
        kept.append(kPickTag);
    else if (value == Flag::reject)
        kept.append(kRejectTag);
    return FileTags::write(file, kept);
}

std::optional<Flag> onDisk(const QStringList &files)
{
    // Stays empty only when no file's tags could be read; unreadable files are skipped.
    std::optional<Flag> result;
    for (const QString &file : files) {
        const std::optional<QStringList> tags = FileTags::read(file);
        if (!tags)
            continue;
        // A file read as pick after one read as none gives pick.
        result = combined(result.value_or(Flag::none), ofTags(*tags));
        if (*result == Flag::reject)
            break; // nothing overrules it
    }
    return result;
}

Flag ofTags(const QStringList &tags)
{
    // Reject is checked first, so a file tagged both reads as reject.
    if (tags.contains(kRejectTag))
        return Flag::reject;
    if (tags.contains(kPickTag))
        return Flag::pick;
    return Flag::none;
}

Flag combined(Flag a, Flag b)
{
    if (a == Flag::reject || b == Flag::reject)
        return Flag::reject;
    if (a == Flag::pick || b == Flag::pick)
        return Flag::pick;
    return Flag::none;
}

} // namespace quorl::FlagTags
