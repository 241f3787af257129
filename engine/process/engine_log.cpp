#include "process/engine_log.h"

#include <QDateTime>

#include <unistd.h>

void logLine(const QString &message)
{
    const QByteArray line = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8()
        + " tallowmere-engine: " + message.toUtf8() + '\n';
    // One write a line, so lines from several threads never interleave.
    const char *data = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, std::size_t(left));
        if (written <= 0)
            return;
        data += written;
        left -= written;
    }
}
