/*
 * Drives the image engraving dialog from loading a grey picture to writing it out. Loading,
 * rotating and flipping replace the source through TakeSource, which also resets the working
 * picture to a plain copy. The expansion and contraction curves compute the working picture from
 * the source again, so they replace one another, while invert changes the working picture itself.
 * All of these end in TakeWorking, which renews the histogram and marks the textures for
 * rebuilding. The bitmap, plate and laser outputs read the working picture, with sizes that
 * ReadControls takes from the dialog.
 */
#include "main/exchange/ImageSpect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "main/app/AppGlobals.h"
#include "main/exchange/LaserJob.h"
#include "platform/gl/Glew.h"

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/media/ImageIO.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FileDialog.h"

namespace tessarin {

const platform::DialogTemplate& ImageSpectTemplate()
{
    using platform::Ctl;
    // The ids must agree with the message map and DoDataExchange. The four radio buttons from 1332
    // on form one group, closed by the WS_GROUP of the next button, so their order here fixes the
    // pattern numbers: 0 for RasterXY up to 3 for Circles.
    static const platform::DialogTemplate t{
        349,
        "Image->DXF",
        {
            {1258, Ctl::Button, "Load Image", "Input Dimension", 0, WS_GROUP},
            {1167, Ctl::Edit, "Pixels X", "Input Dimension", 0, ES_READONLY},
            {1168, Ctl::Edit, "Pixels Y", "Input Dimension", 0, ES_READONLY},
            {1262, Ctl::Slider, "White Limit Range Adjust", "Limits"},
            {1263, Ctl::Slider, "Black Limit Range Adjust", "Limits"},
            {1015, Ctl::Button, "Rotate Image 90", "Orientation"},
            {1016, Ctl::Button, "Flip Horizontal", "Orientation"},
            {1017, Ctl::Button, "Flip Vertical ", "Orientation"},
            {1325, Ctl::Button, "Linear Expansion", "Expansion"},
            {1326, Ctl::Button, "Exponential Exp", "Expansion"},
            {1328, Ctl::Button, "Sinusoidal Exp", "Expansion"},
            {1333, Ctl::Button, "Midband Reject", "Expansion"},
            {1329, Ctl::Button, "Linear Contr.", "Contraction"},
            {1330, Ctl::Button, "Exponential Contr", "Contraction"},
            {1331, Ctl::Button, "Sinusoidal Contr", "Contraction"},
            {1327, Ctl::Button, "Invert", "Contraction"},
            {1247, Ctl::NumberEdit, "X (Units)", "Output Size"},
            {1248, Ctl::NumberEdit, "Y (Units)", "Output Size"},
            {1147, Ctl::Edit, "StepOver (Units)", "Output Size"},
            {1148, Ctl::Edit, "Ramp (Units)", "Output Size"},
            {1332, Ctl::Radio, "RasterXY", "Laser File Type", 0, WS_GROUP},
            {1055, Ctl::Radio, "RasterYX", "Laser File Type"},
            {1056, Ctl::Radio, "Spiral", "Laser File Type"},
            {1081, Ctl::Radio, "Circles", "Laser File Type"},
            {1299, Ctl::Button, "NGrave Obj", "Outputs", 0, WS_GROUP},
            {1298, Ctl::Button, "BitMap", "Outputs"},
            {1297, Ctl::Button, "Kelvo4Laser", "Outputs"},
        }};
    return t;
}

GreyHistogram MakeHistogram(const std::vector<BYTE>& image)
{
    GreyHistogram h;
    for (BYTE v : image) ++h.counts[v];
    // Bins 0 and 255 are left out of the maximum but still counted. A purely black and white
    // picture therefore has a maximum of 0, which code that scales by it must allow for.
    for (int i = 1; i < 255; ++i) h.maximum = std::max(h.maximum, h.counts[static_cast<size_t>(i)]);
    return h;
}

namespace {
// Runs during static initialisation. The template is a local static built on the first call, so it
// is ready whatever the order in which files are initialised.
const platform::TemplateRegistration kRegistration(ImageSpectTemplate(),
                                                   platform::TemplateUse::Page);

// Stretches a position from 0 to 1 over a quarter wave, so the sinusoidal curves rise steeply at
// first and level out at the top.
constexpr double kHalfPi = 3.1415926538 * 0.5;

// Profile names and defaults for one unit system. Metric and inch values have separate names, so a
// width saved in millimetres is not read back as inches.
struct LengthKeys {
    const char* width;
    const char* height;
    const char* step;
    const char* ramp;
    double widthDefault, heightDefault, stepDefault, rampDefault;
};
constexpr LengthKeys kMetricKeys{"ShadowWidthM", "ShadowHeightM", "ShadowStepM", "ShadowRampM",
                                 250.0,          200.0,           0.2,           10.0};
constexpr LengthKeys kInchKeys{"ShadowWidth", "ShadowHeight", "ShadowStep", "ShadowRamp", 10.0,
                               8.0,           0.01,           0.5};
const LengthKeys& Keys()
{
    // The unit is looked up on each call, so loading and saving both follow the setting in force
    // at that moment.
    return g_bMetric ? kMetricKeys : kInchKeys;
}

// A curve's value as a byte: what lies outside 0 .. 255 (or is not a number,
// for limits that meet) never reaches the cast.
BYTE ToByte(double v)
{
    // The test is a negated >= because comparisons with a NaN are false, which sends it to 0 here.
    // The cast below cuts off the fraction: 85.5 becomes 85.
    if (!(v >= 0.0)) return 0;
    return static_cast<BYTE>(std::min(v, 255.0));
}

void Message(const char* text)
{
    ShowViewMessage(text, 0);
}
}  // namespace

}  // namespace tessarin

// The curve buttons reach Expand and Contract through one-line handlers that supply the mode, and
// the two size edits share CoupleSize in the same way. Commands 1023 and 1249 belong to no control
// of the template.
BEGIN_MESSAGE_MAP(ImageSpect, CPaneDialog)
ON_BN_CLICKED(1258, &ImageSpect::OnLoadImage)
ON_BN_CLICKED(1015, &ImageSpect::OnRotate90)
ON_BN_CLICKED(1016, &ImageSpect::OnFlipHorizontal)
ON_BN_CLICKED(1017, &ImageSpect::OnFlipVertical)
ON_BN_CLICKED(1325, &ImageSpect::OnLinearExpansion)
ON_BN_CLICKED(1326, &ImageSpect::OnExponentialExpansion)
ON_BN_CLICKED(1328, &ImageSpect::OnSinusoidalExpansion)
ON_BN_CLICKED(1333, &ImageSpect::OnMidbandReject)
ON_BN_CLICKED(1329, &ImageSpect::OnLinearContraction)
ON_BN_CLICKED(1330, &ImageSpect::OnExponentialContraction)
ON_BN_CLICKED(1331, &ImageSpect::OnSinusoidalContraction)
ON_BN_CLICKED(1327, &ImageSpect::OnInvert)
ON_BN_CLICKED(1299, &ImageSpect::OnEngraveObject)
ON_BN_CLICKED(1298, &ImageSpect::OnSaveBitmap)
ON_BN_CLICKED(1297, &ImageSpect::OnWriteLaserFile)
ON_COMMAND(1023, &ImageSpect::OnApply)
ON_COMMAND(1249, &ImageSpect::OnResetSize)
ON_EN_CHANGE(1247, &ImageSpect::OnOutputWidthChange)
ON_EN_CHANGE(1248, &ImageSpect::OnOutputHeightChange)
// Code 4, the end of a drag, needs nothing more.
ON_NOTIFY(CSliderGdiCtrl::kChanged, 1262, &ImageSpect::OnWhiteLimit)
ON_NOTIFY(CSliderGdiCtrl::kChanged, 1263, &ImageSpect::OnBlackLimit)
ON_UPDATE_COMMAND_UI(1258, &ImageSpect::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1015, &ImageSpect::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1016, &ImageSpect::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1017, &ImageSpect::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1299, &ImageSpect::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1298, &ImageSpect::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1297, &ImageSpect::OnUpdateButton)
END_MESSAGE_MAP()

ImageSpect::ImageSpect()
{
    platform::RegisterTemplate(tessarin::ImageSpectTemplate(), platform::TemplateUse::Page);
}

ImageSpect::~ImageSpect()
{
    ReleaseTextures();
}

void ImageSpect::ReleaseTextures()
{
    // The textures live in the view's context; without a view there is none to free them in.
    tessarin::DatabaseServices& s = tessarin::DbServices();
    // Deleting needs the context that owns the textures to be current. The ids are zeroed below in
    // either case, so a second call finds nothing to delete.
    if ((m_SourceTexture || m_WorkingTexture) && s.ViewReady()) {
        s.MakeViewContextCurrent();
        for (unsigned* t : {&m_SourceTexture, &m_WorkingTexture}) {
            GLuint id = *t;
            if (id) glDeleteTextures(1, &id);
        }
    }
    m_SourceTexture = m_WorkingTexture = 0;
}

void ImageSpect::DoDataExchange(CDataExchange* pDX)
{
    // The sliders are only bound as controls here; their positions are read through WhiteLimit and
    // BlackLimit.
    DDX_Control(pDX, 1262, m_WhiteSlider);
    DDX_Control(pDX, 1263, m_BlackSlider);
    DDX_Control(pDX, 1247, m_OutputWidthEdit);
    DDX_Control(pDX, 1248, m_OutputHeightEdit);
    // The pixel size travels both ways although its edits are read-only. ReadControls copies the
    // shown numbers back into m_nWidth and m_nHeight, so whatever changes the picture's size must
    // also update these two edits, or the size no longer fits the pixel buffers.
    DDX_Text(pDX, 1167, m_nWidth);
    DDX_Text(pDX, 1168, m_nHeight);
    DDX_Text(pDX, 1247, m_dOutputWidth);
    DDX_Text(pDX, 1248, m_dOutputHeight);
    DDX_Text(pDX, 1147, m_dStepOver);
    DDX_Text(pDX, 1148, m_dRamp);
    DDX_Radio(pDX, 1332, m_nPatternType);
}

bool ImageSpect::ReadControls()
{
    return UpdateData(TRUE) != FALSE;
}

void ImageSpect::ShowControls()
{
    UpdateData(FALSE);
    m_dShownOutputHeight = m_dOutputHeight;
}

int ImageSpect::WhiteLimit() const
{
    // Curves work on whole grey levels, so any fraction of the slider position is cut off.
    return static_cast<int>(m_WhiteSlider.GetPos());
}

int ImageSpect::BlackLimit() const
{
    return static_cast<int>(m_BlackSlider.GetPos());
}

void ImageSpect::InitModule()
{
    m_WhiteSlider.SetRange(0, 255, 0, 255);
    m_WhiteSlider.SetCaption("White Limit Range Adjust");
    m_BlackSlider.SetRange(0, 255, 0, 0);
    m_BlackSlider.SetCaption("Black Limit Range Adjust");
    m_OutputWidthEdit.m_nDecimalLimit = 3;
    m_OutputHeightEdit.m_nDecimalLimit = 3;
    m_Scratch.clear();
    m_Working.clear();
    // Stored lengths are read for the current unit, with its defaults where nothing is stored.
    // ShowControls comes after all of them because it copies the members into the dialog.
    const tessarin::LengthKeys& k = tessarin::Keys();
    m_dOutputWidth = g_ProfileSettings.GetDouble(k.width, k.widthDefault);
    m_dOutputHeight = g_ProfileSettings.GetDouble(k.height, k.heightDefault);
    m_dStepOver = g_ProfileSettings.GetDouble(k.step, k.stepDefault);
    m_dRamp = g_ProfileSettings.GetDouble(k.ramp, k.rampDefault);
    m_nPatternType = g_ProfileSettings.GetInt("LaserType", 0);
    ShowControls();
    tessarin::Message("Load Image to begin.");
    Invalidate();
    tessarin::Host().Redraw();
}

void ImageSpect::OnLoadImage()
{
    // Only provisional: each way out of LoadImage sets the flag again from whether a working
    // picture exists. OnSetFocus chooses its view by it.
    m_bImageLoaded = true;
    LoadImage();
    tessarin::Host().DefaultView();
}

// The picture in the module is replaced only once the new one has been read:
// a cancelled or failed load keeps what the user had.
void ImageSpect::LoadImage()
{
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "BMP Files(*.BMP)|*.BMP|JPEG Files(*.JPG)|*.JPG|GIF Files(*.GIF)|*.GIF|"
                    "All Files(*.*)|*.*|",
                    this);
    // Filter indices count from 1, so the default of 3 preselects GIF.
    dlg.m_ofn.nFilterIndex = ::GetProfileInt("Settings", "LastImageType", 3);
    // The dialog structure holds just a pointer to this text, so the string has to outlive
    // DoModal.
    const CString folder = ::GetProfileString("Settings", "LastImageDir", ".");
    dlg.m_ofn.lpstrInitialDir = folder.GetString();
    if (dlg.DoModal() != IDOK) {
        m_bImageLoaded = !m_Working.empty();
        tessarin::Message("File load canceled.");
        return;
    }
    platform::Image img;
    // The picture is requested with one channel, which gives the one byte per pixel that the rest
    // of the class indexes by. Refusing empty sizes here also protects the aspect divisions in
    // CoupleSize.
    if (platform::LoadImage(dlg.GetPathName(), img, 1) && img.width > 0 && img.height > 0) {
        // Regions are stored in pixel columns and rows of the old picture and mean nothing on the
        // new one.
        m_Regions.RemoveAll();
        m_nChannels = img.fileChannels;
        TakeSource(std::move(img.pixels), img.width, img.height);
        // The output size starts as the pixel count, for example 800 by 600. The plate and laser
        // outputs take that pair as a sign that no real size has been entered and refuse to run.
        m_dOutputWidth = m_nWidth;
        m_dOutputHeight = m_nHeight;
        m_bApplied = false;
    } else {
        tessarin::Message("File load failed.");
    }
    // After a failed load this stays true if an earlier picture is still held.
    m_bImageLoaded = !m_Working.empty();
    ::WriteProfileInt("Settings", "LastImageType", static_cast<int>(dlg.m_ofn.nFilterIndex));
    ::WriteProfileString("Settings", "LastImageDir", folder.GetString());
    tessarin::Host().Redraw();
    ShowControls();
}

// Expects width times height bytes, row by row. The size is set before TakeWorking runs, so the
// redraw it requests finds size and pixels in agreement. Curves and inversion applied earlier are
// lost.
void ImageSpect::TakeSource(std::vector<BYTE>&& image, int width, int height)
{
    m_Source = std::move(image);
    m_nWidth = width;
    m_nHeight = height;
    m_SourceHistogram = tessarin::MakeHistogram(m_Source);
    TakeWorking(std::vector<BYTE>(m_Source));
}

// Takes a picture of the current size, since it leaves m_nWidth and m_nHeight alone. Textures are
// only marked stale here, so no graphics context is needed.
void ImageSpect::TakeWorking(std::vector<BYTE>&& image)
{
    m_Working = std::move(image);
    m_WorkingHistogram = tessarin::MakeHistogram(m_Working);
    m_bTexturesStale = true;
    tessarin::Host().Redraw();
}

void ImageSpect::OnRotate90()
{
    if (m_Source.empty()) return;
    const int w = m_nWidth, h = m_nHeight;
    // A picture 3 wide and 2 high with pixels 0 1 2 / 3 4 5 becomes 3 0 / 4 1 / 5 2. New row 0,
    // column 0 reads index (2 - 1 - 0) * 3 + 0 = 3.
    std::vector<BYTE> turned(m_Source.size());
    // Clockwise: row r of the new picture is column r of the old, bottom to top.
    for (int r = 0; r < w; ++r)
        for (int c = 0; c < h; ++c)
            turned[static_cast<size_t>(r) * h + c] =
                m_Source[static_cast<size_t>(h - 1 - c) * w + r];
    TakeSource(std::move(turned), h, w);
    // Only the pixel size is shown anew: the output size stays as typed.
    SetDlgItemInt(1167, static_cast<UINT>(m_nWidth));
    // Both edits must show the swapped size at once, because the next ReadControls loads them back
    // into the members.
    SetDlgItemInt(1168, static_cast<UINT>(m_nHeight));
}

void ImageSpect::OnFlipHorizontal()
{
    if (m_Source.empty()) return;
    std::vector<BYTE> flipped(m_Source);
    for (int r = 0; r < m_nHeight; ++r) {
        auto row = flipped.begin() + static_cast<std::ptrdiff_t>(r) * m_nWidth;
        // Each row is reversed in place within the copy; m_Source stays intact until TakeSource
        // replaces it.
        std::reverse(row, row + m_nWidth);
    }
    TakeSource(std::move(flipped), m_nWidth, m_nHeight);
}

void ImageSpect::OnFlipVertical()
{
    if (m_Source.empty()) return;
    std::vector<BYTE> flipped(m_Source.size());
    for (int r = 0; r < m_nHeight; ++r)
        std::copy_n(m_Source.begin() + static_cast<std::ptrdiff_t>(m_nHeight - 1 - r) * m_nWidth,
                    m_nWidth, flipped.begin() + static_cast<std::ptrdiff_t>(r) * m_nWidth);
    TakeSource(std::move(flipped), m_nWidth, m_nHeight);
}

// Spreads the greys between the two limits over a wider range; below the black limit becomes 0,
// above the white limit 255. With limits 50 and 200, grey 100 gives 50 / (150 / 255) + 0.5 = 85.5,
// stored as 85, in linear mode, and 2500 / 40000 * 255 + 0.5 = 16.4, stored as 16, in exponential
// mode. Reading from m_Source means that pressing a button twice changes nothing further.
void ImageSpect::Expand(int mode)
{
    if (m_Source.empty()) return;
    const int w = WhiteLimit(), b = BlackLimit();
    // With equal limits k is 0 and only the grey at the limit gets as far as the linear branch,
    // where it becomes 255 instead of being divided by zero. If both limits are 0, modes 1 and 3
    // compute 0 / 0, which ToByte turns into 0.
    const double k = (w - b) / 255.0;
    m_Scratch.resize(m_Source.size());
    for (size_t i = 0; i < m_Source.size(); ++i) {
        const int g = m_Source[i];
        double v;
        if (g < b)
            v = 0;
        else if (g > w)
            v = 255;
        else if (mode == 2)
            v = 128;  // the band between the limits
        else if (mode == 1)
            v = double(g - b) * (g - b) / (double(w) * w) * 255.0 + 0.5;
        else if (mode == 3)
            v = 255.0 * std::sin(double(g - b) / w * tessarin::kHalfPi);
        else
            v = k > 0 ? (g - b) / k + 0.5 : 255;
        m_Scratch[i] = tessarin::ToByte(v);
    }
    TakeWorking(std::move(m_Scratch));
    // A moved-from vector has unspecified contents; clearing it gives a known empty state for the
    // next resize.
    m_Scratch.clear();
}

// The counterpart of Expand: squeezes the full grey range in between the limits. With limits 50
// and 200, grey 128 scales to 75.3 and comes out as 125 in linear mode, 88 in exponential mode and
// 156 in sinusoidal mode.
void ImageSpect::Contract(int mode)
{
    if (m_Source.empty()) return;
    const int w = WhiteLimit(), b = BlackLimit();
    const double range = w - b, k = range / 255.0;
    m_Scratch.resize(m_Source.size());
    for (size_t i = 0; i < m_Source.size(); ++i) {
        const double g = m_Source[i];
        double v = b;
        // Limits that meet or cross leave no range to divide by, so every pixel takes the black
        // limit.
        if (range > 0) {
            if (mode == 1)
                v = (g * k) * (g * k) / range + 0.5 + b;
            else if (mode == 3)
                v = range * std::sin(g * k / range * tessarin::kHalfPi) + b;
            else
                v = g * k + b;
        }
        m_Scratch[i] = tessarin::ToByte(v);
    }
    TakeWorking(std::move(m_Scratch));
    m_Scratch.clear();
}

// Works on the working picture, so it adds to the curve applied before it and a second press
// undoes the first. The next curve starts from the source again and drops the inversion.
void ImageSpect::OnInvert()
{
    if (m_Working.empty()) return;
    std::vector<BYTE> inverted(m_Working);
    for (BYTE& v : inverted) v = static_cast<BYTE>(255 - v);
    TakeWorking(std::move(inverted));
}

// Moving a limit does not recompute the picture; the new value counts when a curve button is next
// pressed or OnApply runs.
void ImageSpect::OnLimitChanged(int sliderId)
{
    if (sliderId != 1262 && sliderId != 1263) return;
    const bool white = sliderId == 1262;
    m_nActiveSlider = white ? 0 : 1;
    const int v = white ? WhiteLimit() : BlackLimit();
    // White stops at 1 and black at 254, which leaves the other slider one step of room within 0
    // to 255.
    if (white && v < 1) {
        m_WhiteSlider.SetPos(1, TRUE);
        return;
    }
    if (!white && v > 254) {
        m_BlackSlider.SetPos(254, TRUE);
        return;
    }
    // The slider that moved wins and pushes the other: white moved to 100 with black at 120 sets
    // black to 99, and black moved to 100 with white at 90 sets white to 101.
    if (white && BlackLimit() > v) m_BlackSlider.SetPos(v - 1, TRUE);
    if (!white && WhiteLimit() <= v) m_WhiteSlider.SetPos(v + 1, TRUE);
    tessarin::Host().Redraw();
}

// Without a picture there is no aspect to keep (a zero pixel size would write
// "inf" or "nan" into the other edit).
void ImageSpect::CoupleSize(int fromId, int toId)
{
    // Setting the other edit's text raises its change notification, which leads back here. Without
    // the flag the rounded result would overwrite the number still being typed.
    if (m_bCoupling || m_Working.empty() || m_nWidth <= 0 || m_nHeight <= 0) return;
    CString text;
    GetDlgItemText(fromId, text);
    double value = 0.0;
    // Half-typed text that is no number leaves the other edit as it is. For a picture of 800 by
    // 600, a width of 250 gives 250 * 600 / 800 = 187.50. Only the texts change; the members
    // follow at the next ReadControls.
    if (!platform::ParseDialogDouble(text, value)) return;
    const double other =
        fromId == 1247 ? value * m_nHeight / m_nWidth : value * m_nWidth / m_nHeight;
    CString shown;
    shown.Format("%.2f", other);
    m_bCoupling = true;
    SetDlgItemText(toId, shown);
    m_bCoupling = false;
}

void ImageSpect::OnApply()
{
    if (!ReadControls()) return;
    m_bApplied = true;
    m_Regions.RemoveAll();
    if (m_Working.empty()) {
        tessarin::Message("No Data loaded.");
        return;
    }
    // Here the sliders serve as segmenter settings instead of grey limits. White is a percentage
    // of the longer picture side: a position of 10 on 800 by 600 pixels gives a radius of 80, in
    // whole numbers.
    m_Segmenter.m_dRangeRadius = BlackLimit();
    m_Segmenter.m_nSpatialRadius = WhiteLimit() * std::max(m_nWidth, m_nHeight) / 100;
    m_WorkingHistogram = tessarin::MakeHistogram(m_Working);
    m_bTexturesStale = true;
    tessarin::Host().ShowProgress(0, -1);
    tessarin::Host().Redraw();
}

void ImageSpect::OnResetSize()
{
    m_dOutputWidth = g_bMetric ? 250.0 : 10.0;
    m_dOutputHeight = g_bMetric ? 200.0 : 8.0;
    // OnApply begins by reading the dialog, so the new sizes must be shown first or the old texts
    // would replace them.
    ShowControls();
    OnApply();
}

void ImageSpect::SaveSettings()
{
    ReadControls();
    // Lengths that are zero or negative are replaced, then shown, because the next ReadControls
    // would otherwise bring the rejected numbers back. OnWriteLaserFile relies on this to have a
    // positive step before it builds the motion text.
    if (m_dStepOver <= 0) m_dStepOver = 0.1;
    if (m_dOutputWidth <= 0) m_dOutputWidth = g_bMetric ? 100.0 : 5.0;
    if (m_dOutputHeight <= 0) m_dOutputHeight = g_bMetric ? 50.0 : 2.0;
    ShowControls();
    const tessarin::LengthKeys& k = tessarin::Keys();
    g_ProfileSettings.SetDouble(k.width, m_dOutputWidth);
    g_ProfileSettings.SetDouble(k.height, m_dOutputHeight);
    g_ProfileSettings.SetDouble(k.step, m_dStepOver);
    g_ProfileSettings.SetDouble(k.ramp, m_dRamp);
    g_ProfileSettings.SetDouble("SpecSlide0", WhiteLimit());
    g_ProfileSettings.SetDouble("SpecSlide1", BlackLimit());
    g_ProfileSettings.SetInt("LaserType", m_nPatternType);
}

void ImageSpect::OnSaveBitmap()
{
    if (m_Working.empty()) {
        tessarin::Message("No Image to Save.");
        return;
    }
    SaveSettings();
    CFileDialog dlg(FALSE, "bmp", "photo", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Bitmap Files(*.bmp)|*.bmp||", this);
    const CString start = g_ProfileSettings.GetString("ImageDefLoc", tessarin::DataFolder());
    dlg.m_ofn.lpstrInitialDir = start.GetString();
    if (dlg.DoModal() != IDOK) return;
    // The dialog offers bitmaps only: a name typed with another extension
    // still gets a bitmap, named as one, and a file of that name is only
    // replaced when the user says so.
    CString path = dlg.GetPathName();
    // The dialog's own overwrite prompt saw the name as typed. A name such as photo.png turns into
    // photo.png.bmp, which is a different file and needs its own question.
    if (platform::ExtensionOf(path).CompareNoCase(".bmp") != 0) {
        path += ".bmp";
        CString ask;
        ask.Format("%s already exists.\nDo you want to replace it?",
                   platform::FileNameOf(path).GetString());
        if (platform::FileExists(path) && AfxMessageBox(ask, MB_YESNO) != IDYES) return;
    }
    platform::Image img;
    img.width = m_nWidth;
    img.height = m_nHeight;
    img.channels = 1;
    img.pixels = m_Working;
    if (!platform::SaveImage(path, img)) {
        tessarin::Message("Bitmap file write failed.");
        return;
    }
    g_ProfileSettings.SetString("ImageDefLoc", tessarin::JobStem(path));
}

void ImageSpect::OnEngraveObject()
{
    if (!ReadControls()) return;
    if (m_Working.empty()) {
        tessarin::Message("No Image to process.");
        return;
    }
    // Both sizes must equal the pixel counts for the refusal, which is the state LoadImage leaves
    // behind.
    if (m_dOutputWidth == m_nWidth && m_dOutputHeight == m_nHeight) {
        tessarin::Message("Change size of output from pixels to inches or mm's.");
        return;
    }
    tessarin::ModuleHost& host = tessarin::Host();
    C3DDatabase* db = host.Database();
    if (!db) return;
    // Undo goes back to the project as it was before the plate, and no further.
    host.SaveUndoSnapshot();
    auto* o = new C3DObject;
    o->m_Name = "Photo";
    o->m_Type = 28;
    o->m_ImageKind = 29;
    o->m_ImageWidth = m_nWidth;
    o->m_ImageHeight = m_nHeight;
    o->m_PixelBytes = static_cast<int>(m_Working.size());
    // The plate gets its own copy of the pixels, so later changes in this dialog do not reach it.
    o->m_pPixels = new BYTE[m_Working.size()];
    std::copy(m_Working.begin(), m_Working.end(), o->m_pPixels);
    const double w = m_dOutputWidth, h = m_dOutputHeight, t = g_bMetric ? 2.0 : 0.1;
    o->m_BoundsMin = GLPoint(-w / 2, -h / 2, -t, 0.0);
    o->m_BoundsMax = GLPoint(w / 2, h / 2, t, 0.0);
    o->m_Position = GLPoint();
    // Corners run clockwise from the upper left around the origin, without repeating the first. A
    // 10 by 8 plate gives (-5, 4), (5, 4), (5, -4), (-5, -4).
    for (const GLPoint& p : {GLPoint(-w / 2, h / 2, 0, 0), GLPoint(w / 2, h / 2, 0, 0),
                             GLPoint(w / 2, -h / 2, 0, 0), GLPoint(-w / 2, -h / 2, 0, 0)})
        o->m_Outline.Add(p);
    o->m_Thickness = t;
    // The mesh is built from the outline and thickness set above, and before the object joins the
    // project.
    m_MeshBuilder.BuildExtrusion(o, true);
    db->AddObject(o);
    SaveSettings();
    host.DefaultView();
    host.ShowProjectTab();
    host.ShowPropertiesTab(false);
}

void ImageSpect::OnWriteLaserFile()
{
    if (m_Working.empty()) {
        tessarin::Message("No Image to process.");
        return;
    }
    if (!ReadControls()) return;
    if (m_dOutputWidth == m_nWidth && m_dOutputHeight == m_nHeight) {
        tessarin::Message("Change size of output from pixels to inches or mm's.");
        return;
    }
    // Without a pattern the motion file would be empty, and the job useless.
    if (m_nPatternType < tessarin::kRasterXY || m_nPatternType > tessarin::kCircles) {
        tessarin::Message("Select a Laser File Type.");
        return;
    }
    // Must come before the motion text is made, since it may correct the step and the sizes used
    // there.
    SaveSettings();
    CFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Project Folder(*.*)|*.*||", this);
    const CString start = g_ProfileSettings.GetString("Kelvo4DefLoc", tessarin::DataFolder());
    dlg.m_ofn.lpstrInitialDir = start.GetString();
    if (dlg.DoModal() != IDOK) return;
    const CString stem = tessarin::JobStem(dlg.GetPathName());
    g_ProfileSettings.SetString("Kelvo4DefLoc", stem);

    const std::string text = tessarin::LaserMotionText(m_nPatternType, m_dOutputWidth,
                                                       m_dOutputHeight, m_dStepOver, m_dRamp);
    std::string bytes;
    // The extra eighth is an estimate of the carriage returns added below; if it falls short the
    // string simply grows.
    bytes.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    CString tap, dim;
    tap.Format("%s.tap", stem.GetString());
    dim.Format("%s.dim", stem.GetString());
    // The motion file goes first, and a failure returns before the image file is written.
    if (!platform::WriteWholeFileAtomic(tap.GetString(), bytes)) {
        tessarin::Message("Creating of GCode failed. Close file.");
        return;
    }
    // Size and pattern are the same members that went into the motion text, so the two files
    // describe one job.
    const std::string image = tessarin::DimFileBytes(
        m_Working.data(), m_nWidth, m_nHeight, m_dOutputWidth, m_dOutputHeight, m_nPatternType);
    if (!platform::WriteWholeFileAtomic(dim.GetString(), image)) {
        tessarin::Message("Creating of image file failed.");
        return;
    }
    tessarin::Message("Success. Engraving project created.");
}

void ImageSpect::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    tessarin::ModuleHost& host = tessarin::Host();
    host.ShowToolsTab();
    host.ClearInfoDisplay();
    // The output module and rotation are switched off while this pane has the focus; OnKillFocus
    // has to switch both on again, so a change here needs its match there.
    host.SetOutputModuleShown(false);
    host.SetRotationAllowed(false);
    if (m_bImageLoaded)
        host.DefaultView();
    else
        host.ViewPreset3();
}

void ImageSpect::OnKillFocus(CWnd* pNewWnd)
{
    CPaneDialog::OnKillFocus(pNewWnd);
    tessarin::ModuleHost& host = tessarin::Host();
    host.SetOutputModuleShown(true);
    host.SetRotationAllowed(true);
    host.SetSimulationRunning(false);
    host.DefaultView();
}
