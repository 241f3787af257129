#pragma once

// How the engine process ends. The application reads the code (and the last
// log line) to tell the user why the engine did not start, so a code's
// meaning never changes once released.

enum EngineExit : int {
    cleanStop = 0,
    runtimeFailure = 1,
    badConfiguration = 2,
    // Another engine holds the data folder's lock, or the port is taken; the
    // log line says which.
    portOrLockTaken = 3,
    newerRecords = 4,
    // The records file is missing or empty while the folder holds earlier
    // records (backups or bill documents): a new household is not created
    // over them.
    recordsMissing = 5,
    // The records file cannot be read as a database, its version number is
    // behind its tables, or its write-ahead journal cannot be replayed whole
    // (refused once, the journal kept aside; the log line says which and
    // names the newest backup).
    recordsDamaged = 6,
    diskFull = 7,
    // The data folder or the records cannot be written.
    dataReadOnly = 8,
};
