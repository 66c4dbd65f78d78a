// The two gauge kinds: construction of a bar around its gauge and how each gauge
// shows the bar's values.

#include "KSbar_gauges.h"

#include "GaugeText.h"
#include "KSbar_layout.h"
#include "Tfieldfile.h"

namespace {

// Height of a fresh panel, caption and gauge, before the theme.
constexpr int kInitialBarHeight = 18;

TFont* ValueFont(TAdvProgressBar* gauge)
{
    return gauge->Font();
}

TFont* ValueFont(TAdvSmoothProgressBar* gauge)
{
    return gauge->Appearance()->Font();
}

}  // namespace

template <class GaugeClass>
void KSbarGaugeT<GaugeClass>::Build(const KSbarBuildParams& params)
{
    CaptionPosition = params.captionPosition;
    ReportThemeFailure = params.reportThemeFailure;
    GaugeHeight = kInitialBarHeight;
    CreatePanelAndCaption(params.parent, kInitialBarHeight, params.spacingHorz, params.spacingVert,
                          params.panelMouseDown);
    GaugeClass* gauge = new GaugeClass(Panel);
    gauge->SetAlign(TControl::alClient);
    // Beside a caption wider than the bar the gauge still shows, 8 pixels wide at the
    // panel's edge over the caption, which keeps its width.
    gauge->SetMinWidth(kKSbarMinimumWidth);
    gauge->show();
    Gauge = gauge;
    DefaultFontSize = ValueFont(gauge)->Size();
    ApplyTheme(gauge, params.theme);
    // The caption takes the gauge's height, and the panel follows, so the gauge fills
    // what the caption leaves at that height again. The height is the one the bar was
    // given, not what the panel's layout makes of it: a caption resized by its font
    // would otherwise squeeze the gauge, and the caption taking that height would
    // squeeze it further.
    if (Gauge) {
        const int height = GaugeHeight;
        if (CaptionLabel)
            CaptionLabel->SetHeight(height);
        SetPanelHeight(height);
    }
    if (params.forcedFontSize >= 0)
        SetGaugeFontSize(params.forcedFontSize);
}

template class KSbarGaugeT<TAdvProgressBar>;
template class KSbarGaugeT<TAdvSmoothProgressBar>;

// ---- advanced gauge ---------------------------------------------------------------------

KSbar_AdvProgressBar::KSbar_AdvProgressBar(HNodeT* item, KSbarHost* host, bool docked, const KSbarBuildParams& params)
    : KSbarGaugeT(item, host, docked)
{
    Build(params);
}

KSbar_AdvProgressBar::~KSbar_AdvProgressBar()
{
    DestroyControls();
}

void KSbar_AdvProgressBar::SetRange(int minimum, int maximum, const QString& text)
{
    if (Gauge) {
        Gauge->SetMin(minimum);
        Gauge->SetMax(maximum);
    }
    SetPositionAndText(minimum, text);
}

bool KSbar_AdvProgressBar::SetPositionAndText(int position, const QString& text)
{
    if (Gauge)
        Gauge->SetPosition(position);
    if (!StoreGaugeText(text))
        return false;
    if (Gauge) {
        if (text.isEmpty()) {
            Gauge->SetFormat(QString());
            Gauge->SetShowPercentage(false);
            Gauge->SetShowPosition(false);
        } else if (text == QStringLiteral("%")) {
            Gauge->SetFormat(QString());
            Gauge->SetShowPercentage(true);
            Gauge->SetShowPosition(true);
        } else {
            Gauge->SetFormat(text);
            Gauge->SetShowPercentage(false);
            Gauge->SetShowPosition(true);
        }
    }
    return true;
}

void KSbar_AdvProgressBar::SetGaugeFontSize(int size)
{
    if (Gauge)
        SetFontSize(Gauge->Font(), size);
}

// ---- smooth gauge -----------------------------------------------------------------------

KSbar_AdvSmoothProgressBar::KSbar_AdvSmoothProgressBar(HNodeT* item, KSbarHost* host, bool docked,
                                                       const KSbarBuildParams& params)
    : KSbarGaugeT(item, host, docked)
{
    Build(params);
}

KSbar_AdvSmoothProgressBar::~KSbar_AdvSmoothProgressBar()
{
    DestroyControls();
}

void KSbar_AdvSmoothProgressBar::SetRange(int minimum, int maximum, const QString& text)
{
    if (Gauge) {
        Gauge->SetMinimum(minimum);
        Gauge->SetMaximum(maximum);
    }
    SetPositionAndText(minimum, text);
}

bool KSbar_AdvSmoothProgressBar::SetPositionAndText(int position, const QString& text)
{
    if (Gauge)
        Gauge->SetPosition(position);
    if (!StoreGaugeText(text))
        return false;
    if (Gauge) {
        TAdvSmoothProgressBarAppearance* appearance = Gauge->Appearance();
        if (text.isEmpty()) {
            appearance->SetValueFormat(QString());
            appearance->SetValueVisible(false);
        } else if (text == QStringLiteral("%")) {
            appearance->SetValueFormat(QString::fromLatin1(kSmoothPercentFormat));
            appearance->SetValueVisible(true);
            appearance->SetValueType(TAdvSmoothProgressBarAppearance::vtPercentage);
        } else {
            appearance->SetValueFormat(text);
            appearance->SetValueVisible(true);
            appearance->SetValueType(TAdvSmoothProgressBarAppearance::vtAbsolute);
        }
    }
    return true;
}

void KSbar_AdvSmoothProgressBar::SetGaugeFontSize(int size)
{
    if (Gauge)
        SetFontSize(Gauge->Appearance()->Font(), size);
}
