/*
 * Drives a real program on a private X server as a user would, and watches what it shows.
 * JourneyScreen brings up the server and openbox, sends pointer and key events through XTest, and
 * reads windows and pixels back. ProgramRun owns the child process, and LayoutReport parses the
 * text file in which the program lists its widgets and their boxes. Journey joins them: it starts
 * the program, polls the report until a widget appears, then clicks or types at that widget's box.
 * Waiting is done by polling through WaitUntil, so steps need no fixed delays.
 */
#include "platform/testing/Journey.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace platform::testing {

namespace {

void Nap()
{
    std::this_thread::sleep_for(milliseconds(20));
}

// A file that cannot be opened reads as an empty string, so a report or log that does not exist
// yet counts as empty.
std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// A variable that is set but empty counts as unset.
std::string EnvOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

// Forks and runs argv with the environment; stdout and stderr into the log
// (or /dev/null).
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& log)
{
    // The inherited environment is merged with the caller's entries by name, and the caller's win.
    // With "HOME=/x" in env, the inherited HOME entry is dropped rather than left in front, where
    // getenv would find it first.
    std::vector<std::string> all;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& mine : env)
            replaced = replaced || mine.substr(0, mine.find('=')) == name;
        if (!replaced) all.push_back(entry);
    }
    all.insert(all.end(), env.begin(), env.end());
    // The pointer arrays are built before fork(), so the child allocates nothing. In a process
    // with threads, another thread could hold the allocator's lock at the moment of the fork.
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : all) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = fork();
    // The parent leaves here with the child's pid, or -1 when fork() failed; what follows runs in
    // the child.
    if (pid != 0) return pid;
    // A journey that dies takes its program and window manager with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int out =
        open(log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        close(out);
    }
    // Standard input is empty, so a child that reads it meets end of file instead of waiting on
    // the test's terminal.
    const int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, STDIN_FILENO);
    // A bare name such as openbox is looked up along PATH; a name with a slash is used as a path.
    execvpe(args[0], args.data(), envp.data());
    // Reached when the exec failed. _exit skips the exit handlers and stdio buffers copied from
    // the parent; 127 is the shell's code for a command not found.
    _exit(127);
}

// Asks for the UTF-8 _NET_WM_NAME first and falls back to the older WM_NAME when that is absent or
// empty. The length of 1024 counts 32-bit units, so up to 4096 bytes of title are read.
std::string WindowTitle(Display* dpy, Window w)
{
    static Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    static Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(dpy, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (!title.empty()) return title;
    }
    char* name = nullptr;
    if (XFetchName(dpy, w, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// A window that goes while it is looked at (a splash, a closed dialog) is
// skipped; Xlib's own handler would end the test.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The viewable windows that carry a title, depth first under w.
void TitledWindows(Display* dpy, Window w, std::vector<std::pair<Window, std::string>>& out)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return;
    for (unsigned int i = 0; i < n; ++i) {
        XWindowAttributes a;
        // A window that is not viewable is passed over together with its subtree, since nothing
        // inside it can be on the screen.
        if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable) continue;
        const std::string title = WindowTitle(dpy, children[i]);
        if (!title.empty()) out.emplace_back(children[i], title);
        TitledWindows(dpy, children[i], out);
    }
    if (children) XFree(children);
}

// Keysyms of the modifier names a combination may carry.
KeySym ModifierSym(const std::string& name)
{
    if (name == "ctrl" || name == "control") return XK_Control_L;
    if (name == "shift") return XK_Shift_L;
    if (name == "alt") return XK_Alt_L;
    if (name == "super") return XK_Super_L;
    return NoSymbol;
}

// Only queues the event; the caller has to XSync before it relies on the server having seen it. A
// keysym that no key carries does nothing.
void PressSym(Display* dpy, KeySym sym, bool down)
{
    const KeyCode code = XKeysymToKeycode(dpy, sym);
    if (code) XTestFakeKeyEvent(dpy, code, down ? True : False, CurrentTime);
}

// Types one keysym, with shift when the key shows it shifted.
void TypeSym(Display* dpy, KeySym sym)
{
    const KeyCode code = XKeysymToKeycode(dpy, sym);
    if (!code) return;
    int per = 0;
    // Entry 0 of the map is the plain keysym and entry 1 the shifted one. For 'A' the key gives
    // 'a' then 'A', so shift is held; for 'a' entry 0 already matches and it is not.
    KeySym* map = XGetKeyboardMapping(dpy, code, 1, &per);
    const bool shifted = map && per > 1 && map[0] != sym && map[1] == sym;
    if (map) XFree(map);
    if (shifted) PressSym(dpy, XK_Shift_L, true);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    if (shifted) PressSym(dpy, XK_Shift_L, false);
    XSync(dpy, False);
}

}  // namespace

// The condition is tested before the clock, so it runs at least once even with a limit of zero,
// and once more after the last nap. The limit is not enforced inside done(), so a slow check can
// overrun it.
bool WaitUntil(const std::function<bool()>& done, milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        Nap();
    }
}

// Compares whole words separated by blanks, so asking for "on" does not match a flag "only".
bool LayoutItem::Has(const std::string& flag) const
{
    std::istringstream s(flags);
    std::string f;
    while (s >> f)
        if (f == flag) return true;
    return false;
}

// Splits each line at its tabs. The fourth field holds the box as four numbers, so "10 20 300 40"
// becomes x 10, y 20, width 300, height 40; a fifth field with flags may be absent. A missing file
// gives a report without items.
LayoutReport LayoutReport::Read(const std::string& path)
{
    LayoutReport r;
    r.m_text = ReadFile(path);
    std::istringstream in(r.m_text);
    std::string line, top;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        size_t from = 0;
        for (;;) {
            const size_t tab = line.find('\t', from);
            f.push_back(line.substr(from, tab == std::string::npos ? tab : tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        // Lines with fewer than four fields, such as a blank or cut-off one, are dropped.
        if (f.size() < 4) continue;
        // Set before the item is built, so a "top" line carries its own title as top, and the
        // lines after it inherit that title until the next "top" line. The order of lines in the
        // report therefore matters.
        if (f[0] == "top") top = f[2];
        LayoutItem item{f[0], f[1], f[2], {}, f.size() > 4 ? f[4] : "", top};
        std::istringstream box(f[3]);
        box >> item.box.x >> item.box.y >> item.box.width >> item.box.height;
        r.m_items.push_back(std::move(item));
    }
    return r;
}

// Returns the first match in report order; an empty label matches any. Items with an empty box are
// passed over, as there is nowhere to click. The pointer refers into this report and must not
// outlive it, which is why Journey::WaitFor copies the item.
const LayoutItem* LayoutReport::Find(const std::string& kind, const std::string& label) const
{
    for (const LayoutItem& i : m_items)
        if (i.kind == kind && (label.empty() || i.label == label) && !i.box.Empty()) return &i;
    return nullptr;
}

// Like Find, but limited to items whose top-level title contains the given text; an empty text
// admits all of them.
const LayoutItem* LayoutReport::FindIn(const std::string& top, const std::string& kind,
                                       const std::string& label) const
{
    for (const LayoutItem& i : m_items)
        if (i.top.find(top) != std::string::npos && i.kind == kind &&
            (label.empty() || i.label == label) && !i.box.Empty())
            return &i;
    return nullptr;
}

// Looks under the same top-level title as the other item, compared exactly. The search starts from
// the beginning of the report, so it can return that same item when kind and label fit.
const LayoutItem* LayoutReport::Beside(const LayoutItem& other, const std::string& kind,
                                       const std::string& label) const
{
    for (const LayoutItem& i : m_items)
        if (i.top == other.top && i.kind == kind && (label.empty() || i.label == label) &&
            !i.box.Empty())
            return &i;
    return nullptr;
}

// Matches the name instead of the label. Unlike the label in Find, an empty name is not a
// wildcard: it matches items whose name is empty.
const LayoutItem* LayoutReport::Named(const std::string& kind, const std::string& name) const
{
    for (const LayoutItem& i : m_items)
        if (i.kind == kind && i.name == name && !i.box.Empty()) return &i;
    return nullptr;
}

// rfind with position 0 can match only at the start, which makes this a prefix test; an empty
// prefix takes every item of the kind. Items with empty boxes are included, unlike in the Find
// family.
std::vector<const LayoutItem*> LayoutReport::All(const std::string& kind,
                                                 const std::string& prefix) const
{
    std::vector<const LayoutItem*> out;
    for (const LayoutItem& i : m_items)
        if (i.kind == kind && i.label.rfind(prefix, 0) == 0) out.push_back(&i);
    return out;
}

// Brings up the server, the connection, XTest and the window manager in that order. A step that
// fails leaves its reason in m_why and returns with m_started unset, so callers check Started()
// first.
JourneyScreen::JourneyScreen(int width, int height) : m_width(width), m_height(height)
{
    // Now and then a server reports a display it then fails to serve: another
    // one is started.
    for (int attempt = 0; attempt < 4 && !m_dpy; ++attempt) {
        // The failed server is ended before the next one is made; assigning alone would build the
        // new one while the old still ran.
        m_server.reset();
        m_server = std::make_unique<OwnScreen>(width, height);
        if (m_server->Started()) m_dpy = XOpenDisplay(m_server->Display().c_str());
    }
    // The handler applies to the whole process, not just to this connection.
    XSetErrorHandler(&IgnoreXError);
    if (!m_dpy) {
        m_why =
            m_server->Started() ? "no connection to " + m_server->Display() : "Xvfb did not start";
        return;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_dpy, &event, &error, &major, &minor)) {
        m_why = "the X server has no XTest";
        return;
    }
    // openbox's own settings are the system's: the sandbox has none.
    m_wm = Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + m_server->Display()}, "");
    // A window manager announces itself by owning the selection WM_S0 of screen 0. Waiting for an
    // owner keeps programs from mapping windows before openbox can frame them.
    const Atom wmSelection = XInternAtom(m_dpy, "WM_S0", False);
    if (m_wm <= 0 ||
        !WaitUntil([&] { return XGetSelectionOwner(m_dpy, wmSelection) != 0; }, seconds(20))) {
        m_why = "openbox did not take the screen (Debian package openbox)";
        return;
    }
    m_started = true;
}

// The window manager is ended and reaped, then the connection is closed. m_server is destroyed
// after this body, so the server outlives both.
JourneyScreen::~JourneyScreen()
{
    if (m_wm > 0) {
        kill(m_wm, SIGTERM);
        waitpid(m_wm, nullptr, 0);
    }
    if (m_dpy) XCloseDisplay(m_dpy);
}

void JourneyScreen::MoveTo(int x, int y)
{
    if (!m_dpy) return;
    // Screen -1 means the screen the pointer is on.
    XTestFakeMotionEvent(m_dpy, -1, x, y, CurrentTime);
    XSync(m_dpy, False);
}

void JourneyScreen::Click(int x, int y, int button)
{
    if (!m_dpy) return;
    // The pointer arrives first, so the program sees it enter and hover.
    MoveTo(x - 1, y);
    MoveTo(x, y);
    XTestFakeButtonEvent(m_dpy, static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(m_dpy, static_cast<unsigned>(button), False, CurrentTime);
    XSync(m_dpy, False);
}

// The modifier goes down and is synced before the click and comes up after it, so the program sees
// it held for the whole press and release.
void JourneyScreen::ClickWith(const std::string& modifier, int x, int y)
{
    if (!m_dpy) return;
    const KeySym sym = ModifierSym(modifier);
    PressSym(m_dpy, sym, true);
    XSync(m_dpy, False);
    Click(x, y);
    PressSym(m_dpy, sym, false);
    XSync(m_dpy, False);
}

// No nap separates the two clicks, which keeps them well inside a toolkit's double-click time.
void JourneyScreen::DoubleClick(int x, int y)
{
    if (!m_dpy) return;
    MoveTo(x, y);
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(m_dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_dpy, 1, False, CurrentTime);
    }
    XSync(m_dpy, False);
}

// The pointer travels in twelve steps with a nap after each, so the program receives a series of
// motion events rather than one jump. Syncing after the press puts the button down before the
// first move.
void JourneyScreen::Drag(int x0, int y0, int x1, int y1)
{
    if (!m_dpy) return;
    MoveTo(x0, y0);
    XTestFakeButtonEvent(m_dpy, 1, True, CurrentTime);
    XSync(m_dpy, False);
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the rounding from adding up: from 100 to 150, step 1
        // gives 104 and step 12 lands on exactly 150.
        MoveTo(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        Nap();
    }
    XTestFakeButtonEvent(m_dpy, 1, False, CurrentTime);
    XSync(m_dpy, False);
}

// Modifiers are split off at each '+', pressed in order and released in reverse. "ctrl+a" holds
// ctrl around 'a'. Shift is not added as TypeSym does it, so a combination that needs it must name
// it.
void JourneyScreen::Key(const std::string& combo)
{
    if (!m_dpy) return;
    std::vector<KeySym> mods;
    std::string rest = combo;
    // A '+' at the front ends the loop, so it can be the key itself: "ctrl++" gives ctrl and then
    // "+".
    for (size_t plus; (plus = rest.find('+')) != std::string::npos && plus > 0;) {
        mods.push_back(ModifierSym(rest.substr(0, plus)));
        rest = rest.substr(plus + 1);
    }
    KeySym sym = XStringToKeysym(rest.c_str());
    // XStringToKeysym knows names such as "plus" but not the sign itself. Latin-1 keysyms equal
    // their character codes, so a single character can stand in directly.
    if (sym == NoSymbol && rest.size() == 1) sym = static_cast<unsigned char>(rest[0]);
    for (KeySym m : mods) PressSym(m_dpy, m, true);
    const KeyCode code = XKeysymToKeycode(m_dpy, sym);
    if (code) {
        XTestFakeKeyEvent(m_dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(m_dpy, code, False, CurrentTime);
    }
    for (auto m = mods.rbegin(); m != mods.rend(); ++m) PressSym(m_dpy, *m, false);
    XSync(m_dpy, False);
}

void JourneyScreen::Type(const std::string& text)
{
    if (!m_dpy) return;
    for (char c : text) {
        // Printable Latin-1 characters are their own keysyms; newline and tab are control codes
        // and need the keysyms of their keys. Text is taken byte by byte, so it should stay within
        // single-byte characters.
        KeySym sym = static_cast<unsigned char>(c);
        if (c == '\n') sym = XK_Return;
        if (c == '\t') sym = XK_Tab;
        TypeSym(m_dpy, sym);
    }
}

// Copies a rectangle of the root window into three-channel pixels. An empty box or a refused
// request returns an image without pixels; a box reaching off the screen is refused by the server,
// and IgnoreXError lets the test go on.
platform::Image JourneyScreen::Grab(const ScreenBox& b) const
{
    platform::Image img;
    if (!m_dpy || b.Empty()) return img;
    XImage* x = XGetImage(m_dpy, DefaultRootWindow(m_dpy), b.x, b.y, static_cast<unsigned>(b.width),
                          static_cast<unsigned>(b.height), AllPlanes, ZPixmap);
    if (!x) return img;
    img.width = b.width;
    img.height = b.height;
    img.channels = img.fileChannels = 3;
    img.pixels.resize(static_cast<size_t>(b.width) * b.height * 3);
    BYTE* p = img.pixels.data();
    for (int y = 0; y < b.height; ++y)
        for (int px = 0; px < b.width; ++px) {
            // Red is taken from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, so
            // 0xFF8040 becomes 255, 128, 64. This relies on the server's usual 24-bit layout.
            const unsigned long v = XGetPixel(x, px, y);
            *p++ = static_cast<BYTE>((v >> 16) & 0xFF);
            *p++ = static_cast<BYTE>((v >> 8) & 0xFF);
            *p++ = static_cast<BYTE>(v & 0xFF);
        }
    XDestroyImage(x);
    return img;
}

bool JourneyScreen::SaveShot(const std::string& path) const
{
    return platform::SaveImage(CString(path), Grab());
}

// Finds the first viewable window whose title contains the text and returns its box in screen
// coordinates, without the frame.
std::optional<ScreenBox> JourneyScreen::Window(const std::string& title) const
{
    if (!m_dpy) return std::nullopt;
    std::vector<std::pair<::Window, std::string>> all;
    TitledWindows(m_dpy, DefaultRootWindow(m_dpy), all);
    for (const auto& [w, t] : all) {
        if (t.find(title) == std::string::npos) continue;
        XWindowAttributes a;
        if (!XGetWindowAttributes(m_dpy, w, &a)) continue;
        // The window manager puts a window inside a frame, so its own x and y are relative to that
        // frame. Translating its corner (0, 0) to the root gives the place on the screen.
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(m_dpy, w, DefaultRootWindow(m_dpy), 0, 0, &x, &y, &child);
        return ScreenBox{x, y, a.width, a.height};
    }
    return std::nullopt;
}

// Widens the box from Window() by the borders the window manager publishes. A client at 100,130 of
// 400 by 300 with extents 1, 1, 20, 5 becomes 99,110 of 402 by 325. Without that property the
// plain box is returned.
std::optional<ScreenBox> JourneyScreen::FramedWindow(const std::string& title) const
{
    std::optional<ScreenBox> box = Window(title);
    if (!box) return box;
    std::vector<std::pair<::Window, std::string>> all;
    TitledWindows(m_dpy, DefaultRootWindow(m_dpy), all);
    static Atom extents = XInternAtom(m_dpy, "_NET_FRAME_EXTENTS", False);
    for (const auto& [w, t] : all) {
        if (t.find(title) == std::string::npos) continue;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_dpy, w, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                               &after, &data) == Success &&
            data && count == 4) {
            // Xlib hands 32-bit property items over as an array of long, even where long has 64
            // bits, so the cast must not be to a 32-bit type.
            const long* e = reinterpret_cast<const long*>(data);  // left, right, top, bottom
            box = ScreenBox{box->x - static_cast<int>(e[0]), box->y - static_cast<int>(e[2]),
                            box->width + static_cast<int>(e[0] + e[1]),
                            box->height + static_cast<int>(e[2] + e[3])};
        }
        if (data) XFree(data);
        break;
    }
    return box;
}

// The property lists four numbers for each desktop; the first four are read, which are those of
// the first desktop. Without a usable property the whole screen counts as work area.
ScreenBox JourneyScreen::WorkArea() const
{
    ScreenBox area{0, 0, m_width, m_height};
    if (!m_dpy) return area;
    static Atom workArea = XInternAtom(m_dpy, "_NET_WORKAREA", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_dpy, DefaultRootWindow(m_dpy), workArea, 0, 4, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data && count == 4) {
        const long* a = reinterpret_cast<const long*>(data);
        area = ScreenBox{static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]),
                         static_cast<int>(a[3])};
    }
    if (data) XFree(data);
    return area;
}

std::vector<std::string> JourneyScreen::Titles() const
{
    std::vector<std::string> out;
    if (!m_dpy) return out;
    std::vector<std::pair<::Window, std::string>> all;
    TitledWindows(m_dpy, DefaultRootWindow(m_dpy), all);
    for (auto& [w, t] : all) out.push_back(t);
    return out;
}

int ChangedPixels(const platform::Image& a, const platform::Image& b)
{
    // -1 tells images that cannot be compared from 0, which means no visible change.
    if (a.width != b.width || a.height != b.height || a.channels != b.channels) return -1;
    int n = 0;
    // The additions bind tighter than the comparison, so each pixel adds 1 when its three channel
    // differences sum to more than 60. Differences of 20, 20 and 20 do not count; 20, 20 and 21
    // do.
    for (size_t i = 0; i + 2 < a.pixels.size() && i + 2 < b.pixels.size(); i += a.channels)
        n += std::abs(a.pixels[i] - b.pixels[i]) + std::abs(a.pixels[i + 1] - b.pixels[i + 1]) +
                 std::abs(a.pixels[i + 2] - b.pixels[i + 2]) >
             60;
    return n;
}

ProgramRun::ProgramRun(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, const std::string& log)
    : m_log(log)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    m_pid = Spawn(argv, env, log);
}

// Asks with SIGTERM and allows ten seconds before SIGKILL, which cannot be ignored. The last
// waitpid reaps the child, so none is left as a zombie.
ProgramRun::~ProgramRun()
{
    if (!Running()) return;
    kill(m_pid, SIGTERM);
    if (!WaitExit(seconds(10))) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

// Polls without blocking, and reaps the child when it has ended. A pid can be reaped once, so the
// result is kept in m_exit and later calls answer from there. An end by signal is recorded as -1.
bool ProgramRun::Running()
{
    if (m_pid <= 0 || m_exit) return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }
    return true;
}

std::optional<int> ProgramRun::WaitExit(milliseconds limit)
{
    // Running() fills m_exit as a side effect. The result stays empty when the program outlives
    // the limit or was never started.
    WaitUntil([this] { return !Running(); }, limit);
    return m_exit;
}

std::string ProgramRun::LogTail(size_t bytes) const
{
    const std::string text = ReadFile(m_log);
    // With npos as the count the size is never larger, so the whole log comes back; Journey::Log
    // relies on this.
    return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}

Journey::Journey(std::string name, int width, int height)
    : m_name(std::move(name)), m_screen(width, height)
{
    // The name becomes part of log and picture file names, where a slash would point into another
    // folder.
    for (char& c : m_name)
        if (c == '/' || c == ' ') c = '_';
    m_reportPath = Home() + "/layout.txt";
    std::filesystem::create_directories(Home() + "/config");
    std::filesystem::create_directories(Home() + "/data");
    std::filesystem::create_directories(OutFolder());
}

Journey::~Journey()
{
    // Ends the program while the screen is still up, so it can close its windows in the normal
    // way.
    m_program.reset();
}

std::string Journey::OutFolder() const
{
    return EnvOr("TESSARIN_JOURNEY_OUT", Home() + "/out");
}

// Succeeds once the report holds a top-level item whose label contains the title. It can be called
// again in one journey: each run gets its own numbered log, while the home folder with its
// settings carries over.
bool Journey::Start(const std::string& program, const std::string& title,
                    const std::vector<std::string>& args, seconds limit)
{
    if (!m_screen.Started()) return false;
    const std::string path = EnvOr("TESSARIN_BIN_DIR", ".") + "/" + program;
    const std::string log = OutFolder() + "/" + m_name + "." + std::to_string(++m_runs) + ".log";
    std::filesystem::remove(log);
    std::filesystem::remove(m_reportPath);
    // The earlier program is ended before the next one starts, so the two never share the home
    // folder or the screen.
    m_program.reset();
    // Settings and data go to the journey's own home. GDK is held to X11 so the windows open on an
    // X server, and SDL's dummy driver plays without a sound device.
    m_program = std::make_unique<ProgramRun>(
        path, args,
        std::vector<std::string>{"HOME=" + Home(), "XDG_CONFIG_HOME=" + Home() + "/config",
                                 "XDG_DATA_HOME=" + Home() + "/data", "XDG_RUNTIME_DIR=" + Home(),
                                 "GDK_BACKEND=x11", "NO_AT_BRIDGE=1", "SDL_AUDIODRIVER=dummy",
                                 kNoSessionBus, "TESSARIN_LAYOUT_REPORT=" + m_reportPath},
        log);
    if (!m_program->Started()) return false;
    return WaitForReport(
        [&](const LayoutReport& r) {
            for (const LayoutItem* top : r.All("top"))
                if (top->label.find(title) != std::string::npos) return true;
            return false;
        },
        limit);
}

std::optional<int> Journey::WaitExit(milliseconds limit)
{
    if (!m_program) return std::nullopt;
    return m_program->WaitExit(limit);
}

std::string Journey::Log() const
{
    return m_program ? m_program->LogTail(std::string::npos) : std::string();
}

// An ended program stops the wait early, and the last report is then tested once more: a program
// that wrote the expected state just before it closed still counts as a success.
bool Journey::WaitForReport(const std::function<bool(const LayoutReport&)>& done,
                            milliseconds limit)
{
    return WaitUntil(
               [&] {
                   // A program that ended reports nothing more.
                   if (m_program && !m_program->Running()) return true;
                   return done(Report());
               },
               limit) &&
           (!m_program || m_program->Running() || done(Report()));
}

// A kind ending in '#' searches by name instead of label: "entry#" with "width" looks for the kind
// "entry" named "width". The kind must not be empty, as its last character is read. The item is
// returned as a copy, since each poll reads a new report that is gone afterwards.
std::optional<LayoutItem> Journey::WaitFor(const std::string& kind, const std::string& label,
                                           milliseconds limit)
{
    std::optional<LayoutItem> found;
    WaitForReport(
        [&](const LayoutReport& r) {
            const LayoutItem* i = kind.back() == '#'
                                      ? r.Named(kind.substr(0, kind.size() - 1), label)
                                      : r.Find(kind, label);
            if (i) found = *i;
            return found.has_value();
        },
        limit);
    return found;
}

bool Journey::ClickOn(const std::string& kind, const std::string& label, milliseconds limit)
{
    std::optional<LayoutItem> item = WaitFor(kind, label, limit);
    if (!item) return false;
    m_screen.Click(item->box);
    return true;
}

bool Journey::TypeInto(const std::string& kind, const std::string& label, const std::string& text,
                       milliseconds limit)
{
    std::optional<LayoutItem> item = WaitFor(kind, label, limit);
    if (!item) return false;
    m_screen.Click(item->box);
    // The click gives the field the focus, and selecting its content makes the typed text replace
    // it rather than add to it.
    m_screen.Key("ctrl+a");
    m_screen.Type(text);
    return true;
}

bool Journey::WaitForWindow(const std::string& title, milliseconds limit)
{
    return WaitUntil([&] { return m_screen.Window(title).has_value(); }, limit);
}

bool Journey::WaitWindowGone(const std::string& title, milliseconds limit)
{
    return WaitUntil([&] { return !m_screen.Window(title).has_value(); }, limit);
}

// Whole titles are compared here, unlike in Window(), so another window that merely contains the
// words does not pass for the dialog.
bool Journey::ShownExactly(const std::string& title) const
{
    for (const std::string& t : m_screen.Titles())
        if (t == title) return true;
    return false;
}

// Waits up to 20 seconds for the dialog, replaces the name in it and confirms. Success means the
// dialog has gone, not that the program has read or written the file; WaitForFile can check a
// save.
bool Journey::ChooseFile(const std::string& title, const std::string& path)
{
    if (!WaitUntil([&] { return ShownExactly(title); }, seconds(20))) return false;
    m_screen.Key("ctrl+a");
    m_screen.Type(path);
    // The first Return may only take the chooser's completion of the name.
    for (int i = 0; i < 3 && ShownExactly(title); ++i) {
        m_screen.Key("Return");
        WaitUntil([&] { return !ShownExactly(title); }, seconds(3));
    }
    return !ShownExactly(title);
}

bool Journey::WaitForFile(const std::string& path, milliseconds limit)
{
    return WaitUntil(
        [&] {
            // The error_code overloads report a missing file as a plain false instead of throwing.
            // An empty file does not count yet, since a program may have created it before writing
            // to it.
            std::error_code ec;
            return std::filesystem::is_regular_file(path, ec) &&
                   std::filesystem::file_size(path, ec) > 0;
        },
        limit);
}

// Returns the picture's path, or an empty string when it could not be saved. The same suffix
// within a journey gives the same path.
std::string Journey::Shot(const std::string& suffix)
{
    const std::string path = OutFolder() + "/" + m_name + suffix + ".png";
    if (!m_screen.SaveShot(path)) return "";
    return path;
}

// Collects the window titles and the end of the log for a failure message, so a failed step shows
// what was on the screen.
std::string Journey::State() const
{
    std::string s = "windows shown:";
    for (const std::string& t : m_screen.Titles()) s += " [" + t + "]";
    s += "\nprogram output (end):\n" + (m_program ? m_program->LogTail() : std::string());
    return s;
}

}  // namespace platform::testing
