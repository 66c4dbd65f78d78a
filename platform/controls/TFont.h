#pragma once
// The font of a control as themes see it: a sub-object with a name, a size in
// points and a colour. Every change is announced by Changed().

#include "TColor.h"

#include <QFont>
#include <QObject>
#include <QString>

class TFont : public QObject {
    Q_OBJECT
    Q_CLASSINFO("published", "true")
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(int Color READ Color WRITE SetColor)

public:
    // Starts as the application font (its point size, or 9 points when it has none)
    // in the window-text colour.
    explicit TFont(QObject* parent = nullptr);

    QString Name() const { return name_; }
    void SetName(const QString& name);
    int Size() const { return size_; }
    // Sizes below 1 are kept as given but painted at 1 point.
    void SetSize(int size);
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // The painting font: family and point size applied to `base`.
    QFont ToQFont(const QFont& base = QFont()) const;
    QColor PaintColor() const;

Q_SIGNALS:
    void Changed();

private:
    QString name_;
    int size_ = 9;
    TColor color_ = clWindowText;
};
