// The main program's side of the link for zarn's two-process test: Tessarin's
// own link over a database of two objects, serving until its input closes.
// It links the main program's libraries only.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "main/app/SharedMem.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "platform/ui/UiLoop.h"

int main()
{
    platform::SetUiThread(std::this_thread::get_id());
    C3DDatabase database;
    auto* wheel = new C3DObject;
    wheel->m_Name = "Wheel";
    wheel->m_Position = GLPoint(100.0, 50.0, 0.0, 0.0);
    for (const GLPoint& p :
         {GLPoint(0, 0, 0, 0), GLPoint(10, 0, 0, 0), GLPoint(10, 10, 0, 0), GLPoint(0, 10, 0, 0)})
        wheel->m_Outline.Add(p);
    for (const GLPoint& p : {GLPoint(2, 2, 0, 0), GLPoint(4, 2, 0, 0), GLPoint(3, 4, 0, 0)})
        wheel->m_Contours.GetPolyline(0)->Add(p);
    database.AddObject(wheel);
    auto* pinion = new C3DObject;
    pinion->m_Name = "Ritzel \u00e4";
    pinion->m_Outline.Add(GLPoint(1, 1, 0, 0));
    pinion->m_Outline.Add(GLPoint(2, 1, 0, 0));
    database.AddObject(pinion);

    CSharedMem link(database);
    if (!link.IsLinked()) return 1;
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        platform::Manual().RunPending();
        pollfd in{0, POLLIN, 0};
        if (poll(&in, 1, 5) > 0) {
            char c;
            if (read(0, &c, 1) <= 0) break;
        }
    }
    platform::Manual().RunPending();
    return 0;
}
