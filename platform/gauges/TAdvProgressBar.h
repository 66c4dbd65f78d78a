#pragma once
// The advanced gauge: a rounded bar whose filled part takes the colour of the level
// the position has reached (level 0 below Level1Perc percent, level 1 below
// Level2Perc, level 2 from there), with an optional gradient to the level's "To"
// colour, a gloss, a border and the value text centred on top (see
// KAdvProgressText). Colours are TColor values.

#include "KChangeValue.h"
#include "TControl.h"

#include <QString>

class TAdvProgressBar : public TControl {
    Q_OBJECT
    Q_CLASSINFO("published", "true")
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(QString Format READ Format WRITE SetFormat)
    Q_PROPERTY(bool ShowPercentage READ ShowPercentage WRITE SetShowPercentage)
    Q_PROPERTY(bool ShowPosition READ ShowPosition WRITE SetShowPosition)
    Q_PROPERTY(bool ShowBorder READ ShowBorder WRITE SetShowBorder)
    Q_PROPERTY(int BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(bool ShowGradient READ ShowGradient WRITE SetShowGradient)
    Q_PROPERTY(bool ShowGloss READ ShowGloss WRITE SetShowGloss)
    Q_PROPERTY(int Rounding READ Rounding WRITE SetRounding)
    Q_PROPERTY(int Level0Color READ Level0Color WRITE SetLevel0Color)
    Q_PROPERTY(int Level0ColorTo READ Level0ColorTo WRITE SetLevel0ColorTo)
    Q_PROPERTY(int Level1Color READ Level1Color WRITE SetLevel1Color)
    Q_PROPERTY(int Level1ColorTo READ Level1ColorTo WRITE SetLevel1ColorTo)
    Q_PROPERTY(int Level2Color READ Level2Color WRITE SetLevel2Color)
    Q_PROPERTY(int Level2ColorTo READ Level2ColorTo WRITE SetLevel2ColorTo)
    Q_PROPERTY(int Level1Perc READ Level1Perc WRITE SetLevel1Perc)
    Q_PROPERTY(int Level2Perc READ Level2Perc WRITE SetLevel2Perc)

public:
    explicit TAdvProgressBar(QWidget* parent = nullptr);

    int Min() const { return min_; }
    void SetMin(int value) { Assign(min_, value); }
    int Max() const { return max_; }
    void SetMax(int value) { Assign(max_, value); }
    // Kept as given; shown clamped into the range.
    int Position() const { return position_; }
    void SetPosition(int value) { Assign(position_, value); }
    QString Format() const { return format_; }
    void SetFormat(const QString& format);
    bool ShowPercentage() const { return showPercentage_; }
    void SetShowPercentage(bool on) { Assign(showPercentage_, on); }
    bool ShowPosition() const { return showPosition_; }
    void SetShowPosition(bool on) { Assign(showPosition_, on); }
    bool ShowBorder() const { return showBorder_; }
    void SetShowBorder(bool on) { Assign(showBorder_, on); }
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor color) { Assign(borderColor_, color); }
    bool ShowGradient() const { return showGradient_; }
    void SetShowGradient(bool on) { Assign(showGradient_, on); }
    bool ShowGloss() const { return showGloss_; }
    void SetShowGloss(bool on) { Assign(showGloss_, on); }
    // Corner radius in pixels, at most half the bar's height when painted.
    int Rounding() const { return rounding_; }
    void SetRounding(int value) { Assign(rounding_, value); }
    TColor Level0Color() const { return levelColor_[0]; }
    void SetLevel0Color(TColor color) { Assign(levelColor_[0], color); }
    TColor Level0ColorTo() const { return levelColorTo_[0]; }
    void SetLevel0ColorTo(TColor color) { Assign(levelColorTo_[0], color); }
    TColor Level1Color() const { return levelColor_[1]; }
    void SetLevel1Color(TColor color) { Assign(levelColor_[1], color); }
    TColor Level1ColorTo() const { return levelColorTo_[1]; }
    void SetLevel1ColorTo(TColor color) { Assign(levelColorTo_[1], color); }
    TColor Level2Color() const { return levelColor_[2]; }
    void SetLevel2Color(TColor color) { Assign(levelColor_[2], color); }
    TColor Level2ColorTo() const { return levelColorTo_[2]; }
    void SetLevel2ColorTo(TColor color) { Assign(levelColorTo_[2], color); }
    int Level1Perc() const { return level1Perc_; }
    void SetLevel1Perc(int value) { Assign(level1Perc_, value); }
    int Level2Perc() const { return level2Perc_; }
    void SetLevel2Perc(int value) { Assign(level2Perc_, value); }

    // The text painted on the bar.
    QString DisplayText() const;
    // The level (0 to 2) whose colours the filled part takes.
    int CurrentLevel() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    template <typename T>
    void Assign(T& field, T value)
    {
        if (KChangeValue(field, value))
            update();
    }

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    QString format_;
    bool showPercentage_ = true;
    bool showPosition_ = true;
    bool showBorder_ = true;
    TColor borderColor_;
    bool showGradient_ = true;
    bool showGloss_ = true;
    int rounding_ = 4;
    TColor levelColor_[3];
    TColor levelColorTo_[3];
    int level1Perc_ = 70;
    int level2Perc_ = 90;
};
