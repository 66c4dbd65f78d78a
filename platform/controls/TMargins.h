#pragma once
// Four distances in pixels: the outer margins of a control or the inner padding of
// a container. Every change is announced by Changed().

#include <QMargins>
#include <QObject>

class TMargins : public QObject {
    Q_OBJECT
    Q_CLASSINFO("published", "true")
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Right READ Right WRITE SetRight)
    Q_PROPERTY(int Bottom READ Bottom WRITE SetBottom)

public:
    explicit TMargins(QObject* parent = nullptr, int all = 0);

    int Left() const { return m_.left(); }
    int Top() const { return m_.top(); }
    int Right() const { return m_.right(); }
    int Bottom() const { return m_.bottom(); }
    void SetLeft(int value);
    void SetTop(int value);
    void SetRight(int value);
    void SetBottom(int value);
    void SetAll(int left, int top, int right, int bottom);

    // Negative distances count as 0 where space is computed.
    QMargins Value() const;

Q_SIGNALS:
    void Changed();

private:
    void Assign(const QMargins& m);
    QMargins m_;
};
