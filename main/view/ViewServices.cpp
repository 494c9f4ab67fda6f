/*
 * Keeps the view's callbacks, the abort flag and the stored log lines in function-local statics,
 * which are built on first use and shared by the whole program.
 */
#include "main/view/ViewServices.h"

namespace tessarin {

namespace {
std::vector<CString>& Collected()
{
    static std::vector<CString> lines;
    return lines;
}
}  // namespace

ViewServices& GetViewServices()
{
    static ViewServices services;
    return services;
}

void ViewLog(const CString& line)
{
    auto& s = GetViewServices();
    if (s.log)
        s.log(line);
    else
        Collected().push_back(line);
}

bool View3AxisMode()
{
    auto& s = GetViewServices();
    // Calling an empty std::function throws, so an unset callback is tested first and counts as
    // false.
    return s.is3AxisMode && s.is3AxisMode();
}

bool View4thAxisMode()
{
    auto& s = GetViewServices();
    return s.is4thAxisMode && s.is4thAxisMode();
}

bool& AbortRequested()
{
    static bool abort = false;
    return abort;
}

std::vector<CString> TakeViewLog()
{
    std::vector<CString> out;
    out.swap(Collected());
    return out;
}

}  // namespace tessarin
