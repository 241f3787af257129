#pragma once

// The alert that shows the Store's notice: the summary of a statement import
// or of a plan just built. It is one of our alerts (framed, our symbol, our
// button), titled "Tallowmere", with the one button "OK"; it deletes itself
// when closed.

class QMessageBox;
class QString;
class QWidget;

QMessageBox *noticeAlert(const QString &notice, QWidget *parent);
