#pragma once

#include <QWidget>

namespace quorl
{

// The product mark at the end of a status line. The theme fills in its drawing; until then it takes no
// room and draws nothing.
class StatusBrand : public QWidget
{
    Q_OBJECT
public:
    explicit StatusBrand(QWidget *parent = nullptr);
};

// A short vertical separator between items of a status line. The theme fills in its drawing; until then
// it takes no room and draws nothing.
class StatusDivider : public QWidget
{
    Q_OBJECT
public:
    explicit StatusDivider(QWidget *parent = nullptr);
};

} // namespace quorl
