#pragma once

// The one window: the content (the home screen) under the sheet overlay and,
// while the application opens or the opening is replayed, the opening
// animation on top. The menus hold "Quit" (Ctrl+Q), "Tallowmere Help" and
// "Replay Opening Animation"; there is no command that opens a second window.

#include <QMainWindow>
#include <QPointer>

#include <functional>

class OpeningOverlay;
class SheetHost;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize defaultSize{1280, 900};
    static constexpr QSize minimumContentSize{1140, 780};

    // `content` is shown at once, under the opening, so its start-up work runs
    // from the first moment; `loading` tells the opening when it may finish.
    MainWindow(QWidget *content, std::function<bool()> loading, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    SheetHost *sheetHost() const { return m_sheets; }
    OpeningOverlay *opening() const { return m_opening; }
    bool showingOpening() const { return m_showingOpening; }

public Q_SLOTS:
    // A fresh opening from the beginning; one still running is dropped and
    // never completes.
    void replayOpening();

Q_SIGNALS:
    // "Tallowmere Help" was chosen: the home screen opens its help panel.
    void helpRequested();
    // View → Reload: find or restart the records engine and fetch everything
    // afresh.
    void reloadRequested();

private:
    void openingCompleted();
    void startOpening();

    QWidget *m_content;
    SheetHost *m_sheets;
    QWidget *m_stack;
    QPointer<OpeningOverlay> m_opening;
    std::function<bool()> m_loading;
    bool m_showingOpening = false;
};
