#pragma once
// All bars, in the order of the item tree; owns them.

#include <string>
#include <vector>

class KSbar;
class TControl;
class TFlowPanel;

class KSbarManager {
public:
    KSbarManager() = default;
    virtual ~KSbarManager();
    KSbarManager(const KSbarManager&) = delete;
    KSbarManager& operator=(const KSbarManager&) = delete;

    // Takes ownership of the bar and appends it.
    void Add(KSbar* bar);
    // Destroys every bar and empties the list. Called from within an operation of this
    // manager (a bar's event ending in a rebuild), the bars are destroyed once that
    // operation is over; their widgets are gone from the bar area at once.
    void Clear();
    void UpdateAll();
    // Bottom of the last bar's panel; 0 without bars.
    int GetBottom();
    void SetWidths(int width, bool panelMode);
    int Count() const { return int(Bars.size()); }
    void EqualizeCaptionWidths();
    KSbar* FindByGauge(const TControl* control);
    bool SetFromClick(const TControl* control, float fraction);
    // UpdateAll, then every bar's text line joined by the separator.
    std::string GetTextLines(const std::string& separator);

    std::vector<KSbar*> Bars;

private:
    // Keeps bars cleared during an operation alive until it returns.
    class Busy;
    int busy_ = 0;
    // The bar area the bars sit in (all in one); null without bars.
    TFlowPanel* Area() const;
    std::vector<KSbar*> retired_;
    void DeleteRetired();
};
