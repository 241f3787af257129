#pragma once

// The payment-date chooser: a closed button showing the picked date, which
// opens a list of the dates around the editor's month with the picked one
// ticked and scrolled to the top. Picking a row reports it and closes the
// list. Only a pick by the user is reported, never a date set by the form.

#include <QDate>
#include <QList>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

class PaymentDateChooser : public QWidget
{
    Q_OBJECT

public:
    PaymentDateChooser(QList<QDate> options, QWidget *parent = nullptr);

    void setDate(QDate date);
    QDate date() const { return m_date; }
    bool isListOpen() const;
    QListWidget *list() const { return m_list; }
    QPushButton *button() const { return m_button; }

Q_SIGNALS:
    // A row other than the ticked one was chosen; choosing the ticked row
    // only closes the list.
    void picked(QDate date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open();
    // Closes the list without picking, back to the button.
    void closeList();
    void rowActivated(int row);
    void refresh();
    void revealList();

    QList<QDate> m_options;
    QDate m_date;
    QPushButton *m_button;
    QLabel *m_buttonText;
    QListWidget *m_list;
};
