#pragma once

// A Store that starts the real records engine on a scratch data folder and a
// free loopback port, for the tests and renderers that need real records.

#include "store.h"

#include <QHostAddress>
#include <QTcpServer>

inline quint16 freeLoopbackPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

// `applicationDirectory` empty keeps the Store's own default.
inline StoreOptions realEngineStoreOptions(const QString &engine, const QString &dataDirectory,
                                           const QString &applicationDirectory = QString())
{
    StoreOptions options;
    options.environment = QProcessEnvironment::systemEnvironment();
    options.environment.insert(QStringLiteral("TALLOWMERE_PORT"), QString::number(freeLoopbackPort()));
    options.environment.insert(QStringLiteral("TALLOWMERE_DATA_DIR"), dataDirectory);
    options.engineExecutable = engine;
    if (!applicationDirectory.isEmpty())
        options.applicationDirectory = applicationDirectory;
    return options;
}
