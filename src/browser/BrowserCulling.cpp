// Culling: flags as "Pick"/"Reject" tags on every file of a photo's group, star ratings in sidecars,
// the toast, and the filter and auto-advance rules that pick the next current photo.
#include "browser/Browser.h"

namespace quorl
{

int Browser::revision(const QString &photo) const
{
    return m_revisions.value(photo, 0);
}

bool Browser::isPair(const QString &photo) const
{
    return !m_companions.value(photo).isEmpty();
}

QStringList Browser::files(const QString &photo) const
{
    return QStringList{photo} + m_companions.value(photo);
}

QString Browser::editingFile(const QString &photo) const
{
    return photo;
}

bool Browser::shownByFilter(const QString &photo) const
{
    Q_UNUSED(photo);
    return true;
}

int Browser::count(Flag flag) const
{
    Q_UNUSED(flag);
    return 0;
}

int Browser::reviewedCount() const
{
    return 0;
}

int Browser::count(FlagFilter filter) const
{
    Q_UNUSED(filter);
    return 0;
}

int Browser::countWithMinimumRating(int minimum) const
{
    Q_UNUSED(minimum);
    return 0;
}

void Browser::setFlag(Flag flag, const QString &photo)
{
    Q_UNUSED(flag);
    Q_UNUSED(photo);
}

void Browser::setFlag(Flag flag, const QStringList &photos)
{
    Q_UNUSED(flag);
    Q_UNUSED(photos);
}

void Browser::setRating(int rating, const QString &photo)
{
    Q_UNUSED(rating);
    Q_UNUSED(photo);
}

void Browser::setRating(int rating, const QStringList &photos)
{
    Q_UNUSED(rating);
    Q_UNUSED(photos);
}

void Browser::showToast(const QString &text, double seconds)
{
    Q_UNUSED(seconds);
    ++m_toastSerial;
    setFlagToast(text);
}

void Browser::didChangeCullingState(const QString &photo)
{
    Q_UNUSED(photo);
}

void Browser::didChangeCullingState(const QStringList &photos)
{
    Q_UNUSED(photos);
}

bool Browser::writeFlag(Flag flag, const QString &file)
{
    Q_UNUSED(flag);
    Q_UNUSED(file);
    return false;
}

std::optional<Flag> Browser::flagOnDisk(const QStringList &files)
{
    Q_UNUSED(files);
    return std::nullopt;
}

} // namespace quorl
