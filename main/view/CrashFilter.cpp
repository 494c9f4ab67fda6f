/*
 * Holds the step number that the fatal-signal handler reads back.
 */
#include "main/view/CrashFilter.h"

volatile std::sig_atomic_t g_TraceCode = 0;
