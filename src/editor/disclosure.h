#pragma once

// A titled group whose content shows only while it is open.

#include <QWidget>

class QToolButton;
class QVBoxLayout;

class Disclosure : public QWidget
{
    Q_OBJECT

public:
    explicit Disclosure(const QString &title, QWidget *parent = nullptr);

    // Rows of the content, top to bottom.
    QVBoxLayout *content() const { return m_layout; }
    bool isOpen() const;
    void setOpen(bool open);
    QToolButton *header() const { return m_header; }

Q_SIGNALS:
    void openChanged(bool open);

private:
    QToolButton *m_header;
    QWidget *m_body;
    QVBoxLayout *m_layout;
    bool m_open = false;
};
