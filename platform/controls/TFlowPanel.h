#pragma once
// The bar area: places its visible children one after another from left to right
// in creation order, each with its outer margins, inside the client area (less the
// Padding), starting a new row when the next child would pass the right edge
// (AutoWrap) and the row already holds one. Children keep their sizes; a row is as
// high as its highest child with margins. The placing happens at once whenever the
// panel's width or its children change (also while hidden), so the bottom of the
// last child can be read right after a change of width; a TPanelPlacementHold puts it
// off to the end of a change of many children.

#include "TPanel.h"

class TFlowPanel : public TPanel {
    Q_OBJECT
    Q_CLASSINFO("published", "true")
    Q_PROPERTY(bool AutoWrap READ AutoWrap WRITE SetAutoWrap)

public:
    explicit TFlowPanel(QWidget* parent = nullptr);

    bool AutoWrap() const { return autoWrap_; }
    void SetAutoWrap(bool on);

protected:
    void PlaceChildren() override;

private:
    bool autoWrap_ = true;
};
