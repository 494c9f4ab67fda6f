#include "older/app/TessarinaDoc.h"

#include "older/app/Designer.h"

namespace {
CTessarinaDoc* g_doc = nullptr;
}  // namespace

BEGIN_MESSAGE_MAP(CTessarinaDoc, CDocument)
ON_COMMAND(ID_REGENERATE, &CTessarinaDoc::OnRegenerate)
ON_COMMAND(ID_ADD_GEAR, &CTessarinaDoc::OnAddGear)
ON_COMMAND(ID_ADD_PINION, &CTessarinaDoc::OnAddPinion)
ON_COMMAND(32862, &CTessarinaDoc::OnDesignerSettingChanged)
ON_COMMAND(32866, &CTessarinaDoc::OnDesignerSettingChanged)
ON_COMMAND(32836, &CTessarinaDoc::OnDesignerSettingChanged)
END_MESSAGE_MAP()

CTessarinaDoc::CTessarinaDoc()
{
    g_doc = this;
}

CTessarinaDoc::~CTessarinaDoc()
{
    if (g_doc == this) g_doc = nullptr;
}

CTessarinaDoc* CTessarinaDoc::Current()
{
    return g_doc;
}

void CTessarinaDoc::OnDesignerSettingChanged()
{
    m_simulating = false;
    tessarina::Designer* d = tessarina::DesignerOf(g_activeDesigner);
    if (!d) return;
    switch (g_activeDesigner) {
        case 1:
        case 2:
        case 4:
        case 5:
            d->Generate();
            break;
        case 3:
            d->ApplyDecorationSettings();
            d->AnimateStep();
            break;
        case 7:
            d->ApplyDecorationSettings();
            break;
        default:
            break;
    }
}

void CTessarinaDoc::OnRegenerate()
{
    RegenerateDesigner(tessarina::RibbonDesigner());
}

void CTessarinaDoc::OnAddGear()
{
    AddGearOfDesigner(tessarina::RibbonDesigner());
}

void CTessarinaDoc::OnAddPinion()
{
    AddPinionOfDesigner(tessarina::RibbonDesigner());
}
