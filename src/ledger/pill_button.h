#pragma once

// The ledger's pill control: an optional symbol and a title on a white
// rounded pill, or white on ink when selected. A real button: it takes focus
// by Tab, shows a focus ring and presses with Space. Given less room than its
// title needs (a pill whose size policy lets it shrink), the title is cut in
// the middle and shown whole in the tooltip.

#include <QAbstractButton>

class PillButton : public QAbstractButton
{
    Q_OBJECT

public:
    PillButton(const QString &title, const QString &symbol = QString(), QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool selected() const { return m_selected; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int chrome() const;
    QRectF titleBox() const;

    QString m_symbol;
    bool m_selected = false;
};
