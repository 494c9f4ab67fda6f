/*
 * Describes the about box once, in a function-local static that both the static registration and
 * the dialog's constructor receive.
 */
#include "companion/frame/AboutDlg.h"

using platform::Ctl;

const platform::DialogTemplate& CAboutDlg::Template()
{
    // Built on the first call, so the registration below finds it ready during static
    // initialisation.
    static const platform::DialogTemplate t{IDD,
                                            "About Plumo",
                                            {
                                                {1000, Ctl::Static, "Plumo, Version 2.25"},
                                                {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
                                            }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CAboutDlg::Template());
}  // namespace

CAboutDlg::CAboutDlg() : CDialogEx(Template()) {}
