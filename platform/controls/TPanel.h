#pragma once
// A plain container: fills itself with its colour, draws an optional one-pixel
// bevel and its caption, and places its children by their Align inside its client
// area (less the bevel and the Padding) at once, whenever its size, its children or
// their bounds, visibility, alignment or margins change -- also while hidden -- unless
// a TPanelPlacementHold holds the placing back for a change of many children at once.

#include "TControl.h"

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>

class TPanel : public TControl {
    Q_OBJECT
    Q_CLASSINFO("published", "true")
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(TMargins* Padding READ Padding CONSTANT)

public:
    enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
    Q_ENUM(TBevelCut)

    explicit TPanel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    TBevelCut BevelOuter() const { return bevel_; }
    void SetBevelOuter(TBevelCut bevel);
    TMargins* Padding() const { return padding_; }

    // The area children are placed in: the panel less its bevel and its padding.
    QRect ClientArea() const;
    // The child widgets in creation order (no windows).
    QList<QWidget*> ChildControls() const;

    void Realign() final;
    // Places the children now when a hold kept a placement back; nothing otherwise. Who
    // reads the children's bounds while a hold may be on calls it first.
    void EnsurePlaced();

protected:
    // Places the visible children inside ClientArea(); a panel aligns them.
    virtual void PlaceChildren();

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TPanelPlacementHold;

    void PlaceNow();
    // Whether the child takes part in the layout as the last placement left it: visible
    // to the panel then and now, with the same bounds, or hidden then and now.
    bool PlacedAsIs(const QWidget* child) const;
    void ShowImplicitChildren();

    QString caption_;
    TBevelCut bevel_ = bvRaised;
    TMargins* padding_;
    bool realigning_ = false;
    int holds_ = 0;
    bool placementHeld_ = false;  // a change came while a hold was on
    bool implicitShowQueued_ = false;
    // The children the last placement placed (the visible ones), with their bounds after it.
    QHash<const QObject*, QRect> placed_;
};

// Holds back the placing of a panel's children while many of them change at once (all
// bars built, given new widths or removed), so that the panel places them once, not once
// for every change: meanwhile a change only marks the panel, and the end of the last hold
// places the children if anything changed. Until then they keep the bounds of the last
// placement; TPanel::EnsurePlaced places them early. A null panel holds nothing.
class TPanelPlacementHold {
public:
    explicit TPanelPlacementHold(TPanel* panel);
    ~TPanelPlacementHold();
    TPanelPlacementHold(const TPanelPlacementHold&) = delete;
    TPanelPlacementHold& operator=(const TPanelPlacementHold&) = delete;

private:
    QPointer<TPanel> panel_;
};

// Moves and sizes a child only when its bounds change, then lets a child container
// place its own children.
void KPlaceChild(QWidget* child, const QRect& bounds);
