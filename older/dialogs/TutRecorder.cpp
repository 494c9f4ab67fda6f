/*
 * Counts live recorder objects: the constructor adds one and the destructor removes one.
 */
#include "older/dialogs/TutRecorder.h"

namespace {
int g_liveRecorders = 0;
}  // namespace

CTutRecorder::CTutRecorder()
{
    ++g_liveRecorders;
}

CTutRecorder::~CTutRecorder()
{
    --g_liveRecorders;
}

int CTutRecorder::LiveCount()
{
    return g_liveRecorders;
}
