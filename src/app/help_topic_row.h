#pragma once

// One help topic in a list: the question as a button that shows or hides the
// answer beneath it.

#include "help_topics.h"

#include <QAbstractButton>
#include <QWidget>

class QLabel;

// The question line: the question, "Show answer" / "Hide answer" and a
// chevron, clickable over its whole width.
class HelpTopicToggle : public QAbstractButton
{
    Q_OBJECT

public:
    HelpTopicToggle(const QString &question, bool open, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect questionRect(int width) const;
    bool m_open;
};

// Rows are named this prefix followed by the topic's id.
inline const QString topicRowPrefix = QStringLiteral("helpTopic_");

class HelpTopicRow : public QWidget
{
    Q_OBJECT

public:
    HelpTopicRow(const HelpTopic &topic, bool open, QWidget *parent = nullptr);

    HelpTopicToggle *toggleButton() const { return m_toggle; }

Q_SIGNALS:
    void toggled();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HelpTopicToggle *m_toggle;
};
