#pragma once
// The smooth gauge: a rounded background fill with a rounded progress fill inside
// it, each with its own gradient, border and rounding, an optional gloss, and the
// value text centred on top (see KSmoothProgressText). Its look lives in the
// Appearance sub-object; colours are TColor values.

#include "KChangeValue.h"
#include "TControl.h"

#include <QObject>
#include <QString>

// One rounded fill: gradient colours, border and corner radius.
class TSmoothFill : public QObject {
    Q_OBJECT
    Q_CLASSINFO("published", "true")
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int ColorTo READ ColorTo WRITE SetColorTo)
    Q_PROPERTY(TFillGradient GradientType READ GradientType WRITE SetGradientType)
    Q_PROPERTY(int BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(int Rounding READ Rounding WRITE SetRounding)

public:
    enum TFillGradient { gtVertical, gtHorizontal, gtSolid };
    Q_ENUM(TFillGradient)

    explicit TSmoothFill(QObject* parent = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor color) { Assign(color_, color); }
    TColor ColorTo() const { return colorTo_; }
    void SetColorTo(TColor color) { Assign(colorTo_, color); }
    TFillGradient GradientType() const { return gradient_; }
    void SetGradientType(TFillGradient gradient) { Assign(gradient_, gradient); }
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor color) { Assign(borderColor_, color); }
    // Painted between 0 and 8 pixels.
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width) { Assign(borderWidth_, width); }
    int Rounding() const { return rounding_; }
    void SetRounding(int rounding) { Assign(rounding_, rounding); }

Q_SIGNALS:
    void Changed();

private:
    template <typename T>
    void Assign(T& field, T value)
    {
        if (KChangeValue(field, value))
            Q_EMIT Changed();
    }

    TColor color_ = clWhite;
    TColor colorTo_ = clNone;
    TFillGradient gradient_ = gtVertical;
    TColor borderColor_ = clNone;
    int borderWidth_ = 1;
    int rounding_ = 8;
};

// What the smooth gauge shows and how: value text settings, value font and fills.
class TAdvSmoothProgressBarAppearance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("published", "true")
    Q_PROPERTY(QString ValueFormat READ ValueFormat WRITE SetValueFormat)
    Q_PROPERTY(bool ValueVisible READ ValueVisible WRITE SetValueVisible)
    Q_PROPERTY(TValueType ValueType READ ValueType WRITE SetValueType)
    Q_PROPERTY(bool Overlays READ Overlays WRITE SetOverlays)
    Q_PROPERTY(TFont* Font READ Font CONSTANT)
    Q_PROPERTY(TSmoothFill* BackGroundFill READ BackGroundFill CONSTANT)
    Q_PROPERTY(TSmoothFill* ProgressFill READ ProgressFill CONSTANT)

public:
    enum TValueType { vtPercentage, vtAbsolute };
    Q_ENUM(TValueType)

    explicit TAdvSmoothProgressBarAppearance(QObject* parent = nullptr);

    QString ValueFormat() const { return valueFormat_; }
    void SetValueFormat(const QString& format);
    bool ValueVisible() const { return valueVisible_; }
    void SetValueVisible(bool on);
    TValueType ValueType() const { return valueType_; }
    void SetValueType(TValueType type);
    // The gloss over the progress fill.
    bool Overlays() const { return overlays_; }
    void SetOverlays(bool on);
    TFont* Font() const { return font_; }
    TSmoothFill* BackGroundFill() const { return backGroundFill_; }
    TSmoothFill* ProgressFill() const { return progressFill_; }

Q_SIGNALS:
    void Changed();
    // Only the text changed (ValueFormat, ValueVisible, ValueType).
    void TextChanged();

private:
    QString valueFormat_ = QString::fromLatin1("%.0f%%");
    bool valueVisible_ = true;
    TValueType valueType_ = vtPercentage;
    bool overlays_ = true;
    TFont* font_;
    TSmoothFill* backGroundFill_;
    TSmoothFill* progressFill_;
};

class TAdvSmoothProgressBar : public TControl {
    Q_OBJECT
    Q_CLASSINFO("published", "true")
    Q_PROPERTY(double Minimum READ Minimum WRITE SetMinimum)
    Q_PROPERTY(double Maximum READ Maximum WRITE SetMaximum)
    Q_PROPERTY(double Position READ Position WRITE SetPosition)
    Q_PROPERTY(TAdvSmoothProgressBarAppearance* Appearance READ Appearance CONSTANT)

public:
    explicit TAdvSmoothProgressBar(QWidget* parent = nullptr);

    double Minimum() const { return minimum_; }
    void SetMinimum(double value);
    double Maximum() const { return maximum_; }
    void SetMaximum(double value);
    // Kept as given; shown clamped into the range.
    double Position() const { return position_; }
    void SetPosition(double value);
    TAdvSmoothProgressBarAppearance* Appearance() const { return appearance_; }

    // The text painted on the bar.
    QString DisplayText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    TFont* PaintFont() const override { return appearance_->Font(); }
    void paintEvent(QPaintEvent* event) override;

private:
    void Assign(double& field, double value);
    // Where the text is painted now.
    QRect TextBounds() const;
    QRect TextArea() const { return rect().adjusted(4, 0, -4, 0); }

    double minimum_ = 0.0;
    double maximum_ = 100.0;
    double position_ = 0.0;
    TAdvSmoothProgressBarAppearance* appearance_;
    // Where the text was last painted or asked to be: a new text repaints there and where
    // it goes, not the whole gauge (a time-left text changes every second).
    QRect textBounds_;
};
