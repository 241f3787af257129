#pragma once

// The entry editor's state apart from its widgets: the record being edited,
// the form, and the saves, deletes and restores that write it through the
// Store, one at a time. The sheet binds its controls to `form()` and shows
// `saveStatus()` and `message()`; tests drive the same object against a fake
// Store without any widget.
//
// Saves and deletes are coroutines that outlive nothing: the session may be
// destroyed (the sheet closed) while one waits for the Store, so every
// resumption first checks that the session still exists.

#include "editor_form.h"
#include "records.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

class StoreApi;

class EditorSession : public QObject
{
    Q_OBJECT

public:
    EditorSession(StoreApi &store, Item item, QString month, bool onboarding, QObject *parent = nullptr);

    // Fills the form from the record for the month; `localToday` is the
    // computer's date (the engine's comes from the Store's snapshot).
    void load(QDate localToday);

    const Item &item() const { return m_item; }
    // The record's document paths are edited in place by the documents list.
    Item &editableItem() { return m_item; }
    EditorForm &form() { return m_form; }
    const EditorForm &form() const { return m_form; }
    const QString &month() const { return m_month; }
    bool onboarding() const { return m_onboarding; }
    bool loaded() const { return m_loaded; }
    bool saving() const { return m_saving; }
    bool removing() const { return m_removing; }
    const QString &message() const { return m_message; }
    const QString &saveStatus() const { return m_saveStatus; }
    QString signature() const { return formSignature(m_form, m_item); }
    // The form holds edits that are neither saved nor being saved.
    bool hasUnsavedChanges() const { return m_loaded && signature() != m_savedSignature; }

    // Checks and saves the form: true when saved or when there was nothing to
    // save; never throws.
    QCoro::Task<bool> save();
    // Saves an existing record's real edits after the user committed a
    // field; does nothing for a new record, in the first-run setup, before
    // the load, during a delete, with no change or with a blank name.
    void autosave();
    // An existing record outside the setup holds an edit that leaving a
    // field would send (a blank name included: its save fails and says so).
    bool commitDue() const;
    // Leaving the editor (Escape, quitting, closing the window): waits for a
    // save in flight, then commits the field in focus as leaving it would.
    // True when nothing is left unsaved that the user committed.
    QCoro::Task<bool> commit(bool fieldInFocus);
    // Deletes (false) or restores (true) the record as it was last saved.
    // Asks the sheet to close on success.
    QCoro::Task<> setPlannerPresence(bool active);

Q_SIGNALS:
    // Any of the state above changed.
    void changed();
    // A delete or restore succeeded.
    void finished();

private:
    QCoro::Task<> waitWhileSaving();
    void fail(const QString &text);

    StoreApi &m_store;
    Item m_item;
    QString m_month;
    bool m_onboarding;
    EditorForm m_form;
    bool m_loaded = false;
    bool m_saving = false;
    bool m_removing = false;
    QString m_message;
    QString m_saveStatus;
    QString m_savedSignature;
    // The setup's "already paid" tick as last loaded or saved; it is no part
    // of the signature but is a change of the record.
    bool m_savedAlreadyRecorded = false;
};
