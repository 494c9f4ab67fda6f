#pragma once
// A warning or critical line that GTK (or GLib under it) prints during a
// window test is a test failure: it means a widget was given a size or a
// state it cannot take.
#include <glib.h>
#include <gtest/gtest.h>

namespace platform::testing {

inline GLogWriterOutput FailOnToolkitWarning(GLogLevelFlags level, const GLogField* fields,
                                             gsize count, gpointer data)
{
    if (level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR)) {
        const char* domain = "";
        const char* message = "";
        for (gsize i = 0; i < count; ++i) {
            if (g_strcmp0(fields[i].key, "GLIB_DOMAIN") == 0)
                domain = static_cast<const char*>(fields[i].value);
            if (g_strcmp0(fields[i].key, "MESSAGE") == 0)
                message = static_cast<const char*>(fields[i].value);
        }
        ADD_FAILURE() << "toolkit warning " << (domain ? domain : "") << ": " << message;
    }
    return g_log_writer_default(level, fields, count, data);
}

// Once per process, before the toolkit starts.
inline void FailOnToolkitWarnings()
{
    static bool once = [] {
        g_log_set_writer_func(FailOnToolkitWarning, nullptr, nullptr);
        return true;
    }();
    (void)once;
}

}  // namespace platform::testing
