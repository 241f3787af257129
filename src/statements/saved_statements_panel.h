#pragma once

// The statement files already imported: for each its name, upload date,
// account, how many transactions were saved and their date span, with
// "View transactions" (the history of that file, as a sheet over this panel)
// and, while the original PDF is still where it was imported from, "Open
// original PDF". Read-only; it follows the Store's snapshot.

#include <QUrl>
#include <QWidget>

#include <functional>

class QVBoxLayout;
class StoreApi;

struct SavedStatementsActions {
    // Shows a sheet over this panel (the statement's history).
    std::function<void(QWidget *)> presentSheet;
    // Opens a local file in its default application.
    std::function<void(const QUrl &)> openFile;
};

class SavedStatementsPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int listMaxHeight = 550;

    SavedStatementsPanel(StoreApi &store, SavedStatementsActions actions, QWidget *parent = nullptr);

public Q_SLOTS:
    void refresh();

private:
    StoreApi &m_store;
    SavedStatementsActions m_actions;
    QWidget *m_heading;
    QWidget *m_scroll;
    QVBoxLayout *m_rows;
    QWidget *m_empty;
};

// The panel in the common frame, titled "Saved statements".
QWidget *savedStatementsSheet(StoreApi &store, SavedStatementsActions actions);
