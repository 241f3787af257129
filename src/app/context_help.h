#pragma once

// The small "Help" button beside a step the user may not understand: it opens
// a popover with one help topic and "Got it". An id no topic has gives an
// empty popover.

#include <QAbstractButton>
#include <QPointer>

class ContextHelp : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ContextHelp(const QString &topicId, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QWidget *popover() const { return m_popover; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void togglePopover();

    QString m_topic;
    QPointer<QWidget> m_popover;
};
