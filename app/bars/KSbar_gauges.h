#pragma once
// The two gauge kinds a bar can have. The theme's "Barclass.Type" chooses: "Smooth"
// gives KSbar_AdvSmoothProgressBar, anything else KSbar_AdvProgressBar.

#include "KSbar.h"

#include "TAdvProgressBar.h"
#include "TAdvSmoothProgressBar.h"

#include <QPointer>

#include <functional>
#include <utility>

class TFieldFile;

// What the builder hands to a new bar.
struct KSbarBuildParams {
    TFlowPanel* parent = nullptr;       // the bar area
    const TFieldFile* theme = nullptr;  // applied to the gauge; may be null
    int forcedFontSize = -1;            // 0 or more overrides the theme's gauge font size
    int captionPosition = 0;
    int spacingHorz = 0;
    int spacingVert = 0;
    TMouseDownHandler panelMouseDown;  // mouse-down on the panel and the caption
    std::function<void(const QString&)> reportThemeFailure;
};

// What both kinds do alike with their gauge widget.
template <class GaugeClass>
class KSbarGaugeT : public KSbar {
public:
    using KSbar::KSbar;

    void DestroyControls() override
    {
        if (Gauge) {
            Gauge->OnMouseDown = nullptr;
            Gauge->OnMouseMove = nullptr;
        }
        Gauge = nullptr;  // freed with its panel
        KSbar::DestroyControls();
    }
    TControl* GetGaugeControl() override { return Gauge.data(); }
    void SetGaugeMouseHandlers(TMouseDownHandler mouseDown, TMouseMoveHandler mouseMove) override
    {
        if (Gauge) {
            Gauge->OnMouseDown = std::move(mouseDown);
            Gauge->OnMouseMove = std::move(mouseMove);
        }
    }
    void SetGaugeWidth(int width) override
    {
        if (Gauge)
            Gauge->SetWidth(width);
    }

    QPointer<GaugeClass> Gauge;

protected:
    // Panel, caption, gauge, theme, heights and forced font size, in that order.
    void Build(const KSbarBuildParams& params);
};

class KSbar_AdvProgressBar : public KSbarGaugeT<TAdvProgressBar> {
public:
    KSbar_AdvProgressBar(HNodeT* item, KSbarHost* host, bool docked, const KSbarBuildParams& params);
    ~KSbar_AdvProgressBar() override;

    void SetRange(int minimum, int maximum, const QString& text) override;
    bool SetPositionAndText(int position, const QString& text) override;
    void SetGaugeFontSize(int size) override;
};

class KSbar_AdvSmoothProgressBar : public KSbarGaugeT<TAdvSmoothProgressBar> {
public:
    KSbar_AdvSmoothProgressBar(HNodeT* item, KSbarHost* host, bool docked, const KSbarBuildParams& params);
    ~KSbar_AdvSmoothProgressBar() override;

    void SetRange(int minimum, int maximum, const QString& text) override;
    bool SetPositionAndText(int position, const QString& text) override;
    void SetGaugeFontSize(int size) override;
};
