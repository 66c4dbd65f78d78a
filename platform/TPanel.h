#pragma once
// A plain container: fills itself with its colour, draws an optional one-pixel
// bevel and its caption, and places its children by their Align inside its client
// area (less the bevel and the Padding) at once, whenever its size, its children or
// their bounds, visibility, alignment or margins change -- also while hidden.

#include "TControl.h"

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

protected:
    // Places the visible children inside ClientArea(); a panel aligns them.
    virtual void PlaceChildren();

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowImplicitChildren();

    QString caption_;
    TBevelCut bevel_ = bvRaised;
    TMargins* padding_;
    bool realigning_ = false;
};

// Moves and sizes a child only when its bounds change, then lets a child container
// place its own children.
void KPlaceChild(QWidget* child, const QRect& bounds);
