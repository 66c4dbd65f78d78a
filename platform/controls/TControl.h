#pragma once
// Base of the program's own visible controls. It carries what every control shows
// to themes and to the containers that place it: alignment inside a TPanel, outer
// margins, bounds, visibility, colour and font, plus mouse handlers.
//
// Only properties declared by classes that carry the class info "published" are
// reachable by name (see PublishedProperty.h); Qt's own lower-case properties are not.

#include "TColor.h"
#include "TFont.h"
#include "TMargins.h"

#include <QWidget>

#include <functional>

class TControl;

// Mouse handlers get the control, the button that went down (Qt::NoButton for
// moves), the buttons held after the event and the position in the control.
using TMouseDownHandler =
    std::function<void(TControl* sender, Qt::MouseButton button, Qt::MouseButtons buttons, int x, int y)>;
using TMouseMoveHandler = std::function<void(TControl* sender, Qt::MouseButtons buttons, int x, int y)>;

// Sizes and positions are kept within these bounds so that layout sums never overflow.
constexpr int kControlMaxExtent = 65535;

class TControl : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("published", "true")
    Q_PROPERTY(TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(bool AlignWithMargins READ AlignWithMargins WRITE SetAlignWithMargins)
    Q_PROPERTY(TMargins* Margins READ Margins CONSTANT)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(TFont* Font READ Font CONSTANT)

public:
    // Where a control goes inside a TPanel: alNone keeps its bounds; the others are
    // placed in the order top, bottom, left, right, client (a TFlowPanel ignores it).
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
    Q_ENUM(TAlign)

    explicit TControl(QWidget* parent = nullptr);

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    bool AlignWithMargins() const { return alignWithMargins_; }
    void SetAlignWithMargins(bool on);
    TMargins* Margins() const { return margins_; }
    // The margins the containers use: Margins when AlignWithMargins is on, else none.
    QMargins LayoutMargins() const;

    // The narrowest a TPanel makes this control when it fills the room the others leave
    // (alClient). When less room is left, the control still gets this width inside the
    // panel, at the edge where the room ran out, over the neighbours it overlaps; they
    // keep their own widths. 0 (the default) has no such floor.
    int MinWidth() const { return minWidth_; }
    void SetMinWidth(int width);

    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int value) { SetBounds(value, y(), width(), height()); }
    void SetTop(int value) { SetBounds(x(), value, width(), height()); }
    void SetWidth(int value) { SetBounds(x(), y(), value, height()); }
    void SetHeight(int value) { SetBounds(x(), y(), width(), value); }
    // Moves and sizes the control at once (also while it is hidden), lays out its own
    // children and lets the containing panel place its children again.
    void SetBounds(int left, int top, int width, int height);

    // False only when the control was hidden on purpose.
    bool Visible() const;
    void SetVisible(bool visible);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFont* Font() const { return font_; }

    TMouseDownHandler OnMouseDown;
    TMouseMoveHandler OnMouseMove;

    // Places the children again; containers override it. Safe to call at any time.
    virtual void Realign() {}

protected:
    // The parent panel places its children again (after a change of bounds,
    // visibility, alignment or margins of this control).
    void NotifyParentLayout();
    // The font or the colour changed; the default repaints.
    virtual void AppearanceChanged();
    // The font the control paints its text with (the smooth gauge's is in its
    // Appearance); ApplyFont() makes it the widget's font after a change.
    virtual TFont* PaintFont() const { return font_; }
    void ApplyFont();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TAlign align_ = alNone;
    int minWidth_ = 0;
    bool alignWithMargins_ = false;
    TMargins* margins_;
    TColor color_ = clBtnFace;
    TFont* font_;
};
