#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/statvfs.h>

// A small file system of its own (tmpfs), for a full or read-only disk. Not
// every test machine lets a test mount one: `mounted` says whether it did.
class SmallDisk {
public:
    explicit SmallDisk(const char *size)
    {
        m_path = m_dir.path() + "/disk";
        QDir().mkpath(m_path);
        const QByteArray options = QByteArray("size=") + size + ",mode=0700";
        mounted = ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    QString path() const { return m_path; }

    // Writes one file until the disk refuses more.
    void fill() const
    {
        QFile filler(m_path + "/filler");
        filler.open(QIODevice::WriteOnly);
        const QByteArray block(64 * 1024, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    // Writes one file so that about `left` bytes stay free.
    void fillLeaving(qint64 left) const
    {
        struct statvfs info;
        if (::statvfs(QFile::encodeName(m_path).constData(), &info) != 0)
            return;
        const qint64 free = qint64(info.f_bavail) * qint64(info.f_frsize);
        QFile filler(m_path + "/filler");
        filler.open(QIODevice::WriteOnly);
        const QByteArray block(64 * 1024, 'x');
        for (qint64 written = 0; written + block.size() <= free - left; written += block.size())
            filler.write(block);
        filler.flush();
    }
    bool makeReadOnly() const
    {
        return ::mount(nullptr, QFile::encodeName(m_path).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    bool mounted = false;

private:
    QTemporaryDir m_dir;
    QString m_path;
};
