#pragma once

// A caption over a one-line text box, the editor's one kind of text entry.
// The key names the form value it edits and decides the box's "£" prefix and
// placeholder. The text is kept exactly as typed; Return commits it (the
// entry keeps the key, so one Return never also presses the sheet's Save).

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QFrame;

class LabelledEntry : public QWidget
{
    Q_OBJECT

public:
    // `placeholder` overrides the key's own (the name entry's example).
    LabelledEntry(const QString &caption, const QString &key, const QString &placeholder = QString(),
                  QWidget *parent = nullptr);

    const QString &key() const { return m_key; }
    QLineEdit *field() const { return m_field; }
    QString text() const;
    // Shows a value without reporting it as the user's edit.
    void setText(const QString &text);

    static bool isMoneyKey(const QString &key);
    static bool isDateKey(const QString &key);
    static QString placeholderFor(const QString &key);

Q_SIGNALS:
    void edited(const QString &text);
    void submitted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restyle(bool focused);

    QString m_key;
    QLabel *m_caption;
    QFrame *m_box;
    QLineEdit *m_field;
};
