#pragma once

// A place where bank statements can be dropped or chosen: the shared drop
// label, a click that asks for the file chooser, and a drop target for files
// from the file manager. A drop with no file on this computer (dragged text,
// a web link) is refused; otherwise the PDF and CSV files among it are handed
// on, sorted by file name, once the drop event has returned.
//
// While an import runs the zone neither takes clicks nor accepts drags, so a
// drop is never taken and then silently ignored by the running import.

#include <QList>
#include <QUrl>
#include <QWidget>

class StatementDropLabel;

class StatementDropZone : public QWidget
{
    Q_OBJECT

public:
    StatementDropZone(bool compact, QWidget *parent = nullptr);

    void setImporting(bool importing, const QString &activity);
    // Mirrors the home screen's shared "files hover over a drop zone" flag.
    void setTargeted(bool targeted);
    bool importing() const { return m_importing; }
    StatementDropLabel *label() const { return m_label; }

Q_SIGNALS:
    void chooseRequested();
    // Files dragged over the zone (true) or gone (false).
    void targetedChanged(bool targeted);
    // The statement files of one drop, possibly none.
    void filesDropped(const QList<QUrl> &files);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    StatementDropLabel *m_label;
    bool m_importing = false;
};
