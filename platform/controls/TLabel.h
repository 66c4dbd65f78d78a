#pragma once
// A single-line caption. With AutoSize on (the default) its width and height follow
// the caption and font whenever either changes; a width or height set afterwards
// stays until the next such change. Transparent (the default) shows the parent's
// background, otherwise the label fills itself with its colour.

#include "TControl.h"

#include <QString>

class TLabel : public TControl {
    Q_OBJECT
    Q_CLASSINFO("published", "true")
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(TTextLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)

public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)
    enum TTextLayout { tlTop, tlCenter, tlBottom };
    Q_ENUM(TTextLayout)

    explicit TLabel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout layout);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);

    // The size of the caption in the label's font. A caption is measured and drawn from
    // its first few thousand characters (ZtShownText); Caption() keeps all of it.
    QSize TextSize() const;
    QSize sizeHint() const override;

protected:
    void AppearanceChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FitToText();

    QString caption_;
    bool autoSize_ = true;
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool transparent_ = true;
};
