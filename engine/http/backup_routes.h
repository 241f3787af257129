#pragma once

// "backup" and "test-restore": local copies of the records in backups/.

#include "http/request.h"

Reply backupRoute(const Request &request, EngineContext &context);
Reply testRestoreRoute(const Request &request, EngineContext &context);
