#pragma once

#include <QEasingCurve>

namespace quorl
{

// The viewers' ease-out: quick at first, settling gently (the cubic curve 0, 0 – 0.58, 1 – 1, 1).
inline QEasingCurve easeOutCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace quorl
