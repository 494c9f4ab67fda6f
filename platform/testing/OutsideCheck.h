#pragma once
// Outside programs that read what the tests write: each is run with an
// argument vector (never a shell) and its report parsed. A missing checker is
// a failure, never a skip.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace platform::testing {

// Runs a program and returns its exit code (-1 when it could not be started)
// and what it printed on stdout and stderr.
inline int RunCapture(const std::vector<std::string>& args, std::string& output)
{
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return -1;
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) output.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One line of admesh's report, "Label : original final": the final number (or
// the only one); -1 when the line is missing.
inline int AdmeshFinal(const std::string& report, const std::string& label)
{
    const size_t at = report.find(label);
    if (at == std::string::npos) return -1;
    const size_t colon = report.find(':', at);
    const size_t end = report.find('\n', at);
    if (colon == std::string::npos || colon > end) return -1;
    std::istringstream numbers(report.substr(colon + 1, end - colon - 1));
    int value = -1, next;
    while (numbers >> next) value = next;
    return value;
}

// What ezdxf makes of a DXF file: its layers, one line per entity ("LINE
// layer", "POLYLINE layer vertices", "CIRCLE layer radius") and the audit's
// error count. ok is false when Python or ezdxf could not read the file.
struct DxfAudit {
    bool ok = false;
    int errors = -1;
    std::vector<std::string> layers;
    std::vector<std::string> entities;
    std::string report;
};

inline DxfAudit AuditDxf(const std::string& path)
{
    // Debian's ezdxf belongs to the system's Python.
    static const char* const kScript =
        "import sys, ezdxf\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        // ezdxf adds its own "Defpoints" layer to every drawing it loads.
        "for l in doc.layers:\n"
        "    if l.dxf.name != 'Defpoints': print('layer', l.dxf.name)\n"
        "for e in doc.modelspace():\n"
        "    t = e.dxftype()\n"
        "    if t == 'POLYLINE': print('entity', t, e.dxf.layer, len(e.vertices))\n"
        "    elif t == 'CIRCLE': print('entity', t, e.dxf.layer, repr(e.dxf.radius))\n"
        "    else: print('entity', t, e.dxf.layer)\n"
        "a = doc.audit()\n"
        "for err in a.errors: print('error', err.message)\n"
        "print('errors', len(a.errors))\n";
    DxfAudit result;
    const std::string python =
        access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    if (RunCapture({python, "-c", kScript, path}, result.report) != 0) return result;
    std::istringstream lines(result.report);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("layer ", 0) == 0) result.layers.push_back(line.substr(6));
        if (line.rfind("entity ", 0) == 0) result.entities.push_back(line.substr(7));
        if (line.rfind("errors ", 0) == 0) {
            result.errors = std::stoi(line.substr(7));
            result.ok = true;
        }
    }
    return result;
}

// rsvg-convert's rendering of an SVG file as a PNG image of the given width
// in pixels; false (with its report) when it refused the file.
inline bool RenderSvgToPng(const std::string& svg, const std::string& png, int width,
                           std::string& report)
{
    return RunCapture({"rsvg-convert", "-f", "png", "-w", std::to_string(width), "-o", png, svg},
                      report) == 0;
}

// djpeg's decoding of a JPEG file to a PNM image beside it; false, with its
// report, when it refused the file or warned about it.
inline bool DecodeJpeg(const std::string& jpeg, const std::string& pnm, std::string& report)
{
    return RunCapture({"djpeg", "-pnm", "-outfile", pnm, jpeg}, report) == 0 && report.empty();
}

// The box Ghostscript's bbox device finds round what an EPS file paints, in
// points ("%%HiResBoundingBox"); ok is false when gs failed or found nothing.
struct EpsBox {
    bool ok = false;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    std::string report;
};

inline EpsBox GhostscriptBox(const std::string& eps)
{
    EpsBox box;
    if (RunCapture(
            {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dEPSCrop", "-sDEVICE=bbox", eps},
            box.report) != 0)
        return box;
    const size_t at = box.report.find("%%HiResBoundingBox:");
    if (at == std::string::npos) return box;
    std::istringstream numbers(box.report.substr(at + 19));
    box.ok = static_cast<bool>(numbers >> box.x0 >> box.y0 >> box.x1 >> box.y1);
    return box;
}

// The bytes of one stream of a compound file as python3-olefile reads them;
// ok is false when Python, olefile or the file failed.
struct OleStream {
    bool ok = false;
    std::vector<unsigned char> bytes;
    std::string report;
};

inline OleStream ReadOleStream(const std::string& path, const std::string& stream)
{
    static const char* const kScript =
        "import sys, olefile\n"
        "if not olefile.isOleFile(sys.argv[1]): sys.exit('not a compound file')\n"
        "ole = olefile.OleFileIO(sys.argv[1])\n"
        "print('stream', ole.openstream(sys.argv[2]).read().hex())\n";
    OleStream result;
    const std::string python =
        access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    if (RunCapture({python, "-c", kScript, path, stream}, result.report) != 0) return result;
    const size_t at = result.report.find("stream ");
    if (at == std::string::npos) return result;
    const size_t end = result.report.find('\n', at);
    const std::string hex = result.report.substr(at + 7, end - at - 7);
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        result.bytes.push_back(
            static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    result.ok = true;
    return result;
}

}  // namespace platform::testing
