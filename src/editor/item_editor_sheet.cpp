/*
 * Assembles an entry editor for one target and month, filling its options from the planner context
 * and plugging in the desktop's file dialog and default applications.
 */
#include "item_editor_sheet.h"

#include "bill_document_paths.h"
#include "planner_context.h"
#include "item_editor.h"
#include "store_api.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

QWidget *itemEditorSheet(PlannerContext &context, const EditTarget &target, const QString &monthKey, bool onboarding)
{
    ItemEditorOptions options;
    options.dataDirectory = context.store().dataDirectory().path;
    // Holds the context by reference, so the context must outlive the editor; the date is asked
    // for afresh on each call.
    options.today = [&context] { return context.today(); };
    options.documents.chooseFiles = [](QWidget *parent) {
        return QFileDialog::getOpenFileNames(parent, QStringLiteral("Add a bill document"), QString(),
                                             QStringLiteral("Documents (*.pdf *.png *.jpg *.jpeg *.PDF *.PNG *.JPG *.JPEG)"));
    };
    options.documents.openFile = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    // Created without a parent, so the caller has to take ownership.
    return new ItemEditor(context.store(), target.item, monthKey, onboarding, std::move(options));
}
