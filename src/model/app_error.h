#pragma once

// The application's one error type for expected failures. Its message is
// written for the user and is shown exactly as it stands; views read
// message(), never what(), so nothing internal reaches a label by accident.

#include <QByteArray>
#include <QString>

#include <exception>

class AppError : public std::exception {
public:
    explicit AppError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {
    }

    const QString &message() const noexcept { return m_message; }
    // The same text in UTF-8, for logs and test output.
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
