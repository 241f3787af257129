#pragma once

// `tallowmere-engine export --app <dir> --data <dir> --destination <zip>
// --prefs <file>`: one ZIP with the records, bill documents, statements,
// preferences and (for a self-contained install) the application, verified
// before it is moved into place. The last output line is what the
// application shows.

#include <QString>

// Runs the export over the arguments after "export"; returns the exit code.
int runPortableExport(int argc, char **argv);
