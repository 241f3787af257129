#pragma once

// The three-step manual setup: the bills account with its balance, regular
// income, and the bills; an invitation to the example plan; the help strip;
// the statement drop as the easier road; and "Finish", enabled once the
// figures are enough to plan with.

#include <QWidget>

#include <array>

class Home;
class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SetupStepCard;
class StatementDropZone;

class ManualSetupPage : public QWidget
{
    Q_OBJECT

public:
    explicit ManualSetupPage(Home &home, QWidget *parent = nullptr);

    void refresh();

    StatementDropZone *dropZone() const { return m_dropZone; }

private:
    QWidget *buildColumnBox();
    void buildTitleRow(QWidget *columnBox, QVBoxLayout *column);
    void buildStepsCard(QWidget *columnBox, QVBoxLayout *column);
    void buildExampleInvitation(QWidget *columnBox, QVBoxLayout *column);
    void buildStatementsRoute(QWidget *columnBox, QVBoxLayout *column);
    void buildFinishBlock(QWidget *columnBox, QVBoxLayout *column);
    void buildErrorLine(QWidget *columnBox, QVBoxLayout *column);
    void connectControls();
    void connectStore();
    void stepClicked(int index);
    void rebuildSteps();

    Home &m_home;
    QWidget *m_stepsBox;
    std::array<SetupStepCard *, 3> m_steps{};
    QCheckBox *m_noIncome;
    StatementDropZone *m_dropZone;
    QLabel *m_status;
    QPushButton *m_finish;
    QLabel *m_error;
};
