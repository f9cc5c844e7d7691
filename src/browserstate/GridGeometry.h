#pragma once

// What the browser knows of the grid's geometry: the width of the grid's content area, which the grid
// reports whenever it is shown or resized, and from which the arrow keys' columns are derived with the
// grid's own constants (GridLayout).

#include <QObject>

namespace quorl
{

class GridGeometry : public QObject
{
    Q_OBJECT
public:
    explicit GridGeometry(QObject *parent = nullptr);

    // Points; 0 until the grid was shown.
    double gridWidth() const { return m_gridWidth; }

    void setGridWidth(double value) { m_gridWidth = value; }

private:
    double m_gridWidth = 0;
};

} // namespace quorl
