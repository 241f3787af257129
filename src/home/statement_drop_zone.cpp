/*
 * Turns clicks, keys and file drags into signals and leaves the acting to the host. The drag
 * handlers never touch the label: they emit targetedChanged, and the hover look appears once the
 * host answers with setTargeted. The host also reports a running import through setImporting,
 * which keeps it in m_importing; the drag-enter, drop, mouse and key handlers test that flag
 * before they act.
 */
#include "statement_drop_zone.h"

#include "statement_drop.h"
#include "statement_drop_label.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

StatementDropZone::StatementDropZone(bool compact, QWidget *parent)
    : QWidget(parent), m_label(new StatementDropLabel(compact, this))
{
    setObjectName(QStringLiteral("statementDropZone"));
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The title doubles as the accessible name. It changes with import and hover, so both setters
    // set the name again after they have updated the label.
    setAccessibleName(m_label->title());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    // The label is only a picture: clicks and drops belong to the zone.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (compact)
        setFixedHeight(m_label->sizeHint().height());
}

void StatementDropZone::setImporting(bool importing, const QString &activity)
{
    m_importing = importing;
    m_label->setImporting(importing, activity);
    setCursor(importing ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setAccessibleName(m_label->title());
}

void StatementDropZone::setTargeted(bool targeted)
{
    m_label->setTargeted(targeted);
    setAccessibleName(m_label->title());
}

void StatementDropZone::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_importing || !event->mimeData()->hasUrls() || !dropOffersFiles(event->mimeData()->urls())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT targetedChanged(true);
}

void StatementDropZone::dragMoveEvent(QDragMoveEvent *event)
{
    // Qt sends moves only after an accepted enter, so the files need no second check.
    event->acceptProposedAction();
}

void StatementDropZone::dragLeaveEvent(QDragLeaveEvent *event)
{
    Q_EMIT targetedChanged(false);
    event->accept();
}

void StatementDropZone::dropEvent(QDropEvent *event)
{
    // A drop ends the drag without a leave event, so the hover state is cleared here, even if the
    // drop is then refused.
    Q_EMIT targetedChanged(false);
    // m_importing is tested again because an import may have begun since the drag entered. No
    // value means refusal, while an empty list still counts as a drop and is handed on.
    const std::optional<QList<QUrl>> files =
        m_importing || !event->mimeData()->hasUrls() ? std::nullopt : statementFilesFromDrop(event->mimeData()->urls());
    if (!files) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The list is handed on after the drop has been answered, as the import
    // it starts must not run inside the platform's drop handling.
    QPointer<StatementDropZone> zone(this);
    const QList<QUrl> list = *files;
    QTimer::singleShot(0, this, [zone, list] {
        if (zone)
            Q_EMIT zone->filesDropped(list);
    });
}

void StatementDropZone::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must fall inside the zone, so pressing and then sliding off cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !m_importing)
        Q_EMIT chooseRequested();
    QWidget::mouseReleaseEvent(event);
}

void StatementDropZone::focusInEvent(QFocusEvent *event)
{
    m_label->setFocusRing(true);
    QWidget::focusInEvent(event);
}

void StatementDropZone::focusOutEvent(QFocusEvent *event)
{
    m_label->setFocusRing(false);
    QWidget::focusOutEvent(event);
}

void StatementDropZone::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && !m_importing) {
        Q_EMIT chooseRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}
