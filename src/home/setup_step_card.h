#pragma once

// One clickable card of the three-step manual setup: a "STEP n" badge, the
// step's symbol (a done mark once the step is complete), its title and detail,
// and an arrow. The host decides every field; a click emits `clicked`.

#include <QAbstractButton>
#include <QColor>

// "Step n, title, detail".
QString setupStepAccessibleName(int number, const QString &title, const QString &detail);

class SetupStepCard : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int cardHeight = 132;

    SetupStepCard(int number, const QString &title, const QString &detail, const QString &symbol,
                  const QColor &shade, bool complete, QWidget *parent = nullptr);

    void setComplete(bool complete);
    bool complete() const { return m_complete; }
    // The symbol shown now: the done mark once complete.
    QString shownSymbol() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_number;
    QString m_title;
    QString m_detail;
    QString m_symbol;
    QColor m_shade;
    bool m_complete;
};
