#pragma once

// Trimming that matches what people type into a single-line field.

#include <QString>

// Removes spaces and tabs from both ends, line breaks kept: a space is any
// Unicode space separator (so a no-break space pasted from a web page counts).
QString trimSpacesAndTabs(const QString &text);
