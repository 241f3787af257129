#pragma once

// The help sheet: every help topic as a question that opens to its answer,
// and a search in the user's own words. Each presentation starts afresh with
// a new widget; a click outside the sheet closes it without asking.

#include "help_centre_state.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class HelpCentre : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize fixedSize{760, 650};

    explicit HelpCentre(QWidget *parent = nullptr);

    const HelpCentreState &state() const { return m_state; }

    // Runs a search for the question in the field (Return or "Find help").
    void search();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildHeader(QVBoxLayout *column);
    void buildSearch(QVBoxLayout *column);
    void buildTopics(QVBoxLayout *column);
    void showAll();
    void toggle(const QString &id);
    void render();

    HelpCentreState m_state;
    QLineEdit *m_question;
    QPushButton *m_allTopics;
    QScrollArea *m_scroll;
    QWidget *m_list;
    QVBoxLayout *m_rows;
};
