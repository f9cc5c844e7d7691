/*
 * Makes rename and lsetxattr fail with EIO the first time each listed file is their target once
 * armed; other calls pass to the next definition. One mutex-guarded State holds the listed paths,
 * the armed flag and the paths already failed: the constructor lists and disarms, arm() starts
 * failing, the destructor clears all.
 */
#include "DroppedWrites.h"

#include <QFile>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <cstdio>

#include <dlfcn.h>
#include <sys/xattr.h>

namespace quorl::test
{

namespace
{

struct State {
    QMutex lock;
    // Paths are kept as encodeName bytes and compared exactly with the path the call receives, so
    // a different spelling of the same file is not matched.
    QSet<QByteArray> files;
    bool armed = false;
    QSet<QByteArray> dropped;
};

State &state()
{
    static State s;
    return s;
}

// Whether this write of path is the one dropped.
bool drops(const char *path)
{
    State &s = state();
    const QMutexLocker lock(&s.lock);
    // Recording the path makes each file fail once: a first rename onto a listed sidecar fails, a
    // second one succeeds.
    if (!s.armed || path == nullptr || !s.files.contains(path) || s.dropped.contains(path))
        return false;
    s.dropped.insert(path);
    return true;
}

template <typename Function> Function real(const char *name)
{
    // RTLD_NEXT returns the next definition after this object, so calls reach the real function,
    // not these overrides.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

DroppedWrites::DroppedWrites(const QStringList &files)
{
    State &s = state();
    const QMutexLocker lock(&s.lock);
    for (const QString &file : files)
        s.files.insert(QFile::encodeName(file));
    s.armed = false;
    s.dropped.clear();
}

DroppedWrites::~DroppedWrites()
{
    State &s = state();
    const QMutexLocker lock(&s.lock);
    s.files.clear();
    s.armed = false;
    s.dropped.clear();
}

void DroppedWrites::arm()
{
    State &s = state();
    const QMutexLocker lock(&s.lock);
    s.armed = true;
}

int DroppedWrites::dropped()
{
    State &s = state();
    const QMutexLocker lock(&s.lock);
    return int(s.dropped.size());
}

} // namespace quorl::test

// The calls a sidecar's and a tag's writes end in; every other call, and these on other files, go through.
extern "C" int rename(const char *from, const char *to) noexcept
{
    static const auto through = quorl::test::real<int (*)(const char *, const char *)>("rename");
    if (quorl::test::drops(to)) {
        // Setting errno and returning -1 looks to callers like a failed system call.
        errno = EIO;
        return -1;
    }
    return through(from, to);
}

extern "C" int lsetxattr(const char *path, const char *name, const void *value, size_t size, int flags) noexcept
{
    static const auto through =
        quorl::test::real<int (*)(const char *, const char *, const void *, size_t, int)>("lsetxattr");
    if (quorl::test::drops(path)) {
        errno = EIO;
        return -1;
    }
    return through(path, name, value, size, flags);
}
