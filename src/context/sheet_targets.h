#pragma once

// What a view sets to open a sheet: the entry editor for one record, or one of
// the home screen's side panels. The identity lets a view tell one target from
// another (reopening the same target is not a change).

#include "records.h"

#include <QString>

struct EditTarget {
    // A record from the snapshot, or a new record that has a kind and no id.
    Item item;

    // The decimal id of a saved record (a negative id keeps its minus sign),
    // else "new-" and the kind. Digits never start with "new-", so a saved
    // record and a new one never share an identity.
    QString id() const
    {
        return item.id ? QString::number(*item.id) : QStringLiteral("new-") + item.kind;
    }
};

struct PanelTarget {
    // The panel's id, chosen by the view that opens it; also its identity.
    QString id;
};
