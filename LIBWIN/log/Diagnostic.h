// The diagnostic build switch: OC_DIAGNOSTIC=1 builds the program that writes
// the extra log lines; the release build compiles them away.
#pragma once

#include "LIBWIN/log/LogFile.h"

#ifndef OC_DIAGNOSTIC
#define OC_DIAGNOSTIC 0
#endif

#if OC_DIAGNOSTIC
// The "ERROR:" position line that stands before a failure message.
#define OC_REPORT_ERROR() g_Log.ReportError(__FILE__, __LINE__)
// A progress line only the diagnostic build writes.
#define OC_DIAG_PRINT(...) g_Log.Print(__VA_ARGS__)
#else
#define OC_REPORT_ERROR() ((void)0)
#define OC_DIAG_PRINT(...) ((void)0)
#endif

// Logs a failure message, preceded in the diagnostic build by its position line.
#define OC_LOG_ERROR(...)         \
    do {                          \
        OC_REPORT_ERROR();        \
        g_Log.Print(__VA_ARGS__); \
    } while (0)
