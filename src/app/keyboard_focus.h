#pragma once

// How the keyboard moves and acts, in one place for every view:
//
// - Return and Enter press the focused button, card or row, as Space does
//   (not a check box: there Return submits the form, as it always did).
// - A control that uses Return keeps it: an open drop-down list, a list that
//   opens its row, a field marked by claimReturnKey. A sheet's own Return
//   ("Done") is a key press that reaches the sheet only when the focused
//   control left it unused, never a shortcut that runs before the control.
// - Escape likewise: an open drop-down list, a completer's list or a pop-up
//   closes itself and nothing more; only an Escape no control used closes
//   the sheet, so a second Escape is the way out.
// - The focus ring shows only while the user works with the keyboard: a
//   pointer press hides it, the next key press shows it again. A control
//   reached by the keyboard (Tab, Shift+Tab, a mnemonic) inside a scrolling
//   area is scrolled into view; focus that code moves scrolls nothing.
// - Tab follows the reading order of the screen: the order of each
//   container's layout, top to bottom and left to right, whatever order the
//   widgets were made in.
// - A view that rebuilds its controls puts the focus back on the same control
//   (found by its focus key), or on the nearest one still usable beside it;
//   so does a focused control that is disabled in place.

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QKeyEvent;
class QWidget;

// Installs the application-wide handling above; safe to call any number of
// times. The shared controls call it, so every view that uses them has it.
void installKeyboardFocus();

// Whether the last thing the user did was a key press rather than a pointer
// press. The mode is normally followed from input; tests and the opening set
// it.
void setKeyboardFocusMode(bool keyboard);

// Whether `widget` should draw its focus ring now: it holds the focus and the
// user is working with the keyboard.
bool showsFocusRing(const QWidget *widget);

// Style sheets show the ring through this property, which follows
// showsFocusRing: `QAbstractButton[keyboardFocus="true"] { ... }`. Marks the
// widget so the property is kept up to date.
inline constexpr const char *keyboardFocusProperty = "keyboardFocus";
void followKeyboardFocus(QWidget *widget);

// Return or Enter with no modifier but the keypad's.
bool isReturnKey(const QKeyEvent &key);

// Escape with no modifier.
bool isEscapeKey(const QKeyEvent &key);

// Runs `action` on an Escape that reached `owner` because no control inside
// it used the key (the focused control's own Escape comes first).
void onUnusedEscape(QWidget *owner, std::function<void()> action);

// A text field whose own Return action (returnPressed) is all the key does:
// the sheet around it does not take the Return the field passes on.
void claimReturnKey(QWidget *field);
bool claimsReturnKey(const QWidget *widget);

// A control that closes its sheet (a "Create my own planner", a close cross):
// focus that has to move on never lands on it by itself.
void markClosesSheet(QWidget *widget);

// The name by which a rebuilt view finds "the same control" again; the
// object name when none was given.
void setFocusKey(QWidget *widget, const QString &key);
QString focusKey(const QWidget *widget);

// The Tab stops inside `area` in reading order: visible, enabled controls
// that take Tab, without focus proxies and without plain scroll areas (a
// container shows nothing of its own when focused).
std::vector<QWidget *> readingOrderStops(QWidget *area);

// Moves the focus to the next (or previous) Tab stop of `area`, wrapping
// round, and scrolls it into view. Returns false when `area` has no stop.
// When the focused control is being disabled, the focus goes instead to its
// nearest enabled neighbour that does not close the sheet.
bool focusStepInReadingOrder(QWidget *area, bool next);

// Scrolls every scroll area that holds `widget` so that it shows.
void scrollIntoView(QWidget *widget);

// Where the focus was in a view about to rebuild itself.
struct FocusMemo {
    bool inside = false;
    QString key;
    // The keys of the Tab stops after the focused one, nearest first, then
    // of those before it, nearest first: where the focus goes when its own
    // control is gone (a deleted record's row).
    QStringList neighbours;
};

FocusMemo rememberFocus(QWidget *area);

// rememberFocus for a view that clears its controls before it builds the
// new ones: the focus, when inside, waits on `area` itself meanwhile, where
// hiding the old controls cannot send it on down the page. returnFocus then
// hands it to the rebuilt control.
FocusMemo parkFocus(QWidget *area);

// After the rebuild: the control with the remembered key, when exactly one
// has it; when that one is disabled, its nearest enabled neighbour in the
// same group that does not close the sheet; otherwise `fallback` (when given).
// Does nothing when the focus was not inside the view. Returns the widget
// focused, or nullptr.
QWidget *restoreFocus(QWidget *area, const FocusMemo &memo, QWidget *fallback = nullptr);

// The same, for a place the user comes back to (a closed sheet's opener, a
// list rebuilt under the focus): the control with the remembered key (the
// same record's row, rebuilt), else the nearest remembered neighbour still
// there, the next one first (the row that took a deleted row's place), else
// the first stop of `list` (when given). Does nothing when the focus was not
// inside the view. Returns the widget focused, or nullptr.
QWidget *returnFocus(QWidget *area, const FocusMemo &memo, QWidget *list = nullptr);

// The control a sheet opens on: its first text field when it has one (a
// form opens ready for typing), else its first Tab stop that does not close
// it (a panel's first button or list); nullptr when it has none.
QWidget *openingStop(QWidget *area);

// Where the focus goes back to when whatever covered or replaced the user's
// work closes (a sheet, a page, a pop-up): the control that opened it; when
// that one is gone or cannot take the focus (its view rebuilt, its record
// deleted), the same control found again inside `area` or the one beside it,
// next first; else the first control of the nearest part of the page still
// standing around it. One is noted when the covering thing opens, and given
// back when it closes.
class FocusReturn
{
public:
    FocusReturn() = default;
    // Notes `opener` (the control holding the focus when none is given);
    // nothing is noted when it lies outside `area`'s window.
    explicit FocusReturn(QWidget *area, QWidget *opener = nullptr);

    bool noted() const { return !m_opener.isNull() || m_place.inside; }
    QWidget *opener() const { return m_opener; }
    // Whether the opener lies inside `widget`.
    bool within(const QWidget *widget) const;

    // Gives the focus back, with its ring when the user works with the
    // keyboard; the page does not scroll. Returns the control focused, or
    // nullptr when nothing noted could take it.
    QWidget *give() const;

private:
    QPointer<QWidget> m_area;
    QPointer<QWidget> m_opener;
    FocusMemo m_place;
    std::vector<QPointer<QWidget>> m_around;
};

// Gives the focus to the first working control of `area`, which has just
// come into view (a page that replaced another, a pop-up just opened), as the
// keyboard reaches it, so its ring shows: `preferred` when it can take it,
// else the first Tab stop that does not close the area. Returns the control
// focused, or nullptr when `area` has none.
QWidget *focusFirstControl(QWidget *area, QWidget *preferred = nullptr);

// A pop-up window opened from a control (a chooser under its button): it
// opens on `first` (its first working control when none is named) with its
// ring, and however it closes (a pick, Escape, a click elsewhere) the focus
// goes back to the control that opened it. Call it after showing the pop-up.
void followPopupFocus(QWidget *popup, QWidget *first = nullptr);

// Keeps the keyboard on a control that its own work disables for a while (a
// backup, a month move): while the work runs, a focused control among
// `controls` (every control inside `holder` when none are named) hands the
// focus to the holder, where it shows nothing and fires nothing, and gets it
// back when the work is done, so a second Return works and Tab goes on from
// where the user was. A user who moved on meanwhile keeps the control they
// chose. Work that showed a modal dialog of its own (a save dialog) ends
// before the window is active again: the holder is still the control the
// window gives the focus back to, so the focus goes back all the same.
class FocusThroughWork
{
public:
    explicit FocusThroughWork(QWidget *holder, std::vector<QWidget *> controls = {})
        : m_holder(holder), m_controls(std::move(controls))
    {
    }

    // Follows the work's state: `enable` sets the controls' enabled state
    // for it, and the focus is parked before and handed back after.
    void follow(bool busy, const std::function<void()> &enable);

private:
    QWidget *m_holder;
    std::vector<QWidget *> m_controls;
    QPointer<QWidget> m_resume;
};
