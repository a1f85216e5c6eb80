#pragma once
// Makes a file that nobody, root included, can rename or delete for the lifetime of
// the object: the file system's immutable flag (root ignores read-only folders, this
// flag it does not). Setting it takes that privilege and a file system that has the
// flag: ask active() and skip when it is not. Linux only.

#include <QFile>
#include <QString>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testsupport {

class ImmutableFile {
public:
    explicit ImmutableFile(const QString& path) : active_(setFlag(path, true)), path_(path) {}
    ~ImmutableFile()
    {
        if (active_) setFlag(path_, false);
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    bool active() const { return active_; }

private:
    static bool setFlag(const QString& path, bool on)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    bool active_;
    QString path_;
};

}  // namespace testsupport
