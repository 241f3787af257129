#pragma once

// The way back from the editor's form to a record: the checks, in the order
// the user meets their messages, and the fields each kind writes.

#include "editor_form.h"

// The record the form describes for `month`, built from a copy of `item`;
// fields the form does not edit keep the record's values, and the month maps
// change only at `month`. Throws AppError with the first failing check's
// message; nothing is built partly.
Item buildItem(const EditorForm &form, const Item &item, const QString &month, bool onboarding);
