#pragma once
// Journey tests drive a real, built program the way a user does: on a private
// X server of a given size with a window manager, only through synthetic input
// at screen positions (XTest), and check what ends up on disk and on screen.
// Where a control is comes from the program's layout report
// (TESSARIN_LAYOUT_REPORT, see platform/ui/WxLayoutReport.h); the input
// itself is always the pointer and the keyboard. Every wait is for a state (a
// window mapped, a report line, a file, changed pixels) with a time limit.
//
// No X headers here: their macros (None, Bool, Status) clash with the suite's.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/ImageIO.h"
#include "platform/testing/OwnScreen.h"
#include "platform/testing/TempDir.h"

struct _XDisplay;

namespace platform::testing {

using std::chrono::milliseconds;
using std::chrono::seconds;

struct ScreenBox {
    int x = 0, y = 0, width = 0, height = 0;
    int CenterX() const { return x + width / 2; }
    int CenterY() const { return y + height / 2; }
    bool Empty() const { return width <= 0 || height <= 0; }
    bool Contains(const ScreenBox& b) const
    {
        return b.x >= x && b.y >= y && b.x + b.width <= x + width && b.y + b.height <= y + height;
    }
};

// Polls the condition every 20 ms until it holds or the time is up.
bool WaitUntil(const std::function<bool()>& done, milliseconds limit);

// One line of a program's layout report.
struct LayoutItem {
    std::string kind, name, label;
    ScreenBox box;
    std::string flags;
    // The title of the top-level window it is in.
    std::string top;
    bool Has(const std::string& flag) const;
};

class LayoutReport {
public:
    // An empty report when the file is missing.
    static LayoutReport Read(const std::string& path);
    // The first item of the kind whose label is the text ("" matches any).
    const LayoutItem* Find(const std::string& kind, const std::string& label) const;
    // The first item of the kind whose name is the text.
    const LayoutItem* Named(const std::string& kind, const std::string& name) const;
    // The same within the top-level window whose title contains the text.
    const LayoutItem* FindIn(const std::string& top, const std::string& kind,
                             const std::string& label) const;
    // The same within the top-level window that holds the other item.
    const LayoutItem* Beside(const LayoutItem& other, const std::string& kind,
                             const std::string& label) const;
    // Every item of the kind whose label starts with the text.
    std::vector<const LayoutItem*> All(const std::string& kind,
                                       const std::string& prefix = "") const;
    const std::vector<LayoutItem>& Items() const { return m_items; }
    const std::string& Text() const { return m_text; }

private:
    std::vector<LayoutItem> m_items;
    std::string m_text;
};

// A private X server (Xvfb) with openbox managing it, and the synthetic
// pointer and keyboard on it. DISPLAY points at it from the start.
class JourneyScreen {
public:
    JourneyScreen(int width = 1366, int height = 768);
    ~JourneyScreen();
    JourneyScreen(const JourneyScreen&) = delete;
    JourneyScreen& operator=(const JourneyScreen&) = delete;

    // The server is up and the window manager manages it; else Why() says what failed.
    bool Started() const { return m_started; }
    const std::string& Why() const { return m_why; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    void MoveTo(int x, int y);
    void Click(int x, int y, int button = 1);
    // A click with a modifier held ("shift", "ctrl", "alt").
    void ClickWith(const std::string& modifier, int x, int y);
    void DoubleClick(int x, int y);
    // Button 1 held from one point to the other, in steps the program sees.
    void Drag(int x0, int y0, int x1, int y1);
    void Click(const ScreenBox& b) { Click(b.CenterX(), b.CenterY()); }
    // A key with modifiers: "Return", "Escape", "ctrl+s", "alt+F4", "shift+Tab".
    void Key(const std::string& combo);
    // Typed text, each character with the shift it needs.
    void Type(const std::string& text);

    // What the server shows (RGB rows).
    platform::Image Grab(const ScreenBox& b) const;
    platform::Image Grab() const { return Grab({0, 0, m_width, m_height}); }
    bool SaveShot(const std::string& path) const;

    // The shown top-level window whose title contains the text: its client
    // area on the screen (without the window manager's frame).
    std::optional<ScreenBox> Window(const std::string& title) const;
    // The same with the window manager's frame around it.
    std::optional<ScreenBox> FramedWindow(const std::string& title) const;
    // The screen less what the window manager keeps for itself (_NET_WORKAREA).
    ScreenBox WorkArea() const;
    // Every shown top-level title, for messages.
    std::vector<std::string> Titles() const;

private:
    std::unique_ptr<OwnScreen> m_server;
    _XDisplay* m_dpy = nullptr;
    pid_t m_wm = -1;
    bool m_started = false;
    std::string m_why;
    int m_width, m_height;
};

// Pixels that differ clearly between two pictures of one size.
int ChangedPixels(const platform::Image& a, const platform::Image& b);

// The sandbox has no session bus: without an address, a library that asks for
// one forks a bus launcher, and under the address sanitizer that child can hang
// on the allocator's lock and outlive the journey. No address ever connects.
inline constexpr const char* kNoSessionBus = "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent";

// A built program started as a child with its output in a log; ended when it goes.
class ProgramRun {
public:
    // env entries ("NAME=value") are added to, or replace, this process's.
    ProgramRun(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env, const std::string& log);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool Started() const { return m_pid > 0; }
    bool Running();
    // The exit code once it ended within the time (-1 after a signal), else nothing.
    std::optional<int> WaitExit(milliseconds limit);
    // The end of its output, for messages.
    std::string LogTail(size_t bytes = 3000) const;

private:
    pid_t m_pid = -1;
    std::optional<int> m_exit;
    std::string m_log;
};

// One journey: a sandbox home (config, data, runtime folders), the screen,
// the program and its layout report, and the shot at the end.
class Journey {
public:
    // name: the test's, for the log and the shot; the screen's size.
    explicit Journey(std::string name, int width = 1366, int height = 768);
    ~Journey();

    JourneyScreen& Screen() { return m_screen; }
    const std::string& Home() const { return m_home.path(); }
    // The data folder a fresh install uses (~/TessarinData).
    std::string DataFolder() const { return Home() + "/TessarinData"; }
    // Where the test's shots and program logs go (TESSARIN_JOURNEY_OUT).
    std::string OutFolder() const;

    // Starts a program of the build (TESSARIN_BIN_DIR) and waits until its
    // window with that title is shown and its report lists it.
    bool Start(const std::string& program, const std::string& title,
               const std::vector<std::string>& args = {}, seconds limit = seconds(60));
    ProgramRun* Program() { return m_program.get(); }
    // The program's exit code once it ended within the time.
    std::optional<int> WaitExit(milliseconds limit);
    // What the last program started wrote to its output so far.
    std::string Log() const;

    LayoutReport Report() const { return LayoutReport::Read(m_reportPath); }
    // Waits until the report lists the item; the item, or nothing on time-out.
    // A kind ending in '#' ("window#") looks the item up by its name instead.
    std::optional<LayoutItem> WaitFor(const std::string& kind, const std::string& label,
                                      milliseconds limit = seconds(20));
    // Waits for the report to satisfy the test.
    bool WaitForReport(const std::function<bool(const LayoutReport&)>& done,
                       milliseconds limit = seconds(20));
    // Waits for the item and clicks its middle; false when it never came.
    bool ClickOn(const std::string& kind, const std::string& label,
                 milliseconds limit = seconds(20));
    // Clicks a field's middle, selects its text and types over it.
    bool TypeInto(const std::string& kind, const std::string& label, const std::string& text,
                  milliseconds limit = seconds(20));
    bool WaitForWindow(const std::string& title, milliseconds limit = seconds(20));
    bool WaitWindowGone(const std::string& title, milliseconds limit = seconds(20));
    static bool WaitForFile(const std::string& path, milliseconds limit = seconds(20));
    // A top-level window of exactly that title ("Open" is also in "Openbox").
    bool ShownExactly(const std::string& title) const;
    // Waits for the file chooser of that title, types the path over its name
    // and takes it; false when the chooser never came or stays.
    bool ChooseFile(const std::string& title, const std::string& path);

    // Saves the screen as <out>/<name><suffix>.png; returns the path.
    std::string Shot(const std::string& suffix = "");
    // What a failure message wants: the titles shown, the report and the log's end.
    std::string State() const;

private:
    std::string m_name;
    TempDir m_home;
    JourneyScreen m_screen;
    std::string m_reportPath;
    std::unique_ptr<ProgramRun> m_program;
    int m_runs = 0;
};

}  // namespace platform::testing
