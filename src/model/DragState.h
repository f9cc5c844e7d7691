#pragma once

// Where a drag over the photo began, kept while it lasts.

#include <QObject>
#include <QSizeF>

#include <optional>

namespace quorl
{

class Browser;

class DragState : public QObject
{
    Q_OBJECT
public:
    explicit DragState(Browser &browser);

    // The offset the drag started from; none while no drag runs.
    std::optional<QSizeF> dragOrigin() const { return m_dragOrigin; }

    void setDragOrigin(std::optional<QSizeF> value) { m_dragOrigin = value; }

private:
    std::optional<QSizeF> m_dragOrigin;
};

} // namespace quorl
