/*
 * Builds two plain-text reports in memory and hands the finished text to one shared writer. The
 * text builders only read the part or the shaft list and keep bare "\n" line ends; the writer
 * turns those into CR LF as its last step before the disk. The two global functions at the end
 * choose the path and the data, and return the writer's result to the caller.
 */
#include "older/dialogs/output/Reports.h"

#include "older/dialogs/output/OutputMan.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Services.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace tessarina {

CString ParameterReportText(const GearSolid& part)
{
    const GearProfileBlock& p = part.m_profile;
    CString text, line;
    text.Format(" Gear Parameters for gear %s \n\n\n", part.m_name.GetString());
    line.Format(" MOD: %.4f  DP: %.2f Teeth: %.2f Pressure Angle: %.2f\n", p.m_module,
                p.m_diametralPitch, p.m_teeth, p.m_pressureAngle);
    text += line;
    line.Format(" Pitch Diam: %.4f  Outside Radius: %.4f \n", p.m_pitchDiameter, p.m_outsideRadius);
    text += line;
    line.Format(" Cycloidic: %d  Shift: %.2f Stubbing: %.2f Width: %.2f\n", p.m_cycloidal ? 1 : 0,
                p.m_profileShift, p.m_depthFactor, p.m_thicknessFactor);
    text += line;
    // Kind 2 alone gets the eccentricity line; for other kinds the location line follows the
    // profile lines directly.
    if (part.m_kind == 2) {
        line.Format("Elliptical Gear: Eccent: %.2f  \n", p.m_eccentricity);
        text += line;
    }
    line.Format(" Current location: %.3f,%.3f,%.3f (X,Y,Z) Angle: %.2f \n", part.m_position.x,
                part.m_position.y, part.m_position.z, part.m_angle);
    text += line;
    line.Format(" Connected to: %s ", part.m_masterName.GetString());
    text += line;
    return text;
}

CString ShaftReportText(const CArray<GearSolid*>& shafts)
{
    CString text = "Shaft Report Statistics--------------------------\n\n", line;
    for (const GearSolid* s : shafts) {
        // Empty slots are passed over, so a list without shafts still gives the heading.
        if (!s) continue;
        line.Format(" Shaft Name: %s \n Diameter: %.4f \n", s->m_name.GetString(),
                    s->m_shaftDiameter);
        text += line;
        // The figure printed as Length is the profile's thickness value.
        line.Format("Location: %.4f, %.4f, %.4f   -- Normal: %.4f,%.4f,%.4f -- Length %.4f \n\n\n",
                    s->m_position.x, s->m_position.y, s->m_position.z, s->m_axis.x, s->m_axis.y,
                    s->m_axis.z, s->m_profile.m_thickness);
        text += line;
    }
    return text;
}

bool WriteReportFile(const CString& path, const CString& text)
{
    // The text must hold bare "\n" ends: a "\r\n" already in it would come out as "\r\r\n".
    CString bytes = text;
    bytes.Replace("\n", "\r\n");
    if (platform::WriteWholeFileAtomic(path, bytes.str())) return true;
    GetServices().SetStatusText("Report not written: " + path, true);
    return false;
}

}  // namespace tessarina

bool WriteParameterReport(GearSolid& part, COutputMan& manager)
{
    return tessarina::WriteReportFile(manager.PartPath(part, "-Params.txt"),
                                      tessarina::ParameterReportText(part));
}

bool WriteShaftReport(COutputMan& manager)
{
    return tessarina::WriteReportFile(
        platform::JoinPath(manager.ProjectFolder(), "ShaftReport.txt"),
        tessarina::ShaftReportText(g_Mechanism.m_shafts));
}
