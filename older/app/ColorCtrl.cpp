/*
 * Edits the mechanism's light colours and the parts' shininess and transparency directly in the
 * engine's global values, then redraws the views. The radio buttons pick a colour array through
 * SelectedColour, LoadComponent copies it into the sliders and boxes, and the scroll handlers
 * write slider positions back. Sliders hold whole numbers, so fractions are kept as hundredths.
 * Nothing is held back until OK, so closing the dialog has nothing to apply or undo.
 */
#include "older/app/ColorCtrl.h"

#include "older/engine/GearSolid.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Services.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CColorCtrl::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Color Ctrl",
        {
            {IDC_EMISSION, Ctl::Radio, "Emmision", "Light", 0, WS_GROUP},
            {IDC_SPECULAR, Ctl::Radio, "Specular", "Light"},
            {IDC_COLOR, Ctl::Radio, "Color", "Light"},
            {IDC_RED, Ctl::Slider, "Red", "Colour", 0, TBS_VERT},
            {IDC_GREEN, Ctl::Slider, "Green", "Colour", 0, TBS_VERT},
            {IDC_BLUE, Ctl::Slider, "Blue", "Colour", 0, TBS_VERT},
            {IDC_RED_VALUE, Ctl::Edit, "Red", "Colour"},
            {IDC_GREEN_VALUE, Ctl::Edit, "Green", "Colour"},
            {IDC_BLUE_VALUE, Ctl::Edit, "Blue", "Colour"},
            {341, Ctl::Static, "Transparency", "Material"},
            {IDC_TRANSPARENCY, Ctl::Slider, "", "Material"},
            {342, Ctl::Static, "Shininess", "Material"},
            {IDC_SHININESS, Ctl::Slider, "", "Material"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
        }};
    return t;
}

namespace {
// Registered during static initialisation; Template builds its table on first call, so the order
// of initialisation does not matter.
const platform::TemplateRegistration kRegistration(CColorCtrl::Template());

void RedrawViews()
{
    tessarina::GetServices().UpdateAllViews();
}
}  // namespace

BEGIN_MESSAGE_MAP(CColorCtrl, CDialog)
ON_BN_CLICKED(CColorCtrl::IDC_EMISSION, &CColorCtrl::OnComponentChanged)
ON_BN_CLICKED(CColorCtrl::IDC_SPECULAR, &CColorCtrl::OnComponentChanged)
ON_BN_CLICKED(CColorCtrl::IDC_COLOR, &CColorCtrl::OnComponentChanged)
END_MESSAGE_MAP()

CColorCtrl::CColorCtrl(CWnd* parent) : CDialog(Template(), parent) {}

void CColorCtrl::DoDataExchange(CDataExchange* pDX)
{
    // The group's first button stands for the whole group, so m_component follows the template
    // order of the three radio buttons. The sliders are not exchanged here; LoadComponent and
    // SliderPos handle them.
    DDX_Radio(pDX, IDC_EMISSION, m_component);
    DDX_Text(pDX, IDC_RED_VALUE, m_red);
    DDX_Text(pDX, IDC_GREEN_VALUE, m_green);
    DDX_Text(pDX, IDC_BLUE_VALUE, m_blue);
}

// Returns the engine's own array, not a copy, so a write through the pointer changes the light
// itself. With no valid choice it is null, and callers then leave the colour alone.
float* CColorCtrl::SelectedColour() const
{
    switch (m_component) {
        case 0:
            return g_lightDiffuse;
        case 1:
            return g_lightAmbient;
        case 2:
            return g_lightSpecular;
        default:
            return nullptr;
    }
}

int CColorCtrl::SliderPos(int id)
{
    auto* s = dynamic_cast<CSliderCtrl*>(GetDlgItem(id));
    return s ? s->GetPos() : 0;
}

BOOL CColorCtrl::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int id : {IDC_RED, IDC_GREEN, IDC_BLUE, IDC_TRANSPARENCY})
        if (auto* s = dynamic_cast<CSliderCtrl*>(GetDlgItem(id))) s->SetRange(0, 100);
    if (auto* s = dynamic_cast<CSliderCtrl*>(GetDlgItem(IDC_SHININESS))) {
        // Shininess is stored as the slider's whole number, without the scaling by 100 that the
        // other sliders use.
        s->SetRange(0, 128);
        s->SetPos(tessarina::g_shininess);
    }
    if (auto* s = dynamic_cast<CSliderCtrl*>(GetDlgItem(IDC_TRANSPARENCY)))
        s->SetPos(static_cast<int>(tessarina::g_normalTransparency * 100.0));
    LoadComponent();
    return TRUE;
}

void CColorCtrl::LoadComponent()
{
    if (float* c = SelectedColour()) {
        const int ids[3] = {IDC_RED, IDC_GREEN, IDC_BLUE};
        // The cast cuts off rather than rounds: a stored 0.29f is slightly below 0.29 and puts the
        // slider at 28. The boxes still get the unrounded value.
        for (int i = 0; i < 3; ++i)
            if (auto* s = dynamic_cast<CSliderCtrl*>(GetDlgItem(ids[i])))
                s->SetPos(static_cast<int>(c[i] * 100.0));
        m_red = c[0];
        m_green = c[1];
        m_blue = c[2];
    }
    UpdateData(FALSE);
}

void CColorCtrl::OnComponentChanged()
{
    // The new radio choice must reach m_component before LoadComponent asks for the selected
    // colour; otherwise the previous colour would be loaded again.
    UpdateData(TRUE);
    LoadComponent();
}

void CColorCtrl::OnVScroll(UINT code, UINT pos, CWnd* scrollBar)
{
    // Only a dragged thumb sets the colour: arrow keys and the page area
    // would step it in jumps the user did not aim at.
    if (dynamic_cast<CSliderCtrl*>(scrollBar)) {
        if (code == SB_THUMBTRACK) {
            m_red = SliderPos(IDC_RED) / 100.0;
            m_green = SliderPos(IDC_GREEN) / 100.0;
            m_blue = SliderPos(IDC_BLUE) / 100.0;
            if (float* c = SelectedColour()) {
                c[0] = static_cast<float>(m_red);
                c[1] = static_cast<float>(m_green);
                c[2] = static_cast<float>(m_blue);
            }
        }
        // Runs for other scroll codes too: the boxes are then rewritten from the unchanged
        // members.
        UpdateData(FALSE);
        RedrawViews();
    }
    CDialog::OnVScroll(code, pos, scrollBar);
}

void CColorCtrl::OnHScroll(UINT code, UINT pos, CWnd* scrollBar)
{
    // Both horizontal sliders are read whichever one moved, and for any scroll code. A slider at
    // 35 gives a transparency of 0.35.
    tessarina::g_shininess = SliderPos(IDC_SHININESS);
    tessarina::g_normalTransparency = SliderPos(IDC_TRANSPARENCY) / 100.0;
    RedrawViews();
    CDialog::OnHScroll(code, pos, scrollBar);
}
