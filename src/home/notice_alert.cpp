#include "notice_alert.h"

#include "popup_frame.h"

#include <QMessageBox>

QMessageBox *noticeAlert(const QString &notice, QWidget *parent)
{
    // No kind of its own: the frame gives it the application's symbol, where
    // a desktop alert would show the application icon.
    auto *box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Tallowmere"), notice, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("noticeAlert"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    frameAlert(box);
    return box;
}
