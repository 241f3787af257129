#pragma once

// The common frame of the panels shown as sheets: a title row with "Cancel",
// the panel's content, and a primary button, in a column 620 pixels wide.
// Escape presses "Cancel" and Return the primary button. The frame also sets
// how a click outside its sheet behaves: it closes the sheet while the panel
// can finish, and asks first when the panel handles "Done" itself.

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QShortcut;

struct PanelFrameOptions {
    QString buttonTitle = QStringLiteral("Done");
    // What the primary button does instead of closing; closing is then up to it.
    std::function<void()> onDone;
    bool canFinish = true;
};

class PanelFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int frameWidth = 620;
    static constexpr int padding = 28;

    PanelFrame(const QString &title, QWidget *content, PanelFrameOptions options = {}, QWidget *parent = nullptr);

    // False disables both buttons, their keys and click-outside dismissal.
    void setCanFinish(bool canFinish);
    bool canFinish() const { return m_canFinish; }

    QWidget *content() const { return m_content; }

private:
    void cancel();
    void finish();

    QWidget *m_content;
    QPushButton *m_cancel;
    QPushButton *m_primary;
    QShortcut *m_escape;
    QShortcut *m_return;
    QShortcut *m_enter;
    std::function<void()> m_onDone;
    bool m_canFinish;
};
