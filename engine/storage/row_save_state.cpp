#include "storage/row_save_state.h"

#include "statements/payee_key.h"

namespace commit_detail {

RowSaveState::RowSaveState(SQLite::Database &db, const std::vector<CommitRow> &rows)
    : db(db), rows(rows), numbers(db), duplicate(rows.size(), 0), keyTaken(rows.size(), 0)
{
}

const std::string &RowSaveState::textFor(const QString &text)
{
    return texts.get(text, [](const QString &t) { return utf8(t); });
}

DescriptionText &RowSaveState::descriptionFor(const QString &description)
{
    return descriptions.get(description,
                            [](const QString &text) { return DescriptionText{text, utf8(text), std::nullopt}; });
}

// The description with its payee key worked out.
DescriptionText &RowSaveState::withPayeeKey(const QString &text)
{
    DescriptionText &description = descriptionFor(text);
    if (!description.payeeKey)
        description.payeeKey = utf8(payeeKey(description.text));
    return description;
}

} // namespace commit_detail
