#include "store_detail.h"

#include <QTimer>

using namespace store_detail;

void store_detail::closeSuspensions(QObject *owner)
{
    // Unwinding one wait may start another (a handler's own pause, the next
    // step of a chain); that one is ended in the next round. Each round ends
    // at least one wait and the Store's chains are finite, so this ends.
    for (;;) {
        QList<Suspension *> waiting;
        for (Suspension *suspension : owner->findChildren<Suspension *>(Qt::FindDirectChildrenOnly)) {
            if (suspension->waiting())
                waiting.append(suspension);
        }
        if (waiting.isEmpty())
            return;
        for (const QPointer<Suspension> suspension : waiting) {
            if (suspension)
                suspension->close();
        }
    }
}

void OwnedPause::await_suspend(std::coroutine_handle<> coroutine)
{
    auto *suspension = new Suspension(m_owner, coroutine, &m_closed);
    QTimer::singleShot(m_duration, suspension, &Suspension::finish);
}

void OwnedProcessEnd::await_suspend(std::coroutine_handle<> coroutine)
{
    auto *suspension = new Suspension(m_owner, coroutine, &m_closed);
    QObject::connect(m_process, &QProcess::finished, suspension, &Suspension::finish);
    // A process that fails after starting reports an error, not always an end.
    QObject::connect(m_process, &QProcess::errorOccurred, suspension, [suspension, process = m_process] {
        if (process->state() == QProcess::NotRunning)
            suspension->finish();
    });
    QObject::connect(m_process, &QObject::destroyed, suspension, &Suspension::finish);
    if (m_limit.count() >= 0)
        QTimer::singleShot(m_limit, suspension, &Suspension::finish);
}
