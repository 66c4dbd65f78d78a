// A bar's theme: every entry of its theme file applied to the new gauge.

#include "KSbar.h"

#include "KSbar_theme.h"
#include "Tfieldfile.h"

#include <algorithm>

namespace {

KSbarThemeObjects ThemeObjects(KSbar* bar)
{
    KSbarThemeObjects objects;
    objects.gauge = bar->GetGaugeControl();
    objects.label = bar->CaptionLabel.data();
    objects.panel = bar->Panel.data();
    objects.flowPanel = bar->BarArea.data();
    return objects;
}

KSbarThemeHooks ThemeHooks(KSbar* bar)
{
    KSbarThemeHooks hooks;
    hooks.report = bar->ReportThemeFailure;
    // The caption label takes the bar's height; the panel follows.
    hooks.height = [bar](int height) {
        bar->GaugeHeight = std::clamp(height, 0, kControlMaxExtent);
        if (bar->CaptionLabel)
            bar->CaptionLabel->SetHeight(height);
        bar->SetPanelHeight(height);
    };
    return hooks;
}

}  // namespace

void KSbar::ApplyTheme(TControl* gauge, const TFieldFile* theme)
{
    if (!gauge || !theme)
        return;
    const KSbarThemeObjects objects = ThemeObjects(this);
    const KSbarThemeHooks hooks = ThemeHooks(this);
    // Key order: byte-wise ascending, as the field file keeps them.
    for (const auto& [key, value] : theme->Map())
        KSbarApplyThemeKey(gauge, key, value, objects, hooks);
}

void KSbar::ApplyThemeEntry(QObject* object, const std::string& path, const std::string& value, const std::string& type)
{
    KSbarApplyThemeEntry(object, path, value, type, ThemeObjects(this), ThemeHooks(this));
}
