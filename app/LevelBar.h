#pragma once

#include <QColor>
#include <QWidget>

// Vertical segmented signal meter: one-pixel segments with one-pixel gaps, filling from the
// bottom, inside a raised outer and a lowered inner bevel. The bottom quarter of the segments
// is red, the next 30 % yellow and the rest green; lit segments are bright, unlit ones dark.
// It shows the value it is given, without decay or peak hold.
class LevelBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int OuterBevel = 1;
    static constexpr int InnerBevel = 2;

    explicit LevelBar(QWidget *parent = nullptr);

    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    int position() const { return m_position; }
    // Values outside the range are clamped to it.
    void setPosition(int value);
    void setRange(int minimum, int maximum);

    // Number of segments in the current height, and how many of them are lit (from the bottom).
    int segmentCount() const;
    int litSegments() const;
    // Colour of segment `index` (0 = bottom) of `count`.
    static QColor segmentColor(int index, int count, bool lit);

    QSize sizeHint() const override { return {20, 203}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect segmentArea() const;

    int m_min = 0;
    int m_max = 230;
    int m_position = 0;
};
