// The on-screen part of a bar: panel and caption, sizes, updates, clicks and the text
// line for the clipboard.

#include "KSbar.h"

#include "Ztutils.h"

#include "Hnodes.h"
#include "ItemFields.h"
#include "KSbar_layout.h"
#include "KSbar_theme.h"

#include <algorithm>
#include <climits>
#include <cmath>

void KSbar::DestroyControls()
{
    // Released, never deleted in place: the bar may be cleared from an event of its own
    // panel. Hidden at once, so the bar area neither places nor paints it again.
    if (CaptionLabel)
        CaptionLabel->OnMouseDown = nullptr;
    if (Panel) {
        Panel->OnMouseDown = nullptr;
        Panel->hide();
        Panel->deleteLater();
    }
    CaptionLabel = nullptr;
    Panel = nullptr;
}

TControl* KSbar::GetGaugeControl()
{
    return nullptr;
}

void KSbar::SetGaugeMouseHandlers(TMouseDownHandler, TMouseMoveHandler) {}

int KSbar::GetManualValue()
{
    return Item->GetInt(ItemKey::ManualCur, 0);
}

bool KSbar::SetFromClickFraction(float fraction)
{
    if (Item->GetInt(ItemKey::ProgressType, 0) != kItemManual || !std::isfinite(fraction))
        return false;
    const double minimum = Item->GetInt(ItemKey::ManualMin, 0);
    const double maximum = Item->GetInt(ItemKey::ManualMax, 100);
    // Clicks beyond the gauge's ends may store values outside the range, but never
    // outside what an integer holds.
    const double value = std::clamp((maximum - minimum) * double(fraction) + minimum, double(INT_MIN), double(INT_MAX));
    Item->SetInt(ItemKey::ManualCur, static_cast<int>(std::trunc(value)));
    return true;
}

namespace {

struct Values {
    int minimum = 0;
    int maximum = 100;
    int position = 50;
    QString text;
};

// One computation, remembered for the bar's value text.
Values Compute(KSbar& bar)
{
    Values v;
    bar.ComputeValues(v.minimum, v.maximum, v.position, v.text);
    bar.ValueMinimum = v.minimum;
    bar.ValueMaximum = v.maximum;
    bar.ValuePosition = v.position;
    return v;
}

}  // namespace

void KSbar::Initialize()
{
    const Values v = Compute(*this);
    SetRange(v.minimum, v.maximum, v.text);
}

void KSbar::Update()
{
    const Values v = Compute(*this);
    bool changed = SetPositionAndText(v.position, v.text);
    if (v.position != LastPosition)
        changed = true;
    LastPosition = v.position;
    if (changed)
        CheckZeno(v.minimum, v.maximum, v.position);
}

void KSbar::CreatePanelAndCaption(TFlowPanel* parent, int height, int spacingHorz, int spacingVert,
                                  const TMouseDownHandler& panelMouseDown)
{
    BarArea = parent;
    Panel = new TPanel(parent);
    Panel->SetBevelOuter(TPanel::bvNone);
    Panel->SetCaption(QString());
    Panel->SetHeight(height);
    Panel->OnMouseDown = panelMouseDown;
    Panel->SetAlign(TControl::alTop);

    // Two neighbouring bars end up twice the spacing apart.
    if (spacingHorz > 0 || spacingVert > 0) {
        Panel->Margins()->SetAll(spacingHorz, spacingVert, spacingHorz, spacingVert);
        Panel->SetAlignWithMargins(true);
    } else {
        Panel->Margins()->SetAll(0, 0, 0, 0);
        Panel->SetAlignWithMargins(false);
    }

    Name = Item->GetString(ItemKey::Name, "");

    CaptionLabel = new TLabel(Panel);
    // A name of any length is shown from its first few thousand bytes; Name keeps it all.
    CaptionLabel->SetCaption(ZtToDisplayText(KSbarCaptionText(CaptionPosition, std::string(ZtShownBytes(Name)))));
    CaptionLabel->SetHeight(height);
    CaptionLabel->SetLayout(TLabel::tlCenter);
    switch (CaptionPosition) {
    case kCaptionLeft:
        CaptionLabel->SetAlign(TControl::alLeft);
        CaptionLabel->SetAlignment(TLabel::taRightJustify);
        break;
    case kCaptionRight:
        CaptionLabel->SetAlign(TControl::alRight);
        CaptionLabel->SetAlignment(TLabel::taLeftJustify);
        break;
    case kCaptionAbove:
        CaptionLabel->SetAlign(TControl::alTop);
        CaptionLabel->SetAlignment(TLabel::taCenter);
        break;
    case kCaptionBelow:
        CaptionLabel->SetAlign(TControl::alBottom);
        CaptionLabel->SetAlignment(TLabel::taCenter);
        break;
    default:
        break;
    }
    SetPanelHeight(height);
    CaptionLabel->OnMouseDown = panelMouseDown;
    // Shown now, also when the bar area is already on screen (children added to a
    // visible widget stay hidden until shown).
    CaptionLabel->show();
    Panel->show();
}

int KSbar::GetPanelTop()
{
    // Read inside a held change of the bar area, the top is where the bar goes.
    if (BarArea)
        BarArea->EnsurePlaced();
    return Panel ? Panel->Top() : 0;
}

int KSbar::GetPanelHeight()
{
    return Panel ? Panel->Height() : 0;
}

void KSbar::SetPanelHeight(int gaugeHeight)
{
    if (!Panel)
        return;
    Panel->SetHeight(KSbarPanelHeight(gaugeHeight, CaptionPosition, CaptionLabel ? CaptionLabel->Height() : 0));
}

void KSbar::SetWidths(int width, bool panelMode)
{
    if (!Panel)
        return;
    const KSbarWidths widths = KSbarComputeWidths(width, panelMode, CaptionPosition, GetCaptionWidth());
    Panel->SetWidth(widths.panel);
    SetGaugeWidth(widths.gauge);
}

void KSbar::SetGaugeWidth(int) {}

void KSbar::SetFontSize(TFont* font, int size)
{
    if (size == -1)
        size = DefaultFontSize;
    if (size == -1 || !font)
        return;
    font->SetSize(size);
}

void KSbar::SetGaugeFontSize(int) {}

int KSbar::GetCaptionWidth()
{
    return CaptionLabel ? CaptionLabel->Width() : 0;
}

void KSbar::SetCaptionWidth(int width)
{
    if (CaptionLabel)
        CaptionLabel->SetWidth(width);
}

std::string KSbar::GetValueText() const
{
    if (GaugeText == QStringLiteral("%"))
        return KSbarPercentText(ValueMinimum, ValueMaximum, ValuePosition);
    return GaugeText.toStdString();
}

std::string KSbar::GetTextLine() const
{
    return Name + ": " + GetValueText();
}
