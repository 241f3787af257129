#pragma once

// The first page a new household sees: over the faded example planner, a
// card with two ways to begin — drop or choose bank statements (option 1), or
// enter the details by hand (option 2) — the last error, and links to the
// example planner and the help.

#include <QWidget>

class Home;
class QLabel;
class QPushButton;
class QVBoxLayout;
class StatementDropZone;

class WelcomePage : public QWidget
{
    Q_OBJECT

public:
    explicit WelcomePage(Home &home, QWidget *parent = nullptr);

    void refresh();

    StatementDropZone *dropZone() const { return m_dropZone; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildStartCard();
    void buildHeading(QWidget *card, QVBoxLayout *column);
    void buildStatementsOption(QWidget *card, QVBoxLayout *column);
    void buildDivider(QWidget *card, QVBoxLayout *column);
    void buildManualOption(QWidget *card, QVBoxLayout *column);
    void fillManualButton();
    void buildErrorLine(QWidget *card, QVBoxLayout *column);
    void buildFoot(QWidget *card, QVBoxLayout *column);
    void connectStore();

    Home &m_home;
    QWidget *m_backdrop;
    QWidget *m_scroll;
    StatementDropZone *m_dropZone;
    QPushButton *m_manual;
    QLabel *m_error;
};
