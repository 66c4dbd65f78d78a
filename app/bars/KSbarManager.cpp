/*
 * Owns the bars in list order and runs operations on all of them. Operations that call into bars
 * (UpdateAll, SetFromClick, GetTextLines) hold a Busy, which raises a counter. While the counter
 * is above zero, Clear strips each bar's widgets and parks the bar in retired_ instead of deleting
 * it. The last Busy to end deletes the parked bars. Nested holds, such as GetTextLines calling
 * UpdateAll, delete only when the outermost one ends.
 */
#include "KSbarManager.h"

#include "KSbar.h"

#include <algorithm>

class KSbarManager::Busy {
public:
    explicit Busy(KSbarManager* manager) : manager_(manager) { ++manager_->busy_; }
    ~Busy()
    {
        if (--manager_->busy_ == 0)
            manager_->DeleteRetired();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    KSbarManager* manager_;
};

KSbarManager::~KSbarManager()
{
    Clear();
    DeleteRetired();
}

void KSbarManager::DeleteRetired()
{
    std::vector<KSbar*> retired;
    // The list is swapped out first, so retired_ is already empty while the bars are deleted.
    retired.swap(retired_);
    for (KSbar* bar : retired)
        delete bar;
}

void KSbarManager::Add(KSbar* bar)
{
    if (bar)
        Bars.push_back(bar);
}

TFlowPanel* KSbarManager::Area() const
{
    // All bars share one bar area, so the first bar's area stands for all of them.
    return Bars.empty() ? nullptr : Bars.front()->BarArea.data();
}

void KSbarManager::Clear()
{
    // The bar area places what is left once, not once for every bar that goes.
    TPanelPlacementHold hold(Area());
    std::vector<KSbar*> bars;
    bars.swap(Bars);
    for (KSbar* bar : bars) {
        // A running operation may be inside this very bar's method; deleting it now would free the
        // object under that caller.
        if (busy_ > 0) {
            bar->DestroyControls();
            retired_.push_back(bar);
        } else {
            delete bar;
        }
    }
}

void KSbarManager::UpdateAll()
{
    Busy busy(this);
    // By index: an update may clear the list (the loop then ends).
    for (std::size_t i = 0; i < Bars.size(); ++i)
        Bars[i]->Update();
}

int KSbarManager::GetBottom()
{
    if (Bars.empty())
        return 0;
    return Bars.back()->GetPanelTop() + Bars.back()->GetPanelHeight();
}

void KSbarManager::SetWidths(int width, bool panelMode)
{
    TPanelPlacementHold hold(Area());
    for (KSbar* bar : Bars)
        bar->SetWidths(width, panelMode);
}

void KSbarManager::EqualizeCaptionWidths()
{
    int widest = 0;
    for (KSbar* bar : Bars)
        widest = std::max(widest, bar->GetCaptionWidth());
    // Every caption takes the widest width: captions of 40 and 65 both become 65.
    for (KSbar* bar : Bars)
        bar->SetCaptionWidth(widest);
}

KSbar* KSbarManager::FindByGauge(const TControl* control)
{
    if (!control)
        return nullptr;
    for (KSbar* bar : Bars)
        if (bar->GetGaugeControl() == control)
            return bar;
    return nullptr;
}

bool KSbarManager::SetFromClick(const TControl* control, float fraction)
{
    Busy busy(this);
    KSbar* bar = FindByGauge(control);
    if (!bar)
        return false;
    const bool set = bar->SetFromClickFraction(fraction);
    if (set)
        bar->Update();
    return set;
}

std::string KSbarManager::GetTextLines(const std::string& separator)
{
    Busy busy(this);
    // This Busy keeps the bars alive after UpdateAll's own hold ends, until the text has been
    // collected.
    UpdateAll();
    std::string text;
    for (std::size_t i = 0; i < Bars.size(); ++i) {
        if (i > 0)
            text += separator;
        text += Bars[i]->GetTextLine();
    }
    return text;
}
