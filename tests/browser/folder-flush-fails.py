#!/usr/bin/python3
# A FUSE file system that passes everything through to a folder, except that a flush of a folder (fsync(2) on a
# directory) fails with EIO, as some network and FUSE file systems answer: the renames into it are done, and the
# disk never confirms them. Runs until unmounted (umount MOUNTPOINT, or fusermount -u).
# Usage: folder-flush-fails.py SOURCE MOUNTPOINT   (needs Debian's python3-llfuse)
import errno
import os
import sys

import llfuse
from llfuse import FUSEError


def passed(call):
    """Runs call, an OSError becoming the FUSE error of its errno."""
    try:
        return call()
    except OSError as error:
        raise FUSEError(error.errno)


class FolderFlushFails(llfuse.Operations):
    def __init__(self, source):
        super().__init__()
        self.paths = {llfuse.ROOT_INODE: source}  # inode -> a path of it in the source folder

    def path(self, inode):
        try:
            return self.paths[inode]
        except KeyError:
            raise FUSEError(errno.ENOENT)

    def child(self, parent, name):
        return os.path.join(self.path(parent), os.fsdecode(name))

    def attributes(self, path=None, fd=None):
        st = passed(lambda: os.lstat(path) if fd is None else os.fstat(fd))
        entry = llfuse.EntryAttributes()
        for field in ("st_ino", "st_mode", "st_nlink", "st_uid", "st_gid", "st_rdev", "st_size",
                      "st_atime_ns", "st_mtime_ns", "st_ctime_ns", "st_blksize", "st_blocks"):
            setattr(entry, field, getattr(st, field))
        entry.generation = 0
        entry.entry_timeout = 0
        entry.attr_timeout = 0
        if path is not None:
            self.paths[st.st_ino] = path
        return entry

    def lookup(self, parent, name, ctx=None):
        if name == b".":
            return self.attributes(self.path(parent))
        if name == b"..":
            return self.attributes(os.path.dirname(self.path(parent)))
        return self.attributes(self.child(parent, name))

    def getattr(self, inode, ctx=None):
        return self.attributes(self.path(inode))

    def setattr(self, inode, attr, fields, fh, ctx):
        path = self.path(inode)
        if fields.update_size:
            passed(lambda: os.ftruncate(fh, attr.st_size) if fh is not None else os.truncate(path, attr.st_size))
        if fields.update_mode:
            passed(lambda: os.chmod(path, attr.st_mode))
        if fields.update_uid or fields.update_gid:
            uid = attr.st_uid if fields.update_uid else -1
            gid = attr.st_gid if fields.update_gid else -1
            passed(lambda: os.lchown(path, uid, gid))
        if fields.update_atime or fields.update_mtime:
            st = passed(lambda: os.lstat(path))
            times = (attr.st_atime_ns if fields.update_atime else st.st_atime_ns,
                     attr.st_mtime_ns if fields.update_mtime else st.st_mtime_ns)
            passed(lambda: os.utime(path, ns=times, follow_symlinks=False))
        return self.attributes(path)

    def readlink(self, inode, ctx):
        return os.fsencode(passed(lambda: os.readlink(self.path(inode))))

    def opendir(self, inode, ctx):
        return inode

    def readdir(self, inode, offset):
        folder = self.path(inode)
        entries = []
        for name in passed(lambda: os.listdir(folder)):
            try:
                entries.append((name, self.attributes(os.path.join(folder, name))))
            except FUSEError:
                continue
        for index, (name, entry) in enumerate(entries[offset:], start=offset):
            yield os.fsencode(name), entry, index + 1

    def releasedir(self, fh):
        pass

    # What this file system is for.
    def fsyncdir(self, fh, datasync):
        raise FUSEError(errno.EIO)

    def mkdir(self, parent, name, mode, ctx):
        path = self.child(parent, name)
        passed(lambda: os.mkdir(path, mode))
        return self.attributes(path)

    def rmdir(self, parent, name, ctx):
        passed(lambda: os.rmdir(self.child(parent, name)))

    def unlink(self, parent, name, ctx):
        passed(lambda: os.unlink(self.child(parent, name)))

    def symlink(self, parent, name, target, ctx):
        path = self.child(parent, name)
        passed(lambda: os.symlink(os.fsdecode(target), path))
        return self.attributes(path)

    def link(self, inode, parent, name, ctx):
        path = self.child(parent, name)
        passed(lambda: os.link(self.path(inode), path))
        return self.attributes(path)

    def rename(self, old_parent, old_name, new_parent, new_name, ctx):
        old = self.child(old_parent, old_name)
        new = self.child(new_parent, new_name)
        st = passed(lambda: os.lstat(old))
        passed(lambda: os.rename(old, new))
        self.paths[st.st_ino] = new

    def statfs(self, ctx):
        st = passed(lambda: os.statvfs(self.path(llfuse.ROOT_INODE)))
        data = llfuse.StatvfsData()
        for field in ("f_bsize", "f_frsize", "f_blocks", "f_bfree", "f_bavail", "f_files", "f_ffree", "f_favail",
                      "f_namemax"):
            setattr(data, field, getattr(st, field))
        return data

    def access(self, inode, mode, ctx):
        return True

    def getxattr(self, inode, name, ctx):
        raise FUSEError(llfuse.ENOATTR)

    def listxattr(self, inode, ctx):
        return []

    def setxattr(self, inode, name, value, ctx):
        raise FUSEError(errno.ENOTSUP)

    # Files: the handle is the descriptor of the file in the source folder.
    def open(self, inode, flags, ctx):
        return passed(lambda: os.open(self.path(inode), flags & ~os.O_CREAT))

    def create(self, parent, name, mode, flags, ctx):
        path = self.child(parent, name)
        fd = passed(lambda: os.open(path, flags | os.O_CREAT, mode))
        return fd, self.attributes(path)

    def read(self, fh, offset, length):
        return passed(lambda: os.pread(fh, length, offset))

    def write(self, fh, offset, data):
        return passed(lambda: os.pwrite(fh, data, offset))

    def flush(self, fh):
        pass

    def fsync(self, fh, datasync):
        passed(lambda: os.fsync(fh))

    def release(self, fh):
        passed(lambda: os.close(fh))


def main():
    source, mountpoint = sys.argv[1], sys.argv[2]
    options = set(llfuse.default_options)
    options.add("fsname=folder-flush-fails")
    llfuse.init(FolderFlushFails(os.path.abspath(source)), mountpoint, options)
    try:
        llfuse.main(workers=1)
    finally:
        llfuse.close()


if __name__ == "__main__":
    main()
